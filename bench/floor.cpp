/*
 * benchFloor: what GLUT and the renderer cost before any scene is drawn.
 *
 * A bare GLUT program with the windows of a demo: the main window and, in
 * the places the demo's sliders take, as many sub-windows. On a 20 ms timer
 * that re-arms itself, as in the demos, the main window is cleared and
 * swapped; the sub-windows are cleared once whenever they are exposed, as
 * sliders are redrawn only when something happens to them.
 *
 *   benchFloor [--sliders 2|4] [--size WxH] [--position X,Y] [--title TEXT]
 *
 * Four sub-windows lie as the lighting demos' sliders do (two rows along
 * the top, two columns down the left), two as the textured demos' sliders
 * (one row, one column). The defaults are those of the lighting demos.
 */
#include "platformGl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const int timerPeriod = 20; /* milliseconds, as in the demos */
static const int sliderThickness = 20;
static const int maxSubWindows = 4;

/*
 * A sub-window's place as a slider is given it: a negative size along the
 * track ends the window that many pixels short of the parent's far edge.
 */
struct Place {
    int x, y, width, height;
};

/* The lighting demos' sliders: two rows along the top, two columns down the left. */
static const Place fourSliders[] = {
    {1, 0, -1, sliderThickness},
    {1, sliderThickness, -1, sliderThickness},
    {0, 2 * sliderThickness, sliderThickness, -1},
    {sliderThickness, 2 * sliderThickness, sliderThickness, -1},
};

/* The textured demos' sliders: one row along the top, one column down the left. */
static const Place twoSliders[] = {
    {1, 0, -1, sliderThickness},
    {0, sliderThickness, sliderThickness, -1},
};

static int window = 0;
static int subWindowCount = 4;
static const Place* places = fourSliders;
static int subWindows[maxSubWindows];

static int windowWidth = 620;
static int windowHeight = 640;
static int windowX = 150;
static int windowY = 150;
static const char* title = "Plomat 6 Demo";

/* The extent along one axis: a negative size counts back from the far edge. */
static int extent(int position, int size, int parentSize)
{
    return size < 0 ? parentSize + size - position : size;
}

static void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

static void subWindowDisplay()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void reshape(int width, int height)
{
    for (int i = 0; i < subWindowCount; i++) {
        const Place& place = places[i];
        glutSetWindow(subWindows[i]);
        glutPositionWindow(place.x, place.y);
        glutReshapeWindow(extent(place.x, place.width, width),
                          extent(place.y, place.height, height));
    }
    glutSetWindow(window);
    glViewport(0, 0, width, height);
}

static void timer(int)
{
    glutTimerFunc(timerPeriod, timer, 0);
    glutSetWindow(window);
    glutPostRedisplay();
}

static void usage()
{
    fprintf(stderr,
            "usage: benchFloor [--sliders 2|4] [--size WxH] [--position X,Y] [--title TEXT]\n");
    exit(2);
}

/* Reads the options left after glutInit has taken its own. */
static void readOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        const char* option = argv[i];
        if (i + 1 == argc)
            usage();
        const char* value = argv[++i];
        if (strcmp(option, "--sliders") == 0) {
            subWindowCount = atoi(value);
            if (subWindowCount == 2)
                places = twoSliders;
            else if (subWindowCount == 4)
                places = fourSliders;
            else
                usage();
        } else if (strcmp(option, "--size") == 0) {
            if (sscanf(value, "%dx%d", &windowWidth, &windowHeight) != 2)
                usage();
        } else if (strcmp(option, "--position") == 0) {
            if (sscanf(value, "%d,%d", &windowX, &windowY) != 2)
                usage();
        } else if (strcmp(option, "--title") == 0) {
            title = value;
        } else {
            usage();
        }
    }
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    readOptions(argc, argv);

    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(windowX, windowY);
    window = glutCreateWindow(title);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutTimerFunc(timerPeriod, timer, 0);

    /* Created at their size for the initial window; reshape keeps them in place. */
    for (int i = 0; i < subWindowCount; i++) {
        const Place& place = places[i];
        subWindows[i] =
            glutCreateSubWindow(window, place.x, place.y, extent(place.x, place.width, windowWidth),
                                extent(place.y, place.height, windowHeight));
        glutDisplayFunc(subWindowDisplay);
    }
    glutSetWindow(window);

    glutMainLoop();
    return 0;
}
