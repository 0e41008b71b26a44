# The pages in a browser: scripts/webPackage.sh makes them in build/web, and
# these tests open them there in each of three engines (tests/web/kit.mjs):
# Debian's Chromium and Firefox ESR, driven by puppeteer-core, and WebKitGTK's
# MiniBrowser, driven by selenium-webdriver (npm ci at the top installs both;
# no browser is downloaded). Each test runs once an engine, named
# web.<test>[.<program>].<engine>, labelled "web" and "web-<engine>"; a case
# an engine's driver cannot give is skipped there, saying why. The
# platform's tests hold each page against the desktop program of this build
# on Xvfb (pictures by the shot tool); a test fails, saying how to make
# them, when the pages are missing.
set(plomatWebPages ${PROJECT_SOURCE_DIR}/build/web)
find_program(PLOMAT_NODE node)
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
  get_property(size GLOBAL PROPERTY plomat_expected_${program}_size)
  get_property(help GLOBAL PROPERTY plomat_expected_${program}_help)
  if(NOT size)
    continue()  # named by tests/CMakeLists.txt already
  endif()
  list(GET size 0 width)
  list(GET size 1 height)
  if(webEntries)
    string(APPEND webEntries ",\n")
  endif()
  string(APPEND webEntries "  {\"name\": \"${program}\", \"family\": \"${family}\", "
                           "\"width\": ${width}, \"height\": ${height}, \"help\": \"${help}\"}")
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

# --- The platform's tests ---
if(PLOMAT_NODE)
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
      get_property(family GLOBAL PROPERTY plomat_${program}_family)
      if(family STREQUAL "texture")
        plomat_web_test(NAME web.exit.${program} ENGINE ${engine} TIMEOUT 120
          COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/exitTest.mjs
                  --pages ${plomatWebPages} --program ${program})
      endif()
    endforeach()
  endforeach()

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
# keys, touch drives the sliders, it follows a phone's sizes, it takes a
# picture of one's own, says so without WebGL, and the folder's index and
# zip hold the five. Each test file runs in its own browser.
# The picture test holds the page's earth.raw against makeraw's as well.
if(PLOMAT_NODE)
  foreach(engine ${plomatWebEngines})
    foreach(test start keys touch resize picture noWebgl index)
      set(extra "")
      if(test STREQUAL "picture" AND TARGET makeraw)
        set(extra --makeraw $<TARGET_FILE:makeraw>)
      endif()
      plomat_web_test(NAME web.pages.${test} ENGINE ${engine} TIMEOUT 300
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/web/pages/${test}Test.mjs ${plomatWebPages} ${extra})
    endforeach()
  endforeach()
endif()
