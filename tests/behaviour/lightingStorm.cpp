// The storm's view of halvex and corvik.
#include "lighting.h"
#include "storm.h"

namespace {

// In order of creation: the light's x, the turn about y, the light's y, the
// turn about x.
const bool sliderIsVertical[] = {false, false, true, true};

// (fraction - 0.5) * 6 for the light, * 360 for a turn.
double sentFraction(int slider)
{
    switch (slider) {
    case 0:
        return lightX / 6.0 + 0.5;
    case 1:
        return angle1 / 360.0 + 0.5;
    case 2:
        return lightY / 6.0 + 0.5;
    default:
        return angle2 / 360.0 + 0.5;
    }
}

// The lit scene: light, materials, the mesh with its normals and the marker.
const char* const sceneCalls[] = {
    "glShadeModel", "glLightfv",   "glLightf",     "glLightModeli",  "glLightModelfv",
    "glMaterialfv", "glOrtho",     "glNormal3f",   "glPushMatrix",   "glPopMatrix",
    "glPushAttrib", "glPopAttrib", "glTranslatef", "glutWireSphere",
};

}  // namespace

const StormFamily stormFamily = {
    sliderIsVertical,
    int(sizeof sliderIsVertical / sizeof sliderIsVertical[0]),
    sentFraction,
    sceneCalls,
    int(sizeof sceneCalls / sizeof sceneCalls[0]),
};
