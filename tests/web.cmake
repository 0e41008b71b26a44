# The pages in a browser: this build makes them (target webPages, part of
# every build of it) from its own sources with Emscripten, in web-build/ and
# web/ of this build, as scripts/webPackage.sh makes the user's, so the tests
# always open the pages of the sources they were built from. They open them
# in Debian's Chromium, headless, driven by puppeteer-core (npm ci at the top
# installs it; no browser is downloaded). Label "web". The platform's tests
# hold each page against the desktop program of this build on Xvfb
# (pictures by the shot tool). Without node or Emscripten the tests are left
# out, and configuring says so.
set(plomatWebPages ${CMAKE_BINARY_DIR}/web)
find_program(PLOMAT_NODE node)
find_program(PLOMAT_EMCC emcc)
set(webTests OFF)
if(NOT PLOMAT_NODE)
  message(STATUS "The browser pages' tests are left out: they need node (Debian: nodejs)")
elseif(NOT PLOMAT_EMCC)
  message(STATUS "The browser pages' tests are left out: they need Emscripten to make the pages "
                 "(Debian: emscripten)")
else()
  set(webTests ON)
  add_custom_target(webPages ALL
    COMMAND ${PROJECT_SOURCE_DIR}/web/makePages.sh ${CMAKE_BINARY_DIR}/web-build ${plomatWebPages}
    COMMENT "Making the browser pages in ${plomatWebPages}"
    VERBATIM)
endif()

# What the tests expect of each program (tests/expected/programs.cmake), for
# the tests' own kits (tests/web/*/): webPrograms.json, named to them by
# PLOMAT_WEB_PROGRAMS.
set(webEntries "")
get_property(webPrograms GLOBAL PROPERTY plomat_programs)
foreach(program ${webPrograms})
  get_property(family GLOBAL PROPERTY plomat_${program}_family)
  get_property(picture GLOBAL PROPERTY plomat_${program}_picture)
  get_property(size GLOBAL PROPERTY plomat_expected_${program}_size)
  get_property(band GLOBAL PROPERTY plomat_expected_${program}_band)
  get_property(help GLOBAL PROPERTY plomat_expected_${program}_help)
  get_property(title GLOBAL PROPERTY plomat_expected_${program}_title)
  if(NOT size)
    continue()  # named by tests/CMakeLists.txt already
  endif()
  list(GET size 0 width)
  list(GET size 1 height)
  # A page starts its program by its name, where the desktop's title may be
  # the path it was started by.
  string(REPLACE "$<TARGET_FILE:${program}>" "${program}" title "${title}")
  string(REPLACE "\\" "\\\\" title "${title}")
  string(REPLACE "\"" "\\\"" title "${title}")
  if(webEntries)
    string(APPEND webEntries ",\n")
  endif()
  string(APPEND webEntries "  {\"name\": \"${program}\", \"family\": \"${family}\", "
                           "\"picture\": \"${picture}\", \"title\": \"${title}\", "
                           "\"width\": ${width}, \"height\": ${height}, \"band\": ${band}, "
                           "\"help\": \"${help}\"}")
endforeach()
set(webProgramsFile ${CMAKE_CURRENT_BINARY_DIR}/webPrograms.json)
file(GENERATE OUTPUT ${webProgramsFile} CONTENT "[\n${webEntries}\n]\n")

# The index's line for each page (web/page/descriptions.txt, "<name>  <text>").
file(STRINGS ${PROJECT_SOURCE_DIR}/web/page/descriptions.txt webDescriptions ENCODING UTF-8)
foreach(program ${webPrograms})
  set(described ${webDescriptions})
  list(FILTER described INCLUDE REGEX "^${program}  ")
  if(NOT described)
    message(SEND_ERROR "web/page/descriptions.txt has no line for ${program}: add \"${program}  <what it shows>\"")
  endif()
endforeach()

# Each page's key buttons (web/page/keys-<name>.txt, else its family's
# keys-<family>.txt, "<key>  <what it does>" a line) are the keys its help
# text names ('a'), and Esc.
foreach(program ${webPrograms})
  get_property(family GLOBAL PROPERTY plomat_${program}_family)
  get_property(helpFile GLOBAL PROPERTY plomat_expected_${program}_help)
  if(NOT helpFile OR NOT EXISTS ${helpFile})
    continue()  # named by tests/CMakeLists.txt already
  endif()
  set(keyTable web/page/keys-${program}.txt)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${keyTable})
    set(keyTable web/page/keys-${family}.txt)
  endif()
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${keyTable})
    message(SEND_ERROR "${program} has no key table: add web/page/keys-${program}.txt")
    continue()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${keyTable})
  file(READ ${helpFile} help)
  string(REGEX MATCHALL "'[^';]'" named "${help}")
  list(TRANSFORM named REPLACE "'" "")
  list(APPEND named Esc)
  list(REMOVE_DUPLICATES named)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${keyTable} rows REGEX "." ENCODING UTF-8)
  list(TRANSFORM rows REPLACE "^([^ ]+)  .*$" "\\1")
  list(SORT named)
  list(SORT rows)
  if(NOT named STREQUAL rows)
    list(JOIN named " " namedText)
    list(JOIN rows " " rowsText)
    message(SEND_ERROR "${keyTable} has the keys ${rowsText}, where ${program} needs ${namedText} "
                       "(the keys its help text names, and Esc): mend it, or give ${program} a table "
                       "of its own, web/page/keys-${program}.txt")
  endif()
endforeach()

# --- The platform's GL layer, without a browser ---
# web/gl.cpp compiled for the desktop over a record of what it hands to
# WebGL (web/layer/fakeWebGl.cpp).
add_executable(webGlLayerTest web/layer/glLayerTest.cpp web/layer/fakeWebGl.cpp
                              ${PROJECT_SOURCE_DIR}/web/gl.cpp)
target_include_directories(webGlLayerTest PRIVATE ${PROJECT_SOURCE_DIR}/web web/layer)
target_link_libraries(webGlLayerTest PRIVATE plomat::glHeaders GTest::gtest_main)
gtest_discover_tests(webGlLayerTest TEST_PREFIX web. PROPERTIES LABELS behaviour DISCOVERY_TIMEOUT 60)

# --- The platform's tests ---
# The lighting test's probe is the web build's (web/platform.cmake).
plomat_tests_left_out(web/platform/lightingProbe.cpp)
if(webTests)
  foreach(program ${webPrograms})
    # The desktop's pictures come from the shot tool, built when libwebp is there.
    if(TARGET shot)
      foreach(test pixels sliders)
        add_test(NAME web.${test}.${program}
          COMMAND ${PLOMAT_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/${test}Test.mjs
                  --pages ${plomatWebPages} --shot $<TARGET_FILE:shot> --program ${program})
        set_tests_properties(web.${test}.${program} PROPERTIES LABELS web TIMEOUT 180
          ENVIRONMENT PLOMAT_WEB_PROGRAMS=${webProgramsFile})
      endforeach()
    endif()
    get_property(picture GLOBAL PROPERTY plomat_${program}_picture)
    if(picture)
      add_test(NAME web.exit.${program}
        COMMAND ${PLOMAT_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/exitTest.mjs
                --pages ${plomatWebPages} --program ${program})
      set_tests_properties(web.exit.${program} PROPERTIES LABELS web TIMEOUT 60
        ENVIRONMENT PLOMAT_WEB_PROGRAMS=${webProgramsFile})
    endif()
  endforeach()

  # The vertex shader's lighting against the CPU's rule (web::litColour), by
  # the probe the web build makes beside the pages.
  add_test(NAME web.lighting
    COMMAND ${PLOMAT_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/lightingTest.mjs
            --probe ${CMAKE_BINARY_DIR}/web-build/probe)
  set_tests_properties(web.lighting PROPERTIES LABELS web TIMEOUT 60)

  # The help text and the lines keys print, against the desktop's on Xvfb
  # (the kit runs the desktop side, console.mjs the page).
  add_executable(webConsoleTest web/platform/consoleTest.cpp)
  target_link_libraries(webConsoleTest PRIVATE e2eHarness GTest::gtest_main)
  target_compile_definitions(webConsoleTest PRIVATE
    PLOMAT_NODE="${PLOMAT_NODE}" WEB_PAGES="${plomatWebPages}"
    WEB_CONSOLE_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/web/platform/console.mjs")
  add_dependencies(webConsoleTest ${webPrograms})
  gtest_discover_tests(webConsoleTest TEST_PREFIX web.
    PROPERTIES LABELS web TIMEOUT 120 ENVIRONMENT PLOMAT_WEB_PROGRAMS=${webProgramsFile}
    DISCOVERY_TIMEOUT 60)
else()
  plomat_tests_left_out(web/platform/consoleTest.cpp)
endif()

# --- The pages' tests ---
# The page around each program (web/page/): it starts from disk and from a
# server with its help text in the console panel, its key buttons type the
# keys, touch drives the sliders, it follows a phone's sizes, it takes a
# picture of one's own, says so without WebGL, and the folder's index and
# zip hold the five. Each test file runs in its own Chromium.
# The picture test holds the page's earth.raw against makeraw's as well.
if(webTests)
  foreach(test start keys keyboard touch shape picture faults log noWebgl index inside pair keep)
    set(extra "")
    if(test STREQUAL "picture" AND TARGET makeraw)
      set(extra --makeraw $<TARGET_FILE:makeraw>)
    endif()
    add_test(NAME web.pages.${test}
      COMMAND ${PLOMAT_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/pages/${test}Test.mjs ${plomatWebPages}
              ${extra})
    set_tests_properties(web.pages.${test} PROPERTIES LABELS web TIMEOUT 180
      ENVIRONMENT PLOMAT_WEB_PROGRAMS=${webProgramsFile})
  endforeach()
endif()
