/*
 * The application frame of the textured wave demos tremlin, fandor and
 * pivmar: an earth picture mapped onto a surface that waves with time.
 *
 * The top slider turns the surface about the y axis, the vertical slider
 * about the x axis. Keys:
 *   t / T    texture off / on (off shows the surface as a wire frame)
 *   s / S    stop / start the animation
 *   a / A    increase / decrease the amplitude of the wave
 *   w / W    increase / decrease the wave length factor (pivmar only)
 *   f / F    make the animation faster / slower
 *   Escape   quit
 *
 * What differs between the three programs comes from `demo`, defined in
 * each program's own file, which also names the surface that display draws.
 *
 * This file holds, in this order, the program's constants, its state, its
 * help text, its keyboard, reshape and timer callbacks, the sliders'
 * callbacks and main; lighting/app.cpp has the same shape.
 */
#include "texture.h"

#include "sliderKeys.h"
#include "tarv.h"

#include <cstdio>
#include <cstdlib>

static const unsigned char escapeKey = 27;
static const int timerPeriod = 20; /* milliseconds between animation ticks */
/* tremlin and fandor start t again from 0 past this, a little below 2 pi. */
static const double timeLimit = 6.28318530717958;
static const double deltaTimeStep = 0.01;
static const double waveLengthStep = 0.05;
static const double degreesPerTurn = 360.0;

int window = 0;
int windowWidth = 0;
int windowHeight = 0;
double angle1 = 0.0;
double angle2 = 0.0;
double amp = 0.0; /* main starts it at demo.initialAmp */
double wl = 1.0;  /* read by the radial wave of pivmar only */
int textureOn = 1;
int runAnimation = 1;
double deltaTime = 0.1;
double t = 0.0;

static void printHelp()
{
    puts(demo.banner);
    puts("Top slider rotates around the y-axis.");
    puts("Vertical slider rotates around the x-axis.");
    puts("Use 't' and 'T' keys to turn off and on the texture.");
    puts("Use 's' and 'S' keys to stop and start the animation.");
    puts("Use 'a' and 'A' keys to increase and decrease the animation ampliture.");
    if (demo.hasWaveLength)
        puts("Use 'w' and 'W' keys to increase and decrease the animation \"wavelength\".");
    puts("Use 'f' and 'F' keys to make the animation faster and slower.");
    putchar('\n');
}

void keyboard(unsigned char key, int /* x */, int /* y */)
{
    switch (key) {
    case 't':
        textureOn = 0;
        break;
    case 'T':
        textureOn = 1;
        break;
    case 's':
        runAnimation = 0;
        break;
    case 'S':
        runAnimation = 1;
        break;
    case 'a':
        amp += demo.ampStep;
        printf("The amplitude = %f\n", amp);
        break;
    case 'A':
        amp -= demo.ampStep;
        printf("The amplitude = %f\n", amp);
        break;
    case 'w':
        if (demo.hasWaveLength) {
            wl += waveLengthStep;
            printf("The \"wave length\" = %f\n", wl);
        }
        break;
    case 'W':
        if (demo.hasWaveLength) {
            wl -= waveLengthStep;
            printf("The \"wave length\" = %f\n", wl);
        }
        break;
    case 'f':
        deltaTime += deltaTimeStep;
        printf("The \"time delta\" = %f\n", deltaTime);
        break;
    case 'F':
        deltaTime -= deltaTimeStep;
        printf("The \"time delta\" = %f\n", deltaTime);
        break;
    case escapeKey:
        exit(0);
    }
    if (demo.redisplaysAfterKey)
        glutPostRedisplay();
}

void reshape(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
    if (demo.reportsReshape)
        printf("We got a \"reshape(%d, %d)\" event\n", width, height);
    tarvReshape(width, height);
}

void timer(int /* value */)
{
    if (runAnimation) {
        t += deltaTime;
        if (demo.wrapsTime && t > timeLimit)
            t = 0.0;
    }
    glutTimerFunc(timerPeriod, timer, 0);
    glutSetWindow(window);
    glutPostRedisplay();
}

void slider1(float value)
{
    angle1 = value * degreesPerTurn;
    glutPostRedisplay();
}

void slider2(float value)
{
    angle2 = value * degreesPerTurn;
    glutPostRedisplay();
}

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, outputBuffering, BUFSIZ); /* each line shows at once, on a pipe too */
    amp = demo.initialAmp;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(1000, 600);
    glutInitWindowPosition(200, 200);
    window = glutCreateWindow(argv[0]);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutTimerFunc(timerPeriod, timer, 0);
    forwardKeys(tarvHorizontalSlider(window, 1, 0, -1, 20, 0.0, slider1), window, keyboard);
    forwardKeys(tarvVerticalSlider(window, 0, 20, 20, -1, 0.0, slider2), window, keyboard);
    glClearColor(0.0, 0.0, 0.0, 0.0);
    glEnable(GL_DEPTH_TEST);
    readRawImage();
    makeTexture();
    printHelp();
    glutMainLoop();
    return 0;
}
