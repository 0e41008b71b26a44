# The browser (Emscripten): GL 1.1, GLU and GLUT are this folder's library,
# which draws through WebGL 1, in place of Mesa and freeglut; the programs'
# sources are the same. Each program becomes a module that a page starts:
#   const instance = await plomatProgram({canvas, print, printErr, plomat: {...}})
# (web/glue.js says what plomat may hold), built as <program>.html: the
# page of web/page/ (page.cmake) around it. The textured demos carry
# data/earth.raw in their module's files.
#
# Only the programs are built here, and the lighting test's probe: the tools,
# the benchmark, the other tests and the packages are the desktop's.
include(${CMAKE_CURRENT_LIST_DIR}/page/page.cmake)

add_library(plomatGlHeaders INTERFACE)
add_library(plomat::glHeaders ALIAS plomatGlHeaders)
target_include_directories(plomatGlHeaders INTERFACE ${PROJECT_SOURCE_DIR}/tarv)

add_library(plomatWeb STATIC
  ${CMAKE_CURRENT_LIST_DIR}/glut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/webGl.cpp)
target_link_libraries(plomatWeb PRIVATE plomatGlHeaders)
if(NOT MSVC)
  target_compile_options(plomatWeb PRIVATE -Wall -Wextra)
endif()

add_library(plomatGl INTERFACE)
add_library(plomat::gl ALIAS plomatGl)
target_link_libraries(plomatGl INTERFACE plomatGlHeaders plomatWeb)
set(plomatGlue ${CMAKE_CURRENT_LIST_DIR}/glue.js)
# What the page's "Inside the frame" panel calls (trace.cpp).
set(plomatInsideJs ${CMAKE_CURRENT_LIST_DIR}/inside.post.js)
target_link_options(plomatGl INTERFACE
  "SHELL:--js-library ${plomatGlue}"
  "SHELL:--post-js ${plomatInsideJs}"
  -sMODULARIZE=1 -sEXPORT_NAME=plomatProgram -sENVIRONMENT=web
  # An exit before the main loop (no earth.raw) ends the runtime and tells the page.
  -sEXIT_RUNTIME=1
  -sMINIFY_HTML=0)

# The lighting test's probe (tests/web/platform/lightingTest.mjs): a module
# without a page, in probe/ of this build, never in the pages' folder.
add_executable(lightingProbe ${PROJECT_SOURCE_DIR}/tests/web/platform/lightingProbe.cpp)
target_include_directories(lightingProbe PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# The platform's GLUT shows the toolkit's sliders to the page, so it needs them linked.
target_link_libraries(lightingProbe PRIVATE tarv plomat::gl plomat::options)
set_target_properties(lightingProbe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/probe)

# Once every program is declared: each one's page, its name as argv[0], and
# the picture for the ones that read one (the catalogue's picture).
function(plomat_web_programs)
  get_property(programs GLOBAL PROPERTY plomat_programs)
  foreach(n ${programs})
    get_property(picture GLOBAL PROPERTY plomat_${n}_picture)
    set(name ${PROJECT_BINARY_DIR}/web/${n}Name.js)
    file(WRITE ${name} "Module['thisProgram'] = Module['thisProgram'] || '${n}';\n")
    set_target_properties(${n} PROPERTIES SUFFIX ".html"
      LINK_DEPENDS "${plomatGlue};${plomatInsideJs};${name}")
    target_link_options(${n} PRIVATE "SHELL:--pre-js ${name}")
    plomat_web_page(${n})
    if(picture)
      # FS: a page may put a picture of its own there before main runs.
      target_link_options(${n} PRIVATE -sEXPORTED_RUNTIME_METHODS=FS
        "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/data/${picture}@/${picture}")
      set_property(TARGET ${n} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/data/${picture})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL plomat_web_programs)
