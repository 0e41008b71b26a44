// A GLUT program to run under the frame hook, with frames that can be told
// apart in a picture.
//
// Opens a 200x150 main window titled "frameProgram" with a 60x40 sub-window
// at its bottom left; a 20 ms timer redraws both, so the sub-window swaps
// its buffers as often as the main window does. Main frame K (from 1) is
// cleared to frameColour(K) (see frameColour.h), its top-left quarter
// white so that a picture shows which way up it is; the sub-window is
// green. Prints "main frame K" just before the Kth swap of the main window.
// Escape ends it with status 0.
#include "frameColour.h"
#include "platformGl.h"

#include <cstdio>
#include <cstdlib>

static const int windowWidth = 200, windowHeight = 150;
static const int subX = 0, subY = 110, subWidth = 60, subHeight = 40;
static const int timerPeriod = 20;
static const unsigned char escapeKey = 27;

static int mainWindow, subWindow;
static int frame = 0;

static void display()
{
    frame++;
    FrameColour colour = frameColour(frame);
    int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);

    glDisable(GL_SCISSOR_TEST);
    glClearColor(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, height / 2, width / 2, height - height / 2);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    printf("main frame %d\n", frame);
    fflush(stdout);
    glutSwapBuffers();
}

static void displaySub()
{
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void reshape(int width, int height)
{
    glViewport(0, 0, width, height);
}

static void keyboard(unsigned char key, int, int)
{
    if (key == escapeKey)
        exit(0);
}

static void timer(int)
{
    glutPostWindowRedisplay(mainWindow);
    glutPostWindowRedisplay(subWindow);
    glutTimerFunc(timerPeriod, timer, 0);
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(40, 40);
    mainWindow = glutCreateWindow("frameProgram");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);

    subWindow = glutCreateSubWindow(mainWindow, subX, subY, subWidth, subHeight);
    glutDisplayFunc(displaySub);

    glutTimerFunc(timerPeriod, timer, 0);
    glutMainLoop();
    return 0;
}
