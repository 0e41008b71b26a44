# The pages in a browser: scripts/webPackage.sh makes them in build/web, and
# these tests open them there in Debian's Chromium, headless, driven by
# puppeteer-core (npm ci at the top installs it; no browser is downloaded).
# Label "web". The platform's tests hold each page against the desktop
# program of this build on Xvfb (pictures by the shot tool); a test fails,
# saying how to make them, when the pages are missing.
set(plomatWebPages ${PROJECT_SOURCE_DIR}/build/web)
find_program(PLOMAT_NODE node)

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
# The lighting test's probe is the web build's (web/platform.cmake).
plomat_tests_left_out(web/platform/lightingProbe.cpp)
if(PLOMAT_NODE)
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
    get_property(family GLOBAL PROPERTY plomat_${program}_family)
    if(family STREQUAL "texture")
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
            --probe ${PROJECT_SOURCE_DIR}/build/web-build/probe)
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
if(PLOMAT_NODE)
  foreach(test start keys touch resize picture noWebgl index)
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
