/*
 * The start of a demo built into a bench tool: its own main, renamed
 * PROGRAM_MAIN, run as a real start-up would (the stub's main loop returns
 * at once), then the first reshape GLUT would deliver. What the demo
 * prints meanwhile (help text, reshape line) goes nowhere, so that the
 * tool's standard output stays its own. The textured demos read earth.raw,
 * so the tool works in the catalogue's dataDir.
 *
 * For tools built once per demo, with DEMO_NAME and PROGRAM_MAIN set.
 */
#ifndef BENCH_DEMO_START_H
#define BENCH_DEMO_START_H

#include "platformGl.h"
#include "plomatCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

/* The demo's main and the callbacks the tools call. */
int PROGRAM_MAIN(int argc, char** argv);
void display();
void timer(int value);
void reshape(int width, int height);

inline void startDemo()
{
    const int mainWindow = 1; /* a demo's first window */
    if (chdir(plomat::dataDir) != 0) {
        perror(plomat::dataDir);
        exit(1);
    }
    fflush(stdout);
    int output = dup(1);
    if (output < 0 || !freopen("/dev/null", "w", stdout)) {
        fprintf(stderr, "%s: could not set standard output aside\n", DEMO_NAME);
        exit(1);
    }

    char name[] = DEMO_NAME;
    char* argv[] = {name, nullptr};
    PROGRAM_MAIN(1, argv);
    glutSetWindow(mainWindow);
    reshape(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    glutSetWindow(mainWindow);

    fflush(stdout);
    dup2(output, 1);
    close(output);
}

#endif
