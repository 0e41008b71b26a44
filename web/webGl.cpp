// Drawing on the one canvas through WebGL 1 (Emscripten's emscripten_gl*
// functions, the WebGL calls under names of their own, since the GL 1.1
// names belong to gl.cpp). Every GLUT window is a rectangle of the canvas,
// less the sub-windows over it: the pixels it owns, as rectangles. A clear is
// WebGL's own, scissored to the largest of them, the others drawn as quads,
// and none of a rectangle that holds that clear still; a draw goes through
// the viewport at the window's offset and the scissor alone where it meets
// no window drawn over it, and a stencil test (each window's id in the
// stencil buffer) keeps it off its sub-windows' pixels only where it does.
//
// A frame costs few WebGL calls and little upload: primitives of one
// setting are drawn together, a vertex carries its position, normal and
// texture coordinates only (the vertex shader transforms and lights it),
// each texture mode has a program of its own, a vertex given twice is sent
// once, the index lists are sent again only when they change, and WebGL's
// state is set only when it changes.
#include "web.h"

#include <webgl/webgl1.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace web::webGl {

namespace {

// GL 1.1's lighting at each vertex: litColour's equation (gl.cpp), the
// same sums in the same order.
const char* const vertexSource = R"(
precision highp float;
const int maxLights = 8;
attribute vec3 position;
attribute vec3 normal;
attribute vec4 colour;
attribute vec2 textureCoordinate;
uniform mat4 modelviewProjection;
uniform bool lit;
uniform mat4 modelview;
uniform mat3 normalMatrix;
uniform int lightCount;
uniform bool localViewer;
uniform bool twoSide;
uniform vec4 modelAmbient;
uniform vec4 lightPosition[maxLights];
uniform vec4 lightAmbient[maxLights];
uniform vec4 lightDiffuse[maxLights];
uniform vec4 lightSpecular[maxLights];
uniform vec4 lightAttenuation[maxLights];
uniform vec4 emission[2];
uniform vec4 ambient[2];
uniform vec4 diffuse[2];
uniform vec4 specular[2];
uniform vec4 shininess;
varying vec4 frontColour;
varying vec4 backColour;
varying vec2 vertexTexture;

vec4 light(vec4 eye, vec3 n, vec4 e, vec4 a, vec4 d, vec4 s, float shine)
{
    vec3 ambientSum = a.rgb * modelAmbient.rgb;
    vec3 diffuseSum = vec3(0.0);
    vec3 specularSum = vec3(0.0);
    vec3 toEye = vec3(0.0, 0.0, 1.0);
    if (localViewer)
        toEye = normalize(-eye.xyz / eye.w);
    for (int i = 0; i < maxLights; i++) {
        if (i >= lightCount)
            break;
        vec3 toLight = lightPosition[i].xyz;
        float attenuation = 1.0;
        if (lightPosition[i].w != 0.0) {
            toLight = lightPosition[i].xyz / lightPosition[i].w - eye.xyz / eye.w;
            float distance = length(toLight);
            vec4 k = lightAttenuation[i];
            attenuation = 1.0 / (k.x + k.y * distance + k.z * distance * distance);
        }
        toLight = normalize(toLight);
        float facing = dot(n, toLight);
        ambientSum += attenuation * (lightAmbient[i].rgb * a.rgb);
        if (facing > 0.0) {
            vec3 halfway = normalize(toLight + toEye);
            float highlight = dot(n, halfway);
            float power = highlight > 0.0 ? pow(highlight, shine) : 0.0;
            diffuseSum += attenuation * (facing * lightDiffuse[i].rgb * d.rgb);
            specularSum += attenuation * (power * lightSpecular[i].rgb * s.rgb);
        }
    }
    return clamp(vec4(e.rgb + ambientSum + diffuseSum + specularSum, d.a), 0.0, 1.0);
}

void main()
{
    gl_Position = modelviewProjection * vec4(position, 1.0);
    gl_PointSize = 1.0;
    vertexTexture = textureCoordinate;
    if (!lit) {
        frontColour = colour;
        backColour = colour;
        return;
    }
    vec4 eye = modelview * vec4(position, 1.0);
    vec3 n = normalMatrix * normal;
    frontColour = light(eye, n, emission[0], ambient[0], diffuse[0], specular[0], shininess.x);
    backColour = frontColour;
    if (twoSide)
        backColour = light(eye, -n, emission[1], ambient[1], diffuse[1], specular[1], shininess.y);
}
)";

// face: 0 by the winding on the screen, 1 front, 2 back (Face). The texture
// mode is the program's own, TEXTURE_MODE 0 none, 1 modulate, 2 decal (of
// an RGB picture: its colour, the fragment's alpha), each compiled apart: a
// software renderer pays at every pixel for the branches a uniform would
// choose between.
const char* const fragmentSource = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
uniform int face;
varying vec4 frontColour;
varying vec4 backColour;
varying vec2 vertexTexture;
void main()
{
    bool back = face == 2 || (face == 0 && !gl_FrontFacing);
    vec4 colour = back ? backColour : frontColour;
#if TEXTURE_MODE == 1
    colour *= texture2D(picture, vertexTexture);
#elif TEXTURE_MODE == 2
    colour = vec4(texture2D(picture, vertexTexture).rgb, colour.a);
#endif
    gl_FragColor = colour;
}
)";
const int textureModes = 3;

const GLuint positionIndex = 0;
const GLuint normalIndex = 1;
const GLuint colourIndex = 2;
const GLuint textureIndex = 3;
const int stencilBits = 0xff;
const size_t maxIndex = 0xffff;  // WebGL 1's unsigned short indices

// The uniforms' locations.
struct Uniforms {
    GLint modelviewProjection, lit, modelview, normalMatrix, lightCount, localViewer, twoSide,
        modelAmbient, lightPosition, lightAmbient, lightDiffuse, lightSpecular, lightAttenuation,
        emission, ambient, diffuse, specular, shininess, face;
};

// A program for each texture mode, with the uniforms it was last given.
struct Program {
    GLuint name = 0;
    Uniforms at {};
    int face = -1, lit = -1;
    bool haveMatrix = false, haveLighting = false;
    float modelviewProjection[16];
    ShaderLighting lighting;
};
Program programs[textureModes];
int programInUse = -1;

// --- The layout of the windows

// What a clear left in a rectangle that nothing has drawn in since: the
// drawing buffer is kept from frame to frame, so clearing it to the same
// values again would change no pixel (and a clear is dear in a software
// renderer, however few pixels it covers).
struct Cleared {
    bool colour = false, depth = false;
    float colourValue[4] = {};
    float depthValue = 0;
};

struct Owned {
    std::vector<Rect> rectangles;  // the pixels the window owns
    std::vector<Cleared> cleared;  // for each rectangle
    std::vector<Rect> covered;     // its visible pixels that later windows draw over
    bool stencil = false;          // more than one rectangle: the stencil marks them
};

std::vector<Place> layout;
std::map<int, Owned> owned;
// False from a change of layout until markLayout has run.
bool layoutMarked = false;

bool intersect(const Rect& a, const Rect& b, Rect& out)
{
    const int left = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int top = std::min(a.y + a.height, b.y + b.height);
    out = {left, bottom, right - left, top - bottom};
    return out.width > 0 && out.height > 0;
}

// r less cut, as up to four rectangles: strips the whole width of r below
// and above the cut and pieces beside it, or strips its whole height beside
// the cut and pieces below and above it, whichever leaves the larger piece
// (the window's drawing area whole, so that its draws meet one rectangle).
void subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out)
{
    Rect common;
    if (!intersect(r, cut, common)) {
        out.push_back(r);
        return;
    }
    const int rTop = r.y + r.height, cTop = common.y + common.height;
    const int rRight = r.x + r.width, cRight = common.x + common.width;
    const Rect across[] = {{r.x, r.y, r.width, common.y - r.y}, {r.x, cTop, r.width, rTop - cTop},
                           {r.x, common.y, common.x - r.x, common.height},
                           {cRight, common.y, rRight - cRight, common.height}};
    const Rect upright[] = {{r.x, r.y, common.x - r.x, r.height}, {cRight, r.y, rRight - cRight, r.height},
                            {common.x, r.y, common.width, common.y - r.y},
                            {common.x, cTop, common.width, rTop - cTop}};
    auto largest = [](const Rect(&pieces)[4]) {
        long most = 0;
        for (const Rect& piece : pieces)
            most = std::max(most, long(piece.width) * long(piece.height));
        return most;
    };
    for (const Rect& piece : largest(upright) > largest(across) ? upright : across) {
        if (piece.width > 0 && piece.height > 0)
            out.push_back(piece);
    }
}

// What each window owns: its visible part less that of every window after
// it, which is drawn over it (a sub-window, or a later sibling).
void findOwned()
{
    owned.clear();
    for (size_t i = 0; i < layout.size(); i++) {
        std::vector<Rect> rectangles, covered;
        if (layout[i].visible.width > 0 && layout[i].visible.height > 0)
            rectangles.push_back(layout[i].visible);
        for (size_t j = i + 1; j < layout.size() && !rectangles.empty(); j++) {
            std::vector<Rect> less;
            for (const Rect& r : rectangles)
                subtract(r, layout[j].visible, less);
            rectangles.swap(less);
            Rect over;
            if (intersect(layout[i].visible, layout[j].visible, over))
                covered.push_back(over);
        }
        Owned& o = owned[layout[i].window];
        o.stencil = rectangles.size() > 1;
        o.cleared.assign(rectangles.size(), Cleared());
        o.rectangles = std::move(rectangles);
        o.covered = std::move(covered);
    }
}

Owned* ownedBy(int window)
{
    auto found = owned.find(window);
    return found == owned.end() ? nullptr : &found->second;
}

// A draw reaches these pixels: what the clears left there is gone.
void drawnIn(Owned& o, const Rect& reach)
{
    Rect common;
    for (size_t i = 0; i < o.rectangles.size(); i++) {
        if (intersect(reach, o.rectangles[i], common))
            o.cleared[i] = Cleared();
    }
}

// --- WebGL's state, set only when it changes

struct Cache {
    bool known = false;
    bool scissorTest = false, stencilTest = false, depthTest = false;
    GLenum depthFunc = GL_LESS;
    bool depthMask = true, colourMask = true;
    int stencilRef = -1;
    Rect scissor {-1, -1, -1, -1};
    int viewport[4] = {-1, -1, -1, -1};
    float clearColour[4] = {-1, -1, -1, -1};
    float clearDepth = -1;
    GLuint arrayBuffer = 0, elementBuffer = 0, texture = 0;
    bool attributeOn[4] = {false, false, false, false};
    float constantColour[4] = {-1, -1, -1, -1};
} cache;

void setCapability(GLenum cap, bool on, bool& known)
{
    if (known == on)
        return;
    known = on;
    if (on)
        emscripten_glEnable(cap);
    else
        emscripten_glDisable(cap);
}

void setScissor(const Rect& r)
{
    setCapability(GL_SCISSOR_TEST, true, cache.scissorTest);
    if (std::memcmp(&r, &cache.scissor, sizeof r) == 0)
        return;
    cache.scissor = r;
    emscripten_glScissor(r.x, r.y, r.width, r.height);
}

void setStencil(int window)
{
    setCapability(GL_STENCIL_TEST, window != 0, cache.stencilTest);
    if (window == 0 || window == cache.stencilRef)
        return;
    cache.stencilRef = window;
    emscripten_glStencilFunc(GL_EQUAL, window, stencilBits);
}

void setDepth(bool test, GLenum func, bool mask)
{
    setCapability(GL_DEPTH_TEST, test, cache.depthTest);
    if (test && func != cache.depthFunc) {
        cache.depthFunc = func;
        emscripten_glDepthFunc(func);
    }
    if (mask != cache.depthMask) {
        cache.depthMask = mask;
        emscripten_glDepthMask(mask ? GL_TRUE : GL_FALSE);
    }
}

void setColourMask(bool on)
{
    if (on == cache.colourMask)
        return;
    cache.colourMask = on;
    const GLboolean c = on ? GL_TRUE : GL_FALSE;
    emscripten_glColorMask(c, c, c, c);
}

void setAttribute(GLuint index, bool on)
{
    if (cache.attributeOn[index] == on)
        return;
    cache.attributeOn[index] = on;
    if (on)
        emscripten_glEnableVertexAttribArray(index);
    else
        emscripten_glDisableVertexAttribArray(index);
}

void bindArrayBuffer(GLuint buffer)
{
    if (buffer == cache.arrayBuffer)
        return;
    cache.arrayBuffer = buffer;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void bindElementBuffer(GLuint buffer)
{
    if (buffer == cache.elementBuffer)
        return;
    cache.elementBuffer = buffer;
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void bindTextureName(GLuint name)
{
    if (name == cache.texture)
        return;
    cache.texture = name;
    emscripten_glBindTexture(GL_TEXTURE_2D, name);
}

void setInt(GLint location, int value, int& known)
{
    if (value == known)
        return;
    known = value;
    emscripten_glUniform1i(location, value);
}

Program& useProgram(int textureMode)
{
    if (textureMode != programInUse) {
        programInUse = textureMode;
        emscripten_glUseProgram(programs[textureMode].name);
    }
    return programs[textureMode];
}

void setLighting(Program& p, const ShaderLighting& l)
{
    if (p.haveLighting && std::memcmp(&l, &p.lighting, sizeof l) == 0)
        return;
    const ShaderLighting& was = p.lighting;
    const bool all = !p.haveLighting;
    p.haveLighting = true;
    const Uniforms& uniforms = p.at;
    auto changed = [&](const void* now, const void* before, size_t bytes) {
        return all || std::memcmp(now, before, bytes) != 0;
    };
    if (changed(l.modelview, was.modelview, sizeof l.modelview))
        emscripten_glUniformMatrix4fv(uniforms.modelview, 1, GL_FALSE, l.modelview);
    if (changed(l.normalMatrix, was.normalMatrix, sizeof l.normalMatrix))
        emscripten_glUniformMatrix3fv(uniforms.normalMatrix, 1, GL_FALSE, l.normalMatrix);
    if (changed(&l.lightsOn, &was.lightsOn, sizeof l.lightsOn))
        emscripten_glUniform1i(uniforms.lightCount, l.lightsOn);
    if (changed(&l.localViewer, &was.localViewer, sizeof l.localViewer))
        emscripten_glUniform1i(uniforms.localViewer, l.localViewer);
    if (changed(&l.twoSide, &was.twoSide, sizeof l.twoSide))
        emscripten_glUniform1i(uniforms.twoSide, l.twoSide);
    if (changed(l.modelAmbient, was.modelAmbient, sizeof l.modelAmbient))
        emscripten_glUniform4fv(uniforms.modelAmbient, 1, l.modelAmbient);
    const struct {
        GLint location;
        const float (*now)[4];
        const float (*before)[4];
        int count;
    } arrays[] = {
        {uniforms.lightPosition, l.lightPosition, was.lightPosition, lightCount},
        {uniforms.lightAmbient, l.lightAmbient, was.lightAmbient, lightCount},
        {uniforms.lightDiffuse, l.lightDiffuse, was.lightDiffuse, lightCount},
        {uniforms.lightSpecular, l.lightSpecular, was.lightSpecular, lightCount},
        {uniforms.lightAttenuation, l.lightAttenuation, was.lightAttenuation, lightCount},
        {uniforms.emission, l.emission, was.emission, 2},
        {uniforms.ambient, l.ambient, was.ambient, 2},
        {uniforms.diffuse, l.diffuse, was.diffuse, 2},
        {uniforms.specular, l.specular, was.specular, 2},
    };
    for (const auto& a : arrays)
        if (changed(a.now, a.before, sizeof(float[4]) * size_t(a.count)))
            emscripten_glUniform4fv(a.location, a.count, &a.now[0][0]);
    if (changed(l.shininess, was.shininess, sizeof l.shininess))
        emscripten_glUniform4fv(uniforms.shininess, 1, l.shininess);
    std::memcpy(&p.lighting, &l, sizeof l);
}

void setMatrix(Program& p, const float m[16])
{
    if (p.haveMatrix && std::memcmp(m, p.modelviewProjection, sizeof(float[16])) == 0)
        return;
    p.haveMatrix = true;
    std::memcpy(p.modelviewProjection, m, sizeof(float[16]));
    emscripten_glUniformMatrix4fv(p.at.modelviewProjection, 1, GL_FALSE, m);
}

// Each window's owned pixels get its id in the stencil buffer, for the
// windows that need the stencil test.
void markLayout()
{
    layoutMarked = true;
    bool any = false;
    for (const auto& entry : owned)
        any = any || entry.second.stencil;
    if (!any)
        return;
    emscripten_glStencilMask(stencilBits);
    for (const Place& place : layout) {
        const Owned* o = ownedBy(place.window);
        if (!o)
            continue;
        emscripten_glClearStencil(o->stencil ? place.window : 0);
        for (const Rect& r : o->rectangles) {
            setScissor(r);
            emscripten_glClear(GL_STENCIL_BUFFER_BIT);
        }
    }
}

// Scissor and stencil for a draw through the viewport (canvas pixels) in
// the pixels the window owns: the scissor alone where the viewport meets no
// window drawn over it, or one of its rectangles only; false when it meets
// none.
bool target(const Place& place, const Rect& viewport)
{
    Owned* o = ownedBy(place.window);
    Rect reach;
    if (!o || !intersect(viewport, place.visible, reach))
        return false;
    drawnIn(*o, reach);
    Rect common;
    if (std::none_of(o->covered.begin(), o->covered.end(),
                     [&](const Rect& c) { return intersect(reach, c, common); })) {
        setScissor(reach);
        setStencil(0);
        return true;
    }
    int met = 0;
    Rect only;
    for (const Rect& r : o->rectangles) {
        if (intersect(reach, r, common)) {
            met++;
            only = common;
        }
    }
    if (met == 0)
        return false;
    if (met == 1) {
        setScissor(only);
        setStencil(0);
        return true;
    }
    if (!layoutMarked)
        markLayout();
    setScissor(reach);
    setStencil(place.window);
    return true;
}

Rect onCanvas(const Place& place, const int viewport[4])
{
    return {place.area.x + viewport[0], place.area.y + viewport[1], viewport[2], viewport[3]};
}

void setViewport(const Rect& v)
{
    if (std::memcmp(&v, cache.viewport, sizeof v) == 0)
        return;
    std::memcpy(cache.viewport, &v, sizeof v);
    emscripten_glViewport(v.x, v.y, v.width, v.height);
}

// --- Draws held back

// A vertex's bytes, hashed to find a vertex given twice (the strips of a
// mesh share their rows).
struct VertexTable {
    std::vector<int32_t> slots;  // index + 1, 0 when free
    size_t used = 0;
};

struct Batch {
    bool open = false;
    Setting setting;
    unsigned mode = 0;
    int floats = 0;
    std::vector<float> vertices;
    std::vector<float> colours;
    std::vector<unsigned short> indices;
    VertexTable table;
} batch;

// The buffers of the frame's draws in their order, so that a draw whose
// index list is last frame's sends none.
struct Buffers {
    GLuint vertices = 0, colours = 0, indices = 0;
    std::vector<unsigned short> sentIndices;
};
std::vector<Buffers> pool;
size_t poolNext = 0;
const size_t poolSize = 64;  // a frame of more draws shares them round

Buffers& nextBuffers()
{
    if (poolNext == poolSize)
        poolNext = 0;
    if (poolNext == pool.size()) {
        Buffers b;
        GLuint names[3];
        emscripten_glGenBuffers(3, names);
        b.vertices = names[0], b.colours = names[1], b.indices = names[2];
        pool.push_back(b);
    }
    return pool[poolNext++];
}

void sendIndices(Buffers& buffers, const std::vector<unsigned short>& indices)
{
    bindElementBuffer(buffers.indices);
    if (buffers.sentIndices == indices)
        return;
    emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned short)),
                            indices.data(), GL_STREAM_DRAW);
    buffers.sentIndices = indices;
}

void setConstantColour(const float colour[4])
{
    setAttribute(colourIndex, false);
    if (std::memcmp(cache.constantColour, colour, sizeof(float[4])) == 0)
        return;
    std::memcpy(cache.constantColour, colour, sizeof(float[4]));
    emscripten_glVertexAttrib4fv(colourIndex, cache.constantColour);
}

uint32_t hashOf(const float* vertex, int floats, const float* colour)
{
    uint32_t h = 2166136261u;
    auto mix = [&h](const float* f, int n) {
        for (int i = 0; i < n; i++) {
            uint32_t bits;
            std::memcpy(&bits, &f[i], sizeof bits);
            h = (h ^ bits) * 16777619u;
        }
    };
    mix(vertex, floats);
    if (colour)
        mix(colour, 4);
    return h ^ (h >> 15);
}

void growTable(VertexTable& table, size_t wanted)
{
    if (table.slots.size() >= wanted * 2)
        return;
    size_t size = 1024;
    while (size < wanted * 2)
        size *= 2;
    table.slots.assign(size, 0);
    table.used = 0;
    // Vertices already in the batch stay findable.
    const int n = batch.floats;
    const size_t count = n ? batch.vertices.size() / size_t(n) : 0;
    for (size_t i = 0; i < count; i++) {
        const float* colour = batch.setting.lit ? nullptr : &batch.colours[i * 4];
        size_t slot = hashOf(&batch.vertices[i * size_t(n)], n, colour) & (size - 1);
        while (table.slots[slot] != 0)
            slot = (slot + 1) & (size - 1);
        table.slots[slot] = int32_t(i + 1);
        table.used++;
    }
}

// The batch's index of the vertex, added when it is new.
unsigned short vertexIndex(const float* vertex, const float* colour)
{
    const int n = batch.floats;
    VertexTable& table = batch.table;
    const size_t mask = table.slots.size() - 1;
    size_t slot = hashOf(vertex, n, colour) & mask;
    while (int32_t held = table.slots[slot]) {
        const size_t i = size_t(held - 1);
        if (std::memcmp(&batch.vertices[i * size_t(n)], vertex, sizeof(float) * size_t(n)) == 0 &&
            (!colour || std::memcmp(&batch.colours[i * 4], colour, sizeof(float[4])) == 0))
            return static_cast<unsigned short>(i);
        slot = (slot + 1) & mask;
    }
    const size_t i = batch.vertices.size() / size_t(n);
    batch.vertices.insert(batch.vertices.end(), vertex, vertex + n);
    if (colour)
        batch.colours.insert(batch.colours.end(), colour, colour + 4);
    table.slots[slot] = int32_t(i + 1);
    table.used++;
    return static_cast<unsigned short>(i);
}

void fill(const void* data, size_t bytes)
{
    emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
}

void drawBatch()
{
    batch.open = false;
    if (batch.indices.empty())
        return;
    const Setting& s = batch.setting;
    const Rect viewport = onCanvas(s.place, s.viewport);
    if (!target(s.place, viewport))
        return;
    setViewport(viewport);
    setDepth(s.depthTest != 0, GL_LESS, true);
    setColourMask(true);
    int textureMode = 0;
    if (s.texture != TextureMode::none) {
        bindTextureName(s.textureName);
        textureMode = s.texture == TextureMode::modulate ? 1 : 2;
    }
    Program& p = useProgram(textureMode);
    setMatrix(p, s.modelviewProjection);
    setInt(p.at.lit, s.lit, p.lit);
    if (s.lit) {
        setLighting(p, s.lighting);
        setInt(p.at.face, int(s.lighting.face), p.face);
    }

    Buffers& buffers = nextBuffers();
    const GLsizei stride = GLsizei(sizeof(float) * size_t(batch.floats));
    bindArrayBuffer(buffers.vertices);
    fill(batch.vertices.data(), batch.vertices.size() * sizeof(float));
    emscripten_glVertexAttribPointer(positionIndex, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    setAttribute(positionIndex, true);
    size_t offset = 3;
    setAttribute(normalIndex, s.lit != 0);
    if (s.lit) {
        emscripten_glVertexAttribPointer(normalIndex, 3, GL_FLOAT, GL_FALSE, stride,
                                         (const void*)(offset * sizeof(float)));
        offset += 3;
    }
    setAttribute(textureIndex, s.texture != TextureMode::none);
    if (s.texture != TextureMode::none)
        emscripten_glVertexAttribPointer(textureIndex, 2, GL_FLOAT, GL_FALSE, stride,
                                         (const void*)(offset * sizeof(float)));
    // One colour for the whole draw goes as the attribute's constant.
    bool oneColour = !s.lit;
    for (size_t i = 4; oneColour && i < batch.colours.size(); i += 4)
        oneColour = std::memcmp(&batch.colours[i], &batch.colours[0], sizeof(float[4])) == 0;
    if (oneColour) {
        setConstantColour(&batch.colours[0]);
    } else if (!s.lit) {
        setAttribute(colourIndex, true);
        bindArrayBuffer(buffers.colours);
        fill(batch.colours.data(), batch.colours.size() * sizeof(float));
        emscripten_glVertexAttribPointer(colourIndex, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        setAttribute(colourIndex, false);
    }
    sendIndices(buffers, batch.indices);
    emscripten_glDrawElements(batch.mode, GLsizei(batch.indices.size()), GL_UNSIGNED_SHORT,
                              nullptr);
}

}  // namespace

bool start()
{
    auto compile = [](GLenum type, GLsizei parts, const char* const* source) {
        GLuint shader = emscripten_glCreateShader(type);
        emscripten_glShaderSource(shader, parts, source, nullptr);
        emscripten_glCompileShader(shader);
        GLint compiled = 0;
        emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (!compiled) {
            char log[1024] = "";
            emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            fprintf(stderr, "web platform: a shader did not compile: %s\n", log);
        }
        return shader;
    };
    const GLuint vertexShader = compile(GL_VERTEX_SHADER, 1, &vertexSource);
    programInUse = -1;  // a context of its own: none in use yet
    for (int mode = 0; mode < textureModes; mode++) {
        const std::string define = "#define TEXTURE_MODE " + std::to_string(mode) + "\n";
        const char* const fragment[] = {define.c_str(), fragmentSource};
        const GLuint name = emscripten_glCreateProgram();
        emscripten_glAttachShader(name, vertexShader);
        emscripten_glAttachShader(name, compile(GL_FRAGMENT_SHADER, 2, fragment));
        emscripten_glBindAttribLocation(name, positionIndex, "position");
        emscripten_glBindAttribLocation(name, normalIndex, "normal");
        emscripten_glBindAttribLocation(name, colourIndex, "colour");
        emscripten_glBindAttribLocation(name, textureIndex, "textureCoordinate");
        emscripten_glLinkProgram(name);
        GLint linked = 0;
        emscripten_glGetProgramiv(name, GL_LINK_STATUS, &linked);
        if (!linked) {
            fprintf(stderr, "web platform: the shader did not link\n");
            return false;
        }
        auto at = [name](const char* uniform) { return emscripten_glGetUniformLocation(name, uniform); };
        Program& p = programs[mode];
        p = Program();
        p.name = name;
        p.at = {at("modelviewProjection"), at("lit"), at("modelview"), at("normalMatrix"),
                at("lightCount"), at("localViewer"), at("twoSide"), at("modelAmbient"),
                at("lightPosition"), at("lightAmbient"), at("lightDiffuse"), at("lightSpecular"),
                at("lightAttenuation"), at("emission"), at("ambient"), at("diffuse"),
                at("specular"), at("shininess"), at("face")};
        useProgram(mode);
        if (mode != 0)  // the untextured program has no sampler
            emscripten_glUniform1i(at("picture"), 0);
    }
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    emscripten_glActiveTexture(GL_TEXTURE0);
    emscripten_glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    cache = Cache();
    return true;
}

void setLayout(const std::vector<Place>& places)
{
    flush();
    layout = places;
    findOwned();
    layoutMarked = false;
}

void draw(const Setting& setting, unsigned mode, const std::vector<float>& vertices,
          const std::vector<float>& colours, const std::vector<unsigned short>& indices)
{
    const int floats = vertexFloats(setting);
    const size_t count = vertices.size() / size_t(floats);
    if (indices.empty() || count > maxIndex)
        return;
    if (batch.open && (batch.mode != mode ||
                       std::memcmp(&batch.setting, &setting, sizeof setting) != 0 ||
                       batch.vertices.size() / size_t(floats) + count > maxIndex))
        drawBatch();
    if (!batch.open) {
        batch.open = true;
        std::memcpy(&batch.setting, &setting, sizeof setting);
        batch.mode = mode;
        batch.floats = floats;
        batch.vertices.clear();
        batch.colours.clear();
        batch.indices.clear();
        batch.table.slots.clear();
    }
    growTable(batch.table, batch.vertices.size() / size_t(floats) + count);
    // Where each of the primitive's vertices is in the batch.
    static std::vector<unsigned short> at;
    at.resize(count);
    for (size_t i = 0; i < count; i++)
        at[i] = vertexIndex(&vertices[i * size_t(floats)], setting.lit ? nullptr : &colours[i * 4]);
    for (unsigned short i : indices)
        batch.indices.push_back(at[i]);
}

void flush()
{
    if (batch.open)
        drawBatch();
}

void endFrame()
{
    flush();
    poolNext = 0;
}

// Whether clearing r again would change any of its pixels.
bool clearChanges(const Cleared& r, bool colour, bool depth, const float clearColour[4],
                  float clearDepth)
{
    return (colour && (!r.colour || std::memcmp(r.colourValue, clearColour, sizeof r.colourValue) != 0)) ||
           (depth && (!r.depth || r.depthValue != clearDepth));
}

// The clear of rectangles as one draw of a quad each, flat in the clear's
// colour at the clear's depth, through a viewport of the whole canvas whose
// pixels the quads' corners name: a software renderer spends as much on a
// clear of a sliver as on one of the canvas, and a draw of a few pixels
// costs a few pixels.
void clearByDrawing(const std::vector<Rect>& rectangles, bool colour, bool depth,
                    const float clearColour[4], float clearDepth)
{
    const Rect canvas = layout.front().area;
    Rect bounds = rectangles.front();
    static std::vector<float> corners;
    static std::vector<unsigned short> indices;
    corners.clear();
    indices.clear();
    const float z = 2 * clearDepth - 1;
    for (const Rect& r : rectangles) {
        const int right = std::max(bounds.x + bounds.width, r.x + r.width);
        const int top = std::max(bounds.y + bounds.height, r.y + r.height);
        bounds.x = std::min(bounds.x, r.x);
        bounds.y = std::min(bounds.y, r.y);
        bounds.width = right - bounds.x;
        bounds.height = top - bounds.y;
        const unsigned short first = static_cast<unsigned short>(corners.size() / 3);
        const float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.width), y1 = float(r.y + r.height);
        corners.insert(corners.end(), {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z});
        indices.insert(indices.end(), {first, static_cast<unsigned short>(first + 1),
                                       static_cast<unsigned short>(first + 2), first,
                                       static_cast<unsigned short>(first + 2),
                                       static_cast<unsigned short>(first + 3)});
    }
    setViewport(canvas);
    setScissor(bounds);
    setStencil(0);
    setDepth(depth, GL_ALWAYS, depth);
    setColourMask(colour);
    Program& p = useProgram(0);
    setInt(p.at.lit, 0, p.lit);
    // Canvas pixels to clip space; z as it is.
    const float toClip[16] = {2.0f / float(canvas.width), 0, 0, 0, 0, 2.0f / float(canvas.height), 0, 0,
                              0, 0, 1, 0, -1, -1, 0, 1};
    setMatrix(p, toClip);
    Buffers& buffers = nextBuffers();
    bindArrayBuffer(buffers.vertices);
    fill(corners.data(), corners.size() * sizeof(float));
    emscripten_glVertexAttribPointer(positionIndex, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    setAttribute(positionIndex, true);
    setAttribute(normalIndex, false);
    setAttribute(textureIndex, false);
    setConstantColour(clearColour);
    sendIndices(buffers, indices);
    emscripten_glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

// WebGL's clear of each rectangle of the pixels the window owns (the
// scissor keeps it there; the stencil test does not apply to a clear),
// but of those that hold the same clear already: the largest by WebGL's
// clear, the others drawn.
void clear(const Setting& setting, bool colour, bool depth, const float clearColour[4],
           float clearDepth)
{
    flush();
    Owned* o = ownedBy(setting.place.window);
    if ((!colour && !depth) || !o)
        return;
    setColourMask(colour);
    if (colour && std::memcmp(clearColour, cache.clearColour, sizeof(float[4])) != 0) {
        std::memcpy(cache.clearColour, clearColour, sizeof(float[4]));
        emscripten_glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    }
    if (depth) {
        setDepth(cache.depthTest, cache.depthFunc, true);
        if (clearDepth != cache.clearDepth) {
            cache.clearDepth = clearDepth;
            emscripten_glClearDepthf(clearDepth);
        }
    }
    const GLbitfield mask = (colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0);
    size_t largest = o->rectangles.size();
    static std::vector<Rect> drawn;
    drawn.clear();
    for (size_t i = 0; i < o->rectangles.size(); i++) {
        if (!clearChanges(o->cleared[i], colour, depth, clearColour, clearDepth))
            continue;
        const Rect& r = o->rectangles[i];
        if (largest == o->rectangles.size()) {
            largest = i;
            continue;
        }
        const Rect& most = o->rectangles[largest];
        if (long(r.width) * r.height > long(most.width) * most.height) {
            drawn.push_back(most);
            largest = i;
        } else {
            drawn.push_back(r);
        }
    }
    if (largest < o->rectangles.size()) {
        setScissor(o->rectangles[largest]);
        emscripten_glClear(mask);
    }
    if (!drawn.empty())
        clearByDrawing(drawn, colour, depth, clearColour, clearDepth);
    for (size_t i = 0; i < o->rectangles.size(); i++) {
        Cleared& r = o->cleared[i];
        if (!clearChanges(r, colour, depth, clearColour, clearDepth))
            continue;
        if (colour) {
            r.colour = true;
            std::memcpy(r.colourValue, clearColour, sizeof r.colourValue);
        }
        if (depth) {
            r.depth = true;
            r.depthValue = clearDepth;
        }
    }
    setColourMask(true);
}

}  // namespace web::webGl

namespace web::webGl {

void generateTextures(int count, unsigned* names)
{
    emscripten_glGenTextures(count, names);
}

void bindTexture(unsigned name)
{
    bindTextureName(name);
}

void textureParameter(unsigned name, unsigned parameter, int value)
{
    flush();
    bindTextureName(name);
    emscripten_glTexParameteri(GL_TEXTURE_2D, parameter, value);
}

void textureImage(unsigned name, int level, unsigned format, int width, int height, unsigned type,
                  const void* pixels)
{
    flush();
    bindTextureName(name);
    emscripten_glTexImage2D(GL_TEXTURE_2D, level, GLint(format), width, height, 0, format, type,
                            pixels);
}

void unpackAlignment(int bytes)
{
    // Holds for later uploads: at 4, a row of 3 RGB pixels, 9 bytes, takes up 12.
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, bytes);
}

}  // namespace web::webGl
