// The GL and GLU half of the double: every call is recorded with its
// arguments and the current window, and kept in a small model of that
// window's GL state; what is drawn is kept as primitives.
//
// It defines exactly the GL and GLU functions of the programs' subset
// (tests/glSubset.txt): a check holds it to that list.
#include "double.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <map>

namespace {

// The stacks of a context, kept beside its state: a primitive's copy of the
// state needs none of them.
struct Attributes {
    // Selects what glPopAttrib brings back. The copy beside it holds the whole state whatever the
    // mask says, so the choice is made on the pop, not on the push.
    GLbitfield mask;
    fake::GlState saved;
};
// One per window, made by the first push there. Each vector has its top at the back, and the
// matrix in force is not on it: that one stays in the window's GlState.
struct Stacks {
    std::vector<fake::Matrix> projection, modelView;
    std::vector<Attributes> attributes;
};

// The array glDrawArrays reads from.
struct Arrays {
    // Zero is none of the formats glDrawArrays accepts, so a draw in a window without a
    // glInterleavedArrays call adds no primitive.
    GLenum format = 0;
    // In bytes, as passed to GL. Zero means that the elements follow one another without gaps.
    GLsizei stride = 0;
    // Points into the caller's memory. The floats are read during glDrawArrays, so they must still
    // exist then, and changes made to them in between are seen.
    const GLfloat* data = nullptr;
};

const double pi = 3.14159265358979323846;
const double degreesPerHalfTurn = 180;

}  // namespace

// Starts at 1 because 0 is GL's name for the default texture and is never handed out by
// glGenTextures.
static GLuint nextTextureName = 1;
// One table for all windows, unlike the stacks and arrays below, so a texture made in one window
// can be bound in another.
static std::map<GLuint, fake::Texture> textures;
static std::map<int, Stacks> stacks;  // by window
static std::map<int, Arrays> arrays;  // by window
// Primitives of all windows in the order they were started. Each carries its window's id, which
// tells them apart.
static std::vector<fake::Primitive> drawn;
static const std::size_t none = std::size_t(-1);
// An index and not a pointer, because a push_back on drawn may move the primitives to new memory.
static std::size_t open = none;  // the primitive between glBegin and glEnd

// Clears what the GL half keeps outside the windows. The GlState of a window lives in the Window
// itself and goes when fake::reset clears the windows, so this is one half of a full reset.
void fake::detail::resetGl()
{
    nextTextureName = 1;
    textures.clear();
    stacks.clear();
    arrays.clear();
    drawn.clear();
    open = none;
}

// Forgets the drawing but keeps textures, stacks and arrays. The index has to go with the list, or
// the next glVertex would write past its end. Vertices of an interrupted glBegin are then logged
// but not kept.
void fake::detail::clearPrimitives()
{
    drawn.clear();
    open = none;
}

// Refers to the live list: later drawing adds to it and may move its elements, so a reference to a
// single primitive does not outlast the next draw.
const std::vector<fake::Primitive>& fake::primitives()
{
    return drawn;
}

// Null for a name that was generated but not yet bound, since glGenTextures makes no entry. The
// pointer stays good while other textures are added, as map entries do not move, and ends with
// resetGl.
const fake::Texture* fake::texture(GLuint name)
{
    auto found = textures.find(name);
    return found == textures.end() ? nullptr : &found->second;
}

// ------------------------------------------------------------------ algebra

fake::Matrix fake::identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Matrices are stored column by column, as in GL: the element at (row, column) is m[column * 4 +
// row], so a translation sits in elements 12 to 14. Moving (1, 2, 3, 1) by 10 along x gives m[0] *
// 1 + m[12] * 1 = 11 in the first row.
fake::Vec4 fake::transform(const Matrix& m, const Vec4& v)
{
    Vec4 result = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            result[row] += m[k * 4 + row] * v[k];
    return result;
}

// The result applies b to a vector first and a second. Swapping the arguments would reverse the
// order of the transformations.
fake::Matrix fake::product(const Matrix& a, const Matrix& b)
{
    Matrix result = {};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                result[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return result;
}

// Light 0 alone starts with white diffuse and specular in GL. The other seven keep the defaults of
// their type.
fake::GlState::GlState()
{
    lights[0].diffuse = {1, 1, 1, 1};
    lights[0].specular = {1, 1, 1, 1};
}

// Divides by the clip w, then maps -1..1 onto the viewport the primitive was drawn with, not the
// one in force now. With viewport {0, 0, 300, 300} the clip point (1, 0, 0, 2) gives x = (0.5 + 1)
// * 300 / 2 = 225, y = 150 and depth 0.5. The clip w must not be zero.
fake::Vec3 fake::windowCoordinates(const Primitive& primitive, const Vertex& vertex)
{
    const std::array<int, 4>& v = primitive.state.viewport;
    const Vec4& c = vertex.clip;
    return {v[0] + (c[0] / c[3] + 1) * v[2] / 2, v[1] + (c[1] / c[3] + 1) * v[3] / 2,
            (c[2] / c[3] + 1) / 2};
}

// The normal's matrix: the inverse transpose of the upper left 3 x 3.
static fake::Vec3 transformNormal(const fake::Matrix& m, const fake::Vec3& n)
{
    auto at = [&m](int row, int column) { return m[column * 4 + row]; };
    double cofactor[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Taking the other two rows and columns in cyclic order builds the cofactor's sign in,
            // so no factor of -1 is needed. For r = 0, c = 1 it gives m12 * m20 - m10 * m22, which
            // is already the negated minor.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cofactor[r][c] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    // Expansion along the first row, which reuses the cofactors just computed.
    double determinant = 0;
    for (int c = 0; c < 3; ++c)
        determinant += at(0, c) * cofactor[0][c];
    fake::Vec3 result = {0, 0, 0};
    // A singular matrix has no inverse. The zero normal stands for that case and avoids the
    // division by zero below.
    if (determinant == 0)
        return result;
    // The inverse is the cofactors' transpose over the determinant; its
    // transpose is the cofactors themselves.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result[r] += cofactor[r][c] / determinant * n[c];
    // The length is left as it comes out, without normalising. Under a uniform scale by 2 the
    // normal (0, 0, 1) becomes (0, 0, 0.5): its cofactor is 4 and the determinant 8.
    return result;
}

// ------------------------------------------------------------------ helpers

// Records a call with its numeric arguments widened to double.
template <typename... Args>
static fake::Call& record(const char* name, Args... args)
{
    // The extra element keeps the array from having length zero for calls without arguments, such
    // as glFlush. It is not part of the count passed on.
    const double values[sizeof...(Args) + 1] = {static_cast<double>(args)...};
    return fake::detail::record(name, values, sizeof...(Args));
}

// Records a call whose last argument points at count values (at most 4),
// expanded after the leading arguments.
template <typename T, typename... Args>
static void recordArray(const char* name, const T* params, int count, Args... args)
{
    // Four is the most that a light, material or light model parameter takes. The array is sized
    // for it at compile time, whatever count turns out to be.
    const int maxValues = 4;
    double values[sizeof...(Args) + maxValues] = {static_cast<double>(args)...};
    for (int i = 0; i < count && i < maxValues; ++i)
        values[sizeof...(Args) + i] = params[i];
    fake::detail::record(name, values, sizeof...(Args) + count);
}

// The current window's state; null when no window is current.
static fake::GlState* state()
{
    // Looked up afresh for each call, so the GL functions follow a change of window at once. The
    // pointer leads into the Window, so writing through it changes the window's own state.
    fake::Window* w = fake::detail::current();
    return w ? &w->gl : nullptr;
}

// Any mode other than GL_PROJECTION selects the model-view matrix. glPushMatrix and glPopMatrix
// choose their stack by the same test, and the two choices must stay in step.
static fake::Matrix& currentMatrix(fake::GlState& gl)
{
    return gl.matrixMode == GL_PROJECTION ? gl.projection : gl.modelView;
}

// Multiplies the current matrix by m on the right, as GL does.
static void multiply(const fake::Matrix& m)
{
    // The newest transformation therefore reaches a vertex first: after glTranslatef and then
    // glRotatef, an object is rotated about its own origin and then moved.
    if (fake::GlState* gl = state())
        currentMatrix(*gl) = fake::product(currentMatrix(*gl), m);
}

// Reads four floats without a check, so it may only be used for parameters for which GL asks the
// caller for four.
static fake::Vec4 vec4(const GLfloat* p)
{
    return {p[0], p[1], p[2], p[3]};
}

// How many values GL reads from a light parameter array.
static int lightValues(GLenum pname)
{
    // The count bounds how far the caller's array is read for the log, and glLightf uses it to
    // tell scalar parameters from the rest. A count that is too large would read beyond the array.
    switch (pname) {
    case GL_SPOT_EXPONENT:
    case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
        return 1;
    case GL_SPOT_DIRECTION:
        return 3;
    default:
        return 4;
    }
}

static void setLight(GLenum light, GLenum pname, const GLfloat* p)
{
    fake::GlState* gl = state();
    // Eight lights are modelled, so the index below runs from 0 to 7. Any other light is logged by
    // the caller but changes no state.
    if (!gl || light < GL_LIGHT0 || light >= GL_LIGHT0 + 8)
        return;
    fake::Light& l = gl->lights[light - GL_LIGHT0];
    switch (pname) {
    case GL_AMBIENT:
        l.ambient = vec4(p);
        break;
    case GL_DIFFUSE:
        l.diffuse = vec4(p);
        break;
    case GL_SPECULAR:
        l.specular = vec4(p);
        break;
    case GL_POSITION:
        // Stored in eye coordinates, using the model-view matrix at the time of the call as GL
        // does. Later matrix changes do not move the light; the program has to set the position
        // again.
        l.position = fake::transform(gl->modelView, vec4(p));
        break;
    case GL_SPOT_DIRECTION: {
        // A w of 0 keeps the matrix's translation out: a direction turns with the view but does
        // not shift.
        const fake::Vec4 d = fake::transform(gl->modelView, {p[0], p[1], p[2], 0});
        l.spotDirection = {d[0], d[1], d[2]};
        break;
    }
    case GL_SPOT_EXPONENT:
        l.spotExponent = p[0];
        break;
    case GL_SPOT_CUTOFF:
        l.spotCutoff = p[0];
        break;
    case GL_CONSTANT_ATTENUATION:
        l.constantAttenuation = p[0];
        break;
    case GL_LINEAR_ATTENUATION:
        l.linearAttenuation = p[0];
        break;
    case GL_QUADRATIC_ATTENUATION:
        l.quadraticAttenuation = p[0];
        break;
    default:
        break;
    }
}

static void setMaterial(fake::Material& m, GLenum pname, const GLfloat* p)
{
    switch (pname) {
    case GL_AMBIENT:
        m.ambient = vec4(p);
        break;
    case GL_DIFFUSE:
        m.diffuse = vec4(p);
        break;
    case GL_AMBIENT_AND_DIFFUSE:
        m.ambient = m.diffuse = vec4(p);
        break;
    case GL_SPECULAR:
        m.specular = vec4(p);
        break;
    case GL_EMISSION:
        m.emission = vec4(p);
        break;
    case GL_SHININESS:
        m.shininess = p[0];
        break;
    default:
        break;
    }
}

// Starts a primitive in the current window with the state in force.
static fake::Primitive& startPrimitive(const char* by, GLenum mode)
{
    // Needs a current window, as the state is dereferenced without a test; the callers check
    // first. State and texture are copied, so later GL calls leave a recorded primitive unchanged.
    // The returned reference holds only until the next primitive is added to drawn.
    fake::Primitive primitive;
    primitive.by = by;
    primitive.mode = mode;
    primitive.window = fake::currentWindow();
    primitive.state = *state();
    // Without an entry for the bound name the primitive keeps its default texture. The copy
    // includes the pixel pointer but not the pixels behind it.
    if (const fake::Texture* bound = fake::texture(primitive.state.boundTexture))
        primitive.texture = *bound;
    drawn.push_back(primitive);
    return drawn.back();
}

// A vertex at (x, y, z) with the current normal, colour and texture
// coordinates, through the current matrices.
static fake::Vertex makeVertex(const fake::GlState& gl, double x, double y, double z)
{
    // The matrices are applied here, for each vertex, so the positions are final once stored. The
    // division by w is left to windowCoordinates, which keeps the clip coordinates available to a
    // test.
    fake::Vertex v;
    v.object = {x, y, z, 1};
    v.eye = fake::transform(gl.modelView, v.object);
    v.clip = fake::transform(gl.projection, v.eye);
    v.normal = gl.normal;
    v.eyeNormal = transformNormal(gl.modelView, gl.normal);
    v.texCoord = gl.texCoord;
    v.color = gl.color;
    return v;
}

static void vertex(double x, double y, double z)
{
    // A vertex outside glBegin and glEnd is dropped, though glVertex has already logged it.
    const fake::GlState* gl = state();
    if (gl && open != none)
        drawn[open].vertices.push_back(makeVertex(*gl, x, y, z));
}

void fake::detail::drawSphere(double radius, int slices, int stacks)
{
    const GlState* gl = state();
    if (!gl)
        return;
    Primitive& sphere = startPrimitive("glutWireSphere", GL_LINES);
    // The mesh is not generated. A single vertex at the object's origin marks the centre, and the
    // radius, slices and stacks describe the rest.
    sphere.vertices.push_back(makeVertex(*gl, 0, 0, 0));
    sphere.radius = radius;
    sphere.slices = slices;
    sphere.stacks = stacks;
    // Closes a primitive that was still open, so the vertices after the sphere belong to none
    // until the next glBegin.
    open = none;
}

// Restores the groups of mask from saved.
static void restoreAttributes(fake::GlState& gl, GLbitfield mask, const fake::GlState& saved)
{
    // GL counts these switches in the lighting group as well as in the enable group, so
    // GL_LIGHTING_BIT alone has to bring them back.
    const GLenum lightingCaps[] = {GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3,
                                   GL_LIGHT4,   GL_LIGHT5, GL_LIGHT6, GL_LIGHT7, GL_COLOR_MATERIAL};
    // Has to erase as well as insert: a capability enabled after the push must be off again after
    // the pop.
    auto restoreCap = [&](GLenum cap) {
        if (saved.on(cap))
            gl.enabled.insert(cap);
        else
            gl.enabled.erase(cap);
    };
    if (mask & GL_CURRENT_BIT) {
        gl.color = saved.color;
        gl.normal = saved.normal;
        gl.texCoord = saved.texCoord;
    }
    if (mask & GL_ENABLE_BIT)
        gl.enabled = saved.enabled;
    if (mask & GL_LIGHTING_BIT) {
        // Positions and spot directions come back as the eye coordinates that were saved. They are
        // not put through the model-view matrix a second time.
        for (int i = 0; i < 8; ++i)
            gl.lights[i] = saved.lights[i];
        gl.front = saved.front;
        gl.back = saved.back;
        gl.lightModelAmbient = saved.lightModelAmbient;
        gl.localViewer = saved.localViewer;
        gl.twoSide = saved.twoSide;
        gl.shadeModel = saved.shadeModel;
        for (GLenum cap : lightingCaps)
            restoreCap(cap);
    }
    if (mask & GL_POLYGON_BIT) {
        gl.polygonModeFront = saved.polygonModeFront;
        gl.polygonModeBack = saved.polygonModeBack;
    }
    if (mask & GL_VIEWPORT_BIT)
        gl.viewport = saved.viewport;
    if (mask & GL_COLOR_BUFFER_BIT)
        gl.clearColor = saved.clearColor;
    if (mask & GL_TEXTURE_BIT) {
        gl.textureEnvMode = saved.textureEnvMode;
        gl.boundTexture = saved.boundTexture;
        restoreCap(GL_TEXTURE_2D);
    }
}

// ------------------------------------------------------------------------ GL

extern "C" {

void glClear(GLbitfield mask)
{
    // There are no pixels to clear. Primitives drawn before the call stay in the list until
    // clearPrimitives or a reset.
    record(__func__, mask);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    record(__func__, red, green, blue, alpha);
    if (fake::GlState* gl = state())
        gl->clearColor = {red, green, blue, alpha};
}

void glEnable(GLenum cap)
{
    // The record comes before the window is looked up, here as in the other GL functions, so a
    // call without a current window still shows in the log.
    record(__func__, cap);
    if (fake::GlState* gl = state())
        gl->enabled.insert(cap);
}

void glDisable(GLenum cap)
{
    record(__func__, cap);
    if (fake::GlState* gl = state())
        gl->enabled.erase(cap);
}

void glShadeModel(GLenum mode)
{
    record(__func__, mode);
    if (fake::GlState* gl = state())
        gl->shadeModel = mode;
}

void glLightf(GLenum light, GLenum pname, GLfloat param)
{
    record(__func__, light, pname, param);
    // Only parameters of one value may go on: setLight would read three or four floats for the
    // others, and param is a single one.
    if (lightValues(pname) == 1)
        setLight(light, pname, &param);
}

void glLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    recordArray(__func__, params, lightValues(pname), light, pname);
    setLight(light, pname, params);
}

void glLightModeli(GLenum pname, GLint param)
{
    record(__func__, pname, param);
    fake::GlState* gl = state();
    if (!gl)
        return;
    if (pname == GL_LIGHT_MODEL_LOCAL_VIEWER)
        gl->localViewer = param != 0;
    else if (pname == GL_LIGHT_MODEL_TWO_SIDE)
        gl->twoSide = param != 0;
}

void glLightModelfv(GLenum pname, const GLfloat* params)
{
    // Only the ambient colour has four values. The other parameters are read as one float, for the
    // log and for the state alike.
    const bool ambient = pname == GL_LIGHT_MODEL_AMBIENT;
    recordArray(__func__, params, ambient ? 4 : 1, pname);
    fake::GlState* gl = state();
    if (!gl)
        return;
    if (ambient)
        gl->lightModelAmbient = vec4(params);
    else if (pname == GL_LIGHT_MODEL_LOCAL_VIEWER)
        gl->localViewer = params[0] != 0;
    else if (pname == GL_LIGHT_MODEL_TWO_SIDE)
        gl->twoSide = params[0] != 0;
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params)
{
    recordArray(__func__, params, pname == GL_SHININESS ? 1 : 4, face, pname);
    fake::GlState* gl = state();
    if (!gl)
        return;
    // Two separate tests, not an else, because GL_FRONT_AND_BACK has to set both materials.
    if (face == GL_FRONT || face == GL_FRONT_AND_BACK)
        setMaterial(gl->front, pname, params);
    if (face == GL_BACK || face == GL_FRONT_AND_BACK)
        setMaterial(gl->back, pname, params);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    record(__func__, x, y, width, height);
    // A program must call this from its reshape callback to follow a new size: fake::reshape
    // updates the window's width and height but not its viewport.
    if (fake::GlState* gl = state())
        gl->viewport = {x, y, width, height};
}

void glMatrixMode(GLenum mode)
{
    record(__func__, mode);
    if (fake::GlState* gl = state())
        gl->matrixMode = mode;
}

void glLoadIdentity(void)
{
    record(__func__);
    if (fake::GlState* gl = state())
        currentMatrix(*gl) = fake::identity();
}

void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
               GLdouble farVal)
{
    record(__func__, left, right, bottom, top, nearVal, farVal);
    const double w = right - left, h = top - bottom, d = farVal - nearVal;
    // Written column by column. The -1 makes the clip w equal to minus the eye z, which gives the
    // perspective. With near 1 and far 3 the depth terms are -2 and -3: a point at z = -1 gets -1
    // / 1 = -1, one at z = -3 gets 3 / 3 = 1. Opposite planes must differ, as w, h and d are
    // divisors.
    multiply({2 * nearVal / w, 0, 0, 0, 0, 2 * nearVal / h, 0, 0, (right + left) / w,
              (top + bottom) / h, -(farVal + nearVal) / d, -1, 0, 0, -2 * farVal * nearVal / d,
              0});
}

static fake::Matrix ortho(double left, double right, double bottom, double top, double nearVal,
                          double farVal)
{
    // Scales on the diagonal, offsets in the last column, and w stays 1. With left 0 and right
    // 300, x = 0 gives -1 and x = 300 gives 2 - 1 = 1. Opposite planes must differ here too.
    const double w = right - left, h = top - bottom, d = farVal - nearVal;
    return {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -2 / d, 0, -(right + left) / w,
            -(top + bottom) / h, -(farVal + nearVal) / d, 1};
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
             GLdouble farVal)
{
    record(__func__, left, right, bottom, top, nearVal, farVal);
    multiply(ortho(left, right, bottom, top, nearVal, farVal));
}

void glPushMatrix(void)
{
    record(__func__);
    if (fake::GlState* gl = state()) {
        // Pushing copies the matrix and leaves the current one as it is, so what follows builds on
        // it until the matching glPopMatrix.
        Stacks& s = stacks[fake::currentWindow()];
        (gl->matrixMode == GL_PROJECTION ? s.projection : s.modelView).push_back(currentMatrix(*gl));
    }
}

void glPopMatrix(void)
{
    record(__func__);
    if (fake::GlState* gl = state()) {
        Stacks& s = stacks[fake::currentWindow()];
        std::vector<fake::Matrix>& stack =
            gl->matrixMode == GL_PROJECTION ? s.projection : s.modelView;
        // A pop from an empty stack leaves the current matrix unchanged.
        if (!stack.empty()) {
            currentMatrix(*gl) = stack.back();
            stack.pop_back();
        }
    }
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    record(__func__, angle, x, y, z);
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // An axis of length zero gives no direction to turn about, so the call is logged and the
    // matrix left alone. It also guards the divisions below.
    if (length == 0)
        return;
    const double a = angle * pi / degreesPerHalfTurn;
    const double c = std::cos(a), s = std::sin(a), u = x / length, v = y / length,
                 w = z / length;
    // The rotation about the unit axis (u, v, w), column by column. For 90 degrees about z, c is 0
    // and s is 1, so the first column is (0, 1, 0, 0): the x axis turns onto the y axis.
    multiply({u * u * (1 - c) + c, v * u * (1 - c) + w * s, u * w * (1 - c) - v * s, 0,
              u * v * (1 - c) - w * s, v * v * (1 - c) + c, v * w * (1 - c) + u * s, 0,
              u * w * (1 - c) + v * s, v * w * (1 - c) - u * s, w * w * (1 - c) + c, 0, 0, 0, 0,
              1});
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    record(__func__, x, y, z);
    multiply({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

void glBegin(GLenum mode)
{
    record(__func__, mode);
    if (state()) {
        startPrimitive(__func__, mode);
        // Taken after the push_back in startPrimitive, so it names the new primitive, to which the
        // glVertex calls now add.
        open = drawn.size() - 1;
    }
}

void glEnd(void)
{
    record(__func__);
    // The primitive is already in the list and stays there. Without an open one this changes
    // nothing.
    open = none;
}

void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz)
{
    record(__func__, nx, ny, nz);
    // Stays in force for the vertices that follow, across glBegin and glEnd, and is kept at the
    // length given.
    if (fake::GlState* gl = state())
        gl->normal = {nx, ny, nz};
}

void glVertex2f(GLfloat x, GLfloat y)
{
    record(__func__, x, y);
    vertex(x, y, 0);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    record(__func__, x, y, z);
    vertex(x, y, z);
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
    record(__func__, red, green, blue);
    if (fake::GlState* gl = state())
        gl->color = {red, green, blue, 1};
}

void glTexCoord2f(GLfloat s, GLfloat t)
{
    record(__func__, s, t);
    if (fake::GlState* gl = state())
        gl->texCoord = {s, t, 0, 1};
}

void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2)
{
    record(__func__, x1, y1, x2, y2);
    const fake::GlState* gl = state();
    if (!gl)
        return;
    // Complete when the function returns: open is not set to it, so later vertices cannot be
    // added. The state is pointed to and not copied, which works because adding to drawn does not
    // touch the windows.
    fake::Primitive& rect = startPrimitive(__func__, GL_POLYGON);
    // Goes round the rectangle from (x1, y1), counterclockwise if x1 < x2 and y1 < y2. Swapping
    // one pair of coordinates reverses the winding and so the face that is seen.
    const double corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (const auto& corner : corners)
        rect.vertices.push_back(makeVertex(*gl, corner[0], corner[1], 0));
}

void glFlush(void)
{
    record(__func__);
}

void glPolygonMode(GLenum face, GLenum mode)
{
    record(__func__, face, mode);
    fake::GlState* gl = state();
    if (!gl)
        return;
    if (face == GL_FRONT || face == GL_FRONT_AND_BACK)
        gl->polygonModeFront = mode;
    if (face == GL_BACK || face == GL_FRONT_AND_BACK)
        gl->polygonModeBack = mode;
}

void glPushAttrib(GLbitfield mask)
{
    record(__func__, mask);
    if (fake::GlState* gl = state())
        stacks[fake::currentWindow()].attributes.push_back({mask, *gl});
}

void glPopAttrib(void)
{
    record(__func__);
    fake::GlState* gl = state();
    if (!gl)
        return;
    std::vector<Attributes>& saved = stacks[fake::currentWindow()].attributes;
    if (saved.empty())
        return;
    // Restores before the pop, because the saved state is passed by reference and lives in the
    // element that pop_back destroys.
    restoreAttributes(*gl, saved.back().mask, saved.back().saved);
    saved.pop_back();
}

void glTexEnvi(GLenum target, GLenum pname, GLint param)
{
    record(__func__, target, pname, param);
    fake::GlState* gl = state();
    if (gl && target == GL_TEXTURE_ENV && pname == GL_TEXTURE_ENV_MODE)
        gl->textureEnvMode = param;
}

void glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    record(__func__, target, pname, param);
    const fake::GlState* gl = state();
    if (!gl || target != GL_TEXTURE_2D)
        return;
    // Creates the entry if need be, also for name 0, the default texture. Primitives already drawn
    // hold their own copy and keep the old parameters.
    fake::Texture& t = textures[gl->boundTexture];
    switch (pname) {
    case GL_TEXTURE_WRAP_S:
        t.wrapS = param;
        break;
    case GL_TEXTURE_WRAP_T:
        t.wrapT = param;
        break;
    case GL_TEXTURE_MIN_FILTER:
        t.minFilter = param;
        break;
    case GL_TEXTURE_MAG_FILTER:
        t.magFilter = param;
        break;
    default:
        break;
    }
}

// Names are handed out from one counter for all windows, 1 first.
void glGenTextures(GLsizei n, GLuint* names)
{
    record(__func__, n);
    // Hands out names only; the texture objects appear when they are bound. No window is needed,
    // and with n at zero or below the array is not touched.
    for (GLsizei i = 0; i < n; ++i)
        names[i] = nextTextureName++;
}

void glBindTexture(GLenum target, GLuint texture)
{
    record(__func__, target, texture);
    fake::GlState* gl = state();
    if (!gl || target != GL_TEXTURE_2D)
        return;
    gl->boundTexture = texture;
    textures[texture];  // bound once, the object exists
}

void glPixelStorei(GLenum pname, GLint param)
{
    record(__func__, pname, param);
    fake::GlState* gl = state();
    if (!gl)
        return;
    if (pname == GL_PACK_ALIGNMENT)
        gl->packAlignment = param;
    else if (pname == GL_UNPACK_ALIGNMENT)
        gl->unpackAlignment = param;
}

// Keeps level 0 only: the programs make no mipmaps.
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    record(__func__, target, level, internalFormat, width, height, border, format, type).pointer =
        pixels;
    const fake::GlState* gl = state();
    if (!gl || target != GL_TEXTURE_2D || level != 0)
        return;
    fake::Texture& t = textures[gl->boundTexture];
    t.hasImage = true;
    t.width = width;
    t.height = height;
    t.internalFormat = internalFormat;
    t.format = format;
    t.type = type;
    // Only the address is kept, so a test that looks at the pixels must do so while the program's
    // image still exists.
    t.pixels = pixels;
    // The alignment is fixed at upload, so a later glPixelStorei does not affect this image. It is
    // needed to find the rows: three RGB pixels of one byte per component take 9 bytes, but with
    // alignment 4 the rows start 12 bytes apart.
    t.unpackAlignment = gl->unpackAlignment;
}

void glInterleavedArrays(GLenum format, GLsizei stride, const GLvoid* pointer)
{
    record(__func__, format, stride).pointer = pointer;
    if (state())
        arrays[fake::currentWindow()] = {format, stride, static_cast<const GLfloat*>(pointer)};
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    record(__func__, mode, first, count);
    fake::GlState* gl = state();
    if (!gl)
        return;
    const Arrays& a = arrays[fake::currentWindow()];
    // Offsets and sizes are in floats within one element; -1 means that the format lacks the part.
    int normalAt = -1, texCoordAt = -1, floats = 3;
    if (a.format == GL_N3F_V3F) {
        normalAt = 0;
        floats = 6;
    } else if (a.format == GL_T2F_V3F) {
        texCoordAt = 0;
        floats = 5;
    } else if (a.format != GL_V3F) {
        return;
    }
    // Converts the stride from bytes to floats: 24 bytes with 4-byte floats give 6. A stride of 0
    // falls back to the packed size, such as 5 for GL_T2F_V3F.
    const int step = a.stride ? a.stride / int(sizeof(GLfloat)) : floats;
    const fake::GlState before = *gl;
    // Started before the loop, so its copy of the state has the normal and texture coordinates
    // from before the arrays. The reference stays good because the loop adds nothing to drawn.
    fake::Primitive& primitive = startPrimitive(__func__, mode);
    for (GLsizei i = 0; i < count && a.data; ++i) {
        const GLfloat* p = a.data + (first + i) * step;
        // Written into the window's state because makeVertex takes the normal and texture
        // coordinates from there. The values are put back after the loop.
        if (normalAt >= 0)
            gl->normal = {p[normalAt], p[normalAt + 1], p[normalAt + 2]};
        if (texCoordAt >= 0)
            gl->texCoord = {p[texCoordAt], p[texCoordAt + 1], 0, 1};
        // The position is the last three floats of an element in each accepted format.
        const GLfloat* v = p + floats - 3;
        primitive.vertices.push_back(makeVertex(*gl, v[0], v[1], v[2]));
    }
    // The arrays leave the current normal and texture coordinates as they were.
    gl->normal = before.normal;
    gl->texCoord = before.texCoord;
}

// ----------------------------------------------------------------------- GLU

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    record(__func__, eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
    auto normalised = [](fake::Vec3 v) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return length == 0 ? v : fake::Vec3 {v[0] / length, v[1] / length, v[2] / length};
    };
    auto cross = [](const fake::Vec3& a, const fake::Vec3& b) {
        return fake::Vec3 {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                           a[0] * b[1] - a[1] * b[0]};
    };
    const fake::Vec3 f = normalised({centerX - eyeX, centerY - eyeY, centerZ - eyeZ});
    // The up vector must not be parallel to the line of sight: the cross product would be zero,
    // normalised would return it unchanged, and the matrix would flatten the scene.
    const fake::Vec3 s = normalised(cross(f, {upX, upY, upZ}));
    // Needs no normalising: s and f are unit vectors at right angles, so their product has length
    // 1 already.
    const fake::Vec3 u = cross(s, f);
    // Side, up and backward directions form the rows. Multiplied in before the translation, so a
    // vertex is first moved by minus the eye and then turned. From eye (0, 0, 5) towards the
    // origin with up along y, the turn is the identity and the origin lands at (0, 0, -5).
    multiply({s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1});
    multiply({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eyeX, -eyeY, -eyeZ, 1});
}

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)
{
    record(__func__, left, right, bottom, top);
    // With near -1 and far 1 the z offset is 0 and the scale -1, so the vertices of glVertex2f, at
    // z = 0, get window depth 0.5 under an identity model-view matrix.
    multiply(ortho(left, right, bottom, top, -1, 1));
}

}  // extern "C"
