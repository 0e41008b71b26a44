# Reliability under abuse, for all five programs.
#   storm    each program's own sources on the double, hit by a long seeded run
#            of random events (label behaviour); PLOMAT_STORM_SEED and
#            PLOMAT_STORM_EVENTS choose the run and its length
#   soak     each built program on Xvfb under random real input and window
#            resizes for PLOMAT_SOAK_SECONDS (label e2e)
#   pictures the textured demos started beside broken earth.raw files (e2e)
#
# The storm reuses the programs' objects built for the behaviour tests
# (lighting.cmake, texture.cmake).
set(reliabilityLightingPrograms halvex corvik)
set(reliabilityTexturePrograms tremlin fandor pivmar)

foreach(program ${reliabilityLightingPrograms} ${reliabilityTexturePrograms})
  plomat_behaviour_test(${program}Storm stormTest.cpp)
  target_link_libraries(${program}Storm PRIVATE ${program}UnderTest)
  target_compile_definitions(${program}Storm PRIVATE
      PROGRAM_MAIN=${program}Main PROGRAM_NAME="${program}" StormSuite=${program}Storm)
  if(program IN_LIST reliabilityLightingPrograms)
    target_compile_definitions(${program}Storm PRIVATE STORM_LIGHTING)
    target_include_directories(${program}Storm PRIVATE ${PROJECT_SOURCE_DIR}/lighting)
  else()
    target_compile_definitions(${program}Storm PRIVATE STORM_TEXTURE)
    target_include_directories(${program}Storm PRIVATE ${PROJECT_SOURCE_DIR}/texture)
  endif()
  # The sanitizers slow every event down: a shorter storm by default.
  if(PLOMAT_SANITIZE)
    target_compile_definitions(${program}Storm PRIVATE STORM_SANITIZED)
  endif()
endforeach()

# The soak: every program under random real input and resizes, in parallel as
# five tests of their own. Locally, for ten minutes each:
#   PLOMAT_SOAK_SECONDS=600 <build>/tests/soakE2e   (one program: --gtest_filter=*/pivmar)
plomat_e2e_test(soakE2e e2e/soakE2e.cpp)
target_compile_definitions(soakE2e PRIVATE
    HALVEX_PATH="$<TARGET_FILE:halvex>" CORVIK_PATH="$<TARGET_FILE:corvik>"
    TREMLIN_PATH="$<TARGET_FILE:tremlin>" FANDOR_PATH="$<TARGET_FILE:fandor>"
    PIVMAR_PATH="$<TARGET_FILE:pivmar>" TEXTURE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
add_dependencies(soakE2e halvex corvik tremlin fandor pivmar)

# Broken pictures: every textured demo beside every kind of bad earth.raw.
plomat_e2e_test(badImageE2e e2e/badImageE2e.cpp)
target_compile_definitions(badImageE2e PRIVATE
    TREMLIN_PATH="$<TARGET_FILE:tremlin>" FANDOR_PATH="$<TARGET_FILE:fandor>"
    PIVMAR_PATH="$<TARGET_FILE:pivmar>")
add_dependencies(badImageE2e tremlin fandor pivmar)
