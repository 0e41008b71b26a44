// The record behind the page's "Inside the frame" panel (trace.h), and its
// text: one call a line, as a C programmer would write it, each window's
// last picture after a line "window <id>", the main window's first.
#include "trace.h"

#include <GL/gl.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace web::trace {

bool on = false;

namespace {

struct Call {
    const char* name;
    size_t first;  // its arguments in Recording::args
    size_t count;
};

struct Recording {
    std::vector<Call> calls;
    std::vector<Arg> args;
    std::vector<PickedVertex> vertices;
    void clear()
    {
        calls.clear();
        args.clear();
        vertices.clear();
    }
};

struct WindowRecord {
    Recording building;  // since its last picture
    Recording last;
    long frame = 0;  // the main window's pictures when it drew its last
};

const int mainWindow = 1;  // GLUT's first window
std::map<int, WindowRecord> windows;
int window = 0;
std::string text;
// The vertex picked in the page: its place among the main window's
// glVertex3f calls, so that it is the same vertex in every frame; -1: none.
long picked = -1;

struct Name {
    unsigned value;
    const char* name;
};

// The names of the values the demos pass where GL takes an enumeration.
const Name enumNames[] = {
    {GL_POINTS, "GL_POINTS"},
    {GL_LINES, "GL_LINES"},
    {GL_LINE_LOOP, "GL_LINE_LOOP"},
    {GL_LINE_STRIP, "GL_LINE_STRIP"},
    {GL_TRIANGLES, "GL_TRIANGLES"},
    {GL_TRIANGLE_STRIP, "GL_TRIANGLE_STRIP"},
    {GL_TRIANGLE_FAN, "GL_TRIANGLE_FAN"},
    {GL_QUADS, "GL_QUADS"},
    {GL_QUAD_STRIP, "GL_QUAD_STRIP"},
    {GL_POLYGON, "GL_POLYGON"},
    {GL_FRONT, "GL_FRONT"},
    {GL_BACK, "GL_BACK"},
    {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"},
    {GL_POINT, "GL_POINT"},
    {GL_LINE, "GL_LINE"},
    {GL_FILL, "GL_FILL"},
    {GL_CULL_FACE, "GL_CULL_FACE"},
    {GL_LIGHTING, "GL_LIGHTING"},
    {GL_LIGHT_MODEL_LOCAL_VIEWER, "GL_LIGHT_MODEL_LOCAL_VIEWER"},
    {GL_LIGHT_MODEL_TWO_SIDE, "GL_LIGHT_MODEL_TWO_SIDE"},
    {GL_LIGHT_MODEL_AMBIENT, "GL_LIGHT_MODEL_AMBIENT"},
    {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL"},
    {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
    {GL_NORMALIZE, "GL_NORMALIZE"},
    {GL_BLEND, "GL_BLEND"},
    {GL_UNPACK_ALIGNMENT, "GL_UNPACK_ALIGNMENT"},
    {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
    {GL_FLAT, "GL_FLAT"},
    {GL_SMOOTH, "GL_SMOOTH"},
    {GL_AMBIENT, "GL_AMBIENT"},
    {GL_DIFFUSE, "GL_DIFFUSE"},
    {GL_SPECULAR, "GL_SPECULAR"},
    {GL_POSITION, "GL_POSITION"},
    {GL_CONSTANT_ATTENUATION, "GL_CONSTANT_ATTENUATION"},
    {GL_LINEAR_ATTENUATION, "GL_LINEAR_ATTENUATION"},
    {GL_QUADRATIC_ATTENUATION, "GL_QUADRATIC_ATTENUATION"},
    {GL_EMISSION, "GL_EMISSION"},
    {GL_SHININESS, "GL_SHININESS"},
    {GL_AMBIENT_AND_DIFFUSE, "GL_AMBIENT_AND_DIFFUSE"},
    {GL_MODELVIEW, "GL_MODELVIEW"},
    {GL_PROJECTION, "GL_PROJECTION"},
    {GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE"},
    {GL_FLOAT, "GL_FLOAT"},
    {GL_RGB, "GL_RGB"},
    {GL_RGBA, "GL_RGBA"},
    {GL_LUMINANCE, "GL_LUMINANCE"},
    {GL_MODULATE, "GL_MODULATE"},
    {GL_DECAL, "GL_DECAL"},
    {GL_TEXTURE_ENV_MODE, "GL_TEXTURE_ENV_MODE"},
    {GL_TEXTURE_ENV, "GL_TEXTURE_ENV"},
    {GL_NEAREST, "GL_NEAREST"},
    {GL_LINEAR, "GL_LINEAR"},
    {GL_NEAREST_MIPMAP_NEAREST, "GL_NEAREST_MIPMAP_NEAREST"},
    {GL_LINEAR_MIPMAP_NEAREST, "GL_LINEAR_MIPMAP_NEAREST"},
    {GL_NEAREST_MIPMAP_LINEAR, "GL_NEAREST_MIPMAP_LINEAR"},
    {GL_LINEAR_MIPMAP_LINEAR, "GL_LINEAR_MIPMAP_LINEAR"},
    {GL_TEXTURE_MAG_FILTER, "GL_TEXTURE_MAG_FILTER"},
    {GL_TEXTURE_MIN_FILTER, "GL_TEXTURE_MIN_FILTER"},
    {GL_TEXTURE_WRAP_S, "GL_TEXTURE_WRAP_S"},
    {GL_TEXTURE_WRAP_T, "GL_TEXTURE_WRAP_T"},
    {GL_CLAMP, "GL_CLAMP"},
    {GL_REPEAT, "GL_REPEAT"},
};

// In the order they are usually written.
const Name bitNames[] = {
    {GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"}, {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
    {GL_CURRENT_BIT, "GL_CURRENT_BIT"},           {GL_LIGHTING_BIT, "GL_LIGHTING_BIT"},
    {GL_POLYGON_BIT, "GL_POLYGON_BIT"},           {GL_ENABLE_BIT, "GL_ENABLE_BIT"},
    {GL_TRANSFORM_BIT, "GL_TRANSFORM_BIT"},       {GL_TEXTURE_BIT, "GL_TEXTURE_BIT"},
};

void appendEnum(std::string& to, unsigned value)
{
    if (value >= GL_LIGHT0 && value < GL_LIGHT0 + 8) {
        to += "GL_LIGHT" + std::to_string(value - GL_LIGHT0);
        return;
    }
    for (const Name& n : enumNames)
        if (n.value == value) {
            to += n.name;
            return;
        }
    char hex[16];
    snprintf(hex, sizeof hex, "0x%04X", value);
    to += hex;
}

void appendBits(std::string& to, unsigned value)
{
    if (value == 0) {
        to += "0";
        return;
    }
    bool first = true;
    for (const Name& n : bitNames)
        if (value & n.value) {
            to += first ? "" : " | ";
            to += n.name;
            first = false;
            value &= ~n.value;
        }
    if (value) {
        char hex[16];
        snprintf(hex, sizeof hex, "%s0x%X", first ? "" : " | ", value);
        to += hex;
    }
}

// The fewest digits that read back as the same number, with a decimal
// point so that it reads as a real number: 0.35, 83.2, 10.0, 795.0; a
// rounding residue such as -2.8e-17 in the exponent's form.
void appendReal(std::string& to, double value, bool isFloat)
{
    const auto same = [&](const char* digits) {
        const double back = strtod(digits, nullptr);
        return isFloat ? float(back) == float(value) : back == value;
    };
    char digits[64];
    const double size = std::fabs(value);
    if (size != 0 && (size < 1e-4 || size >= 1e15)) {
        for (int precision = 1; precision <= 17; precision++) {
            snprintf(digits, sizeof digits, "%.*g", precision, value);
            if (same(digits))
                break;
        }
    } else {
        for (int decimals = 1; decimals <= 20; decimals++) {
            snprintf(digits, sizeof digits, "%.*f", decimals, value);
            if (same(digits))
                break;
        }
    }
    to += digits;
}

void appendCall(std::string& to, const Recording& r, const Call& c)
{
    to += c.name;
    to += '(';
    for (size_t i = 0; i < c.count; i++) {
        if (i > 0)
            to += ", ";
        const Arg& a = r.args[c.first + i];
        switch (a.kind) {
        case Kind::enumeration:
            appendEnum(to, unsigned(a.value));
            break;
        case Kind::bits:
            appendBits(to, unsigned(a.value));
            break;
        case Kind::integer:
            to += std::to_string(long(a.value));
            break;
        case Kind::single:
            appendReal(to, a.value, true);
            break;
        case Kind::twice:
            appendReal(to, a.value, false);
            break;
        case Kind::pixels:
            to += "pixels";
            break;
        }
    }
    to += ")\n";
}

}  // namespace

bool record(const char* name, std::initializer_list<Arg> args, const float* array, int count)
{
    Recording& r = windows[window].building;
    Call call {name, r.args.size(), args.size() + size_t(count > 0 ? count : 0)};
    r.args.insert(r.args.end(), args.begin(), args.end());
    for (int i = 0; i < count; i++)
        r.args.push_back(asFloat(array[i]));
    r.calls.push_back(call);
    on = false;
    return true;
}

void vertex(const PickedVertex& v)
{
    windows[window].building.vertices.push_back(v);
}

void setWindow(int id)
{
    window = id;
}

void windowDrawn(int id, long frame)
{
    if (!on)
        return;
    WindowRecord& w = windows[id];
    std::swap(w.last, w.building);
    w.building.clear();
    w.frame = frame;
}

void forget(int id)
{
    windows.erase(id);
}

}  // namespace web::trace

// --- What the page calls -----------------------------------------------------------

using namespace web::trace;

extern "C" {

// The panel opens (1) or closes (0). Closed, nothing is kept.
EMSCRIPTEN_KEEPALIVE void plomatInside(int open)
{
    on = open != 0;
    windows.clear();
    picked = -1;
    if (on)
        redrawSubWindows();
}

namespace {

void appendFloats(std::string& to, const char* label, const float* values, int count)
{
    to += " | ";
    to += label;
    for (int i = 0; i < count; i++) {
        to += ' ';
        appendReal(to, values[i], true);
    }
}

// "picked <n> | canvas x y | position x y z | normal x y z | texture s t |
// colour r g b a | face front|back", then, lit, "| ambient r g b | diffuse
// r g b | specular r g b".
void appendPicked(std::string& to)
{
    const auto main = windows.find(mainWindow);
    if (picked < 0 || main == windows.end() || size_t(picked) >= main->second.last.vertices.size())
        return;
    const PickedVertex& v = main->second.last.vertices[size_t(picked)];
    to += "picked " + std::to_string(picked);
    appendFloats(to, "canvas", v.canvas, 2);
    appendFloats(to, "position", v.position, 3);
    appendFloats(to, "normal", v.normal, 3);
    appendFloats(to, "texture", v.texture, 2);
    appendFloats(to, "colour", v.colour, 4);
    to += v.front ? " | face front" : " | face back";
    if (v.lit) {
        appendFloats(to, "ambient", v.parts.ambient, 3);
        appendFloats(to, "diffuse", v.parts.diffuse, 3);
        appendFloats(to, "specular", v.parts.specular, 3);
    }
    to += '\n';
}

}  // namespace

// Picks the vertex of the main window's last picture nearest to (x, y),
// canvas pixels from the bottom left: of those within a few pixels of the
// nearest, the one nearest the eye, which the surface does not hide. False
// when none is near.
EMSCRIPTEN_KEEPALIVE int plomatInsidePick(float x, float y)
{
    const float reach = 24, among = 3;  // pixels
    const auto main = windows.find(mainWindow);
    if (main == windows.end())
        return 0;
    const std::vector<PickedVertex>& all = main->second.last.vertices;
    const auto distance = [&](const PickedVertex& v) {
        return std::hypot(v.canvas[0] - x, v.canvas[1] - y);
    };
    float nearest = reach;
    for (const PickedVertex& v : all)
        nearest = std::min(nearest, distance(v));
    long best = -1;
    for (size_t i = 0; i < all.size(); i++)
        if (distance(all[i]) <= nearest + among &&
            (best < 0 || all[i].depth < all[size_t(best)].depth))
            best = long(i);
    if (best < 0)
        return 0;
    picked = best;
    return 1;
}

// The last picture of every window as text; "frame <n>" first, the
// number of the main window's last picture (0: none yet). full 0: each
// glBegin ... glEnd holds one line "#block <calls> <vertices>" in place of
// its calls (a frame has thousands, and the page shows them on request).
EMSCRIPTEN_KEEPALIVE const char* plomatInsideText(int full)
{
    const auto main = windows.find(mainWindow);
    text = "frame " + std::to_string(main == windows.end() ? 0 : main->second.frame) + "\n";
    appendPicked(text);
    for (const auto& [id, w] : windows) {
        text += "window " + std::to_string(id) + "\n";
        const std::vector<Call>& calls = w.last.calls;
        for (size_t i = 0; i < calls.size(); i++) {
            appendCall(text, w.last, calls[i]);
            if (full || std::strcmp(calls[i].name, "glBegin") != 0)
                continue;
            size_t end = i + 1, vertices = 0;
            for (; end < calls.size() && std::strcmp(calls[end].name, "glEnd") != 0; end++)
                vertices += std::strncmp(calls[end].name, "glVertex", 8) == 0;
            text += "#block " + std::to_string(end - i - 1) + " " + std::to_string(vertices) + "\n";
            i = end - 1;
        }
    }
    return text.c_str();
}

// The calls inside the window's glBegin ... glEnd number `block` (from 0)
// of its last picture, one a line.
EMSCRIPTEN_KEEPALIVE const char* plomatInsideBlock(int id, int block)
{
    text.clear();
    const auto found = windows.find(id);
    if (found == windows.end())
        return text.c_str();
    const Recording& r = found->second.last;
    int seen = -1;
    bool inside = false;
    for (const Call& c : r.calls) {
        if (std::strcmp(c.name, "glBegin") == 0) {
            inside = ++seen == block;
        } else if (std::strcmp(c.name, "glEnd") == 0) {
            if (inside)
                break;
        } else if (inside) {
            appendCall(text, r, c);
        }
    }
    return text.c_str();
}

}  // extern "C"
