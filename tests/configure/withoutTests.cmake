cmake_minimum_required(VERSION 3.21)
# A checkout without tests/ configures with -DBUILD_TESTING=OFF and builds
# the programs.
#   cmake -DSOURCE=<tree> -DWORK=<folder> -P withoutTests.cmake
include(${CMAKE_CURRENT_LIST_DIR}/copyTree.cmake)

plomat_copy_tree(${SOURCE} ${WORK}/tree WITHOUT tests)
plomat_configure(${WORK}/tree ${WORK}/build configured -DBUILD_TESTING=OFF)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring without tests/ failed:\n${configured_output}")
endif()
# Every program of the catalogue that configuring wrote.
file(STRINGS ${WORK}/build/catalogue.sh programs REGEX "^plomatPrograms=")
string(REGEX REPLACE "^plomatPrograms=\"(.*)\"$" "\\1" programs "${programs}")
separate_arguments(programs UNIX_COMMAND "${programs}")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --parallel 2 --target ${programs}
  RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the programs without tests/ failed:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})
