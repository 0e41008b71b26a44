# Configuring the project itself, each in a copy of the source tree (label
# "configure"):
#   withoutTests  a checkout without tests/ configures with
#                 -DBUILD_TESTING=OFF and builds every program
#   sixthProgram  a new demo of each family, added with plomat_program
#                 alone: configuring names every fact it lacks; with them it
#                 configures, and its behaviour tests pass
#   strayTest     a test source under tests/ that no target builds fails
#                 configuration
foreach(case withoutTests sixthProgram strayTest)
  add_test(NAME configure.${case}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/configure/${case}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/configure/${case}.cmake)
  set_tests_properties(configure.${case} PROPERTIES LABELS configure TIMEOUT 600)
endforeach()
