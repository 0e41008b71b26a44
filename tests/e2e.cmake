# The end-to-end harness's own test, with a tiny GLUT program to drive.
add_executable(e2eProbe e2e/probe.cpp)
target_include_directories(e2eProbe PRIVATE ${PROJECT_SOURCE_DIR}/tarv)
target_link_libraries(e2eProbe PRIVATE ${PLOMAT_GL_LIBRARIES})

plomat_e2e_test(harnessTest e2e/harnessTest.cpp)
target_compile_definitions(harnessTest PRIVATE PROBE_PATH="$<TARGET_FILE:e2eProbe>")
add_dependencies(harnessTest e2eProbe)
