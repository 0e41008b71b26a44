/*
 * benchDraws<Demo> and benchLimitDraws<Demo>: what a demo, or its limit,
 * draws on the test double, written out one line per call.
 *
 *   benchDraws<Demo> TICKS
 *
 * Built twice per demo, with the demo's objects or with the limit's (main
 * renamed PROGRAM_MAIN either way), on the GLUT and GL double. It starts
 * the program, gives it its first reshape, draws every window once, then
 * runs TICKS timer ticks, each followed by the redisplays they asked for,
 * and writes every call the program made, with its window and arguments.
 * A surface is written as GL draws it, whether it was sent vertex by
 * vertex or from an array: "begin MODE", a "vertex" line per vertex with
 * the texture coordinates, normal and point GL has for it, and "end". So
 * the two logs agree exactly when the limit makes the demo's calls, and
 * draws the demo's vertices in every frame.
 */
#include "double.h"
#include "platformGl.h"
#include "plomatCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int PROGRAM_MAIN(int argc, char** argv);

namespace {

const int mainWindow = 1;

FILE* output = stdout;
float texCoord[2] = {0, 0}; /* GL's current values */
float normal[3] = {0, 0, 1};

/* What glInterleavedArrays last gave. */
GLenum arrayFormat = 0;
const GLfloat* array = nullptr;

void writeVertex(float x, float y, float z)
{
    fprintf(output, "vertex %.9g %.9g | %.9g %.9g %.9g | %.9g %.9g %.9g\n", texCoord[0],
            texCoord[1], normal[0], normal[1], normal[2], x, y, z);
}

/* The vertices of glDrawArrays, from the array that glInterleavedArrays gave. */
void writeArray(const fake::Call& call)
{
    bool texCoords = arrayFormat == GL_T2F_V3F || arrayFormat == GL_T2F_N3F_V3F;
    bool normals = arrayFormat == GL_N3F_V3F || arrayFormat == GL_T2F_N3F_V3F;
    if (!array || !(texCoords || normals || arrayFormat == GL_V3F)) {
        fprintf(output, "glDrawArrays from an array this log cannot read\n");
        return;
    }
    int floats = 3 + (texCoords ? 2 : 0) + (normals ? 3 : 0);
    int first = (int)call.args[1], count = (int)call.args[2];
    fprintf(output, "w%d begin %.0f\n", call.window, call.args[0]);
    for (int i = first; i < first + count; i++) {
        const GLfloat* vertex = array + (size_t)i * floats;
        if (texCoords) {
            texCoord[0] = vertex[0];
            texCoord[1] = vertex[1];
            vertex += 2;
        }
        if (normals) {
            normal[0] = vertex[0];
            normal[1] = vertex[1];
            normal[2] = vertex[2];
            vertex += 3;
        }
        writeVertex(vertex[0], vertex[1], vertex[2]);
    }
    fprintf(output, "w%d end\n", call.window);
}

void writeCall(const fake::Call& call)
{
    const std::string& name = call.name;
    if (name == "glTexCoord2f") {
        texCoord[0] = call.args[0];
        texCoord[1] = call.args[1];
    } else if (name == "glNormal3f") {
        normal[0] = call.args[0];
        normal[1] = call.args[1];
        normal[2] = call.args[2];
    } else if (name == "glVertex3f") {
        writeVertex(call.args[0], call.args[1], call.args[2]);
    } else if (name == "glBegin") {
        fprintf(output, "w%d begin %.0f\n", call.window, call.args[0]);
    } else if (name == "glEnd") {
        fprintf(output, "w%d end\n", call.window);
    } else if (name == "glInterleavedArrays") {
        arrayFormat = (GLenum)call.args[0];
        array = call.args[1] == 0 ? static_cast<const GLfloat*>(call.pointer) : nullptr;
    } else if (name == "glDrawArrays") {
        writeArray(call);
    } else {
        /* Pointers differ from process to process: only the values are written. */
        fprintf(output, "w%d %s", call.window, name.c_str());
        for (double arg : call.args)
            fprintf(output, " %.9g", arg);
        if (!call.text.empty())
            fprintf(output, " \"%s\"", call.text.c_str());
        fprintf(output, "\n");
    }
}

void writeCalls(const char* what)
{
    fprintf(output, "== %s\n", what);
    for (const fake::Call& call : fake::calls())
        writeCall(call);
    fake::clearCalls();
}

}  // namespace

int main(int argc, char** argv)
{
    int ticks = argc == 2 ? atoi(argv[1]) : -1;
    if (ticks < 0) {
        fprintf(stderr, "usage: %s TICKS\n", argv[0]);
        return 2;
    }
    if (chdir(plomat::dataDir) != 0) {
        perror(plomat::dataDir);
        return 1;
    }
    /* The log goes where standard output went; what the program prints, nowhere. */
    output = fdopen(dup(1), "w");
    if (!output || !freopen("/dev/null", "w", stdout))
        return 1;

    char name[] = DEMO_NAME;
    char* programArgv[] = {name, nullptr};
    PROGRAM_MAIN(1, programArgv);
    fake::reshape(mainWindow, fake::initWindowWidth(), fake::initWindowHeight());
    writeCalls("start-up and first reshape");
    for (int id : fake::windowIds()) {
        fake::display(id);
        writeCalls(("display of window " + std::to_string(id)).c_str());
    }
    for (int tick = 1; tick <= ticks; tick++) {
        if (!fake::runNextTimer()) {
            fprintf(output, "no timer pending\n");
            break;
        }
        fake::processRedisplays();
        writeCalls(("tick " + std::to_string(tick)).c_str());
    }
    return fclose(output) == 0 ? 0 : 1;
}
