# Linux: the system's Mesa, GLU and freeglut (cmake/desktopGl.cmake).
include(${PROJECT_SOURCE_DIR}/cmake/desktopGl.cmake)

# glibc's allocator would let Mesa's window-sized buffers fragment the heap
# after the window's first resizes (linux/steadyMemory.cpp, compiled into each
# executable once, keeps them mapped).
target_sources(plomatGl INTERFACE
  "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_SOURCE_DIR}/linux/steadyMemory.cpp>")
