# Reliability under abuse, for all five programs.
#   storm    each program's own sources on the double, hit by a long seeded run
#            of random events (labels behaviour and storm); PLOMAT_STORM_SEED
#            and PLOMAT_STORM_EVENTS choose the run and its length
#   soak     each built program on Xvfb under random real input and window
#            resizes for PLOMAT_SOAK_SECONDS (labels e2e and soak)
#   pictures the textured demos started beside broken earth.raw files (e2e)
#
# The storm reuses the programs' objects built for the behaviour tests, with
# the storm's view of their family (behaviour/<family>Storm.cpp).
function(plomat_storm program family)
  plomat_behaviour_test(${program}Storm
      behaviour/stormTest.cpp behaviour/${family}Storm.cpp PROGRAM ${program} LABELS storm)
  # The sanitizers slow every event down: a shorter storm by default.
  if(PLOMAT_SANITIZE)
    target_compile_definitions(${program}Storm PRIVATE STORM_SANITIZED)
  endif()
endfunction()

get_property(stormPrograms GLOBAL PROPERTY plomat_programs)
foreach(program ${stormPrograms})
  get_property(family GLOBAL PROPERTY plomat_${program}_family)
  plomat_storm(${program} ${family})
endforeach()

# The soak: every program under random real input and resizes, in parallel as
# five tests of their own. Locally, for ten minutes each:
#   PLOMAT_SOAK_SECONDS=600 <build>/tests/soakE2e   (one program: --gtest_filter=*/pivmar)
plomat_e2e_test(soakE2e e2e/soakE2e.cpp LABELS soak)

# Broken pictures: every textured demo beside every kind of bad earth.raw.
plomat_e2e_test(badImageE2e e2e/badImageE2e.cpp)
