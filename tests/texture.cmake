# Behaviour tests of the texture family (tremlin, fandor, pivmar), each
# program's objects, main renamed (<program>UnderTest, made by
# plomat_program), on the double. The frame they share is tested in every
# program, each surface (strip.cpp, grid.cpp) in the programs drawn with it,
# and the image loader once.
plomat_programs_of(texture texturePrograms)
foreach(program ${texturePrograms})
  get_target_property(ownSources ${program}Objects SOURCES)
  set(surfaceTests)
  foreach(surface strip grid)
    if(${surface}.cpp IN_LIST ownSources)
      list(APPEND surfaceTests behaviour/${surface}Test.cpp)
    endif()
  endforeach()
  plomat_behaviour_test(${program}Behaviour
      behaviour/textureFrameTest.cpp ${surfaceTests} PROGRAM ${program})
endforeach()

# The loader is the same in every program of the family: one program's
# objects serve.
list(GET texturePrograms 0 loaderProgram)
plomat_behaviour_test(rawImageTest behaviour/rawImageTest.cpp)
target_link_libraries(rawImageTest PRIVATE ${loaderProgram}UnderTest)
