// The storm's view of tremlin, fandor and pivmar.
#include "storm.h"
#include "texture.h"

namespace {

// In order of creation: the turn about y along the top, the turn about x.
const bool sliderIsVertical[] = {false, true};

// Its callback stores fraction * 360 degrees.
double sentFraction(int slider)
{
    return (slider == 0 ? angle1 : angle2) / 360.0;
}

// The texture and the textured surface.
const char* const sceneCalls[] = {
    "glPixelStorei", "glGenTextures", "glBindTexture", "glTexParameteri",
    "glTexImage2D",  "glTexEnvi",     "glTexCoord2f",
};

}  // namespace

const StormFamily stormFamily = {
    sliderIsVertical,
    int(sizeof sliderIsVertical / sizeof sliderIsVertical[0]),
    sentFraction,
    sceneCalls,
    int(sizeof sceneCalls / sizeof sceneCalls[0]),
};
