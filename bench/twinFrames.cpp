/*
 * The twins' frames: each demo's vertices, computed as the demo computes
 * them, for every tick of one animation period. The time t of frame k is
 * reached by the same sums the demo's timer makes, so that frame k holds
 * the very floats the demo sends after k ticks.
 */
#include "twinFrames.h"

#include <cmath>
#include <cstring>

/* The demos' value of pi, written to fifteen digits as they write it. */
static const double pi = 3.14159265358979;

static void addVertex(std::vector<GLfloat>& data, double a, double b, double c)
{
    data.push_back((GLfloat)a);
    data.push_back((GLfloat)b);
    data.push_back((GLfloat)c);
}

static void reserveFrames(Frames& frames)
{
    frames.data.reserve((size_t)frames.count * frames.floatsPerFrame());
}

/* ------------------------------------------------ halvex and corvik */

static const double meshStep = 0.1; /* 20 strips of 40 quads */
static const int meshStrips = 20;
static const int meshColumns = 40;
static const double meshAmp = 0.4;
static const double meshWl = 1.0;
static const double meshDeltaTime = 0.02;
/* The wave repeats every 2 / wl of t: 100 ticks of 0.02. */
static const int meshPeriod = 100;
/* halvex's own rule at the centre, where the slope has no direction. */
static const double centreRadius = 1e-9;

/* One vertex as halvex sends it: the surface's unit normal, then the point. */
static void addMeshVertex(std::vector<GLfloat>& data, double t, double x, double y,
                          bool trueNormals)
{
    double r = sqrt(x * x + y * y);
    double p = (t - r) * (meshWl * pi);
    double z = meshAmp * sin(p);
    if (trueNormals) {
        if (r < centreRadius) {
            addVertex(data, 0.0, 0.0, 1.0);
        } else {
            double nx = (cos(p) * (-meshAmp) * meshWl * pi * x) / r;
            double ny = (cos(p) * (-meshAmp) * meshWl * pi * y) / r;
            double length = sqrt(nx * nx + ny * ny + 1);
            addVertex(data, -nx / length, -ny / length, 1 / length);
        }
    }
    addVertex(data, x, y, z);
}

static Frames meshFrames(bool trueNormals)
{
    Frames frames;
    frames.format = trueNormals ? GL_N3F_V3F : GL_V3F;
    frames.floatsPerVertex = trueNormals ? 6 : 3;
    frames.strips = meshStrips;
    frames.stripVertices = 2 * (meshColumns + 1);
    frames.count = meshPeriod;
    reserveFrames(frames);

    double t = 0.0;
    for (int frame = 0; frame < frames.count; frame++) {
        for (int i = 0; i < meshStrips; i++) {
            for (int j = 0; j <= meshColumns; j++) {
                double x = meshStep * j - 2.0;
                addMeshVertex(frames.data, t, x, 1.0 - meshStep * i, trueNormals);
                addMeshVertex(frames.data, t, x, 1.0 - meshStep * i - meshStep, trueNormals);
            }
        }
        t += meshDeltaTime;
    }
    return frames;
}

/* ------------------------------------------------ tremlin and fandor */

static const double stripAmp = 0.4;
static const double textureDeltaTime = 0.1;
/* tremlin and fandor start t again from 0 past this: 63 ticks make a period. */
static const double stripTimeLimit = 6.28318530717958;
static const int stripPeriod = 63;

static double planePhase(double t, double x, double)
{
    return t + x * pi / 2.0;
}
static double circlePhase(double t, double x, double y)
{
    return t - sqrt(x * x + y * y);
}

static void addStripVertex(std::vector<GLfloat>& data, double t, double x, double y,
                           double (*phase)(double t, double x, double y))
{
    data.push_back((GLfloat)((x + 2.0) / 4.0));
    data.push_back((GLfloat)((y + 1.0) / 2.0));
    addVertex(data, x, y, stripAmp * sin(phase(t, x, y)));
}

/* 4 x 2 unit squares: the upper row, then the lower, upper vertex of a column first. */
static Frames stripFrames(double (*phase)(double t, double x, double y), GLenum textureMode)
{
    const double rowTops[] = {1.0, 0.0};
    Frames frames;
    frames.textureMode = textureMode;
    frames.format = GL_T2F_V3F;
    frames.floatsPerVertex = 5;
    frames.strips = 2;
    frames.stripVertices = 10;
    frames.count = stripPeriod;
    reserveFrames(frames);

    double t = 0.0;
    for (int frame = 0; frame < frames.count; frame++) {
        for (double top : rowTops) {
            for (int x = -2; x <= 2; x++) {
                addStripVertex(frames.data, t, x, top, phase);
                addStripVertex(frames.data, t, x, top - 1.0, phase);
            }
        }
        t += textureDeltaTime;
        if (t > stripTimeLimit)
            t = 0.0;
    }
    return frames;
}

/* ------------------------------------------------ pivmar */

static const int gridRows = 20;
static const int gridColumns = 40;
static const double gridStep = 0.1;
static const double sStep = 0.025;
static const double tStep = 0.05;
static const double gridAmp = 0.2;
static const double gridWl = 1.0;
/* The wave repeats every 2 / wl of t: 20 ticks of 0.1. */
static const int gridPeriod = 20;

static double gridHeight(double t, double x, double y)
{
    return gridAmp * sin((t - sqrt(x * x + y * y)) * (gridWl * pi));
}

/* 20 x 40 squares, a quad strip per row from the top, upper vertex of a column first. */
static Frames gridFrames()
{
    Frames frames;
    frames.textureMode = GL_MODULATE;
    frames.format = GL_T2F_V3F;
    frames.floatsPerVertex = 5;
    frames.strips = gridRows;
    frames.stripVertices = 2 * (gridColumns + 1);
    frames.count = gridPeriod;
    reserveFrames(frames);

    double t = 0.0;
    for (int frame = 0; frame < frames.count; frame++) {
        for (int i = 0; i < gridRows; i++) {
            for (int j = 0; j <= gridColumns; j++) {
                double x = j * gridStep - 2.0;
                double upperY = 1 - i * gridStep;
                double lowerY = upperY - gridStep;
                frames.data.push_back((GLfloat)(j * sStep));
                frames.data.push_back((GLfloat)(1 - i * tStep));
                addVertex(frames.data, x, upperY, gridHeight(t, x, upperY));
                frames.data.push_back((GLfloat)(j * sStep));
                frames.data.push_back((GLfloat)((1 - i * tStep) - tStep));
                addVertex(frames.data, x, lowerY, gridHeight(t, x, lowerY));
            }
        }
        t += textureDeltaTime;
    }
    return frames;
}

Frames twinFrames(const char* demo)
{
    if (strcmp(demo, "halvex") == 0)
        return meshFrames(true);
    if (strcmp(demo, "corvik") == 0)
        return meshFrames(false);
    if (strcmp(demo, "tremlin") == 0)
        return stripFrames(planePhase, GL_MODULATE);
    if (strcmp(demo, "fandor") == 0)
        return stripFrames(circlePhase, GL_DECAL);
    if (strcmp(demo, "pivmar") == 0)
        return gridFrames();
    return Frames();
}
