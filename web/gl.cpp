// GL 1.1 and GLU for the web platform: the fixed-function pipeline as the
// demos use it, its state kept here in single precision as Mesa keeps it
// (matrices, lights, materials, faces and their polygon modes) and handed to
// webGl.cpp with each primitive's vertices as given, whose vertex shader
// transforms and lights them by the same rule as litColour below. Every GLUT
// window has a state of its own, as every X window has a context of its own.
//
// What it serves:
//   glBegin/glEnd with points, lines, line strips and loops, triangles,
//     strips, fans, quads, quad strips and polygons (split into triangles
//     as Mesa splits them); glVertex2f/3f, glNormal3f, glColor3f/4f,
//     glTexCoord2f, glRectf
//   glMatrixMode (model-view, projection), glLoadIdentity, glLoadMatrixf,
//     glMultMatrixf, glPushMatrix/glPopMatrix, glTranslatef/d, glScalef,
//     glRotatef, glFrustum, glOrtho; gluLookAt, gluOrtho2D
//   lighting: glLightfv/glLightf (eight lights, positional or directional,
//     attenuation; the position taken through the model-view matrix of the
//     moment), glLightModelfv/i (ambient, local viewer, two sides),
//     glMaterialfv/f for GL_FRONT, GL_BACK or both
//   glPolygonMode per face (fill, line: the polygons' own edges; point)
//   glEnable/glDisable of GL_LIGHTING, GL_LIGHTi, GL_DEPTH_TEST (GL_LESS),
//     GL_TEXTURE_2D; others are ignored
//   glClear, glClearColor, glViewport, glFlush, glFinish
//   textures: glGenTextures, glBindTexture, glTexParameteri, glTexImage2D
//     (GL_RGB or GL_RGBA bytes), glPixelStorei(GL_UNPACK_ALIGNMENT),
//     glTexEnvf/i with GL_MODULATE or GL_DECAL (another mode aborts, saying so)
//   glPushAttrib/glPopAttrib: the current colour, normal and texture
//     coordinates (GL_CURRENT_BIT), whatever the mask
// What it does not: flat shading (glShadeModel keeps smooth), spot lights,
// colour material, blending, fog, culling, display lists, vertex arrays, the
// texture matrix, glGet*, more than 65,535 vertices between one glBegin and
// its glEnd (WebGL 1's indices are 16 bits; such a primitive is not drawn).
// A call outside the list does not link.
//
// Every entry point opens with PLOMAT_TRACE, the record behind the page's
// "Inside the frame" (trace.cpp), and a recorded glVertex3f hands the page's
// picker the vertex and what litColour makes of it.
#include "trace.h"
#include "web.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using web::trace::asBits;
using web::trace::asDouble;
using web::trace::asEnum;
using web::trace::asFloat;
using web::trace::asInt;
using web::trace::asPixels;

// A 4 x 4 matrix, column by column as GL keeps it.
struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
};

Matrix operator*(const Matrix& a, const Matrix& b)
{
    Matrix product;
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++) {
            float sum = 0;
            for (int k = 0; k < 4; k++)
                sum += a.at(row, k) * b.at(k, column);
            product.at(row, column) = sum;
        }
    return product;
}

void transform(const Matrix& a, const float in[4], float out[4])
{
    for (int row = 0; row < 4; row++)
        out[row] = a.at(row, 0) * in[0] + a.at(row, 1) * in[1] + a.at(row, 2) * in[2] +
            a.at(row, 3) * in[3];
}

using web::Light;
using web::lightCount;
using web::Material;

// glPushAttrib(GL_CURRENT_BIT) keeps these.
struct Current {
    float colour[4] = {1, 1, 1, 1};
    float normal[3] = {0, 0, 1};
    float texture[2] = {0, 0};
};

// A vertex between glBegin and glEnd, as given.
struct Corner {
    float object[3];
    float normal[3];
    float colour[4];
    float texture[2];
};

const int faces = 2;  // front, back

struct State {
    web::Place place;
    GLenum matrixMode = GL_MODELVIEW;
    std::vector<Matrix> modelview {Matrix()};
    std::vector<Matrix> projection {Matrix()};
    Current current;
    std::vector<Current> attributes;
    bool lighting = false;
    bool depthTest = false;
    bool texture2D = false;
    web::LightModel model;
    Material material[faces];
    GLenum polygonMode[faces] = {GL_FILL, GL_FILL};
    float clearColour[4] = {0, 0, 0, 0};
    float clearDepth = 1;
    int viewport[4] = {0, 0, 0, 0};
    GLuint boundTexture = 0;
    GLenum textureMode = GL_MODULATE;
    GLenum primitive = 0;
    bool inside = false;  // between glBegin and glEnd
    std::vector<Corner> corners;
};

std::map<int, State> states;
State* state = nullptr;  // the current window's; null when none is

// Calls without a current window do nothing, as without a current context.
#define STATE_OR_RETURN                                                                            \
    if (!state)                                                                                    \
        return;                                                                                    \
    [[maybe_unused]] State& s = *state;

Matrix& top()
{
    return state->matrixMode == GL_PROJECTION ? state->projection.back() : state->modelview.back();
}

std::vector<Matrix>& stack()
{
    return state->matrixMode == GL_PROJECTION ? state->projection : state->modelview;
}

void multiply(const Matrix& by)
{
    top() = top() * by;
}

void copy4(float* to, const float* from)
{
    for (int i = 0; i < 4; i++)
        to[i] = from[i];
}

float dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void normalise3(float* v)
{
    float length = std::sqrt(dot3(v, v));
    if (length > 0)
        for (int i = 0; i < 3; i++)
            v[i] /= length;
}

// The normal matrix: the inverse transpose of the modelview's upper 3 x 3
// (the identity when that has no inverse), column by column.
void normalMatrix(const Matrix& mv, float out[9])
{
    float a = mv.at(0, 0), b = mv.at(0, 1), c = mv.at(0, 2);
    float d = mv.at(1, 0), e = mv.at(1, 1), f = mv.at(1, 2);
    float g = mv.at(2, 0), h = mv.at(2, 1), i = mv.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (det == 0) {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int k = 0; k < 9; k++)
            out[k] = identity[k];
        return;
    }
    // inverse(M) = adjugate / det; n' = n * inverse(M), a row vector: the
    // normal matrix's column j is inverse(M)'s row j.
    float inv[3][3] = {{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
                       {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
                       {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            out[column * 3 + row] = inv[column][row];
}

float clamp01(float v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

web::webGl::Setting setting(const State& s, web::webGl::Face face)
{
    web::webGl::Setting setting {};  // zeroed, padding and all: settings compare as bytes
    setting.place = s.place;
    for (int i = 0; i < 4; i++)
        setting.viewport[i] = s.viewport[i];
    setting.depthTest = s.depthTest;
    if (s.texture2D && s.boundTexture != 0) {
        setting.texture = s.textureMode == GL_DECAL ? web::webGl::TextureMode::decal
                                                    : web::webGl::TextureMode::modulate;
        setting.textureName = s.boundTexture;
    }
    const Matrix& mv = s.modelview.back();
    const Matrix mvp = s.projection.back() * mv;
    for (int i = 0; i < 16; i++)
        setting.modelviewProjection[i] = mvp.m[i];
    setting.lit = s.lighting;
    if (!s.lighting)
        return setting;
    web::webGl::ShaderLighting& l = setting.lighting;
    for (int i = 0; i < 16; i++)
        l.modelview[i] = mv.m[i];
    normalMatrix(mv, l.normalMatrix);
    l.localViewer = s.model.localViewer;
    l.twoSide = s.model.twoSide;
    l.face = s.model.twoSide ? face : web::webGl::Face::front;
    copy4(l.modelAmbient, s.model.ambient);
    for (const Light& light : s.model.lights) {
        if (!light.enabled)
            continue;
        const int n = l.lightsOn++;
        copy4(l.lightPosition[n], light.position);
        copy4(l.lightAmbient[n], light.ambient);
        copy4(l.lightDiffuse[n], light.diffuse);
        copy4(l.lightSpecular[n], light.specular);
        l.lightAttenuation[n][0] = light.constant;
        l.lightAttenuation[n][1] = light.linear;
        l.lightAttenuation[n][2] = light.quadratic;
    }
    for (int f = 0; f < faces; f++) {
        const Material& m = s.material[f];
        copy4(l.emission[f], m.emission);
        copy4(l.ambient[f], m.ambient);
        copy4(l.diffuse[f], m.diffuse);
        copy4(l.specular[f], m.specular);
        l.shininess[f] = m.shininess;
    }
    return setting;
}

// A primitive's vertices as webGl.cpp takes them, and the indices of a draw
// into them.
struct Drawn {
    std::vector<float> vertices;
    std::vector<float> colours;
    std::vector<unsigned short> indices;
};

void layOut(const State& s, const web::webGl::Setting& setting, Drawn& out)
{
    const bool textured = setting.texture != web::webGl::TextureMode::none;
    out.vertices.clear();
    out.colours.clear();
    out.vertices.reserve(s.corners.size() * size_t(web::webGl::vertexFloats(setting)));
    for (const Corner& c : s.corners) {
        out.vertices.insert(out.vertices.end(), c.object, c.object + 3);
        if (setting.lit)
            out.vertices.insert(out.vertices.end(), c.normal, c.normal + 3);
        else
            out.colours.insert(out.colours.end(), c.colour, c.colour + 4);
        if (textured)
            out.vertices.insert(out.vertices.end(), c.texture, c.texture + 2);
    }
}

void clipOf(const Matrix& mvp, const Corner& corner, float clip[4])
{
    const float object[4] = {corner.object[0], corner.object[1], corner.object[2], 1};
    transform(mvp, object, clip);
}

// Twice the signed area in normalised device coordinates: positive for a
// triangle wound counter-clockwise on the screen, a front face.
bool frontFacing(const float a[4], const float b[4], const float c[4])
{
    float ax = a[0] / a[3], ay = a[1] / a[3];
    float bx = b[0] / b[3], by = b[1] / b[3];
    float cx = c[0] / c[3], cy = c[1] / c[3];
    return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay) >= 0;
}

// Edge flags of a triangle: which of its edges ab, bc, ca are edges of the
// polygon it came from (a polygon drawn as lines shows only those).
const int edgeAB = 1, edgeBC = 2, edgeCA = 4, allEdges = 7;

struct Triangle {
    int a, b, c;
    int edges;
};

// The triangles of a polygon primitive, split as Mesa splits them (a quad
// (v0, v1, v2, v3) into (v0, v1, v3) and (v1, v2, v3), the last vertex
// leading), so that a bent quad folds along the same diagonal.
std::vector<Triangle> triangles(GLenum primitive, int n)
{
    std::vector<Triangle> list;
    auto quad = [&](int v0, int v1, int v2, int v3) {
        list.push_back({v0, v1, v3, edgeAB | edgeCA});
        list.push_back({v1, v2, v3, edgeAB | edgeBC});
    };
    switch (primitive) {
    case GL_TRIANGLES:
        for (int i = 0; i + 2 < n; i += 3)
            list.push_back({i, i + 1, i + 2, allEdges});
        break;
    case GL_TRIANGLE_STRIP:
        for (int i = 0; i + 2 < n; i++)
            if (i % 2 == 0)
                list.push_back({i, i + 1, i + 2, allEdges});
            else
                list.push_back({i + 1, i, i + 2, allEdges});
        break;
    case GL_TRIANGLE_FAN:
        for (int i = 1; i + 1 < n; i++)
            list.push_back({0, i, i + 1, allEdges});
        break;
    case GL_QUADS:
        for (int i = 0; i + 3 < n; i += 4)
            quad(i, i + 1, i + 2, i + 3);
        break;
    case GL_QUAD_STRIP:
        for (int i = 0; i + 3 < n; i += 2)
            quad(i + 2, i, i + 1, i + 3);
        break;
    case GL_POLYGON:
        // A fan (v[i], v[i + 1], v0): its ends hold the polygon's first and last edges.
        for (int i = 1; i + 1 < n; i++)
            list.push_back(
                {i, i + 1, 0, edgeAB | (i + 2 == n ? edgeBC : 0) | (i == 1 ? edgeCA : 0)});
        break;
    }
    return list;
}

// Filled on both sides, the GPU takes the triangles as they are (and the
// side lit from their winding on the screen); otherwise each triangle's side
// picks its polygon mode here, and a two-sided light its material.
void drawPolygons(State& s)
{
    using web::webGl::Face;
    const std::vector<Triangle> list = triangles(s.primitive, int(s.corners.size()));
    if (list.empty())
        return;
    if (s.polygonMode[0] == GL_FILL && s.polygonMode[1] == GL_FILL) {
        const web::webGl::Setting how = setting(s, Face::byWinding);
        Drawn drawn;
        layOut(s, how, drawn);
        for (const Triangle& t : list)
            drawn.indices.insert(drawn.indices.end(), {GLushort(t.a), GLushort(t.b), GLushort(t.c)});
        web::webGl::draw(how, GL_TRIANGLES, drawn.vertices, drawn.colours, drawn.indices);
        return;
    }
    const Matrix mvp = s.projection.back() * s.modelview.back();
    std::vector<std::array<float, 4>> clip(s.corners.size());
    for (size_t i = 0; i < s.corners.size(); i++)
        clipOf(mvp, s.corners[i], clip[i].data());
    // By mode (fill, line, point), then by side (front, back).
    std::vector<unsigned short> indices[3][faces];
    for (const Triangle& t : list) {
        const bool front = frontFacing(clip[size_t(t.a)].data(), clip[size_t(t.b)].data(),
                                       clip[size_t(t.c)].data());
        const GLenum mode = s.polygonMode[front ? 0 : 1];
        if (mode == GL_FILL) {
            indices[0][front ? 0 : 1].insert(indices[0][front ? 0 : 1].end(),
                                             {GLushort(t.a), GLushort(t.b), GLushort(t.c)});
        } else if (mode == GL_LINE) {
            const int ends[3][2] = {{t.a, t.b}, {t.b, t.c}, {t.c, t.a}};
            for (int e = 0; e < 3; e++)
                if (t.edges & (1 << e))
                    indices[1][front ? 0 : 1].insert(indices[1][front ? 0 : 1].end(),
                                                     {GLushort(ends[e][0]), GLushort(ends[e][1])});
        } else {
            indices[2][front ? 0 : 1].insert(indices[2][front ? 0 : 1].end(),
                                             {GLushort(t.a), GLushort(t.b), GLushort(t.c)});
        }
    }
    const GLenum modes[3] = {GL_TRIANGLES, GL_LINES, GL_POINTS};
    for (int m = 0; m < 3; m++)
        for (int f = 0; f < faces; f++) {
            if (indices[m][f].empty())
                continue;
            const Face face = m == 0 ? Face::byWinding : f == 0 ? Face::front : Face::back;
            const web::webGl::Setting how = setting(s, face);
            Drawn drawn;
            layOut(s, how, drawn);
            web::webGl::draw(how, modes[m], drawn.vertices, drawn.colours, indices[m][f]);
        }
}

// The normal matrix: the inverse transpose of the modelview's upper 3 x 3.
void transformNormal(const Matrix& mv, const float in[3], float out[3])
{
    float a = mv.at(0, 0), b = mv.at(0, 1), c = mv.at(0, 2);
    float d = mv.at(1, 0), e = mv.at(1, 1), f = mv.at(1, 2);
    float g = mv.at(2, 0), h = mv.at(2, 1), i = mv.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (det == 0) {
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
        return;
    }
    // inverse(M) = adjugate / det; n' = n * inverse(M), a row vector.
    float inv[3][3] = {{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
                       {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
                       {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
    for (int column = 0; column < 3; column++)
        out[column] = in[0] * inv[0][column] + in[1] * inv[1][column] + in[2] * inv[2][column];
}

// A recorded vertex for the page's picker: where it lands on the canvas
// (pixels from its bottom left), which face it shows, the values it was given
// and what lighting makes of them, by litColour, the rule the vertex shader
// follows.
void traceVertex(const State& s, const Corner& corner)
{
    web::trace::PickedVertex v {};
    const Matrix& mv = s.modelview.back();
    const float object[4] = {corner.object[0], corner.object[1], corner.object[2], 1};
    float clip[4];
    transform(s.projection.back() * mv, object, clip);
    const float w = clip[3];
    v.canvas[0] = s.place.area.x + s.viewport[0] + (clip[0] / w + 1) / 2 * s.viewport[2];
    v.canvas[1] = s.place.area.y + s.viewport[1] + (clip[1] / w + 1) / 2 * s.viewport[3];
    v.depth = clip[2] / w;
    for (int k = 0; k < 3; k++) {
        v.position[k] = object[k];
        v.normal[k] = corner.normal[k];
    }
    v.texture[0] = corner.texture[0];
    v.texture[1] = corner.texture[1];
    v.lit = s.lighting;
    float eye[4], normal[3];
    transform(mv, object, eye);
    transformNormal(mv, corner.normal, normal);
    // The face it shows: the one its normal turns towards the eye (the
    // faces of a smooth surface agree with their vertices' normals).
    bool front = true;
    if (v.lit && s.model.twoSide) {
        const bool perspective = s.projection.back().at(3, 3) == 0;
        const float toEye[3] = {perspective ? -eye[0] : 0, perspective ? -eye[1] : 0,
                                perspective ? -eye[2] : 1};
        front = dot3(normal, toEye) >= 0;
    }
    v.front = front;
    if (v.lit) {
        float shown[3];
        for (int k = 0; k < 3; k++)
            shown[k] = front ? normal[k] : -normal[k];
        const web::LitColour lit = web::litColour(s.model, s.material[front ? 0 : 1], eye, shown);
        copy4(v.colour, lit.colour);
        for (int k = 0; k < 3; k++) {
            v.parts.ambient[k] = lit.emission[k] + lit.ambient[k];
            v.parts.diffuse[k] = lit.diffuse[k];
            v.parts.specular[k] = lit.specular[k];
        }
    } else {
        copy4(v.colour, corner.colour);
    }
    web::trace::vertex(v);
}

GLfloat* lightParameter(Light& l, GLenum pname)
{
    switch (pname) {
    case GL_AMBIENT:
        return l.ambient;
    case GL_DIFFUSE:
        return l.diffuse;
    case GL_SPECULAR:
        return l.specular;
    case GL_POSITION:
        return l.position;
    case GL_CONSTANT_ATTENUATION:
        return &l.constant;
    case GL_LINEAR_ATTENUATION:
        return &l.linear;
    case GL_QUADRATIC_ATTENUATION:
        return &l.quadratic;
    }
    return nullptr;
}

bool* capability(State& s, GLenum cap)
{
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + lightCount)
        return &s.model.lights[cap - GL_LIGHT0].enabled;
    switch (cap) {
    case GL_LIGHTING:
        return &s.lighting;
    case GL_DEPTH_TEST:
        return &s.depthTest;
    case GL_TEXTURE_2D:
        return &s.texture2D;
    }
    return nullptr;  // not used by the demos: ignored
}

}  // namespace

// --- The platform's side ---------------------------------------------------------

namespace web {

// GL 1.1's lighting equation at one vertex for one face, as Mesa computes
// it in single precision; webGl.cpp's vertex shader computes the same.
LitColour litColour(const LightModel& model, const Material& m, const float eye[4],
                    const float normal[3])
{
    LitColour lit {};
    for (int k = 0; k < 3; k++) {
        lit.emission[k] = m.emission[k];
        lit.ambient[k] = m.ambient[k] * model.ambient[k];
    }
    float toEye[3] = {0, 0, 1};
    if (model.localViewer) {
        for (int k = 0; k < 3; k++)
            toEye[k] = -eye[k] / eye[3];
        normalise3(toEye);
    }
    for (const Light& l : model.lights) {
        if (!l.enabled)
            continue;
        float toLight[3];
        float attenuation = 1;
        if (l.position[3] == 0) {
            for (int k = 0; k < 3; k++)
                toLight[k] = l.position[k];
        } else {
            for (int k = 0; k < 3; k++)
                toLight[k] = l.position[k] / l.position[3] - eye[k] / eye[3];
            float d = std::sqrt(dot3(toLight, toLight));
            attenuation = 1 / (l.constant + l.linear * d + l.quadratic * d * d);
        }
        normalise3(toLight);
        float diffuse = dot3(normal, toLight);
        for (int k = 0; k < 3; k++)
            lit.ambient[k] += attenuation * (l.ambient[k] * m.ambient[k]);
        if (diffuse > 0) {
            float half[3] = {toLight[0] + toEye[0], toLight[1] + toEye[1], toLight[2] + toEye[2]};
            normalise3(half);
            float facing = dot3(normal, half);
            float specular = facing > 0 ? std::pow(facing, m.shininess) : 0;
            for (int k = 0; k < 3; k++) {
                lit.diffuse[k] += attenuation * (diffuse * l.diffuse[k] * m.diffuse[k]);
                lit.specular[k] += attenuation * (specular * l.specular[k] * m.specular[k]);
            }
        }
    }
    for (int k = 0; k < 3; k++)
        lit.colour[k] = clamp01(lit.emission[k] + lit.ambient[k] + lit.diffuse[k] + lit.specular[k]);
    lit.colour[3] = clamp01(m.diffuse[3]);
    return lit;
}

void createContext(int window, int width, int height)
{
    State& s = states[window];
    s = State();
    s.viewport[2] = width;
    s.viewport[3] = height;
    Light& first = s.model.lights[0];
    first.diffuse[0] = first.diffuse[1] = first.diffuse[2] = 1;
    first.specular[0] = first.specular[1] = first.specular[2] = 1;
}

void destroyContext(int window)
{
    trace::forget(window);
    if (state == &states[window])
        state = nullptr;
    states.erase(window);
}

void makeCurrent(const Place& place)
{
    auto found = states.find(place.window);
    state = found == states.end() ? nullptr : &found->second;
    trace::setWindow(place.window);
    if (state)
        state->place = place;
}

}  // namespace web

// --- GL 1.1 ----------------------------------------------------------------------

void glEnable(GLenum cap)
{
    PLOMAT_TRACE("glEnable", {asEnum(cap)});
    STATE_OR_RETURN
    if (bool* on = capability(s, cap))
        *on = true;
}

void glDisable(GLenum cap)
{
    PLOMAT_TRACE("glDisable", {asEnum(cap)});
    STATE_OR_RETURN
    if (bool* on = capability(s, cap))
        *on = false;
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    PLOMAT_TRACE("glClearColor", {asFloat(red), asFloat(green), asFloat(blue), asFloat(alpha)});
    STATE_OR_RETURN
    const float colour[4] = {red, green, blue, alpha};
    for (int i = 0; i < 4; i++)
        s.clearColour[i] = clamp01(colour[i]);
}

void glClear(GLbitfield mask)
{
    PLOMAT_TRACE("glClear", {asBits(mask)});
    STATE_OR_RETURN
    web::webGl::clear(setting(s, web::webGl::Face::front), mask & GL_COLOR_BUFFER_BIT, mask & GL_DEPTH_BUFFER_BIT,
                      s.clearColour, s.clearDepth);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    PLOMAT_TRACE("glViewport", {asInt(x), asInt(y), asInt(width), asInt(height)});
    STATE_OR_RETURN
    s.viewport[0] = x;
    s.viewport[1] = y;
    // GL refuses a negative size; a window smaller than its margins asks for
    // one, which WebGL would report as an error at every frame.
    s.viewport[2] = std::max(0, width);
    s.viewport[3] = std::max(0, height);
}

void glShadeModel(GLenum mode)
{
    PLOMAT_TRACE("glShadeModel", {asEnum(mode)});
    // Smooth shading only, the demos' choice.
}

void glFlush()
{
    PLOMAT_TRACE("glFlush", {});
    web::webGl::flush();
}

void glFinish()
{
    PLOMAT_TRACE("glFinish", {});
    web::webGl::flush();
}

void glPolygonMode(GLenum face, GLenum mode)
{
    PLOMAT_TRACE("glPolygonMode", {asEnum(face), asEnum(mode)});
    STATE_OR_RETURN
    if (face == GL_FRONT || face == GL_FRONT_AND_BACK)
        s.polygonMode[0] = mode;
    if (face == GL_BACK || face == GL_FRONT_AND_BACK)
        s.polygonMode[1] = mode;
}

void glPushAttrib(GLbitfield mask)
{
    PLOMAT_TRACE("glPushAttrib", {asBits(mask)});
    // GL_CURRENT_BIT: the demos push nothing else.
    STATE_OR_RETURN
    s.attributes.push_back(s.current);
}

void glPopAttrib()
{
    PLOMAT_TRACE("glPopAttrib", {});
    STATE_OR_RETURN
    if (s.attributes.empty())
        return;
    s.current = s.attributes.back();
    s.attributes.pop_back();
}

// --- Matrices

void glMatrixMode(GLenum mode)
{
    PLOMAT_TRACE("glMatrixMode", {asEnum(mode)});
    STATE_OR_RETURN
    if (mode == GL_MODELVIEW || mode == GL_PROJECTION)
        s.matrixMode = mode;
}

void glLoadIdentity()
{
    PLOMAT_TRACE("glLoadIdentity", {});
    STATE_OR_RETURN
    top() = Matrix();
}

void glLoadMatrixf(const GLfloat* m)
{
    PLOMAT_TRACE("glLoadMatrixf", {}, m, 16);
    STATE_OR_RETURN
    for (int i = 0; i < 16; i++)
        top().m[i] = m[i];
}

void glMultMatrixf(const GLfloat* m)
{
    PLOMAT_TRACE("glMultMatrixf", {}, m, 16);
    STATE_OR_RETURN
    Matrix by;
    for (int i = 0; i < 16; i++)
        by.m[i] = m[i];
    multiply(by);
}

void glPushMatrix()
{
    PLOMAT_TRACE("glPushMatrix", {});
    STATE_OR_RETURN
    stack().push_back(top());
}

void glPopMatrix()
{
    PLOMAT_TRACE("glPopMatrix", {});
    STATE_OR_RETURN
    if (stack().size() > 1)
        stack().pop_back();
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    PLOMAT_TRACE("glTranslatef", {asFloat(x), asFloat(y), asFloat(z)});
    STATE_OR_RETURN
    Matrix by;
    by.at(0, 3) = x;
    by.at(1, 3) = y;
    by.at(2, 3) = z;
    multiply(by);
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z)
{
    PLOMAT_TRACE("glTranslated", {asDouble(x), asDouble(y), asDouble(z)});
    glTranslatef(GLfloat(x), GLfloat(y), GLfloat(z));
}

void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    PLOMAT_TRACE("glScalef", {asFloat(x), asFloat(y), asFloat(z)});
    STATE_OR_RETURN
    Matrix by;
    by.at(0, 0) = x;
    by.at(1, 1) = y;
    by.at(2, 2) = z;
    multiply(by);
}

// As Mesa builds it: sine and cosine of the angle in double, then in float.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    PLOMAT_TRACE("glRotatef", {asFloat(angle), asFloat(x), asFloat(y), asFloat(z)});
    STATE_OR_RETURN
    const double radians = angle * M_PI / 180.0;
    const float sine = float(std::sin(radians));
    const float cosine = float(std::cos(radians));
    Matrix by;
    if (x == 0 && y == 0 && z != 0) {
        by.at(0, 0) = by.at(1, 1) = cosine;
        by.at(0, 1) = z < 0 ? sine : -sine;
        by.at(1, 0) = z < 0 ? -sine : sine;
    } else if (x == 0 && z == 0 && y != 0) {
        by.at(0, 0) = by.at(2, 2) = cosine;
        by.at(0, 2) = y < 0 ? -sine : sine;
        by.at(2, 0) = y < 0 ? sine : -sine;
    } else if (y == 0 && z == 0 && x != 0) {
        by.at(1, 1) = by.at(2, 2) = cosine;
        by.at(1, 2) = x < 0 ? sine : -sine;
        by.at(2, 1) = x < 0 ? -sine : sine;
    } else {
        float length = std::sqrt(x * x + y * y + z * z);
        if (length == 0)
            return;
        x /= length, y /= length, z /= length;
        const float one = 1 - cosine;
        by.at(0, 0) = x * x * one + cosine;
        by.at(0, 1) = x * y * one - z * sine;
        by.at(0, 2) = x * z * one + y * sine;
        by.at(1, 0) = y * x * one + z * sine;
        by.at(1, 1) = y * y * one + cosine;
        by.at(1, 2) = y * z * one - x * sine;
        by.at(2, 0) = x * z * one - y * sine;
        by.at(2, 1) = y * z * one + x * sine;
        by.at(2, 2) = z * z * one + cosine;
    }
    multiply(by);
}

void glFrustum(GLdouble leftD, GLdouble rightD, GLdouble bottomD, GLdouble topD, GLdouble nearD,
               GLdouble farD)
{
    PLOMAT_TRACE("glFrustum",
                 {asDouble(leftD), asDouble(rightD), asDouble(bottomD), asDouble(topD),
                  asDouble(nearD), asDouble(farD)});
    STATE_OR_RETURN
    const float left = float(leftD), right = float(rightD), bottom = float(bottomD);
    const float top = float(topD), nearVal = float(nearD), farVal = float(farD);
    Matrix by;
    by.at(0, 0) = (2.0f * nearVal) / (right - left);
    by.at(0, 2) = (right + left) / (right - left);
    by.at(1, 1) = (2.0f * nearVal) / (top - bottom);
    by.at(1, 2) = (top + bottom) / (top - bottom);
    by.at(2, 2) = -(farVal + nearVal) / (farVal - nearVal);
    by.at(2, 3) = -(2.0f * farVal * nearVal) / (farVal - nearVal);
    by.at(3, 2) = -1;
    by.at(3, 3) = 0;
    multiply(by);
}

void glOrtho(GLdouble leftD, GLdouble rightD, GLdouble bottomD, GLdouble topD, GLdouble nearD,
             GLdouble farD)
{
    PLOMAT_TRACE("glOrtho",
                 {asDouble(leftD), asDouble(rightD), asDouble(bottomD), asDouble(topD),
                  asDouble(nearD), asDouble(farD)});
    STATE_OR_RETURN
    const float left = float(leftD), right = float(rightD), bottom = float(bottomD);
    const float top = float(topD), nearVal = float(nearD), farVal = float(farD);
    Matrix by;
    by.at(0, 0) = 2.0f / (right - left);
    by.at(0, 3) = -(right + left) / (right - left);
    by.at(1, 1) = 2.0f / (top - bottom);
    by.at(1, 3) = -(top + bottom) / (top - bottom);
    by.at(2, 2) = -2.0f / (farVal - nearVal);
    by.at(2, 3) = -(farVal + nearVal) / (farVal - nearVal);
    multiply(by);
}

// --- Vertices

void glBegin(GLenum mode)
{
    PLOMAT_TRACE("glBegin", {asEnum(mode)});
    STATE_OR_RETURN
    s.primitive = mode;
    s.inside = true;
    s.corners.clear();
}

void glEnd()
{
    PLOMAT_TRACE("glEnd", {});
    STATE_OR_RETURN
    if (!s.inside)
        return;
    s.inside = false;
    switch (s.primitive) {
    case GL_POINTS:
    case GL_LINES:
    case GL_LINE_STRIP:
    case GL_LINE_LOOP: {
        // Points and lines take the front material; strips and loops are
        // drawn as their segments, so that they join the draws around them.
        const web::webGl::Setting how = setting(s, web::webGl::Face::front);
        Drawn drawn;
        layOut(s, how, drawn);
        const int n = int(s.corners.size());
        if (s.primitive == GL_POINTS) {
            for (int i = 0; i < n; i++)
                drawn.indices.push_back(GLushort(i));
        } else if (s.primitive == GL_LINES) {
            for (int i = 0; i + 1 < n; i += 2)
                drawn.indices.insert(drawn.indices.end(), {GLushort(i), GLushort(i + 1)});
        } else {
            for (int i = 0; i + 1 < n; i++)
                drawn.indices.insert(drawn.indices.end(), {GLushort(i), GLushort(i + 1)});
            if (s.primitive == GL_LINE_LOOP && n > 2)
                drawn.indices.insert(drawn.indices.end(), {GLushort(n - 1), GLushort(0)});
        }
        web::webGl::draw(how, s.primitive == GL_POINTS ? GL_POINTS : GL_LINES, drawn.vertices,
                         drawn.colours, drawn.indices);
        break;
    }
    default:
        drawPolygons(s);
    }
    s.corners.clear();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    PLOMAT_TRACE("glVertex3f", {asFloat(x), asFloat(y), asFloat(z)});
    STATE_OR_RETURN
    if (!s.inside)
        return;
    Corner corner;
    corner.object[0] = x;
    corner.object[1] = y;
    corner.object[2] = z;
    for (int k = 0; k < 3; k++)
        corner.normal[k] = s.current.normal[k];
    for (int k = 0; k < 4; k++)
        corner.colour[k] = clamp01(s.current.colour[k]);
    corner.texture[0] = s.current.texture[0];
    corner.texture[1] = s.current.texture[1];
    s.corners.push_back(corner);
    if (PLOMAT_TRACED)
        traceVertex(s, corner);
}

void glVertex2f(GLfloat x, GLfloat y)
{
    PLOMAT_TRACE("glVertex2f", {asFloat(x), asFloat(y)});
    glVertex3f(x, y, 0);
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    PLOMAT_TRACE("glNormal3f", {asFloat(x), asFloat(y), asFloat(z)});
    STATE_OR_RETURN
    s.current.normal[0] = x;
    s.current.normal[1] = y;
    s.current.normal[2] = z;
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
    PLOMAT_TRACE("glColor3f", {asFloat(red), asFloat(green), asFloat(blue)});
    STATE_OR_RETURN
    s.current.colour[0] = red;
    s.current.colour[1] = green;
    s.current.colour[2] = blue;
    s.current.colour[3] = 1;
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    PLOMAT_TRACE("glColor4f", {asFloat(red), asFloat(green), asFloat(blue), asFloat(alpha)});
    glColor3f(red, green, blue);
    if (state)
        state->current.colour[3] = alpha;
}

void glTexCoord2f(GLfloat s0, GLfloat t0)
{
    PLOMAT_TRACE("glTexCoord2f", {asFloat(s0), asFloat(t0)});
    STATE_OR_RETURN
    s.current.texture[0] = s0;
    s.current.texture[1] = t0;
}

// glRectf as GL defines it: a polygon wound counter-clockwise.
void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2)
{
    PLOMAT_TRACE("glRectf", {asFloat(x1), asFloat(y1), asFloat(x2), asFloat(y2)});
    glBegin(GL_POLYGON);
    glVertex2f(x1, y1);
    glVertex2f(x2, y1);
    glVertex2f(x2, y2);
    glVertex2f(x1, y2);
    glEnd();
}

// --- Lighting

// A position goes through the modelview matrix of the moment it is given.
void glLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    PLOMAT_TRACE("glLightfv", {asEnum(light), asEnum(pname)}, params,
                 pname == GL_POSITION || pname == GL_AMBIENT || pname == GL_DIFFUSE ||
                         pname == GL_SPECULAR
                     ? 4
                     : 1);
    STATE_OR_RETURN
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + lightCount)
        return;
    Light& l = s.model.lights[light - GL_LIGHT0];
    GLfloat* to = lightParameter(l, pname);
    if (!to)
        return;
    if (pname == GL_POSITION)
        transform(s.modelview.back(), params, to);
    else if (pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR)
        copy4(to, params);
    else
        *to = params[0];
}

void glLightf(GLenum light, GLenum pname, GLfloat param)
{
    PLOMAT_TRACE("glLightf", {asEnum(light), asEnum(pname), asFloat(param)});
    if (pname == GL_CONSTANT_ATTENUATION || pname == GL_LINEAR_ATTENUATION ||
        pname == GL_QUADRATIC_ATTENUATION)
        glLightfv(light, pname, &param);
}

void glLightModelfv(GLenum pname, const GLfloat* params)
{
    PLOMAT_TRACE("glLightModelfv", {asEnum(pname)}, params,
                 pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1);
    STATE_OR_RETURN
    switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT:
        copy4(s.model.ambient, params);
        break;
    case GL_LIGHT_MODEL_LOCAL_VIEWER:
        s.model.localViewer = params[0] != 0;
        break;
    case GL_LIGHT_MODEL_TWO_SIDE:
        s.model.twoSide = params[0] != 0;
        break;
    }
}

void glLightModeli(GLenum pname, GLint param)
{
    PLOMAT_TRACE("glLightModeli", {asEnum(pname), asInt(param)});
    const GLfloat value = GLfloat(param);
    if (pname != GL_LIGHT_MODEL_AMBIENT)
        glLightModelfv(pname, &value);
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params)
{
    PLOMAT_TRACE("glMaterialfv", {asEnum(face), asEnum(pname)}, params,
                 pname == GL_SHININESS ? 1 : 4);
    STATE_OR_RETURN
    for (int f = 0; f < faces; f++) {
        if ((f == 0 && face == GL_BACK) || (f == 1 && face == GL_FRONT))
            continue;
        Material& m = s.material[f];
        switch (pname) {
        case GL_AMBIENT:
            copy4(m.ambient, params);
            break;
        case GL_DIFFUSE:
            copy4(m.diffuse, params);
            break;
        case GL_AMBIENT_AND_DIFFUSE:
            copy4(m.ambient, params);
            copy4(m.diffuse, params);
            break;
        case GL_SPECULAR:
            copy4(m.specular, params);
            break;
        case GL_EMISSION:
            copy4(m.emission, params);
            break;
        case GL_SHININESS:
            m.shininess = params[0];
            break;
        }
    }
}

void glMaterialf(GLenum face, GLenum pname, GLfloat param)
{
    PLOMAT_TRACE("glMaterialf", {asEnum(face), asEnum(pname), asFloat(param)});
    glMaterialfv(face, pname, &param);
}

// --- Textures

void glGenTextures(GLsizei n, GLuint* textures)
{
    PLOMAT_TRACE("glGenTextures", {asInt(n)});
    web::webGl::generateTextures(n, textures);
}

void glBindTexture(GLenum target, GLuint texture)
{
    PLOMAT_TRACE("glBindTexture", {asEnum(target), asInt(int(texture))});
    STATE_OR_RETURN
    s.boundTexture = texture;
    web::webGl::bindTexture(texture);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    PLOMAT_TRACE("glTexParameteri", {asEnum(target), asEnum(pname), asEnum(unsigned(param))});
    STATE_OR_RETURN
    web::webGl::textureParameter(s.boundTexture, pname, param);
}

void glPixelStorei(GLenum pname, GLint param)
{
    PLOMAT_TRACE("glPixelStorei", {asEnum(pname), asInt(param)});
    if (pname == GL_UNPACK_ALIGNMENT)
        web::webGl::unpackAlignment(param);
}

// GL 1.1's internal formats 3 and 4 are WebGL's GL_RGB and GL_RGBA; WebGL
// takes the picture's own format only.
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    PLOMAT_TRACE("glTexImage2D",
                 {asEnum(target), asInt(level), asInt(internalFormat), asInt(width), asInt(height),
                  asInt(border), asEnum(format), asEnum(type), asPixels()});
    STATE_OR_RETURN
    web::webGl::textureImage(s.boundTexture, level, format, width, height, type, pixels);
}

void glTexEnvf(GLenum target, GLenum pname, GLfloat param)
{
    PLOMAT_TRACE("glTexEnvf",
                 {asEnum(target), asEnum(pname),
                  pname == GL_TEXTURE_ENV_MODE ? asEnum(unsigned(param)) : asFloat(param)});
    STATE_OR_RETURN
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE)
        return;
    // Drawn as any other mode would be the wrong picture without a word.
    if (param != GL_MODULATE && param != GL_DECAL) {
        fprintf(stderr, "GL: glTexEnv mode 0x%x is not drawn here: only GL_MODULATE and GL_DECAL\n",
                unsigned(param));
        abort();
    }
    s.textureMode = GLenum(param);
}

void glTexEnvi(GLenum target, GLenum pname, GLint param)
{
    PLOMAT_TRACE("glTexEnvi",
                 {asEnum(target), asEnum(pname),
                  pname == GL_TEXTURE_ENV_MODE ? asEnum(unsigned(param)) : asInt(param)});
    glTexEnvf(target, pname, GLfloat(param));
}

// --- GLU

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)
{
    PLOMAT_TRACE("gluOrtho2D", {asDouble(left), asDouble(right), asDouble(bottom), asDouble(top)});
    glOrtho(left, right, bottom, top, -1, 1);
}

// As SGI's GLU computes it, in float.
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    PLOMAT_TRACE("gluLookAt",
                 {asDouble(eyeX), asDouble(eyeY), asDouble(eyeZ), asDouble(centerX),
                  asDouble(centerY), asDouble(centerZ), asDouble(upX), asDouble(upY),
                  asDouble(upZ)});
    float forward[3] = {float(centerX - eyeX), float(centerY - eyeY), float(centerZ - eyeZ)};
    float up[3] = {float(upX), float(upY), float(upZ)};
    float side[3];
    normalise3(forward);
    side[0] = forward[1] * up[2] - forward[2] * up[1];
    side[1] = forward[2] * up[0] - forward[0] * up[2];
    side[2] = forward[0] * up[1] - forward[1] * up[0];
    normalise3(side);
    up[0] = side[1] * forward[2] - side[2] * forward[1];
    up[1] = side[2] * forward[0] - side[0] * forward[2];
    up[2] = side[0] * forward[1] - side[1] * forward[0];
    Matrix m;
    for (int i = 0; i < 3; i++) {
        m.at(0, i) = side[i];
        m.at(1, i) = up[i];
        m.at(2, i) = -forward[i];
    }
    glMultMatrixf(m.m);
    glTranslated(-eyeX, -eyeY, -eyeZ);
}
