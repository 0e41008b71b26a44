# Behaviour tests of tremlin, fandor and pivmar. Each program's own sources,
# main renamed, are built against the double (with the toolkit compiled for
# it too), and textureTest.cpp is compiled once per program.
set(textureSourceDir ${PROJECT_SOURCE_DIR}/texture)
set(textureFrameSources
    ${textureSourceDir}/app.cpp ${textureSourceDir}/rawImage.cpp ${textureSourceDir}/view.cpp)
set(tremlinSources ${textureFrameSources} ${textureSourceDir}/strip.cpp ${textureSourceDir}/tremlin.cpp)
set(fandorSources ${textureFrameSources} ${textureSourceDir}/strip.cpp ${textureSourceDir}/fandor.cpp)
set(pivmarSources ${textureFrameSources} ${textureSourceDir}/grid.cpp ${textureSourceDir}/pivmar.cpp)

foreach(program tremlin fandor pivmar)
  string(TOUPPER ${program} upper)
  string(SUBSTRING ${upper} 0 1 initial)
  string(SUBSTRING ${program} 1 -1 rest)

  add_library(${program}UnderTest OBJECT ${${program}Sources})
  target_compile_definitions(${program}UnderTest PRIVATE main=${program}Main)
  target_link_libraries(${program}UnderTest PUBLIC tarvUnderTest)

  plomat_behaviour_test(${program}Behaviour textureTest.cpp)
  target_compile_definitions(${program}Behaviour PRIVATE
      DEMO_MAIN=${program}Main DEMO_${upper} DemoTest=${initial}${rest}Test)
  target_include_directories(${program}Behaviour PRIVATE ${textureSourceDir})
  target_link_libraries(${program}Behaviour PRIVATE ${program}UnderTest)
endforeach()

# End-to-end: the built programs on a private X server.
plomat_e2e_test(textureE2e e2e/textureE2e.cpp)
target_compile_definitions(textureE2e PRIVATE
    TREMLIN_PATH="$<TARGET_FILE:tremlin>"
    FANDOR_PATH="$<TARGET_FILE:fandor>"
    PIVMAR_PATH="$<TARGET_FILE:pivmar>"
    TEXTURE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
add_dependencies(textureE2e tremlin fandor pivmar)
