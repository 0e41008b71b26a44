cmake_minimum_required(VERSION 3.21)
# A test source under tests/ that no target builds fails configuration.
#   cmake -DSOURCE=<tree> -DWORK=<folder> -P strayTest.cmake
include(${CMAKE_CURRENT_LIST_DIR}/copyTree.cmake)

plomat_copy_tree(${SOURCE} ${WORK}/tree)
file(WRITE ${WORK}/tree/tests/behaviour/strayTest.cpp "// in no list\n")
plomat_configure(${WORK}/tree ${WORK}/build configured -DBUILD_TESTING=ON)
if(configured EQUAL 0)
  message(FATAL_ERROR "a stray test source configured:\n${configured_output}")
endif()
if(NOT configured_output MATCHES "tests/behaviour/strayTest.cpp belongs to no target")
  message(FATAL_ERROR "configuring failed without naming the stray test source:\n${configured_output}")
endif()

# Built after all, it configures.
file(APPEND ${WORK}/tree/tests/double.cmake
  "add_library(strayTest OBJECT behaviour/strayTest.cpp)\n")
plomat_configure(${WORK}/tree ${WORK}/build configured -DBUILD_TESTING=ON)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "a test source in a target failed configuration:\n${configured_output}")
endif()
file(REMOVE_RECURSE ${WORK})
