# Writes one program's page shell, the HTML that emcc --shell-file fills with
# the program: run as cmake -P makeShell.cmake with
#   -DPAGE_DIR=<web/page> -DNAME=<program> -DFAMILY=<family> -DKEYS=<key table>
#   -DPICTURE=<the picture it reads, or nothing>
#   -DSLIDERS=<the sliders' names>
#   -DEXTRA=<a module's .js to carry, or nothing> -DOUTPUT=<file>
#   -DSOURCE_DIR=<the project> -DSHOWN=<files of the project, "|" between>
# The page's style, scripts, key table and sliders' names go inline, so the page needs no
# other file.
foreach(var PAGE_DIR NAME FAMILY KEYS SLIDERS OUTPUT)
  if(NOT ${var})
    message(FATAL_ERROR "makeShell.cmake: -D${var}=... missing")
  endif()
endforeach()

file(STRINGS ${PAGE_DIR}/descriptions.txt descriptions ENCODING UTF-8)
set(PAGE_DESCRIPTION "")
foreach(line IN LISTS descriptions)
  if(line MATCHES "^${NAME}  (.*)$")
    set(PAGE_DESCRIPTION "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT PAGE_DESCRIPTION)
  message(FATAL_ERROR "${PAGE_DIR}/descriptions.txt has no line for ${NAME}")
endif()

set(PAGE_NAME ${NAME})
set(PAGE_FAMILY ${FAMILY})
set(PAGE_PICTURE "${PICTURE}")
file(READ ${PAGE_DIR}/page.css PAGE_STYLE)
file(READ ${PAGE_DIR}/inside.css insideStyle)
string(APPEND PAGE_STYLE "${insideStyle}")
file(READ ${PAGE_DIR}/check.js PAGE_CHECK)
# The page, then what uses its instance: the tabs beside it (inside.js)
# and Save picture and Record in that bar (keep.js), its part in a lesson
# page (pair.js).
file(READ ${PAGE_DIR}/page.js PAGE_SCRIPT)
foreach(part inside keep pair)
  file(READ ${PAGE_DIR}/${part}.js partScript)
  string(APPEND PAGE_SCRIPT "\n${partScript}")
endforeach()
file(READ ${KEYS} PAGE_KEYS)
file(READ ${SLIDERS} PAGE_SLIDERS)
# The files the Source tab shows, each in a hidden element as HTML text.
# Emscripten reads the shell for its own directives, lines that begin with
# #, so every # goes in as a character reference too.
set(PAGE_SOURCES "")
string(REPLACE "|" ";" shown "${SHOWN}")
foreach(name IN LISTS shown)
  file(READ ${SOURCE_DIR}/${name} text)
  if(text MATCHES "{{{")
    message(FATAL_ERROR "${name} holds {{{, which Emscripten would read in the page")
  endif()
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "#" "&#35;" text "${text}")
  string(APPEND PAGE_SOURCES "<div class=\"source\" data-name=\"${name}\" hidden>${text}</div>\n")
endforeach()
set(PAGE_EXTRA "")
if(EXTRA)
  file(READ ${EXTRA} extraScript)
  set(PAGE_EXTRA "<script>\n${extraScript}\n</script>")
endif()
configure_file(${PAGE_DIR}/shell.html.in ${OUTPUT} @ONLY)
