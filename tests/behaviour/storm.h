// What the storm needs to know of a program beyond the catalogue: its
// sliders and the calls its scene may make. Each family has its own file
// (lightingStorm.cpp, textureStorm.cpp) that defines stormFamily.
#ifndef TESTS_BEHAVIOUR_STORM_H
#define TESTS_BEHAVIOUR_STORM_H

// Every program defines these: the main window and its animation timer.
extern int window;
void timer(int value);

struct StormFamily {
    const bool* sliderIsVertical;  // in order of creation
    int sliderCount;
    // The fraction slider (0, 1, ...) last handed the program, read back
    // from the value its callback stored.
    double (*sentFraction)(int slider);
    // The calls of the scene, beside those every program makes.
    const char* const* sceneCalls;
    int sceneCallCount;
};

extern const StormFamily stormFamily;

#endif
