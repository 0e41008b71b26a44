# Tests of the GLUT/GL/GLU double itself.
plomat_behaviour_test(doubleTest doubleTest.cpp)
target_include_directories(doubleTest PRIVATE ${PROJECT_SOURCE_DIR}/tarv)

# The GL subset (glSubset.txt): the programs' imports, the benchmark's
# limits' and the two stand-ins' definitions, read with nm from the build.
get_property(subsetPrograms GLOBAL PROPERTY plomat_programs)
set(subsetProgramFiles)
set(subsetLimitFiles)
foreach(program IN LISTS subsetPrograms)
  list(APPEND subsetProgramFiles $<TARGET_FILE:${program}>)
  bench_program_target(limit benchLimit ${program})
  if(TARGET ${limit})
    list(APPEND subsetLimitFiles $<TARGET_FILE:${limit}>)
  endif()
endforeach()
list(JOIN subsetProgramFiles "|" subsetProgramFiles)
list(JOIN subsetLimitFiles "|" subsetLimitFiles)
add_test(NAME glSubset COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM}
    -DLIST=${CMAKE_CURRENT_SOURCE_DIR}/glSubset.txt
    "-DPROGRAMS=${subsetProgramFiles}" "-DBENCH=${subsetLimitFiles}"
    -DDOUBLE=$<TARGET_FILE:glutDouble> -DSTUB=$<TARGET_FILE:glStub>
    -P ${CMAKE_CURRENT_SOURCE_DIR}/checkGlSubset.cmake)
set_tests_properties(glSubset PROPERTIES LABELS behaviour)
