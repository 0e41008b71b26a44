/*
 * Keys typed over a slider go to the main window's keyboard callback
 * (sliderKeys.h).
 */
#include "sliderKeys.h"

#include "platformGl.h"

/* Where the sliders' keys go; the same for every slider of a program. */
static int mainWindow = 0;
static void (*mainKeyboard)(unsigned char key, int x, int y) = nullptr;

static void sliderKeyboard(unsigned char key, int x, int y)
{
    glutSetWindow(mainWindow);
    mainKeyboard(key, x, y);
}

void forwardKeys(int slider, int window, void (*keyboard)(unsigned char key, int x, int y))
{
    mainWindow = window;
    mainKeyboard = keyboard;
    glutSetWindow(slider);
    glutKeyboardFunc(sliderKeyboard);
    glutSetWindow(window);
}
