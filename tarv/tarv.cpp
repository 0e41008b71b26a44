// Placeholder: replaced by the toolkit's implementation.
#include "tarv.h"

#include "platformGl.h"

int tarvHorizontalSlider(int parent, int x, int y, int width, int height, float, void (*)(float))
{
    int window = glutCreateSubWindow(parent, x, y, width < 1 ? 1 : width, height);
    if (width < 0)
        glutSetWindow(parent);
    return window;
}

int tarvVerticalSlider(int parent, int x, int y, int width, int height, float, void (*)(float))
{
    int window = glutCreateSubWindow(parent, x, y, width, height < 1 ? 1 : height);
    if (height < 0)
        glutSetWindow(parent);
    return window;
}

void tarvReshape(int, int) {}
