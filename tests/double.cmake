# Tests of the GLUT/GL/GLU double itself.
plomat_behaviour_test(doubleTest doubleTest.cpp)
target_include_directories(doubleTest PRIVATE ${PROJECT_SOURCE_DIR}/tarv)
