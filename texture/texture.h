/*
 * The textured wave demos tremlin, fandor and pivmar: what their sources
 * share.
 *
 * All three are built from one application frame (app.cpp), one image
 * loader (rawImage.cpp) and one camera set-up (view.cpp). Each program adds
 * a small file of its own with what makes it different (tremlin.cpp,
 * fandor.cpp, pivmar.cpp) and the display of its surface: the waving strip
 * (strip.cpp) for tremlin and fandor, the radial wave grid (grid.cpp) for
 * pivmar.
 */
#ifndef TEXTURE_H
#define TEXTURE_H

#include "platformGl.h"

/* Written to fifteen digits on purpose: the waves' phases are computed with it. */
const double pi = 3.14159265358979;

/* The picture: 1024 x 512 RGB pixels, first row at the bottom. */
const int imageWidth = 1024;
const int imageHeight = 512;
const char* const imageFileName = "earth.raw";

/* What one program does differently from the other two. Each program
 * defines `demo` with constant values only, so it is ready before any other
 * global of the program is initialised from it. */
struct TextureDemo {
    const char* banner;     /* first line of the help text */
    double initialAmp;      /* wave amplitude at start */
    double ampStep;         /* change of the amplitude per 'a' or 'A' */
    int hasWaveLength;      /* keys 'w' and 'W' and their help line */
    int wrapsTime;          /* t goes back to 0 after about 2 pi */
    int reportsReshape;     /* prints a line on every reshape */
    int redisplaysAfterKey; /* redraws after every key, not at the next tick */
};
extern const TextureDemo demo;

/* Scene parameters (app.cpp). */
extern int window;
extern int windowWidth;
extern int windowHeight;
extern double angle1;
extern double angle2;
extern double amp;
extern double wl;
extern int textureOn;
extern int runAnimation;
extern double deltaTime;
extern double t;

/* Callbacks of the main window (app.cpp). */
void reshape(int width, int height);
void keyboard(unsigned char key, int x, int y);
void timer(int value);
void slider1(float value);
void slider2(float value);

/* The image and its texture object (rawImage.cpp). */
extern GLubyte rawImage[imageHeight][imageWidth][3];
extern GLuint texName;
void readRawImage();
void makeTexture();

/* The frame around every surface (view.cpp): texturing with textureMode or
 * a wire frame, the viewport, the camera and the sliders' rotations. */
void beginFrame(GLfloat textureMode);
void endFrame();

/* The display of the program's surface: strip.cpp or grid.cpp. */
void display();

/* The waving strip's differences, defined by tremlin.cpp and fandor.cpp. */
extern const GLfloat stripTextureMode;
double stripPhase(double x, double y);

#endif
