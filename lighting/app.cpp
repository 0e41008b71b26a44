/*
 * halvex and corvik: a wave spreading in circles over a 4 x 2 mesh, lit by one
 * directional light, with a gold front and a jade back. halvex gives every
 * vertex the true normal of the surface, corvik the normal of the flat plane,
 * so corvik shows how much of the shading the normals carry.
 *
 * Sliders: the top one moves the light left and right, the left one up and
 * down; the two beside them turn the mesh about its y and x axes.
 *
 * Keys:
 *   x X  y Y  z Z   move the marker point (the small blue sphere)
 *   c C             print the marker point
 *   e E             print the light's position
 *   l L             light off, on
 *   p P             filled polygons, wireframe
 *   s S             stop, start the animation
 *   f F             animation faster, slower
 *   a A             wave amplitude up, down
 *   w W             wave factor up, down
 *   Escape          quit
 *
 * This file holds, in this order, the program's constants, its state, its
 * help text, its keyboard, reshape and timer callbacks, the sliders'
 * callbacks and main; texture/app.cpp has the same shape.
 */
#include <cstdio>
#include <cstdlib>

#include "lighting.h"
#include "platformGl.h"
#include "sliderKeys.h"
#include "tarv.h"

static const int timerPeriod = 20; /* milliseconds between animation ticks */
static const unsigned char escapeKey = 27;
static const double markerStep = 0.05;
static const double timeStep = 0.01;
static const double ampStep = 0.01;
static const double waveStep = 0.05;

/* A slider's fraction 0..1 maps onto -3..3 for the light, -180..180 degrees for a turn. */
static const double sliderMiddle = 0.5;
static const double lightRange = 6.0;
static const double turnRange = 360.0;

int window = 0;
int windowHeight = 0;
int windowWidth = 0;

/* Set by the sliders, which start in the middle and map it to 0. */
double angle1 = 0.0;
double angle2 = 0.0;
float lightX = 0.0;
float lightY = 0.0;
float lightZ = 0.0; /* main sets 10: the light shines from the camera's side */

/* The marker point, moved by the x, y and z keys. */
float centerX = 0.0;
float centerY = 0.0;
float centerZ = 0.0;

int perspective = 1;
double amp = 0.4;
double wl = 1.0;
int lightOn = 1;
int wireFrameOn = 0;
int runAnimation = 1;
double deltaTime = 0.02;
double t = 0.0;

static const char* const helpLines[] = {
    "",
    "Tamsel Plomat 6 Demo:",
    "Light location is given in rectangular coordinates.",
    "   Top slider determines the x-coordinate of the light location.",
    "   Left slider determines the y-coordinate of the light location.",
    "The 'e' and 'E' keys display light location in rectangular coordinates.",
    "",
    "The \"spot light\" point is denoted in the scene by a small blue sphere.",
    "   The 'x' and 'X' keys change the \"spot light\" point's x-coordinate.",
    "   The 'y' and 'Y' keys change the \"spot light\" point's y-coordinate.",
    "   The 'z' and 'Z' keys change the \"spot light\" point's z-coordinate.",
    "The 'c' and 'C' keys display \"spot light\" point's coordinates.",
    "",
    "Use 'l' and 'L' keys to turn off and on the light.",
    "Use 'p' and 'P' keys to turn on and off the polygon fill.",
    "Use 's' and 'S' keys to stop and start the animation.",
    "Use 'f' and 'F' keys to make the animation faster and slower.",
    "Use 'a' and 'A' keys to increase and decrease the animation ampliture.",
    "Use 'w' and 'W' keys to increase and decrease the animation \"wavelength\".",
    "",
    "",
};

static void printHelp()
{
    for (const char* line : helpLines)
        printf("%s\n", line);
}

void keyboard(unsigned char key, int, int)
{
    switch (key) {
    case escapeKey:
        exit(0);
    case 'x':
        centerX += markerStep;
        break;
    case 'X':
        centerX -= markerStep;
        break;
    case 'y':
        centerY += markerStep;
        break;
    case 'Y':
        centerY -= markerStep;
        break;
    case 'z':
        centerZ += markerStep;
        break;
    case 'Z':
        centerZ -= markerStep;
        break;
    case 'c':
    case 'C':
        printf("centerX = %f, centerY = %f, centerZ = %f\n", centerX, centerY, centerZ);
        break;
    case 'e':
    case 'E':
        printf("lightX = %f,  lightY = %f,  lightZ = %f\n", lightX, lightY, lightZ);
        break;
    case 'l':
        lightOn = 0;
        break;
    case 'L':
        lightOn = 1;
        break;
    case 'p':
        wireFrameOn = 0;
        printf("Fill in polygons.\n");
        break;
    case 'P':
        wireFrameOn = 1;
        printf("Draw wireframe.\n");
        break;
    case 's':
        runAnimation = 0;
        break;
    case 'S':
        runAnimation = 1;
        break;
    case 'f':
        deltaTime += timeStep;
        printf("The \"time delta\" = %f\n", deltaTime);
        break;
    case 'F':
        deltaTime -= timeStep;
        printf("The \"time delta\" = %f\n", deltaTime);
        break;
    case 'a':
        amp += ampStep;
        printf("The amplitude = %f\n", amp);
        break;
    case 'A':
        amp -= ampStep;
        printf("The amplitude = %f\n", amp);
        break;
    case 'w':
        wl += waveStep;
        printf("The \"wave length\" = %f\n", wl);
        break;
    case 'W':
        wl -= waveStep;
        printf("The \"wave length\" = %f\n", wl);
        break;
    }
    glutPostRedisplay();
}

void reshape(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
    printf("We got a \"reshape(%d, %d)\" event\n", width, height);
    tarvReshape(width, height);
}

/*
 * Redraws the scene on every tick, running or not, so that a change made
 * while a slider's window was current shows within one tick.
 */
void timer(int)
{
    if (runAnimation)
        t += deltaTime;
    glutTimerFunc(timerPeriod, timer, 0);
    glutSetWindow(window);
    glutPostRedisplay();
}

void slider1(float value)
{
    lightX = (value - sliderMiddle) * lightRange;
    glutPostRedisplay();
}

void slider2(float value)
{
    angle1 = (value - sliderMiddle) * turnRange;
    glutPostRedisplay();
}

void slider3(float value)
{
    lightY = (value - sliderMiddle) * lightRange;
    glutPostRedisplay();
}

void slider4(float value)
{
    angle2 = (value - sliderMiddle) * turnRange;
    glutPostRedisplay();
}

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, outputBuffering, BUFSIZ); /* each line shows at once, on a pipe too */
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(620, 640);
    glutInitWindowPosition(150, 150);
    window = glutCreateWindow("Plomat 6 Demo");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutTimerFunc(timerPeriod, timer, 0);

    /*
     * Along the top: the light's x, then the turn about y. Down the left: the
     * light's y, then the turn about x. Each slider's keys go to keyboard too.
     */
    forwardKeys(tarvHorizontalSlider(window, 1, 0, -1, 20, 0.5, slider1), window, keyboard);
    forwardKeys(tarvHorizontalSlider(window, 1, 20, -1, 20, 0.5, slider2), window, keyboard);
    forwardKeys(tarvVerticalSlider(window, 0, 40, 20, -1, 0.5, slider3), window, keyboard);
    forwardKeys(tarvVerticalSlider(window, 20, 40, 20, -1, 0.5, slider4), window, keyboard);

    /* The main window is current again: this state belongs to the scene. */
    glClearColor(1.0, 1.0, 1.0, 1.0);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    lightZ = 10.0;
    centerX = centerY = centerZ = 0.0;

    printHelp();
    glutMainLoop();
    return 0;
}
