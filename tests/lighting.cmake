# Behaviour tests of the lighting family (halvex, corvik). One test source
# serves every program of it: it is linked with each program's objects, main
# renamed (<program>UnderTest, made by plomat_program), on the double.
plomat_programs_of(lighting lightingPrograms)
# Each program's row in the table of what each one does.
plomat_require_rows(behaviour/lightingTest.cpp ${lightingPrograms})
foreach(program ${lightingPrograms})
  plomat_behaviour_test(${program}Test behaviour/lightingTest.cpp PROGRAM ${program})
endforeach()
