/*
 * The model of GL behind Replay: matrices, capabilities, the settings last
 * made, the current colour, normal and texture coordinates, texture objects,
 * display lists and interleaved arrays, as GL 1.1 defines them.
 */
#include "replay.h"

#include "platformGl.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace {

using Settings = std::map<std::string, std::vector<double>>;

/* Column-major, as GL keeps it. */
struct Matrix {
    // Row r and column c meet at m[c * 4 + r], so a shift along x, y and z sits in m[12], m[13]
    // and m[14].
    double m[16];
};

// Lets the matrices below be typed row by row, as they look on paper: rows[3], the end of the
// first row, lands in m[12].
Matrix fromRows(const double (&rows)[16])
{
    Matrix a;
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
            a.m[column * 4 + row] = rows[row * 4 + column];
    return a;
}

Matrix identity()
{
    return fromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// The product a * b, which applied to a column vector does b first and then a. The result is built
// apart from both, so a stack's top can be replaced by its own product.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix c;
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            double sum = 0;
            for (int k = 0; k < 4; k++)
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            c.m[column * 4 + row] = sum;
        }
    }
    return c;
}

// Multiplies v by the upper left size x size corner of a. Size 4 takes in the translation; size 3
// leaves it out, as a direction needs. v must hold at least size values.
std::vector<double> transform(const Matrix& a, const std::vector<double>& v, int size)
{
    std::vector<double> out(size, 0.0);
    for (int row = 0; row < size; row++)
        for (int k = 0; k < size; k++)
            out[row] += a.m[k * 4 + row] * v[k];
    return out;
}

void normalise(double v[3])
{
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A vector of length zero is left as it is rather than divided by zero.
    if (length > 0)
        for (int i = 0; i < 3; i++)
            v[i] /= length;
}

// a x b, so that x cross y gives z. out must be neither a nor b, since its first element is
// written before the inputs are last read.
void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Turns about the axis (x, y, z), which need not have unit length. For 90 degrees about z, c is 0
// and s is 1, so the first column becomes (0, 1, 0): the x axis goes to the y axis.
Matrix rotation(double degrees, double x, double y, double z)
{
    const double pi = 3.14159265358979323846;
    double axis[3] = {x, y, z};
    normalise(axis);
    x = axis[0], y = axis[1], z = axis[2];
    double c = std::cos(degrees * pi / 180), s = std::sin(degrees * pi / 180), d = 1 - c;
    return fromRows({x * x * d + c, x * y * d - z * s, x * z * d + y * s, 0, y * x * d + z * s,
                     y * y * d + c, y * z * d - x * s, 0, x * z * d - y * s, y * z * d + x * s,
                     z * z * d + c, 0, 0, 0, 0, 1});
}

// The bottom row puts -z into w, which gives the perspective division. A point at z = -n gets z' =
// -n and w = n, hence depth -1; the far plane gets 1. The bounds of a pair must differ, as their
// differences are divisors.
Matrix frustum(double l, double r, double b, double t, double n, double f)
{
    return fromRows({2 * n / (r - l), 0, (r + l) / (r - l), 0, 0, 2 * n / (t - b),
                     (t + b) / (t - b), 0, 0, 0, -(f + n) / (f - n), -2 * f * n / (f - n), 0, 0, -1,
                     0});
}

// Maps the box to -1..1 along each axis with w left at 1. z = -n gives (2n - f - n) / (f - n) =
// -1, so n and f are distances in front of the eye, as in frustum.
Matrix ortho(double l, double r, double b, double t, double n, double f)
{
    return fromRows({2 / (r - l), 0, 0, -(r + l) / (r - l), 0, 2 / (t - b), 0, -(t + b) / (t - b),
                     0, 0, -2 / (f - n), -(f + n) / (f - n), 0, 0, 0, 1});
}

Matrix perspective(double fovy, double aspect, double n, double f)
{
    const double pi = 3.14159265358979323846;
    // Dividing by 360 instead of 180 turns degrees into radians and halves the angle at once. For
    // fovy 90 this is 1 / tan(45 degrees) = 1, and an aspect of 2 then scales x by 0.5.
    double cot = 1 / std::tan(fovy * pi / 360);
    return fromRows({cot / aspect, 0, 0, 0, 0, cot, 0, 0, 0, 0, (f + n) / (n - f),
                     2 * f * n / (n - f), 0, 0, -1, 0});
}

/* gluLookAt's matrix: the camera's axes as rows, then the shift of the eye. */
Matrix lookAt(const std::vector<double>& a)
{
    // The nine arguments are the eye, the point looked at and the up direction, three values each.
    double forward[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]};
    double up[3] = {a[6], a[7], a[8]};
    double side[3], trueUp[3];
    normalise(forward);
    // up need not be at right angles to forward, so side is normalised after the cross product.
    // trueUp comes from two perpendicular unit vectors and needs no such step.
    cross(forward, up, side);
    normalise(side);
    cross(side, forward, trueUp);
    Matrix turn = fromRows({side[0], side[1], side[2], 0, trueUp[0], trueUp[1], trueUp[2], 0,
                            -forward[0], -forward[1], -forward[2], 0, 0, 0, 0, 1});
    // The shift stands on the right, so it acts first: the eye moves to the origin before the axes
    // turn. With the eye at (0, 0, 5), looking at the origin with y up, the turn is the identity
    // and the result is a shift of -5 along z.
    return multiply(turn, fromRows({1, 0, 0, -a[0], 0, 1, 0, -a[1], 0, 0, 1, -a[2], 0, 0, 0, 1}));
}

// Arguments are recorded as doubles, hence the cast. The names also become parts of the keys in
// Settings, so a change of spelling here must be matched in initialSettings and in draw's tests on
// key prefixes.
std::string enumName(double value)
{
    static const std::map<unsigned, const char*> names = {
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
        {GL_LIGHTING, "GL_LIGHTING"},
        {GL_LIGHT0, "GL_LIGHT0"},
        {GL_LIGHT1, "GL_LIGHT1"},
        {GL_LIGHT2, "GL_LIGHT2"},
        {GL_LIGHT3, "GL_LIGHT3"},
        {GL_LIGHT4, "GL_LIGHT4"},
        {GL_LIGHT5, "GL_LIGHT5"},
        {GL_LIGHT6, "GL_LIGHT6"},
        {GL_LIGHT7, "GL_LIGHT7"},
        {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
        {GL_DITHER, "GL_DITHER"},
        {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
        {GL_CULL_FACE, "GL_CULL_FACE"},
        {GL_BLEND, "GL_BLEND"},
        {GL_NORMALIZE, "GL_NORMALIZE"},
        {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL"},
        {GL_AMBIENT, "GL_AMBIENT"},
        {GL_DIFFUSE, "GL_DIFFUSE"},
        {GL_SPECULAR, "GL_SPECULAR"},
        {GL_EMISSION, "GL_EMISSION"},
        {GL_SHININESS, "GL_SHININESS"},
        {GL_POSITION, "GL_POSITION"},
        {GL_SPOT_DIRECTION, "GL_SPOT_DIRECTION"},
        {GL_SPOT_EXPONENT, "GL_SPOT_EXPONENT"},
        {GL_SPOT_CUTOFF, "GL_SPOT_CUTOFF"},
        {GL_CONSTANT_ATTENUATION, "GL_CONSTANT_ATTENUATION"},
        {GL_LINEAR_ATTENUATION, "GL_LINEAR_ATTENUATION"},
        {GL_QUADRATIC_ATTENUATION, "GL_QUADRATIC_ATTENUATION"},
        {GL_LIGHT_MODEL_AMBIENT, "GL_LIGHT_MODEL_AMBIENT"},
        {GL_LIGHT_MODEL_LOCAL_VIEWER, "GL_LIGHT_MODEL_LOCAL_VIEWER"},
        {GL_LIGHT_MODEL_TWO_SIDE, "GL_LIGHT_MODEL_TWO_SIDE"},
        {GL_TEXTURE_ENV_MODE, "GL_TEXTURE_ENV_MODE"},
        {GL_TEXTURE_ENV_COLOR, "GL_TEXTURE_ENV_COLOR"},
        {GL_TEXTURE_WRAP_S, "GL_TEXTURE_WRAP_S"},
        {GL_TEXTURE_WRAP_T, "GL_TEXTURE_WRAP_T"},
        {GL_TEXTURE_MAG_FILTER, "GL_TEXTURE_MAG_FILTER"},
        {GL_TEXTURE_MIN_FILTER, "GL_TEXTURE_MIN_FILTER"},
        {GL_UNPACK_ALIGNMENT, "GL_UNPACK_ALIGNMENT"},
        {GL_PACK_ALIGNMENT, "GL_PACK_ALIGNMENT"},
    };
    auto found = names.find((unsigned)value);
    if (found != names.end())
        return found->second;
    // A value outside the table is written in hexadecimal, so two different unknown values still
    // give different text.
    char text[16];
    snprintf(text, sizeof text, "0x%X", (unsigned)value);
    return text;
}

std::string numbers(const double* values, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; i++) {
        char number[32];
        // Minus zero compares equal to 0 and is replaced by plain 0, so that "-0" and "0" cannot
        // make two equal states look different. Nine significant digits are enough to tell any two
        // floats apart.
        snprintf(number, sizeof number, "%s%.9g", i ? " " : "", values[i] == 0 ? 0.0 : values[i]);
        text += number;
    }
    return text;
}

std::string numbers(const std::vector<double>& values)
{
    return numbers(values.data(), values.size());
}

/* The settings of a context before any call, as far as these programs touch them. */
Settings initialSettings()
{
    // These keys must be spelled exactly as call() builds them. A program that sets a default
    // explicitly then overwrites the same entry with the same value, and its draws read like those
    // of a program that relies on the default. The viewport has no entry until glViewport is
    // called.
    Settings s;
    s["shade model"] = {GL_SMOOTH};
    s["polygon mode GL_FRONT"] = {GL_FILL};
    s["polygon mode GL_BACK"] = {GL_FILL};
    s["clear colour"] = {0, 0, 0, 0};
    s["clear depth"] = {1};
    s["pixel store GL_UNPACK_ALIGNMENT"] = {4};
    s["pixel store GL_PACK_ALIGNMENT"] = {4};
    s["texture environment GL_TEXTURE_ENV GL_TEXTURE_ENV_MODE"] = {GL_MODULATE};
    s["texture environment GL_TEXTURE_ENV GL_TEXTURE_ENV_COLOR"] = {0, 0, 0, 0};
    s["light model GL_LIGHT_MODEL_AMBIENT"] = {0.2, 0.2, 0.2, 1};
    s["light model GL_LIGHT_MODEL_LOCAL_VIEWER"] = {0};
    s["light model GL_LIGHT_MODEL_TWO_SIDE"] = {0};
    // Front and back have separate entries, because call() splits GL_FRONT_AND_BACK into the two
    // faces.
    for (const char* face : {"GL_FRONT", "GL_BACK"}) {
        std::string material = std::string("material ") + face + " ";
        s[material + "GL_AMBIENT"] = {0.2, 0.2, 0.2, 1};
        s[material + "GL_DIFFUSE"] = {0.8, 0.8, 0.8, 1};
        s[material + "GL_SPECULAR"] = {0, 0, 0, 1};
        s[material + "GL_EMISSION"] = {0, 0, 0, 1};
        s[material + "GL_SHININESS"] = {0};
    }
    // GL numbers its lights consecutively from GL_LIGHT0. Light 0 differs from the others in
    // starting with white diffuse and specular light; theirs is black.
    for (int i = 0; i < 8; i++) {
        std::string light = "light " + enumName(GL_LIGHT0 + i) + " ";
        s[light + "GL_AMBIENT"] = {0, 0, 0, 1};
        s[light + "GL_DIFFUSE"] =
            i == 0 ? std::vector<double> {1, 1, 1, 1} : std::vector<double> {0, 0, 0, 1};
        s[light + "GL_SPECULAR"] =
            i == 0 ? std::vector<double> {1, 1, 1, 1} : std::vector<double> {0, 0, 0, 1};
        s[light + "GL_POSITION"] = {0, 0, 1, 0};
        s[light + "GL_SPOT_DIRECTION"] = {0, 0, -1};
        s[light + "GL_SPOT_EXPONENT"] = {0};
        s[light + "GL_SPOT_CUTOFF"] = {180};
        s[light + "GL_CONSTANT_ATTENUATION"] = {1};
        s[light + "GL_LINEAR_ATTENUATION"] = {0};
        s[light + "GL_QUADRATIC_ATTENUATION"] = {0};
    }
    return s;
}

// The parameters of a texture object nobody has set yet, used for the default object 0 and for a
// name when it is first bound.
Settings initialTexture()
{
    return {{"GL_TEXTURE_WRAP_S", {GL_REPEAT}},
            {"GL_TEXTURE_WRAP_T", {GL_REPEAT}},
            {"GL_TEXTURE_MIN_FILTER", {GL_NEAREST_MIPMAP_LINEAR}},
            {"GL_TEXTURE_MAG_FILTER", {GL_LINEAR}}};
}

/* The name of a call without its type suffix: glLightfv and glLightf set the same thing. */
std::string stem(const std::string& name)
{
    std::string s = name;
    // The two-letter suffixes come before "f", and the loop stops at the first match, so
    // "glLightfv" becomes "glLight". A plain word can lose a letter too: "glEnd" becomes "glEn",
    // which is why call() compares such calls by their full name.
    for (const char* suffix : {"fv", "iv", "f", "i", "d"}) {
        std::string end(suffix);
        if (s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0) {
            s.erase(s.size() - end.size());
            break;
        }
    }
    return s;
}

/* Calls that change nothing a picture shows, or only what is compared elsewhere (GLUT's windows). */
bool leavesThePictureAlone(const std::string& name)
{
    // GLUT's wire and solid shapes draw, and a buffer swap ends a picture, so these are kept while
    // the other GLUT calls are dropped.
    if (name.starts_with("glut"))
        return !name.starts_with("glutWire") && !name.starts_with("glutSolid") &&
            name != "glutSwapBuffers";
    static const std::set<std::string> names = {"glFlush",     "glFinish",      "glGetError",
                                                "glIsEnabled", "glGenTextures", "glGenLists"};
    return names.count(name) > 0;
}

}  // namespace

// The state of one window's context, starting with the values GL gives a new one. call() changes
// it and draw() writes it out.
struct Replay::Context {
    // The back of each stack is its current matrix. No stack is ever empty: it starts with the
    // identity, and glPopMatrix leaves the last matrix in place.
    std::vector<Matrix> modelview {identity()};
    std::vector<Matrix> projection {identity()};
    std::vector<Matrix> textureMatrix {identity()};
    unsigned matrixMode = GL_MODELVIEW;
    // Kept sorted, so the list of enabled capabilities does not depend on the order of the
    // glEnable calls. GL starts with dithering on.
    std::set<unsigned> enabled = {GL_DITHER};
    Settings settings = initialSettings();
    std::map<unsigned, Settings> textures {{0u, initialTexture()}};
    unsigned boundTexture = 0;
    double colour[4] = {1, 1, 1, 1};
    double normal[3] = {0, 0, 1};
    double texCoord[4] = {0, 0, 0, 1};

    // What glPushAttrib keeps. The values are stored whatever the mask says; the mask decides at
    // glPopAttrib which of them come back.
    struct Saved {
        unsigned mask;
        std::set<unsigned> enabled;
        double colour[4], normal[3], texCoord[4];
    };
    std::vector<Saved> attributes;

    // A list holds its calls unevaluated, so that glCallList runs them against the state of that
    // moment, as GL does.
    std::map<unsigned, std::vector<fake::Call>> lists;
    unsigned compiling = 0; /* the list being made, 0 for none */
    bool executing = true;  /* false while a list is compiled only */

    // The array is neither copied nor owned. It is read at glDrawArrays, so the program's memory
    // must still be there, with the values of that frame, when the calls are fed in. The stride is
    // in bytes, 0 meaning tightly packed.
    unsigned arrayFormat = 0;
    int arrayStride = 0;
    const float* array = nullptr;

    bool inside = false; /* between glBegin and glEnd */
    unsigned primitive = 0;
    // The text of the vertices since glBegin. They are turned into text at once because the
    // normal, colour and texture coordinates may change before the next vertex.
    std::vector<std::string> vertices;

    // The stack that the matrix calls act on; a mode other than projection or texture means
    // modelview.
    std::vector<Matrix>& stack()
    {
        if (matrixMode == GL_PROJECTION)
            return projection;
        if (matrixMode == GL_TEXTURE)
            return textureMatrix;
        return modelview;
    }
    bool on(unsigned cap) const { return enabled.count(cap) > 0; }

    /* What GL reads of the current vertex. */
    std::string vertex(const double* point) const
    {
        std::string text = "vertex " + numbers(point, 3);
        // With lighting on, the normal counts and the current colour does not, unless colour
        // material feeds it into the material. Leaving out what has no effect lets two programs
        // agree when they differ just in a value GL would ignore here.
        if (on(GL_LIGHTING))
            text += " normal " + numbers(normal, 3);
        if (!on(GL_LIGHTING) || on(GL_COLOR_MATERIAL))
            text += " colour " + numbers(colour, 4);
        if (on(GL_TEXTURE_2D))
            text += " texture " + numbers(texCoord, 2);
        return text;
    }
};

// Constructor and destructor are defined here because the contexts are held by unique_ptr, and
// destroying one needs the complete Context, which this file defines.
Replay::Replay() = default;
Replay::~Replay() = default;

// A window gets its context the first time a call names it; until then operator[] has put in a
// null pointer.
Replay::Context& Replay::context(int window)
{
    std::unique_ptr<Context>& gl = contexts[window];
    if (!gl)
        gl = std::make_unique<Context>();
    return *gl;
}

// Contexts stay in the Replay between calls of feed, so a recording may be fed in pieces, in the
// order the calls were made.
void Replay::feed(const std::vector<fake::Call>& calls)
{
    for (const fake::Call& c : calls) {
        size_t first = lines.size();
        call(context(c.window), c);
        // call() knows nothing of windows, so the lines it has just added, from first onwards, get
        // their window here.
        for (size_t i = first; i < lines.size(); i++)
            lines[i] = "window " + std::to_string(c.window) + ": " + lines[i];
    }
}

// Writes the state a primitive is drawn with rather than the calls that led to it, so two programs
// that reach the same state by different calls give the same lines. The maps are walked in key
// order, which makes the order of the settings independent of the calls too.
void Replay::draw(Context& gl, const std::string& what, const std::vector<std::string>& vertices)
{
    lines.push_back("draw " + what);
    std::string enabled = "  enabled:";
    for (unsigned cap : gl.enabled) {
        // A light that is enabled while lighting is off has no effect, so it is not listed.
        bool light = cap >= GL_LIGHT0 && cap <= GL_LIGHT7;
        if (!light || gl.on(GL_LIGHTING))
            enabled += " " + enumName(cap);
    }
    lines.push_back(enabled);
    lines.push_back("  projection " + numbers(gl.projection.back().m, 16));
    lines.push_back("  modelview " + numbers(gl.modelview.back().m, 16));
    for (const auto& [key, values] : gl.settings) {
        // The prefix "light" covers the single lights and the light model alike; all of these and
        // the materials matter just while lighting is on.
        bool lighting = key.starts_with("light") || key.starts_with("material");
        if (lighting && !gl.on(GL_LIGHTING))
            continue;
        // The prefix has 14 characters, so the rest of "light GL_LIGHT3 GL_AMBIENT" begins with
        // the digit and stoi stops after it: 3. Light model keys do not match, as "model" follows
        // "light" there.
        if (key.starts_with("light GL_LIGHT") && !gl.on(GL_LIGHT0 + std::stoi(key.substr(14))))
            continue;
        if (key.starts_with("texture environment") && !gl.on(GL_TEXTURE_2D))
            continue;
        // The clear values do not affect a primitive; glClear writes them itself.
        if (key.starts_with("clear"))
            continue;
        lines.push_back("  " + key + " " + numbers(values));
    }
    if (gl.on(GL_TEXTURE_2D)) {
        lines.push_back("  texture " + std::to_string(gl.boundTexture));
        for (const auto& [key, values] : gl.textures[gl.boundTexture])
            lines.push_back("  texture " + key + " " + numbers(values));
    }
    for (const std::string& vertex : vertices)
        lines.push_back("  " + vertex);
}

// Applies one recorded call to gl, and adds lines when it draws, clears, swaps or cannot be
// modelled. The arguments stand in GL's own order, with the values behind a pointer following the
// plain ones, and must be complete: they are indexed without a check.
void Replay::call(Context& gl, const fake::Call& c)
{
    const std::string& name = c.name;
    const std::vector<double>& a = c.args;

    // This comes before the filter and all the branches, so a list receives its calls whole, and
    // under GL_COMPILE they have no effect until glCallList. glEndList is let through, or
    // compiling could never end.
    if (gl.compiling && name != "glEndList") {
        gl.lists[gl.compiling].push_back(c);
        if (!gl.executing)
            return;
    }
    if (leavesThePictureAlone(name))
        return;

    // The branches that test kind take the variants of a call together; those that test name want
    // that exact call.
    const std::string kind = stem(name);
    std::vector<Matrix>& stack = gl.stack();
    if (name == "glNewList") {
        gl.compiling = (unsigned)a[0];
        gl.executing = a[1] == GL_COMPILE_AND_EXECUTE;
        // Making a list under a number already in use replaces the old one.
        gl.lists[gl.compiling].clear();
    } else if (name == "glEndList") {
        gl.compiling = 0;
        gl.executing = true;
    } else if (name == "glCallList") {
        // The list is copied so that the loop stays valid if one of its calls changes gl.lists.
        // Its calls go through call() again, so a list may call other lists.
        const std::vector<fake::Call> list = gl.lists[(unsigned)a[0]];
        for (const fake::Call& listed : list)
            call(gl, listed);
    } else if (name == "glDeleteLists") {
        // The arguments are the first list and how many: (5, 3) erases 5, 6 and 7. Erasing a
        // number with no list does nothing.
        for (unsigned i = 0; i < (unsigned)a[1]; i++)
            gl.lists.erase((unsigned)a[0] + i);
    } else if (name == "glEnable") {
        gl.enabled.insert((unsigned)a[0]);
    } else if (name == "glDisable") {
        gl.enabled.erase((unsigned)a[0]);
    } else if (name == "glMatrixMode") {
        gl.matrixMode = (unsigned)a[0];
    } else if (name == "glLoadIdentity") {
        stack.back() = identity();
    } else if (name == "glPushMatrix") {
        stack.push_back(stack.back());
    } else if (name == "glPopMatrix") {
        // The last matrix must stay, since the other branches use back() unchecked. The refused
        // pop is written as a line, so it shows in a comparison.
        if (stack.size() > 1)
            stack.pop_back();
        else
            lines.push_back("matrix stack underflow");
    } else if (kind == "glRotate") {
        // The new matrix goes on the right, here and in the branches below, so the transformation
        // called last acts first on the vertices, as in GL.
        stack.back() = multiply(stack.back(), rotation(a[0], a[1], a[2], a[3]));
    } else if (kind == "glTranslate") {
        stack.back() = multiply(
            stack.back(), fromRows({1, 0, 0, a[0], 0, 1, 0, a[1], 0, 0, 1, a[2], 0, 0, 0, 1}));
    } else if (kind == "glScale") {
        stack.back() = multiply(
            stack.back(), fromRows({a[0], 0, 0, 0, 0, a[1], 0, 0, 0, 0, a[2], 0, 0, 0, 0, 1}));
    } else if (name == "glFrustum") {
        stack.back() = multiply(stack.back(), frustum(a[0], a[1], a[2], a[3], a[4], a[5]));
    } else if (name == "glOrtho") {
        stack.back() = multiply(stack.back(), ortho(a[0], a[1], a[2], a[3], a[4], a[5]));
    } else if (name == "gluOrtho2D") {
        stack.back() = multiply(stack.back(), ortho(a[0], a[1], a[2], a[3], -1, 1));
    } else if (name == "gluPerspective") {
        stack.back() = multiply(stack.back(), perspective(a[0], a[1], a[2], a[3]));
    } else if (name == "gluLookAt") {
        stack.back() = multiply(stack.back(), lookAt(a));
    } else if (kind == "glLight") {
        // A position or spot direction is put into eye coordinates with the modelview matrix of
        // this moment, so later matrix calls do not move the light. Under a shift of -5 along z,
        // the position (0, 0, 1, 1) is kept as (0, 0, -4, 1), while (0, 0, 1, 0), a direction,
        // stays the same.
        std::vector<double> values(a.begin() + 2, a.end());
        if (a[1] == GL_POSITION)
            values = transform(gl.modelview.back(), values, 4);
        else if (a[1] == GL_SPOT_DIRECTION)
            values = transform(gl.modelview.back(), values, 3);
        gl.settings["light " + enumName(a[0]) + " " + enumName(a[1])] = values;
    } else if (kind == "glLightModel") {
        gl.settings["light model " + enumName(a[0])] = std::vector<double>(a.begin() + 1, a.end());
    } else if (kind == "glMaterial") {
        std::vector<double> values(a.begin() + 2, a.end());
        // Combined faces and parameters are spread over their single entries, so one call for
        // GL_FRONT_AND_BACK leaves the same state as two calls. GL_AMBIENT_AND_DIFFUSE makes up to
        // four entries.
        std::vector<unsigned> faces = {(unsigned)a[0]}, names = {(unsigned)a[1]};
        if (a[0] == GL_FRONT_AND_BACK)
            faces = {GL_FRONT, GL_BACK};
        if (a[1] == GL_AMBIENT_AND_DIFFUSE)
            names = {GL_AMBIENT, GL_DIFFUSE};
        for (unsigned face : faces)
            for (unsigned parameter : names)
                gl.settings["material " + enumName(face) + " " + enumName(parameter)] = values;
    } else if (name == "glPolygonMode") {
        std::vector<unsigned> faces = {(unsigned)a[0]};
        if (a[0] == GL_FRONT_AND_BACK)
            faces = {GL_FRONT, GL_BACK};
        for (unsigned face : faces)
            gl.settings["polygon mode " + enumName(face)] = {a[1]};
    } else if (kind == "glTexEnv") {
        // GL_TEXTURE_ENV is spelled out because enumName has no entry for it, and the key must
        // match the one in initialSettings.
        gl.settings["texture environment " +
                    std::string(a[0] == GL_TEXTURE_ENV ? "GL_TEXTURE_ENV" : enumName(a[0])) + " " +
                    enumName(a[1])] = std::vector<double>(a.begin() + 2, a.end());
    } else if (name == "glBindTexture") {
        gl.boundTexture = (unsigned)a[1];
        // The first binding of a name creates its object; binding it again must keep the
        // parameters and images it already has.
        if (!gl.textures.count(gl.boundTexture))
            gl.textures[gl.boundTexture] = initialTexture();
    } else if (kind == "glTexParameter") {
        // The parameter belongs to the bound object, so the texture must be bound before it is
        // set.
        gl.textures[gl.boundTexture][enumName(a[1])] = {a[2]};
    } else if (name == "glTexImage2D") {
        /* The pixels are not compared: the pointer may be gone by now. */
        gl.textures[gl.boundTexture]["image level " + numbers(&a[1], 1)] = {a[2], a[3], a[4],
                                                                            a[5], a[6], a[7]};
    } else if (name == "glDeleteTextures") {
        for (size_t i = 1; i < a.size(); i++)
            gl.textures.erase((unsigned)a[i]);
    } else if (name == "glPixelStorei") {
        gl.settings["pixel store " + enumName(a[0])] = {a[1]};
    } else if (name == "glViewport") {
        gl.settings["viewport"] = a;
    } else if (name == "glShadeModel") {
        gl.settings["shade model"] = a;
    } else if (name == "glClearColor") {
        gl.settings["clear colour"] = a;
    } else if (name == "glClearDepth") {
        gl.settings["clear depth"] = a;
    } else if (name == "glClear") {
        // The clear colour and depth are written as they stand now, both of them whatever the
        // mask, since a later glClearColor must not alter this line.
        std::string line = "clear " + numbers(a) + " colour " +
            numbers(gl.settings["clear colour"]) + " depth " + numbers(gl.settings["clear depth"]);
        lines.push_back(line);
    } else if (name == "glPushAttrib") {
        Context::Saved saved {(unsigned)a[0], gl.enabled, {}, {}, {}};
        std::copy(gl.colour, gl.colour + 4, saved.colour);
        std::copy(gl.normal, gl.normal + 3, saved.normal);
        std::copy(gl.texCoord, gl.texCoord + 4, saved.texCoord);
        gl.attributes.push_back(saved);
        // Current values and enables are the groups restored at glPopAttrib. A mask with other
        // bits is reported, so that state which would not be restored does not pass unnoticed.
        if (saved.mask & ~(unsigned)(GL_CURRENT_BIT | GL_ENABLE_BIT))
            lines.push_back("attribute groups not modelled: " + numbers(a));
    } else if (name == "glPopAttrib") {
        if (gl.attributes.empty()) {
            lines.push_back("attribute stack underflow");
            return;
        }
        // saved refers into the vector, so pop_back comes after the last use of it.
        const Context::Saved& saved = gl.attributes.back();
        if (saved.mask & GL_ENABLE_BIT)
            gl.enabled = saved.enabled;
        if (saved.mask & GL_CURRENT_BIT) {
            std::copy(saved.colour, saved.colour + 4, gl.colour);
            std::copy(saved.normal, saved.normal + 3, gl.normal);
            std::copy(saved.texCoord, saved.texCoord + 4, gl.texCoord);
        }
        gl.attributes.pop_back();
    } else if (kind == "glColor3" || kind == "glColor4") {
        // A colour of three components gets alpha 1, as in GL: glColor3f(1, 0, 0) gives 1 0 0 1.
        for (size_t i = 0; i < 4; i++)
            gl.colour[i] = i < a.size() ? a[i] : 1.0;
    } else if (kind == "glNormal3") {
        std::copy(a.begin(), a.begin() + 3, gl.normal);
    } else if (kind == "glTexCoord2") {
        gl.texCoord[0] = a[0];
        gl.texCoord[1] = a[1];
    } else if (name == "glBegin") {
        gl.inside = true;
        gl.primitive = (unsigned)a[0];
        gl.vertices.clear();
    } else if (kind == "glVertex2" || kind == "glVertex3") {
        // A vertex of two coordinates lies at z = 0. Points stay in object coordinates, because
        // draw writes the matrices beside them.
        double point[3] = {a[0], a[1], a.size() > 2 ? a[2] : 0.0};
        gl.vertices.push_back(gl.vertex(point));
    } else if (name == "glEnd") {
        gl.inside = false;
        // Matrices and settings are written as they stand at glEnd, while each vertex line keeps
        // the values from its own glVertex call.
        draw(gl, enumName(gl.primitive) + ", " + std::to_string(gl.vertices.size()) + " vertices",
             gl.vertices);
    } else if (kind == "glRect") {
        // The corners run round the rectangle from the first one given: glRectf(0, 0, 2, 1) gives
        // (0, 0), (2, 0), (2, 1), (0, 1).
        double corners[4][3] = {{a[0], a[1], 0}, {a[2], a[1], 0}, {a[2], a[3], 0}, {a[0], a[3], 0}};
        std::vector<std::string> vertices;
        for (const double* corner : corners)
            vertices.push_back(gl.vertex(corner));
        draw(gl, "GL_POLYGON (a rectangle), 4 vertices", vertices);
    } else if (name == "glInterleavedArrays") {
        gl.arrayFormat = (unsigned)a[0];
        gl.arrayStride = (int)a[1];
        gl.array = static_cast<const float*>(c.pointer);
    } else if (name == "glDrawArrays") {
        // How many floats of each kind stand before a vertex's position in the array.
        int texCoords = 0, colours = 0, normals = 0;
        switch (gl.arrayFormat) {
        case GL_V3F:
            break;
        case GL_C3F_V3F:
            colours = 3;
            break;
        case GL_N3F_V3F:
            normals = 3;
            break;
        case GL_T2F_V3F:
            texCoords = 2;
            break;
        case GL_T2F_N3F_V3F:
            texCoords = 2;
            normals = 3;
            break;
        default:
            lines.push_back("interleaved format not modelled: " + numbers(&a[0], 1));
            return;
        }
        const int floats = texCoords + colours + normals + 3;
        // A stride of 0 means the vertices follow each other directly. GL_T2F_N3F_V3F has 2 + 3 +
        // 3 = 8 floats, so vertex 5 starts at float 40.
        const int stride = gl.arrayStride ? gl.arrayStride / (int)sizeof(float) : floats;
        std::vector<std::string> vertices;
        for (int i = (int)a[1]; i < (int)(a[1] + a[2]); i++) {
            const float* v = gl.array + (size_t)i * stride;
            // The fields are read in the order the interleaved formats lay them out: texture
            // coordinates, colour, normal, position. They go into the current values, where
            // vertex() looks for them and where those of the last vertex remain.
            for (int k = 0; k < texCoords; k++)
                gl.texCoord[k] = *v++;
            for (int k = 0; k < colours; k++)
                gl.colour[k] = *v++;
            for (int k = 0; k < normals; k++)
                gl.normal[k] = *v++;
            double point[3] = {v[0], v[1], v[2]};
            vertices.push_back(gl.vertex(point));
        }
        // The heading has the same form as at glEnd, so a surface drawn from an array compares
        // equal to one sent vertex by vertex.
        draw(gl, enumName(a[0]) + ", " + std::to_string(vertices.size()) + " vertices", vertices);
    } else if (name.starts_with("glutWire") || name.starts_with("glutSolid")) {
        // GLUT's shapes are not broken down into vertices: the name and arguments stand for the
        // shape, and one vertex at the origin carries the current normal, colour and texture
        // coordinates.
        double origin[3] = {0, 0, 0};
        draw(gl, name + " " + numbers(a), {gl.vertex(origin)});
    } else if (name == "glutSwapBuffers") {
        lines.push_back("swap");
    } else {
        // A call the model does not know is written out with its numbers instead of being dropped,
        // so a difference in it still shows.
        lines.push_back("call " + name + " " + numbers(a));
    }
}
