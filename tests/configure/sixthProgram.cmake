cmake_minimum_required(VERSION 3.21)
# A new demo of each family, added as "Adding a program" in
# docs/developing.md says: declared with plomat_program alone, configuring
# names every fact it lacks; with the steps' facts added, it configures,
# builds and passes its behaviour tests.
#   cmake -DSOURCE=<tree> -DWORK=<folder> -P sixthProgram.cmake
# Each new demo starts as a copy of its family's first program, as a
# maintainer would start one: quelix of the lighting family's, zelmar of the
# texture family's.
include(${CMAKE_CURRENT_LIST_DIR}/copyTree.cmake)

set(tree ${WORK}/tree)
set(build ${WORK}/build)
plomat_copy_tree(${SOURCE} ${tree})

set(newPrograms quelix zelmar)
set(quelix_family lighting)
set(zelmar_family texture)

# The demos the tree has, and each family's first, with its own source file.
set(declared 0)
foreach(family lighting texture)
  file(STRINGS ${tree}/${family}/CMakeLists.txt lines REGEX "^plomat_program\\(")
  list(LENGTH lines count)
  math(EXPR declared "${declared} + ${count}")
  list(GET lines 0 first)
  if(NOT first MATCHES "NAME ([a-z]+) FAMILY ${family} SOURCES ([A-Za-z]+\\.cpp)")
    message(FATAL_ERROR "${family}/CMakeLists.txt: no plomat_program(NAME ... SOURCES ...) to copy: mend this test")
  endif()
  set(${family}_model ${CMAKE_MATCH_1})
  set(${family}_source ${CMAKE_MATCH_2})
  foreach(n ${newPrograms})
    if(lines MATCHES "NAME ${n} ")
      message(FATAL_ERROR "${family}/CMakeLists.txt declares ${n} already: mend this test")
    endif()
  endforeach()
endforeach()
set(countWords one two three four five six seven eight nine ten eleven twelve)
math(EXPR oldIndex "${declared} - 1")
math(EXPR newIndex "${declared} + 1")
list(GET countWords ${oldIndex} oldWord)
list(GET countWords ${newIndex} newWord)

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

# The source file and the plomat_program call.
foreach(n ${newPrograms})
  set(family ${${n}_family})
  file(COPY_FILE ${tree}/${family}/${${family}_source} ${tree}/${family}/${n}.cpp)
  file(APPEND ${tree}/${family}/CMakeLists.txt "plomat_program(NAME ${n} FAMILY ${family} SOURCES ${n}.cpp)\n")
endforeach()

plomat_configure(${tree} ${build} configured -DBUILD_TESTING=ON)
if(configured EQUAL 0)
  message(FATAL_ERROR "programs without their facts configured:\n${configured_output}")
endif()
foreach(n ${newPrograms})
  foreach(fact tests/expected/programs.cmake packaging/desktop/plomat-${n}.desktop.in
               docs/man/${n}.1.scd docs/${n}.png CPACK_PACKAGE_DESCRIPTION windows/README.txt
               README.md web/page/descriptions.txt)
    string(FIND "${configured_output}" "${fact}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "configuring did not name ${fact} for ${n}")
    endif()
  endforeach()
  if(NOT configured_output MATCHES "${n}")
    message(SEND_ERROR "configuring did not name ${n}")
  endif()
endforeach()
foreach(fact tests/behaviour/lightingTest.cpp tests/behaviour/textureFrameTest.cpp tests/texture.cmake)
  string(FIND "${configured_output}" "${fact}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "configuring did not name ${fact}")
  endif()
endforeach()

# The steps' facts, each as the model program's.
file(READ ${tree}/README.md readme)
foreach(n ${newPrograms})
  set(m ${${${n}_family}_model})
  # 1. what the tests expect of it
  file(STRINGS ${tree}/tests/expected/programs.cmake expected REGEX "^plomat_expect\\(${m} ")
  string(REPLACE "(${m} " "(${n} " expected "${expected}")
  string(REPLACE ":${m}>" ":${n}>" expected "${expected}")
  file(APPEND ${tree}/tests/expected/programs.cmake "${expected}\n")
  # 2. and 3. its rows in the tables of what each program does, and its surface
  file(GLOB tables RELATIVE ${tree} ${tree}/tests/behaviour/*.cpp)
  foreach(table ${tables})
    file(STRINGS ${tree}/${table} rows REGEX "^ *{\"${m}\",")
    foreach(row ${rows})
      string(REPLACE "\"${m}\"" "\"${n}\"" newRow "${row}")
      replaceIn(${table} "${row}" "${row}\n${newRow}")
    endforeach()
  endforeach()
  file(STRINGS ${tree}/tests/texture.cmake surfaces REGEX "^set\\(drawnOnThe[A-Za-z]+ (.* )?${m}[ )]")
  foreach(surface ${surfaces})
    string(REPLACE " ${m}" " ${m} ${n}" newSurface "${surface}")
    replaceIn(tests/texture.cmake "${surface}" "${newSurface}")
  endforeach()
  # 4. its menu entry and manual page, the model's with the name changed,
  # and its picture, which is the model's too
  foreach(page packaging/desktop/plomat-@.desktop.in docs/man/@.1.scd)
    string(REPLACE @ ${m} from ${page})
    string(REPLACE @ ${n} to ${page})
    file(READ ${tree}/${from} text)
    string(REPLACE ${m} ${n} text "${text}")
    file(WRITE ${tree}/${to} "${text}")
  endforeach()
  file(COPY_FILE ${tree}/docs/${m}.png ${tree}/docs/${n}.png)
  # 5. its name beside the others
  replaceIn(packaging/CMakeLists.txt "Each demo has an entry" "The ${n} demo is a copy of ${m}.\nEach demo has an entry")
  replaceIn(windows/README.txt "${m}.exe" "${m}.exe, ${n}.exe")
  string(APPEND readme "\n`${n}` is a copy of `${m}`.\n")
  # 7. its line in the pages' index
  file(APPEND ${tree}/web/page/descriptions.txt "${n}  a copy of ${m}\n")
endforeach()
# 5. and the number of demos, in words, wherever the texts count them
function(capitalised word result)
  string(SUBSTRING ${word} 0 1 initial)
  string(TOUPPER ${initial} initial)
  string(SUBSTRING ${word} 1 -1 rest)
  set(${result} ${initial}${rest} PARENT_SCOPE)
endfunction()
capitalised(${oldWord} OldWord)
capitalised(${newWord} NewWord)
string(REGEX REPLACE "${oldWord}( small| demos| programs| stills)" "${newWord}\\1" readme "${readme}")
string(REGEX REPLACE "${OldWord}( small| demos| programs| stills)" "${NewWord}\\1" readme "${readme}")
file(WRITE ${tree}/README.md "${readme}")
replaceIn(windows/README.txt "${oldWord} small" "${newWord} small")

plomat_configure(${tree} ${build} configured -DBUILD_TESTING=ON)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "programs with all their facts failed configuration:\n${configured_output}")
endif()

# Their behaviour tests, built and run in the copy.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --parallel 4
                        --target quelixTest quelixStorm zelmarBehaviour zelmarStorm
  RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building the new programs' behaviour tests failed:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${build} -L behaviour
                        -R "^(quelix|zelmar)\\." --parallel 4 --output-on-failure --no-tests=error
  RESULT_VARIABLE tested OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT tested EQUAL 0)
  message(FATAL_ERROR "the new programs' behaviour tests failed:\n${output}")
endif()
file(REMOVE_RECURSE ${WORK})
