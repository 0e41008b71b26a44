# The desktop's GL, GLU and GLUT, found by find_package wherever a desktop
# keeps them: Mesa and freeglut on Linux, opengl32, glu32 and a freeglut on
# Windows, the OpenGL and GLUT frameworks on macOS. Included by the desktop
# platforms' files, which add what their own system needs, and directly by
# the top-level CMakeLists.txt on a desktop without a file of its own.
#
# plomat::glHeaders: what compiling against GL, GLU and GLUT needs, the folder
# of platformGl.h included; code built for the tests' double stops here.
# plomat::gl: that and the libraries, for everything that runs on real GL.

# Newer CMake prefers the vendor-neutral libOpenGL; either serves these demos.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(GLUT REQUIRED)
if(NOT TARGET OpenGL::GLU)
  message(FATAL_ERROR "GLU was not found: install the GLU development files (Debian: libglu1-mesa-dev)")
endif()

add_library(plomatGlHeaders INTERFACE)
add_library(plomat::glHeaders ALIAS plomatGlHeaders)
target_include_directories(plomatGlHeaders INTERFACE ${PROJECT_SOURCE_DIR}/tarv)
target_include_directories(plomatGlHeaders SYSTEM INTERFACE ${GLUT_INCLUDE_DIR} ${OPENGL_INCLUDE_DIR})

add_library(plomatGl INTERFACE)
add_library(plomat::gl ALIAS plomatGl)
target_link_libraries(plomatGl INTERFACE plomatGlHeaders GLUT::GLUT OpenGL::GLU OpenGL::GL)
