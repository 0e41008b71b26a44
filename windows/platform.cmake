# Windows: opengl32, glu32 and a freeglut (cmake/desktopGl.cmake), and what
# the Windows build adds to the GL targets (compile definitions on
# plomatGlHeaders reach both targets, libraries go on plomatGl).
include(${PROJECT_SOURCE_DIR}/cmake/desktopGl.cmake)

# A static freeglut (scripts/windowsPackage.sh builds one) needs FREEGLUT_STATIC
# in every file that includes it and Windows' multimedia and GDI libraries after
# it; CMake's GLUT target carries neither. With MinGW the C++ runtime and
# winpthread go in statically too, so that each .exe runs on its own. And every
# program writes "\n" as "\n", as on Linux (windows/binaryOutput.cpp, compiled
# into each executable once).
if(GLUT_glut_LIBRARY_RELEASE MATCHES "\\.a$" AND NOT GLUT_glut_LIBRARY_RELEASE MATCHES "\\.dll\\.a$")
  target_compile_definitions(plomatGlHeaders INTERFACE FREEGLUT_STATIC)
  target_link_libraries(plomatGl INTERFACE winmm gdi32)
endif()
if(MINGW)
  target_link_options(plomatGl INTERFACE -static)
endif()
target_sources(plomatGl INTERFACE
  "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_SOURCE_DIR}/windows/binaryOutput.cpp>")

# A program that ends on an error in a console of its own (a double-click
# made it) keeps it open until Enter: windows/consoleStays.cpp wraps exit.
if(MINGW)
  target_link_options(plomatGl INTERFACE -Wl,--wrap=exit)
  target_sources(plomatGl INTERFACE
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_SOURCE_DIR}/windows/consoleStays.cpp>")
endif()
