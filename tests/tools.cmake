# Tests of makeraw: the built tool run on small pictures that the tests write
# (pictureFiles.cpp makes the PNGs with zlib and the JPEGs with libjpeg), and
# its fuzz target run once over the same pictures. makeraw is left out of the
# build when stb, libpng or libjpeg is missing, and so are they.
if(NOT TARGET makeraw)
  plomat_tests_left_out(makeRawTest.cpp makeRawCorpus.cpp pictureFiles.cpp)
  return()
endif()
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)

add_library(pictureFiles STATIC pictureFiles.cpp)
target_include_directories(pictureFiles PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pictureFiles PRIVATE ZLIB::ZLIB JPEG::JPEG)

add_executable(makeRawTest makeRawTest.cpp)
target_link_libraries(makeRawTest PRIVATE pictureFiles rawPicture plomat::kit plomat::catalogue stb::stb GTest::gtest_main)
add_dependencies(makeRawTest makeraw)
gtest_discover_tests(makeRawTest PROPERTIES LABELS behaviour DISCOVERY_TIMEOUT 60)

# The corpus, then the fuzz target over it: as a plain program in every
# build, and under libFuzzer too with PLOMAT_FUZZ (-runs=0: each file once).
add_executable(makeRawCorpus makeRawCorpus.cpp)
target_link_libraries(makeRawCorpus PRIVATE pictureFiles)
set(makeRawCorpus ${CMAKE_CURRENT_BINARY_DIR}/makeRawCorpusFiles)
add_test(NAME makeRawCorpus COMMAND makeRawCorpus ${makeRawCorpus})
set_tests_properties(makeRawCorpus PROPERTIES FIXTURES_SETUP makeRawCorpus LABELS behaviour)
add_test(NAME makeRawReplay COMMAND makeRawReplay ${makeRawCorpus})
set_tests_properties(makeRawReplay PROPERTIES
  FIXTURES_REQUIRED makeRawCorpus LABELS behaviour TIMEOUT 300)
if(TARGET makeRawFuzz)
  add_test(NAME makeRawFuzz COMMAND makeRawFuzz -runs=0 -rss_limit_mb=2048 -timeout=60 ${makeRawCorpus})
  set_tests_properties(makeRawFuzz PROPERTIES
    FIXTURES_REQUIRED makeRawCorpus LABELS behaviour TIMEOUT 300)
endif()
