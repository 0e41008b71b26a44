# The frame hook, the screenshot command and an installed demo, end to end.
# The hook is left out of the build when stb is missing, and so are they.
if(NOT TARGET frameHook)
  plomat_tests_left_out(e2e/frameProgram.cpp e2e/frameHookE2e.cpp e2e/shotE2e.cpp e2e/installE2e.cpp)
  return()
endif()

# A GLUT program whose every frame has a colour of its own, on real GL as the
# demos are (plomat::gl: the libraries and platformGl.h's folder).
add_executable(frameProgram e2e/frameProgram.cpp)
target_link_libraries(frameProgram PRIVATE plomat::gl plomat::options)

plomat_e2e_test(frameHookE2e e2e/frameHookE2e.cpp)
target_compile_definitions(frameHookE2e PRIVATE FRAME_PROGRAM_PATH="$<TARGET_FILE:frameProgram>")
add_dependencies(frameHookE2e frameHook frameProgram)

# The screenshot command, its animations and the gallery it remakes; the
# tool says at configuring what it lacks when it is not built.
if(TARGET shot)
  plomat_e2e_test(shotE2e e2e/shotE2e.cpp)
  add_dependencies(shotE2e frameHook shot)
  # Reading back a recorded animation needs libwebp's demuxer (Debian: libwebp-dev).
  find_package(PkgConfig)
  if(PkgConfig_FOUND)
    pkg_check_modules(WEBP_DEMUX IMPORTED_TARGET libwebpdemux)
  endif()
  if(WEBP_DEMUX_FOUND)
    target_link_libraries(shotE2e PRIVATE PkgConfig::WEBP_DEMUX)
    target_compile_definitions(shotE2e PRIVATE HAVE_WEBP_DEMUX)
  else()
    message(WARNING "libwebpdemux was not found: the test of recorded animations is skipped (Debian: libwebp-dev)")
  endif()
else()
  plomat_tests_left_out(e2e/shotE2e.cpp)
endif()

plomat_e2e_test(installE2e e2e/installE2e.cpp)
target_compile_definitions(installE2e PRIVATE CMAKE_COMMAND="${CMAKE_COMMAND}")
plomat_matching_tests(installE2e "^Install[.]" RESOURCE_LOCK ${PLOMAT_INSTALL_LOCK})
