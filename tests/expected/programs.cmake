# What the tests expect of each program when it starts: its main window's
# title and size, the width of the bands along its top and left edges that
# hold its sliders, and the file in this folder holding the help text it
# prints, byte for byte. Every program that plomat_program declares needs a
# line here. A textured demo's title is the path it is started by, which
# $<TARGET_FILE:...> gives.
plomat_expect(halvex  TITLE "Plomat 6 Demo"          SIZE  620 640 BAND 40 HELP lightingHelp.txt)
plomat_expect(corvik  TITLE "Plomat 6 Demo"          SIZE  620 640 BAND 40 HELP lightingHelp.txt)
plomat_expect(tremlin TITLE "$<TARGET_FILE:tremlin>" SIZE 1000 600 BAND 20 HELP tremlinHelp.txt)
plomat_expect(fandor  TITLE "$<TARGET_FILE:fandor>"  SIZE 1000 600 BAND 20 HELP fandorHelp.txt)
plomat_expect(pivmar  TITLE "$<TARGET_FILE:pivmar>"  SIZE 1000 600 BAND 20 HELP pivmarHelp.txt)
