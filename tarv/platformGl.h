/*
 * The GL, GLU and GLUT headers, wherever the platform keeps them: Apple's
 * GLUT framework on macOS, <GL/glut.h> (freeglut) everywhere else.
 */
#ifndef PLATFORM_GL_H
#define PLATFORM_GL_H

#if defined(__APPLE__)
#define GL_SILENCE_DEPRECATION
#include <GLUT/glut.h>
#else
#include <GL/glut.h>
#endif

#endif
