/*
 * The main window a demo opens at start, as its family's main makes it
 * (lighting/app.cpp, texture/app.cpp): its size and title, for the floor and
 * the limit to open theirs alike.
 */
#ifndef BENCH_DEMO_WINDOW_H
#define BENCH_DEMO_WINDOW_H

#include "plomatCatalogue.h"

#include <cstring>

struct DemoWindow {
    int width;
    int height;
    const char* title; /* a textured demo's is the path it is started by */
};

inline DemoWindow demoWindow(const plomat::CatalogueProgram& demo)
{
    if (strcmp(demo.family, "lighting") == 0)
        return {620, 640, "Plomat 6 Demo"};
    return {1000, 600, demo.path};
}

#endif
