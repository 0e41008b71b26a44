# The catalogue of programs: every demo is declared once, with plomat_program,
# and everything else (the tests, the benchmark, run.sh and the scripts)
# learns about it from the catalogue written at the end of the configuration.
#
#   plomat_family(<family> MAIN <file> SOURCES <files...> [PICTURE <file>])
#     The sources a family of programs shares. SOURCES are compiled once, for
#     every program of the family and every test of one. MAIN, the file that
#     holds main and the callbacks, is compiled once for the programs and once
#     more per program, main renamed, for the tests. PICTURE names the file of
#     data/ that its programs read from the folder they start in; the
#     catalogue hands it on, so that whatever starts a program (a test, a
#     page, the package) knows to put the picture beside it.
#
#   plomat_program(NAME <n> FAMILY <family> SOURCES <files...>)
#     One program of a family: SOURCES are its own files, compiled once. It
#     makes the program <n>, installed to PLOMAT_INSTALL_BINDIR, of its own
#     objects, its family's, the toolkit's and the sliders' key forwarding
#     (tarv/sliderKeys.cpp). It makes <n>UnderTest too: the same objects with
#     main renamed <n>Main and no GL, GLU or GLUT library, for a test or a
#     benchmark that brings its own; link it with target_link_libraries, which
#     hands on all of its objects. (What the tests expect of the program, its
#     window and its help text, is written beside them, in tests/expected/.)
#
#   plomat_count_in_words(<result>)
#     The number of programs declared, in words ("five"), for the texts that
#     count them.
#
#   plomat_tool(<target>)
#     A built tool that tests and scripts may need by name.
#
#   plomat_write_catalogue()
#     Called once, after every program and tool: writes
#     <build>/catalogue/plomatCatalogue.h (included through the target
#     plomat::catalogue) and <build>/catalogue.sh, from the templates
#     plomatCatalogue.h.in and catalogue.sh.in beside this file.

function(plomat_family family)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAIN;PICTURE" "SOURCES")
  if(NOT arg_MAIN OR NOT arg_SOURCES OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "plomat_family(${family}): give MAIN <file> and SOURCES <files...>")
  endif()
  if(arg_PICTURE AND NOT EXISTS ${PROJECT_SOURCE_DIR}/data/${arg_PICTURE})
    message(FATAL_ERROR "plomat_family(${family}): its PICTURE data/${arg_PICTURE} is missing")
  endif()
  set_property(GLOBAL PROPERTY plomat_family_${family}_picture "${arg_PICTURE}")
  add_library(${family}Family OBJECT ${arg_SOURCES})
  target_include_directories(${family}Family PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${family}Family PUBLIC plomat::glHeaders plomat::options)

  add_library(${family}App OBJECT ${arg_MAIN})
  target_link_libraries(${family}App PUBLIC ${family}Family)

  get_filename_component(main ${arg_MAIN} ABSOLUTE)
  set_property(GLOBAL PROPERTY plomat_family_${family} ${main})
endfunction()

function(plomat_program)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;FAMILY" "SOURCES")
  set(n ${arg_NAME})
  get_property(main GLOBAL PROPERTY plomat_family_${arg_FAMILY})
  if(NOT arg_NAME OR NOT main OR NOT arg_SOURCES OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "plomat_program(${ARGV}): give NAME, a FAMILY declared by plomat_family "
                        "and SOURCES")
  endif()

  add_library(${n}Objects OBJECT ${arg_SOURCES})
  target_link_libraries(${n}Objects PUBLIC ${arg_FAMILY}Family)

  add_executable(${n})
  target_link_libraries(${n} PRIVATE
    ${n}Objects ${arg_FAMILY}App ${arg_FAMILY}Family tarv sliderKeys plomat::gl)
  install(TARGETS ${n} RUNTIME DESTINATION ${PLOMAT_INSTALL_BINDIR})

  # An object library's objects reach only the targets that link it directly,
  # so <n>UnderTest hands the other objects on as sources of whoever links it.
  add_library(${n}UnderTest OBJECT ${main})
  target_compile_definitions(${n}UnderTest PRIVATE main=${n}Main)
  target_include_directories(${n}UnderTest PUBLIC $<TARGET_PROPERTY:${arg_FAMILY}Family,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${n}UnderTest PUBLIC plomat::glHeaders plomat::options)
  target_sources(${n}UnderTest INTERFACE
    $<TARGET_OBJECTS:tarv> $<TARGET_OBJECTS:sliderKeys>
    $<TARGET_OBJECTS:${arg_FAMILY}Family> $<TARGET_OBJECTS:${n}Objects>)

  set_property(GLOBAL APPEND PROPERTY plomat_programs ${n})
  set_property(GLOBAL PROPERTY plomat_${n}_family ${arg_FAMILY})
  get_property(picture GLOBAL PROPERTY plomat_family_${arg_FAMILY}_picture)
  set_property(GLOBAL PROPERTY plomat_${n}_picture "${picture}")
endfunction()

function(plomat_count_in_words result)
  set(words one two three four five six seven eight nine ten eleven twelve)
  get_property(programs GLOBAL PROPERTY plomat_programs)
  list(LENGTH programs count)
  list(LENGTH words most)
  if(count EQUAL 0 OR count GREATER most)
    message(FATAL_ERROR "plomat_count_in_words: ${count} programs, words go from one to twelve")
  endif()
  math(EXPR index "${count} - 1")
  list(GET words ${index} word)
  set(${result} ${word} PARENT_SCOPE)
endfunction()

function(plomat_tool target)
  set_property(GLOBAL APPEND PROPERTY plomat_tools ${target})
endfunction()

# plomat_raw_literal(<text> <result>): a C++ raw string literal of the text,
# which must not hold its delimiter.
function(plomat_raw_literal text result)
  if(text MATCHES "\\)plomat\"")
    message(FATAL_ERROR "a raw literal cannot hold a text with )plomat\" in it: ${text}")
  endif()
  set(${result} "R\"plomat(${text})plomat\"" PARENT_SCOPE)
endfunction()

# plomat_generate(<template> <output>): the template with its @holes@ filled
# from the caller's variables (configure_file), then with its generator
# expressions (the programs' paths) filled per configuration.
function(plomat_generate template output)
  get_filename_component(name ${template} NAME)
  set(configured ${PROJECT_BINARY_DIR}/CMakeFiles/plomatGenerate/${name})
  configure_file(${template} ${configured} @ONLY)
  file(GENERATE OUTPUT ${output} INPUT ${configured})
endfunction()

set(plomatTemplates ${CMAKE_CURRENT_LIST_DIR})

function(plomat_write_catalogue)
  foreach(folder ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    if(folder MATCHES "'")
      message(FATAL_ERROR "catalogue.sh quotes paths in '...': ${folder} cannot be one of them")
    endif()
  endforeach()
  get_property(programs GLOBAL PROPERTY plomat_programs)
  get_property(tools GLOBAL PROPERTY plomat_tools)
  set(dataDir ${PROJECT_SOURCE_DIR}/data)

  # The holes of the templates: one entry, case or line per program or tool.
  set(entries "")
  set(shellEntries "")
  foreach(n ${programs})
    get_property(family GLOBAL PROPERTY plomat_${n}_family)
    get_property(picture GLOBAL PROPERTY plomat_${n}_picture)
    plomat_raw_literal("$<TARGET_FILE:${n}>" pathLiteral)
    string(APPEND entries "    {\"${n}\", \"${family}\", ${pathLiteral}, \"${picture}\"},\n")
    string(APPEND shellEntries "plomat_${n}_family=${family}\n"
                               "plomat_${n}_path='$<TARGET_FILE:${n}>'\n"
                               "plomat_${n}_picture=${picture}\n")
  endforeach()
  set(toolCases "")
  set(toolEntries "")
  foreach(tool ${tools})
    plomat_raw_literal("$<TARGET_FILE:${tool}>" toolLiteral)
    string(APPEND toolCases "    if (name == \"${tool}\")\n        return ${toolLiteral};\n")
    string(APPEND toolEntries "plomat_tool_${tool}='$<TARGET_FILE:${tool}>'\n")
  endforeach()
  plomat_raw_literal("${PROJECT_SOURCE_DIR}" sourceLiteral)
  plomat_raw_literal("${PROJECT_BINARY_DIR}" binaryLiteral)
  plomat_raw_literal("${dataDir}" dataLiteral)
  string(REPLACE ";" " " programList "${programs}")
  plomat_count_in_words(countWord)

  plomat_generate(${plomatTemplates}/plomatCatalogue.h.in ${plomatCatalogueDir}/plomatCatalogue.h)
  plomat_generate(${plomatTemplates}/catalogue.sh.in ${plomatCatalogueShell})
endfunction()

# The header's folder is known before the header is written. A build of
# several configurations has a catalogue for each, its programs' paths differ.
if(CMAKE_CONFIGURATION_TYPES)
  set(plomatCatalogueDir ${PROJECT_BINARY_DIR}/catalogue/$<CONFIG>)
  set(plomatCatalogueShell ${PROJECT_BINARY_DIR}/$<CONFIG>/catalogue.sh)
else()
  set(plomatCatalogueDir ${PROJECT_BINARY_DIR}/catalogue)
  set(plomatCatalogueShell ${PROJECT_BINARY_DIR}/catalogue.sh)
endif()
add_library(plomatCatalogue INTERFACE)
add_library(plomat::catalogue ALIAS plomatCatalogue)
target_include_directories(plomatCatalogue INTERFACE ${plomatCatalogueDir})
