# The catalogue of programs: every demo is declared once, with plomat_program,
# and everything else (the tests, the benchmark, run.sh and the scripts)
# learns about it from the catalogue written at the end of the configuration.
#
#   plomat_family(<family> MAIN <file> SOURCES <files...>)
#     The sources a family of programs shares. SOURCES are compiled once, for
#     every program of the family and every test of one. MAIN, the file that
#     holds main and the callbacks, is compiled once for the programs and once
#     more per program, main renamed, for the tests.
#
#   plomat_program(NAME <n> FAMILY <family> SOURCES <files...>
#                  TITLE <title> SIZE <width> <height> HELP <file>)
#     One program of a family: SOURCES are its own files, compiled once. It
#     makes the program <n>, installed to PLOMAT_INSTALL_BINDIR, of its own
#     objects, its family's, the toolkit's and the sliders' key forwarding
#     (tarv/sliderKeys.cpp). It makes <n>UnderTest too: the same objects with
#     main renamed <n>Main and no GL, GLU or GLUT library, for a test or a
#     benchmark that brings its own; link it with target_link_libraries, which
#     hands on all of its objects. TITLE is the main window's title when <n>
#     is started by its path (a generator expression may give the path), SIZE
#     its size at start, HELP a file holding what it prints at start, byte for
#     byte.
#
#   plomat_tool(<target>)
#     A built tool that tests and scripts may need by name.
#
#   plomat_write_catalogue()
#     Called once, after every program and tool: writes
#     <build>/catalogue/plomatCatalogue.h (included through the target
#     plomat::catalogue) and <build>/catalogue.sh.

function(plomat_family family)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAIN" "SOURCES")
  if(NOT arg_MAIN OR NOT arg_SOURCES OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "plomat_family(${family}): give MAIN <file> and SOURCES <files...>")
  endif()
  add_library(${family}Family OBJECT ${arg_SOURCES})
  target_include_directories(${family}Family PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${family}Family PUBLIC plomat::glHeaders plomat::options)

  add_library(${family}App OBJECT ${arg_MAIN})
  target_link_libraries(${family}App PUBLIC ${family}Family)

  get_filename_component(main ${arg_MAIN} ABSOLUTE)
  set_property(GLOBAL PROPERTY plomat_family_${family} ${main})
endfunction()

function(plomat_program)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;FAMILY;TITLE;HELP" "SOURCES;SIZE")
  set(n ${arg_NAME})
  get_property(main GLOBAL PROPERTY plomat_family_${arg_FAMILY})
  list(LENGTH arg_SIZE sizeCount)
  if(NOT arg_NAME OR NOT main OR NOT arg_SOURCES OR NOT DEFINED arg_TITLE OR NOT sizeCount EQUAL 2
     OR NOT arg_HELP OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "plomat_program(${ARGV}): give NAME, a FAMILY declared by plomat_family, "
                        "SOURCES, TITLE, SIZE <width> <height> and HELP")
  endif()
  get_filename_component(help ${arg_HELP} ABSOLUTE)
  if(NOT EXISTS ${help})
    message(FATAL_ERROR "plomat_program(NAME ${n}): no help file ${help}")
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
  set_property(GLOBAL PROPERTY plomat_${n}_title "${arg_TITLE}")
  set_property(GLOBAL PROPERTY plomat_${n}_size ${arg_SIZE})
  set_property(GLOBAL PROPERTY plomat_${n}_help ${help})
endfunction()

function(plomat_tool target)
  set_property(GLOBAL APPEND PROPERTY plomat_tools ${target})
endfunction()

# A C++ raw string literal of text, which must not hold its delimiter.
function(plomat_raw_literal text result)
  if(text MATCHES "\\)plomat\"")
    message(FATAL_ERROR "the catalogue cannot hold a text with )plomat\" in it: ${text}")
  endif()
  set(${result} "R\"plomat(${text})plomat\"" PARENT_SCOPE)
endfunction()

function(plomat_write_catalogue)
  foreach(folder ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    if(folder MATCHES "'")
      message(FATAL_ERROR "catalogue.sh quotes paths in '...': ${folder} cannot be one of them")
    endif()
  endforeach()
  get_property(programs GLOBAL PROPERTY plomat_programs)
  get_property(tools GLOBAL PROPERTY plomat_tools)
  set(dataDir ${PROJECT_SOURCE_DIR}/data)

  set(entries "")
  set(shell "")
  foreach(n ${programs})
    get_property(family GLOBAL PROPERTY plomat_${n}_family)
    get_property(title GLOBAL PROPERTY plomat_${n}_title)
    get_property(size GLOBAL PROPERTY plomat_${n}_size)
    get_property(helpFile GLOBAL PROPERTY plomat_${n}_help)
    list(GET size 0 width)
    list(GET size 1 height)
    file(READ ${helpFile} help)
    if(help MATCHES "\\$<")
      message(FATAL_ERROR "${helpFile}: \"$<\" would read as a generator expression")
    endif()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${helpFile})
    plomat_raw_literal("$<TARGET_FILE:${n}>" pathLiteral)
    plomat_raw_literal("${title}" titleLiteral)
    plomat_raw_literal("${help}" helpLiteral)
    string(APPEND entries "    {\"${n}\", \"${family}\", ${pathLiteral},\n"
                          "     ${titleLiteral}, ${width}, ${height},\n"
                          "     ${helpLiteral}},\n")
    string(REPLACE "'" "'\\''" shellTitle "${title}")
    string(APPEND shell "plomat_${n}_family=${family}\n"
                        "plomat_${n}_path='$<TARGET_FILE:${n}>'\n"
                        "plomat_${n}_title='${shellTitle}'\n"
                        "plomat_${n}_width=${width}\n"
                        "plomat_${n}_height=${height}\n")
  endforeach()

  set(toolCases "")
  set(toolShell "")
  foreach(tool ${tools})
    plomat_raw_literal("$<TARGET_FILE:${tool}>" toolLiteral)
    string(APPEND toolCases "    if (name == \"${tool}\") return ${toolLiteral};\n")
    string(APPEND toolShell "plomat_tool_${tool}='$<TARGET_FILE:${tool}>'\n")
  endforeach()

  plomat_raw_literal("${PROJECT_SOURCE_DIR}" sourceLiteral)
  plomat_raw_literal("${PROJECT_BINARY_DIR}" binaryLiteral)
  plomat_raw_literal("${dataDir}" dataLiteral)
  string(REPLACE ";" " " programList "${programs}")

  file(GENERATE OUTPUT ${plomatCatalogueDir}/plomatCatalogue.h CONTENT
"// The programs of this build and where things are, for the tests and the
// benchmark. Written by CMake (cmake/plomatProgram.cmake) from the
// plomat_program calls; do not edit.
#ifndef PLOMAT_CATALOGUE_H
#define PLOMAT_CATALOGUE_H

#include <stdexcept>
#include <string>
#include <string_view>

namespace plomat {

struct CatalogueProgram {
    const char* name;    // \"halvex\"
    const char* family;  // \"lighting\" or \"texture\"
    const char* path;    // absolute path of the built program
    const char* title;   // its window's title when started by that path
    int width;           // its window's size at start
    int height;
    const char* help;    // the help text it prints at start, byte for byte
};

inline constexpr CatalogueProgram programs[] = {
${entries}};

// Throws std::invalid_argument for a name that is not in the catalogue.
constexpr const CatalogueProgram& program(std::string_view name)
{
    for (const CatalogueProgram& entry : programs)
        if (name == entry.name) return entry;
    throw std::invalid_argument(\"no program \" + std::string(name) + \" in the catalogue\");
}

// The programs' names in catalogue order, for usage lines: \"halvex|corvik|...\".
inline std::string programNames(char separator)
{
    std::string names;
    for (const CatalogueProgram& entry : programs) {
        if (!names.empty()) names += separator;
        names += entry.name;
    }
    return names;
}

inline constexpr const char* sourceDir = ${sourceLiteral};
inline constexpr const char* binaryDir = ${binaryLiteral};
inline constexpr const char* dataDir = ${dataLiteral};  // holds earth.raw

// A built tool (\"makeraw\", \"frameHook\"); throws std::invalid_argument for
// one that this build does not have.
inline const char* toolPath(std::string_view name)
{
${toolCases}    throw std::invalid_argument(\"no tool \" + std::string(name) + \" in this build\");
}

}  // namespace plomat

#endif
")

  file(GENERATE OUTPUT ${plomatCatalogueShell} CONTENT
"# The programs of this build, for scripts to source. Written by CMake
# (cmake/plomatProgram.cmake) from the plomat_program calls; do not edit.
plomatPrograms=\"${programList}\"
${shell}plomat_dataDir='${dataDir}'
${toolShell}")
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
