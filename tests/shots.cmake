# The frame hook, the screenshot command and an installed demo, end to end.
# The hook is left out of the build when stb is missing, and so are they.
if(NOT TARGET frameHook)
  return()
endif()

# A GLUT program whose every frame has a colour of its own.
add_executable(frameProgram e2e/frameProgram.cpp)
target_include_directories(frameProgram PRIVATE ${PROJECT_SOURCE_DIR}/tarv)
target_link_libraries(frameProgram PRIVATE ${PLOMAT_GL_LIBRARIES})

plomat_e2e_test(frameHookE2e e2e/frameHookE2e.cpp)
target_link_libraries(frameHookE2e PRIVATE stb::stb)
target_compile_definitions(frameHookE2e PRIVATE
    FRAME_HOOK_PATH="$<TARGET_FILE:frameHook>"
    FRAME_PROGRAM_PATH="$<TARGET_FILE:frameProgram>"
    HALVEX_PATH="$<TARGET_FILE:halvex>"
    SHOT_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/shot.sh"
    PLOMAT_BUILD_DIR="${PROJECT_BINARY_DIR}"
    CMAKE_COMMAND="${CMAKE_COMMAND}")
add_dependencies(frameHookE2e frameHook frameProgram halvex corvik tremlin fandor pivmar)
