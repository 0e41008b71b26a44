# The pages in a browser: scripts/webPackage.sh makes them in build/web, and
# these tests open them there in Debian's Chromium, headless, driven by
# puppeteer-core (npm ci at the top installs it; no browser is downloaded).
# Label "web". The platform's tests hold each page against the desktop
# program of this build on Xvfb (pictures by the shot tool); a test fails,
# saying how to make them, when the pages are missing.
set(plomatWebPages ${PROJECT_SOURCE_DIR}/build/web)
find_program(PLOMAT_NODE node)

# --- platform ---
if(PLOMAT_NODE)
  get_property(webPrograms GLOBAL PROPERTY plomat_programs)
  foreach(program ${webPrograms})
    foreach(test pixels sliders)
      add_test(NAME web.${test}.${program}
        COMMAND ${PLOMAT_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/${test}Test.mjs
                --pages ${plomatWebPages} --shot $<TARGET_FILE:shot> --program ${program})
      set_tests_properties(web.${test}.${program} PROPERTIES LABELS web TIMEOUT 180)
    endforeach()
    get_property(family GLOBAL PROPERTY plomat_${program}_family)
    if(family STREQUAL "texture")
      add_test(NAME web.exit.${program}
        COMMAND ${PLOMAT_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/platform/exitTest.mjs
                --pages ${plomatWebPages} --program ${program})
      set_tests_properties(web.exit.${program} PROPERTIES LABELS web TIMEOUT 60)
    endif()
  endforeach()

  # The help text and the lines keys print, against the desktop's on Xvfb
  # (the kit runs the desktop side, console.mjs the page).
  add_executable(webConsoleTest web/platform/consoleTest.cpp)
  target_link_libraries(webConsoleTest PRIVATE e2eHarness GTest::gtest_main)
  target_compile_definitions(webConsoleTest PRIVATE
    PLOMAT_NODE="${PLOMAT_NODE}" WEB_PAGES="${plomatWebPages}"
    WEB_CONSOLE_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/web/platform/console.mjs")
  add_dependencies(webConsoleTest ${webPrograms})
  gtest_discover_tests(webConsoleTest TEST_PREFIX web.
    PROPERTIES LABELS web TIMEOUT 120 DISCOVERY_TIMEOUT 60)
endif()
# --- end of platform ---

# --- pages ---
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
    set_tests_properties(web.pages.${test} PROPERTIES LABELS web TIMEOUT 180)
  endforeach()
endif()
# --- end of pages ---
