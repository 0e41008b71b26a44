// A tiny GLUT program for the end-to-end harness's own test.
//
//   e2eProbe TITLE RED GREEN BLUE
//
// Opens a double-buffered 200x150 window at (50, 60) titled TITLE, cleared
// to the colour RED GREEN BLUE (0..255), with a 50x40 sub-window at (10, 10)
// in the complementary colour. Prints "ready" after its first frame,
// "reshape W H" for every reshape and "key N" (the character's code) for
// every key. Escape ends it with status 0; "!" makes it abort.
#include "platformGl.h"

#include <cstdio>
#include <cstdlib>

static const int windowX = 50, windowY = 60;
static const int windowWidth = 200, windowHeight = 150;
static const int subX = 10, subY = 10, subWidth = 50, subHeight = 40;
static const unsigned char escapeKey = 27;
static const unsigned char crashKey = '!';

static float red, green, blue;
static int mainWindow, subWindow;
static bool drawnOnce = false;

static void display()
{
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
    if (!drawnOnce) {
        drawnOnce = true;
        printf("ready\n");
        fflush(stdout);
    }
}

static void displaySub()
{
    glClearColor(1.0f - red, 1.0f - green, 1.0f - blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void reshape(int width, int height)
{
    glViewport(0, 0, width, height);
    printf("reshape %d %d\n", width, height);
    fflush(stdout);
}

static void keyboard(unsigned char key, int, int)
{
    if (key == escapeKey)
        exit(0);
    if (key == crashKey)
        abort();
    printf("key %d\n", key);
    fflush(stdout);
}

// Keeps redrawing, as the demos do.
static void timer(int)
{
    glutSetWindow(mainWindow);
    glutPostRedisplay();
    glutSetWindow(subWindow);
    glutPostRedisplay();
    glutTimerFunc(20, timer, 0);
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    if (argc != 5) {
        fprintf(stderr, "usage: %s TITLE RED GREEN BLUE\n", argv[0]);
        return 2;
    }
    red = atoi(argv[2]) / 255.0f;
    green = atoi(argv[3]) / 255.0f;
    blue = atoi(argv[4]) / 255.0f;

    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutInitWindowPosition(windowX, windowY);
    glutInitWindowSize(windowWidth, windowHeight);
    mainWindow = glutCreateWindow(argv[1]);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);

    subWindow = glutCreateSubWindow(mainWindow, subX, subY, subWidth, subHeight);
    glutDisplayFunc(displaySub);

    glutTimerFunc(20, timer, 0);
    glutMainLoop();
    return 0;
}
