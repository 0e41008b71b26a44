# Behaviour tests of halvex and corvik. One test source serves both: it is
# compiled with each program's own sources, main renamed, on the double.
foreach(program halvex corvik)
  add_library(${program}UnderTest OBJECT
    ${PROJECT_SOURCE_DIR}/lighting/app.cpp
    ${PROJECT_SOURCE_DIR}/lighting/scene.cpp
    ${PROJECT_SOURCE_DIR}/lighting/mesh.cpp
    ${PROJECT_SOURCE_DIR}/lighting/${program}.cpp)
  target_compile_definitions(${program}UnderTest PRIVATE main=${program}Main)
  target_link_libraries(${program}UnderTest PUBLIC tarvUnderTest)

  plomat_behaviour_test(${program}Test lightingTest.cpp)
  target_include_directories(${program}Test PRIVATE ${PROJECT_SOURCE_DIR}/lighting)
  target_link_libraries(${program}Test PRIVATE ${program}UnderTest)
endforeach()
target_compile_definitions(halvexTest PRIVATE PROGRAM=halvex PROGRAM_MAIN=halvexMain TRUE_NORMALS=1)
target_compile_definitions(corvikTest PRIVATE PROGRAM=corvik PROGRAM_MAIN=corvikMain TRUE_NORMALS=0)

# End-to-end tests of both programs on a private X server.
plomat_e2e_test(lightingE2e e2e/lightingE2e.cpp)
target_compile_definitions(lightingE2e PRIVATE
  HALVEX_PATH="$<TARGET_FILE:halvex>" CORVIK_PATH="$<TARGET_FILE:corvik>")
add_dependencies(lightingE2e halvex corvik)
