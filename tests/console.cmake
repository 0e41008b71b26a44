# Every demo with its standard output on a pipe instead of a terminal.
plomat_e2e_test(consoleE2e e2e/consoleE2e.cpp)
