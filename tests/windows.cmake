# The Windows package's programs under Wine, end to end (label "windows" as
# well as "e2e"). Built when the zip that scripts/windowsPackage.sh writes
# is there, or PLOMAT_WINDOWS_ZIP names another; Wine and MinGW-w64's
# objdump must be installed, and XComposite's development files, which read
# the sliders that Wine keeps off the screen (the script installs them).
set(PLOMAT_WINDOWS_ZIP "${PROJECT_SOURCE_DIR}/build/windows/plomat-windows-x64.zip"
  CACHE FILEPATH "The Windows package to test under Wine")
if(NOT EXISTS "${PLOMAT_WINDOWS_ZIP}")
  message(STATUS "No Windows package at ${PLOMAT_WINDOWS_ZIP}: its tests are left out (scripts/windowsPackage.sh makes it)")
  plomat_tests_left_out(e2e/windowsE2e.cpp)
  return()
endif()
find_package(X11)
find_program(WINE_EXECUTABLE wine)
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
if(NOT WINE_EXECUTABLE OR NOT MINGW_OBJDUMP OR NOT X11_Xcomposite_FOUND)
  message(WARNING "The Windows package's tests need Wine, MinGW-w64's objdump and the XComposite development files (scripts/windowsPackage.sh installs them)")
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
set_tests_properties(windowsE2e PROPERTIES LABELS "e2e;windows" TIMEOUT 900)
