cmake_minimum_required(VERSION 3.21)
# A sixth program, declared with plomat_program alone: configuring names
# every fact it lacks; with them all added, it configures.
#   cmake -DSOURCE=<tree> -DWORK=<folder> -P sixthProgram.cmake
# The sixth is zelmar, a copy of pivmar drawn on the grid.
include(${CMAKE_CURRENT_LIST_DIR}/copyTree.cmake)

set(tree ${WORK}/tree)
plomat_copy_tree(${SOURCE} ${tree})
file(COPY_FILE ${tree}/texture/pivmar.cpp ${tree}/texture/zelmar.cpp)
file(APPEND ${tree}/texture/CMakeLists.txt "plomat_program(NAME zelmar FAMILY texture SOURCES zelmar.cpp)\n")

plomat_configure(${tree} ${WORK}/build configured -DBUILD_TESTING=ON)
if(configured EQUAL 0)
  message(FATAL_ERROR "a program without its facts configured:\n${configured_output}")
endif()
set(facts
  tests/expected/programs.cmake tests/behaviour/textureFrameTest.cpp tests/texture.cmake
  packaging/desktop/plomat-zelmar.desktop.in docs/man/zelmar.1.scd docs/zelmar.png
  CPACK_PACKAGE_DESCRIPTION windows/README.txt README.md web/page/descriptions.txt)
foreach(fact ${facts})
  string(FIND "${configured_output}" "${fact}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "configuring did not name ${fact}")
  endif()
endforeach()
if(NOT configured_output MATCHES "zelmar")
  message(SEND_ERROR "configuring did not name zelmar")
endif()

# replaceIn(<file> <text> <replacement>): the first occurrence; a text that
# is not there any more fails the test, which then needs mending.
function(replaceIn file text replacement)
  file(READ ${tree}/${file} content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} no longer holds \"${text}\": mend this test")
  endif()
  string(LENGTH "${text}" length)
  string(SUBSTRING "${content}" 0 ${at} before)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${content}" ${after} -1 rest)
  file(WRITE ${tree}/${file} "${before}${replacement}${rest}")
endfunction()

# The facts, each as pivmar's.
file(APPEND ${tree}/tests/expected/programs.cmake
  "plomat_expect(zelmar TITLE \"$<TARGET_FILE:zelmar>\" SIZE 1000 600 BAND 20 HELP zelmarHelp.txt)\n")
file(COPY_FILE ${tree}/tests/expected/pivmarHelp.txt ${tree}/tests/expected/zelmarHelp.txt)
file(STRINGS ${tree}/tests/behaviour/textureFrameTest.cpp pivmarRow REGEX "^ *{\"pivmar\",")
string(REPLACE "\"pivmar\"" "\"zelmar\"" zelmarRow "${pivmarRow}")
replaceIn(tests/behaviour/textureFrameTest.cpp "${pivmarRow}" "${pivmarRow}\n${zelmarRow}")
replaceIn(tests/texture.cmake "set(drawnOnTheGrid pivmar)" "set(drawnOnTheGrid pivmar zelmar)")
file(COPY_FILE ${tree}/packaging/desktop/plomat-pivmar.desktop.in
  ${tree}/packaging/desktop/plomat-zelmar.desktop.in)
file(COPY_FILE ${tree}/docs/man/pivmar.1.scd ${tree}/docs/man/zelmar.1.scd)
file(COPY_FILE ${tree}/docs/pivmar.png ${tree}/docs/zelmar.png)
replaceIn(packaging/CMakeLists.txt "Five small interactive" "Six small interactive")
replaceIn(packaging/CMakeLists.txt " * tremlin, fandor and pivmar:" " * tremlin, fandor, pivmar and zelmar:")
replaceIn(windows/README.txt "five small" "six small")
replaceIn(windows/README.txt "  pivmar.exe" "  pivmar.exe, zelmar.exe")
replaceIn(README.md "five small" "six small")
file(APPEND ${tree}/README.md "\n`zelmar` is pivmar's copy.\n")
file(APPEND ${tree}/web/page/descriptions.txt "zelmar  pivmar's copy\n")

plomat_configure(${tree} ${WORK}/build configured -DBUILD_TESTING=ON)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "a program with all its facts failed configuration:\n${configured_output}")
endif()
file(REMOVE_RECURSE ${WORK})
