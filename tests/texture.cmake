# Behaviour tests of the texture family (tremlin, fandor, pivmar), each
# program's objects, main renamed (<program>UnderTest, made by
# plomat_program), on the double. The frame they share is tested in every
# program, each surface in the programs drawn on it, and the image loader
# once.

# tremlin and fandor are drawn on the strip (behaviour/stripTest.cpp),
# pivmar on the grid (behaviour/gridTest.cpp).
set(drawnOnTheStrip tremlin fandor)
set(drawnOnTheGrid pivmar)

plomat_programs_of(texture texturePrograms)
# Each program's row in the tables of what each one does.
plomat_require_rows(behaviour/textureFrameTest.cpp ${texturePrograms})
plomat_require_rows(behaviour/stripTest.cpp ${drawnOnTheStrip})

foreach(program ${texturePrograms})
  if(program IN_LIST drawnOnTheStrip)
    set(surfaceTest behaviour/stripTest.cpp)
  elseif(program IN_LIST drawnOnTheGrid)
    set(surfaceTest behaviour/gridTest.cpp)
  else()
    message(SEND_ERROR "tests/texture.cmake: say which surface ${program} is drawn on "
                       "(drawnOnTheStrip or drawnOnTheGrid)")
    continue()
  endif()
  plomat_behaviour_test(${program}Behaviour
      behaviour/textureFrameTest.cpp ${surfaceTest} PROGRAM ${program})
endforeach()

# The loader is the same in every program of the family: one program's
# objects serve.
list(GET texturePrograms 0 loaderProgram)
plomat_behaviour_test(rawImageTest behaviour/rawImageTest.cpp)
target_link_libraries(rawImageTest PRIVATE ${loaderProgram}UnderTest)
