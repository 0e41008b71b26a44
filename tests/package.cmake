# Tests of the Debian package (label "package"). The packageBuild fixture
# makes it from this build with CPack, as scripts/debPackage.sh does from
# its own; the tests then judge it with lintian, desktop-file-validate and
# man, and unpack it into a temporary root to run the programs from there.
# Nothing is installed on the system: installing it for real is CI's part.
# They need what makes the whole package (makeraw, the icons and the manual
# pages: stb, libpng, libjpeg and scdoc) and its checkers; without them they
# are left out.
find_program(DPKG_DEB dpkg-deb)
find_program(LINTIAN lintian)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(MAN man)
set(missing)
foreach(tool DPKG_DEB LINTIAN DESKTOP_FILE_VALIDATE MAN SCDOC)
  if(NOT ${tool})
    list(APPEND missing ${tool})
  endif()
endforeach()
if(NOT TARGET makeraw)
  list(APPEND missing makeraw)
endif()
if(missing)
  message(WARNING "The package tests are left out, for want of: ${missing} (Debian: dpkg, lintian, desktop-file-utils, man-db, scdoc, libstb-dev, libpng-dev, libjpeg62-turbo-dev)")
  plomat_tests_left_out(e2e/packageE2e.cpp)
  return()
endif()

execute_process(COMMAND dpkg --print-architecture
  OUTPUT_VARIABLE debianArchitecture OUTPUT_STRIP_TRAILING_WHITESPACE)
set(packageFolder ${CMAKE_BINARY_DIR}/package)
set(packageFile ${packageFolder}/plomat_${PROJECT_VERSION}_${debianArchitecture}.deb)

add_test(NAME packageBuild
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -B ${packageFolder})
set_tests_properties(packageBuild PROPERTIES FIXTURES_SETUP plomatPackage LABELS package TIMEOUT 300
  RESOURCE_LOCK ${PLOMAT_INSTALL_LOCK})

add_executable(packageE2e e2e/packageE2e.cpp)
target_link_libraries(packageE2e PRIVATE e2eHarness stb::stb GTest::gtest)
target_compile_definitions(packageE2e PRIVATE
  PACKAGE_FILE="${packageFile}" PROJECT_VERSION="${PROJECT_VERSION}" CMAKE_COMMAND="${CMAKE_COMMAND}")
gtest_discover_tests(packageE2e TEST_LIST packageE2eTests PROPERTIES
  LABELS package FIXTURES_REQUIRED plomatPackage TIMEOUT 120 DISCOVERY_TIMEOUT 60)
# Its test of cmake --install removes what the manifest lists.
plomat_matching_tests(packageE2e "^CmakeInstall[.]" RESOURCE_LOCK ${PLOMAT_INSTALL_LOCK})
