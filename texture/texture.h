/*
 * The textured wave demos tremlin, fandor and pivmar: what their sources
 * share.
 *
 * All three are built from one application frame (app.cpp), one image
 * loader (rawImage.cpp), one display with its camera (view.cpp) and the two
 * surfaces: the waving strip (strip.cpp) and the radial wave grid
 * (grid.cpp). Each program's own file (tremlin.cpp, fandor.cpp, pivmar.cpp)
 * says what makes it different, in its `demo` record: its help banner, its
 * texture mode, its surface and its steps and switches.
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

/* What one program does differently from the other two; each program's own
 * file defines `demo`. */
struct TextureDemo {
    const char* banner;      /* first line of the help text */
    GLenum textureMode;      /* texture environment mode: GL_MODULATE or GL_DECAL */
    void (*drawSurface)();   /* the surface, drawn inside the frame of display */
    double initialAmp;       /* wave amplitude at start */
    double ampStep;          /* change of the amplitude per 'a' or 'A' */
    bool hasWaveLength;      /* keys 'w' and 'W' and their help line */
    bool wrapsTime;          /* t goes back to 0 after about 2 pi */
    bool reportsReshape;     /* prints a line on every reshape */
    bool redisplaysAfterKey; /* redraws after every key, not at the next tick */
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

/* The main window's display (view.cpp): the program's surface in the frame
 * of every surface, texturing with the program's mode or a wire frame, the
 * viewport, the camera and the sliders' rotations. */
void display();

/* The surfaces. The strip (strip.cpp) rides a wave whose phase at a vertex
 * (x, y) the program gives; the grid (grid.cpp) rides pivmar's radial wave. */
typedef double (*WavePhase)(double x, double y); /* in radians, t included */
void drawStrip(WavePhase phase);
void drawGrid();

#endif
