# Tests of the slider toolkit.

# Behaviour: the toolkit's source is compiled into the test itself, on the
# double, so the tests reach its records as well as its callbacks.
plomat_behaviour_test(tarvTest tarvTest.cpp)
target_include_directories(tarvTest PRIVATE ${PROJECT_SOURCE_DIR}/tarv)

# End to end: a small program holding four sliders, on Xvfb.
add_executable(sliderProgram e2e/sliderProgram.cpp)
target_link_libraries(sliderProgram PRIVATE tarv)

plomat_e2e_test(tarvE2e e2e/tarvE2e.cpp)
target_compile_definitions(tarvE2e PRIVATE SLIDER_PROGRAM_PATH="$<TARGET_FILE:sliderProgram>")
add_dependencies(tarvE2e sliderProgram)
# The test that keeps every core busy runs alone: it would slow the others.
plomat_matching_tests(tarvE2e "WhileEveryCoreIsBusy" RUN_SERIAL TRUE)
