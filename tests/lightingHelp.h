// The help text that halvex and corvik print at start, byte for byte.
#ifndef TESTS_LIGHTING_HELP_H
#define TESTS_LIGHTING_HELP_H

// Adjacent literals join into one string with nothing put between them, so each piece carries its
// own \n, and dropping one would run two lines of the text together. The text opens with an empty
// line and ends with two: the last sentence's \n is followed by two more. The pointer itself is
// const, which gives it internal linkage, so several source files can include this header without
// clashing at link time.
const char* const lightingHelp =
    "\nTamsel Plomat 6 Demo:\n"
    "Light location is given in rectangular coordinates.\n"
    "   Top slider determines the x-coordinate of the light location.\n"
    "   Left slider determines the y-coordinate of the light location.\n"
    "The 'e' and 'E' keys display light location in rectangular coordinates.\n"
    "\n"
    "The \"spot light\" point is denoted in the scene by a small blue sphere.\n"
    "   The 'x' and 'X' keys change the \"spot light\" point's x-coordinate.\n"
    "   The 'y' and 'Y' keys change the \"spot light\" point's y-coordinate.\n"
    "   The 'z' and 'Z' keys change the \"spot light\" point's z-coordinate.\n"
    "The 'c' and 'C' keys display \"spot light\" point's coordinates.\n"
    "\n"
    "Use 'l' and 'L' keys to turn off and on the light.\n"
    "Use 'p' and 'P' keys to turn on and off the polygon fill.\n"
    "Use 's' and 'S' keys to stop and start the animation.\n"
    "Use 'f' and 'F' keys to make the animation faster and slower.\n"
    "Use 'a' and 'A' keys to increase and decrease the animation ampliture.\n"
    "Use 'w' and 'W' keys to increase and decrease the animation \"wavelength\".\n"
    "\n\n";

#endif
