/*
 * The GL, GLU and GLUT headers, wherever the platform keeps them: Apple's
 * GLUT framework on macOS, <GL/glut.h> (freeglut) everywhere else. And how
 * the programs buffer standard output so that each line shows as soon as it
 * is printed, on a pipe too: by lines, or not at all on Windows, whose C
 * library buffers a stream set to line buffering fully.
 */
#ifndef PLATFORM_GL_H
#define PLATFORM_GL_H

#include <cstdio>

#if defined(__APPLE__)
#define GL_SILENCE_DEPRECATION
#include <GLUT/glut.h>
#else
#include <GL/glut.h>
#endif

#if defined(_WIN32)
static const int outputBuffering = _IONBF;
#else
static const int outputBuffering = _IOLBF;
#endif

#endif
