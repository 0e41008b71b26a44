# The pages in a browser: this build makes them (target webPages, part of
# every build of it) from its own sources with Emscripten, in web-build/ and
# web/ of this build, as scripts/webPackage.sh makes the user's, so the tests
# always open the pages of the sources they were built from. They open them
# in each of three engines (tests/web/kit.mjs): Debian's Chromium and Firefox
# ESR, driven by puppeteer-core, and WebKitGTK's MiniBrowser, driven by
# selenium-webdriver (npm ci at the top installs both; no browser is
# downloaded). Each test runs once an engine, named
# web.<test>[.<program>].<engine>, labelled "web" and "web-<engine>"; a case
# an engine's driver cannot give is skipped there, saying why; the tests of
# the page's own panels and faults use Chromium's driver alone. The platform's tests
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
set(plomatWebEngines chromium firefox webkit)
# The code tests/web/kit.mjs ends a test with when its engine cannot run it.
set(plomatWebSkipCode 77)

# plomat_web_test(NAME <name> ENGINE <engine> TIMEOUT <s> COMMAND <node script and arguments>)
# The test <name>.<engine>, the script run with --engine <engine>.
function(plomat_web_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;ENGINE;TIMEOUT" "COMMAND")
  add_test(NAME ${arg_NAME}.${arg_ENGINE}
    COMMAND ${PLOMAT_NODE} ${arg_COMMAND} --engine ${arg_ENGINE})
  set_tests_properties(${arg_NAME}.${arg_ENGINE} PROPERTIES LABELS "web;web-${arg_ENGINE}"
    TIMEOUT ${arg_TIMEOUT} SKIP_RETURN_CODE ${plomatWebSkipCode}
    ENVIRONMENT PLOMAT_WEB_PROGRAMS=${webProgramsFile})
endfunction()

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
  # The kit's driver itself, on a page of its own: input as a user's, the
  # page's errors seen.
  foreach(engine ${plomatWebEngines})
    plomat_web_test(NAME web.kit ENGINE ${engine} TIMEOUT 120
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/web/kitTest.mjs)
  endforeach()

  foreach(engine ${plomatWebEngines})
    foreach(program ${webPrograms})
      # The desktop's pictures come from the shot tool, built when libwebp is there.
      if(TARGET shot)
        foreach(test pixels sliders)
          plomat_web_test(NAME web.${test}.${program} ENGINE ${engine} TIMEOUT 300
            COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/${test}Test.mjs
                    --pages ${plomatWebPages} --shot $<TARGET_FILE:shot> --program ${program})
        endforeach()
      endif()
      get_property(picture GLOBAL PROPERTY plomat_${program}_picture)
      if(picture)
        plomat_web_test(NAME web.exit.${program} ENGINE ${engine} TIMEOUT 120
          COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/exitTest.mjs
                  --pages ${plomatWebPages} --program ${program})
      endif()
    endforeach()
  endforeach()

  # The vertex shader's lighting against the CPU's rule (web::litColour), by
  # the probe the web build makes beside the pages.
  plomat_web_test(NAME web.lighting ENGINE chromium TIMEOUT 60
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/lightingTest.mjs
            --probe ${CMAKE_BINARY_DIR}/web-build/probe)

  # The help text and the lines keys print, against the desktop's on Xvfb
  # (the kit runs the desktop side, console.mjs the page), in each engine.
  add_executable(webConsoleTest web/platform/consoleTest.cpp)
  target_link_libraries(webConsoleTest PRIVATE e2eHarness GTest::gtest)
  target_compile_definitions(webConsoleTest PRIVATE
    PLOMAT_NODE="${PLOMAT_NODE}" WEB_PAGES="${plomatWebPages}"
    WEB_CONSOLE_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/web/platform/console.mjs")
  add_dependencies(webConsoleTest ${webPrograms})
  # One test a program and engine: web.console.<program>.<engine>.
  foreach(engine ${plomatWebEngines})
    foreach(program ${webPrograms})
      add_test(NAME web.console.${program}.${engine}
        COMMAND webConsoleTest --gtest_filter=Pages/WebConsole.*/${program} --engine ${engine})
      set_tests_properties(web.console.${program}.${engine} PROPERTIES LABELS "web;web-${engine}"
        TIMEOUT 120 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
        ENVIRONMENT PLOMAT_WEB_PROGRAMS=${webProgramsFile})
    endforeach()
  endforeach()
else()
  plomat_tests_left_out(web/platform/consoleTest.cpp)
endif()

# --- The pages' tests ---
# The page around each program (web/page/): it starts from disk and from a
# server with its help text in the console panel, its key buttons type the
# keys, touch drives the sliders, it takes a picture of one's own, says so
# without WebGL, and the folder's index and zip hold every page, in each
# engine, as do Save picture and Record, whose downloads each engine saves
# in the test's folder, the Inside and Source panels and the lesson pages
# (the pairs). The keyboard's walk, the program's shape, the faults and the
# console's cost use Chromium's driver alone. Each test file runs in its
# own browser.
# The picture test holds the page's earth.raw against makeraw's as well.
if(webTests)
  foreach(engine ${plomatWebEngines})
    set(tests start keys touch picture noWebgl index keep inside pair)
    if(engine STREQUAL "chromium")
      list(APPEND tests keyboard shape faults log)
    endif()
    foreach(test ${tests})
      set(extra "")
      if(test STREQUAL "picture" AND TARGET makeraw)
        set(extra --makeraw $<TARGET_FILE:makeraw>)
      endif()
      plomat_web_test(NAME web.pages.${test} ENGINE ${engine} TIMEOUT 300
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/web/pages/${test}Test.mjs ${plomatWebPages} ${extra})
    endforeach()
  endforeach()
endif()
