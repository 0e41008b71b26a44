/*
 * A window holding four sliders, for the toolkit's end-to-end test: two
 * horizontal and two vertical, placed by every kind of layout rule. Each
 * update prints the slider's name and fraction; Escape ends the program.
 */
#include <cstdio>
#include <cstdlib>

#include "platformGl.h"
#include "tarv.h"

static const int escapeKey = 27;

static void report(const char* name, float value)
{
    printf("slider %s: %f\n", name, value);
}

static void sliderA(float value)
{
    report("A", value);
}
static void sliderB(float value)
{
    report("B", value);
}
static void sliderC(float value)
{
    report("C", value);
}
static void sliderD(float value)
{
    report("D", value);
}

static void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void reshape(int width, int height)
{
    glViewport(0, 0, width, height);
    tarvReshape(width, height);
    printf("reshape %d %d\n", width, height);
}

static void keyboard(unsigned char key, int, int)
{
    if (key == escapeKey)
        exit(0);
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(400, 300);
    glutInitWindowPosition(0, 0);
    int window = glutCreateWindow("tarv sliders");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);

    tarvHorizontalSlider(window, 1, 0, -1, 20, 0.25, sliderA);    /* full width */
    tarvHorizontalSlider(window, -1, 25, 150, 20, 0.75, sliderB); /* flush right */
    tarvVerticalSlider(window, 0, 50, 20, -1, 0.5, sliderC);      /* full height */
    tarvVerticalSlider(window, 30, 50, 24, -30, 1.0, sliderD);    /* 30 short */

    glutSetWindow(window);
    glClearColor(0.1, 0.2, 0.3, 1);
    printf("sliders ready\n");
    glutMainLoop();
    return 0;
}
