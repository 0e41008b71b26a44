# The Windows package under Wine.

# The Windows console's decision, compiled for the host.
add_executable(windowsConsoleTest windowsConsoleTest.cpp)
target_include_directories(windowsConsoleTest PRIVATE ${PROJECT_SOURCE_DIR}/windows)
target_link_libraries(windowsConsoleTest PRIVATE GTest::gtest_main)
gtest_discover_tests(windowsConsoleTest TEST_LIST windowsConsoleTestTests DISCOVERY_TIMEOUT 60)
plomat_more_labels(windowsConsoleTest behaviour windows)

# The package's programs end to end (label "windows" as well as "e2e"):
# the zip that scripts/windowsPackage.sh writes, or another that
# PLOMAT_WINDOWS_ZIP names, looked for when the test runs, so a zip made
# after configuring is tested too; without one the test is skipped and says
# why. It needs Wine, MinGW-w64's objdump and XComposite's development files,
# which read the sliders that Wine keeps off the screen (the script installs
# them all; configure again after it when they were missing).
set(PLOMAT_WINDOWS_ZIP "${PROJECT_SOURCE_DIR}/build/windows/plomat-windows-x64.zip"
  CACHE FILEPATH "The Windows package to test under Wine")
find_package(X11)
find_program(WINE_EXECUTABLE wine)
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
if(NOT WINE_EXECUTABLE OR NOT MINGW_OBJDUMP OR NOT X11_Xcomposite_FOUND)
  message(STATUS "The Windows package's tests are left out: they need Wine, MinGW-w64's objdump and the XComposite development files (scripts/windowsPackage.sh installs them)")
  plomat_tests_left_out(e2e/windowsE2e.cpp)
  return()
endif()

add_executable(windowsE2e e2e/windowsE2e.cpp)
target_link_libraries(windowsE2e PRIVATE e2eHarness X11::Xcomposite GTest::gtest_main)
target_compile_definitions(windowsE2e PRIVATE
  WINDOWS_ZIP="${PLOMAT_WINDOWS_ZIP}" CMAKE_COMMAND="${CMAKE_COMMAND}" OBJDUMP="${MINGW_OBJDUMP}")
# Its keys are held against the Linux builds of the same programs.
get_property(programs GLOBAL PROPERTY plomat_programs)
add_dependencies(windowsE2e ${programs})
# One process for all of them: the Wine prefix is made once, at its start.
add_test(NAME windowsE2e COMMAND windowsE2e)
set_tests_properties(windowsE2e PROPERTIES LABELS "e2e;windows" TIMEOUT 900
  SKIP_REGULAR_EXPRESSION "No Windows package at ")
