# Tests of makeraw: the built tool run on small pictures that the tests write.
# makeraw is left out of the build when stb is missing, and so are they.
if(NOT TARGET makeraw)
  plomat_tests_left_out(makeRawTest.cpp)
  return()
endif()

add_executable(makeRawTest makeRawTest.cpp)
target_link_libraries(makeRawTest PRIVATE plomat::kit plomat::catalogue stb::stb GTest::gtest_main)
add_dependencies(makeRawTest makeraw)
gtest_discover_tests(makeRawTest PROPERTIES LABELS behaviour DISCOVERY_TIMEOUT 60)
