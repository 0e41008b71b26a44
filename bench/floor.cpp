/*
 * benchFloor<Demo>: what GLUT and the renderer cost before any scene is
 * drawn.
 *
 * It is the demo itself, its main, windows, sliders and 20 ms timer, with
 * its display swapped for this one, which only clears the main window and
 * swaps it.
 */
#include "platformGl.h"

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}
