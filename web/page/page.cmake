# The page a teacher hands out: one HTML file per program holding the
# program, its WebAssembly, its picture, the console panel and the key
# buttons (web/page/). Included by the web platform's build.
#
#   plomat_web_page(<program>)
#     Links <program> into one self-contained page around the shell of
#     web/page/shell.html.in, with the key table web/page/keys-<program>.txt
#     or else keys-<family>.txt, the sliders' names, one a line in the
#     order the program makes them, of web/page/sliders-<program>.txt or
#     else sliders-<family>.txt, and the program's own source files for its
#     Source tab. The pages of the programs that read a picture (the
#     catalogue's picture) carry the module plomatRawPicture too, which
#     turns a picture of the user's own into one with makeraw's code.

set(plomatPageDir ${CMAKE_CURRENT_LIST_DIR})

function(plomat_raw_picture_module)
  if(TARGET plomatRawPicture)
    return()
  endif()
  find_path(PLOMAT_STB_INCLUDE_DIR stb_image_resize.h PATHS /usr/include PATH_SUFFIXES stb
            NO_CMAKE_FIND_ROOT_PATH)
  if(NOT PLOMAT_STB_INCLUDE_DIR)
    message(FATAL_ERROR "stb_image_resize.h was not found: install stb (Debian: libstb-dev)")
  endif()
  add_executable(plomatRawPicture ${plomatPageDir}/rawPictureWeb.cpp
                                  ${PROJECT_SOURCE_DIR}/tools/rawPicture.cpp)
  target_include_directories(plomatRawPicture PRIVATE ${PROJECT_SOURCE_DIR}/tools)
  target_include_directories(plomatRawPicture SYSTEM PRIVATE ${PLOMAT_STB_INCLUDE_DIR})
  target_link_libraries(plomatRawPicture PRIVATE plomat::options)
  set_target_properties(plomatRawPicture PROPERTIES SUFFIX .js)
  target_link_options(plomatRawPicture PRIVATE
    -sMODULARIZE=1 -sEXPORT_NAME=plomatRawPicture -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web "-sEXPORTED_FUNCTIONS=_malloc,_free,_pictureRefusalOf,_takeOrientation,_rawFromRgbaTurned")
endfunction()

function(plomat_web_page n)
  get_property(family GLOBAL PROPERTY plomat_${n}_family)
  if(NOT family)
    message(FATAL_ERROR "plomat_web_page(${n}): no program ${n} in the catalogue")
  endif()
  set(keys ${plomatPageDir}/keys-${n}.txt)
  if(NOT EXISTS ${keys})
    set(keys ${plomatPageDir}/keys-${family}.txt)
  endif()

  set(sliders ${plomatPageDir}/sliders-${n}.txt)
  if(NOT EXISTS ${sliders})
    set(sliders ${plomatPageDir}/sliders-${family}.txt)
  endif()

  set(extra "")
  set(extraTarget "")
  get_property(picture GLOBAL PROPERTY plomat_${n}_picture)
  if(picture)
    plomat_raw_picture_module()
    set(extra $<TARGET_FILE:plomatRawPicture>)
    set(extraTarget plomatRawPicture)
  endif()

  # The program's own files, as the Source tab shows them: the licence, then
  # every file compiled into the program and the headers beside them.
  set(shown ${PROJECT_SOURCE_DIR}/LICENSE)
  foreach(target ${n}Objects ${family}App ${family}Family tarv sliderKeys)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(files ${target} SOURCES)
    file(GLOB headers ${dir}/*.h)
    foreach(file ${files})
      get_filename_component(file ${file} ABSOLUTE BASE_DIR ${dir})
      list(APPEND shown ${file})
    endforeach()
    list(SORT headers)
    list(APPEND shown ${headers})
  endforeach()
  list(REMOVE_DUPLICATES shown)
  set(shownNames "")
  foreach(file ${shown})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${file})
    list(APPEND shownNames ${name})
  endforeach()
  string(REPLACE ";" "|" shownNames "${shownNames}")

  set(shell ${CMAKE_BINARY_DIR}/webPage/${n}.html)
  set(sources shell.html.in page.css inside.css check.js page.js inside.js pair.js keep.js
            descriptions.txt
            makeShell.cmake)
  list(TRANSFORM sources PREPEND ${plomatPageDir}/)
  add_custom_command(OUTPUT ${shell}
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${plomatPageDir} -DNAME=${n} -DFAMILY=${family}
            -DPICTURE=${picture} -DKEYS=${keys} -DSLIDERS=${sliders} -DEXTRA=${extra} -DOUTPUT=${shell}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DSHOWN=${shownNames}"
            -P ${plomatPageDir}/makeShell.cmake
    DEPENDS ${sources} ${keys} ${sliders} ${extraTarget} ${shown}
    COMMENT "Writing the page shell of ${n}"
    VERBATIM)
  add_custom_target(${n}PageShell DEPENDS ${shell})
  add_dependencies(${n} ${n}PageShell)
  set_property(TARGET ${n} APPEND PROPERTY LINK_DEPENDS ${shell})
  target_link_options(${n} PRIVATE "SHELL:--shell-file ${shell}" -sSINGLE_FILE=1)
endfunction()
