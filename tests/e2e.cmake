# End-to-end tests: the built programs, each on a private X server. They
# find the programs in the catalogue (plomatCatalogue.h).

# The harness's own test, with a tiny GLUT program to drive.
add_executable(e2eProbe e2e/probe.cpp)
target_link_libraries(e2eProbe PRIVATE plomat::gl plomat::options)

plomat_e2e_test(harnessTest e2e/harnessTest.cpp)
target_compile_definitions(harnessTest PRIVATE PROBE_PATH="$<TARGET_FILE:e2eProbe>")
add_dependencies(harnessTest e2eProbe)

# Each program of a family, as a user meets it.
plomat_e2e_test(lightingE2e e2e/lightingE2e.cpp)
plomat_e2e_test(textureE2e e2e/textureE2e.cpp)
