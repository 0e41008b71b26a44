// The colour of frameProgram's main frame K, shared with its test.
#ifndef TESTS_E2E_FRAME_COLOUR_H
#define TESTS_E2E_FRAME_COLOUR_H

struct FrameColour {
    int red, green, blue;
};

// Distinct for the first 36 frames, and never the white of the marked corner.
inline FrameColour frameColour(int frame)
{
    return {(frame * 7) % 256, 40, 128};
}

#endif
