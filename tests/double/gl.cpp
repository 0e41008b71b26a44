// The GL and GLU half of the double: every call is recorded with its
// arguments and the current window; a few settings are kept on the window.
#include "double.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

// GL's initial pack alignment, for the rows that glReadPixels writes.
const GLint defaultPackAlignment = 4;

// Starts at 1 because GL reserves 0 for the default texture. glDeleteTextures gives nothing back,
// so a name is not handed out twice between two resets.
static GLuint nextTextureName = 1;
// Also starts at 1: in GL a 0 from glGenLists means failure.
static GLuint nextListName = 1;
// One value shared by all windows, set by glPixelStorei and read by pixelBytes.
static GLint packAlignment = defaultPackAlignment;

// fake::reset calls this after clearing its own state. Without it the names would carry on from
// the previous test, and a test that expects texture 1 would depend on what ran before it. The
// settings kept on a window need no step here, since they go with the windows.
void fake::detail::resetGl()
{
    nextTextureName = 1;
    nextListName = 1;
    packAlignment = defaultPackAlignment;
}

// Records a call with its numeric arguments widened to double.
template <typename... Args>
static fake::Call& record(const char* name, Args... args)
{
    // The spare element keeps the array from having length zero for calls without arguments, such
    // as glEnd. The count passed on leaves it out, so it does not reach the log.
    const double values[sizeof...(Args) + 1] = {static_cast<double>(args)...};
    // The reference points into the log vector, and a later call may make that grow and move. Use
    // it at once to add a pointer or more arguments, and do not store it.
    return fake::detail::record(name, values, sizeof...(Args));
}

// Records a call whose last argument points at count values (at most 4),
// expanded after the leading arguments.
template <typename T, typename... Args>
static void recordArray(const char* name, const T* params, int count, Args... args)
{
    // The leading arguments fill the first slots and the rest start at zero. For glLightfv with
    // GL_POSITION there are 2 + 4 slots: light and pname, then the four values, and six are
    // logged. With GL_SPOT_CUTOFF the count is 1 and three are logged.
    const int maxValues = 4;
    double values[sizeof...(Args) + maxValues] = {static_cast<double>(args)...};
    // The values are copied during the call, so a program that reuses or changes its array
    // afterwards does not alter the log.
    for (int i = 0; i < count && i < maxValues; ++i)
        values[sizeof...(Args) + i] = params[i];
    fake::detail::record(name, values, sizeof...(Args) + count);
}

// How many values GL reads from a light parameter array.
static int lightValues(GLenum pname)
{
    // The count must not exceed what the program has to supply: for a scalar parameter it may pass
    // the address of a single number, and reading four would run past it. Colours and GL_POSITION
    // take the default of 4.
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

// Same rule as for lights: GL_SHININESS may point at one float, while the material colours have
// four components.
static int materialValues(GLenum pname)
{
    switch (pname) {
    case GL_SHININESS:
        return 1;
    case GL_COLOR_INDEXES:
        return 3;
    default:
        return 4;
    }
}

// Only the ambient colour is an array; a switch such as GL_LIGHT_MODEL_TWO_SIDE is a single value.
static int lightModelValues(GLenum pname)
{
    return pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1;
}
// GL_TEXTURE_ENV_MODE, for instance, is one value; the environment colour has four.
static int texEnvValues(GLenum pname)
{
    return pname == GL_TEXTURE_ENV_COLOR ? 4 : 1;
}

// Bytes that glReadPixels writes for one rectangle, rows padded to the pack
// alignment.
static size_t pixelBytes(GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    // Besides returning early for an empty rectangle, this keeps a negative size from turning into
    // a huge unsigned number in the arithmetic below.
    if (width <= 0 || height <= 0)
        return 0;
    // Formats not listed, such as GL_LUMINANCE or GL_DEPTH_COMPONENT, count as one component per
    // pixel.
    size_t components = 1;
    switch (format) {
    case GL_LUMINANCE_ALPHA:
        components = 2;
        break;
    case GL_RGB:
    case GL_BGR:
        components = 3;
        break;
    case GL_RGBA:
    case GL_BGRA:
        components = 4;
        break;
    default:
        break;
    }
    // Bytes per component; GL_UNSIGNED_BYTE and other types not listed count as 1.
    size_t size = 1;
    switch (type) {
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
        size = 2;
        break;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        size = 4;
        break;
    default:
        break;
    }
    // glPixelStorei stores its value unchecked, so a zero or negative alignment is replaced here
    // before it is used as a divisor.
    const size_t alignment = packAlignment > 0 ? packAlignment : 1;
    // Rounds the row up to a multiple of the alignment. Three GL_RGB pixels of unsigned bytes take
    // 9 bytes, and with alignment 4 that gives (9 + 3) / 4 * 4 = 12.
    const size_t row = (width * components * size + alignment - 1) / alignment * alignment;
    // The last row goes without padding, so a buffer that ends with its last pixel is not overrun:
    // 3 by 2 of those pixels give 12 + 9 = 21 bytes, not 24.
    return row * (height - 1) + width * components * size;
}

extern "C" {

// The log name comes from __func__, which here is the plain GL name, so callsNamed("glClear")
// finds this entry.
void glClear(GLbitfield mask)
{
    record(__func__, mask);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    record(__func__, red, green, blue, alpha);
    // The setting goes to the window that is current, as each GLUT window has its own GL context.
    // The values are kept as passed, without the clamping to 0..1 that GL applies.
    if (fake::Window* w = fake::detail::current()) {
        w->clearColor[0] = red;
        w->clearColor[1] = green;
        w->clearColor[2] = blue;
        w->clearColor[3] = alpha;
    }
}

void glEnable(GLenum cap)
{
    record(__func__, cap);
    // A set, because GL does not count: after two glEnable calls one glDisable still turns the
    // capability off.
    if (fake::Window* w = fake::detail::current())
        w->enabled.insert(cap);
}

void glDisable(GLenum cap)
{
    record(__func__, cap);
    if (fake::Window* w = fake::detail::current())
        w->enabled.erase(cap);
}

GLboolean glIsEnabled(GLenum cap)
{
    // Queries go into the log too, so a test that compares whole call sequences will see them.
    record(__func__, cap);
    const fake::Window* w = fake::detail::current();
    // A new window starts with nothing enabled, so even GL_DITHER, which real GL has on at first,
    // reads as off until the program enables it.
    return w && w->enabled.count(cap) ? GL_TRUE : GL_FALSE;
}

void glShadeModel(GLenum mode)
{
    record(__func__, mode);
    if (fake::Window* w = fake::detail::current())
        w->shadeModel = mode;
}

// Leaves the same argument list as glLightfv does for a scalar parameter; only the name differs.
void glLightf(GLenum light, GLenum pname, GLfloat param)
{
    record(__func__, light, pname, param);
}
void glLighti(GLenum light, GLenum pname, GLint param)
{
    record(__func__, light, pname, param);
}
void glLightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    recordArray(__func__, params, lightValues(pname), light, pname);
}
void glLightiv(GLenum light, GLenum pname, const GLint* params)
{
    recordArray(__func__, params, lightValues(pname), light, pname);
}
void glLightModelf(GLenum pname, GLfloat param)
{
    record(__func__, pname, param);
}
void glLightModeli(GLenum pname, GLint param)
{
    record(__func__, pname, param);
}
void glLightModelfv(GLenum pname, const GLfloat* params)
{
    recordArray(__func__, params, lightModelValues(pname), pname);
}
void glMaterialf(GLenum face, GLenum pname, GLfloat param)
{
    record(__func__, face, pname, param);
}
void glMateriali(GLenum face, GLenum pname, GLint param)
{
    record(__func__, face, pname, param);
}
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params)
{
    recordArray(__func__, params, materialValues(pname), face, pname);
}
void glColorMaterial(GLenum face, GLenum mode)
{
    record(__func__, face, mode);
}

// Viewport and matrix calls are only logged. No matrix or stack is kept, so a test that needs the
// resulting transform has to work it out from the log.
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    record(__func__, x, y, width, height);
}
void glMatrixMode(GLenum mode)
{
    record(__func__, mode);
}
void glLoadIdentity(void)
{
    record(__func__);
}
void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
               GLdouble farVal)
{
    record(__func__, left, right, bottom, top, nearVal, farVal);
}
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
             GLdouble farVal)
{
    record(__func__, left, right, bottom, top, nearVal, farVal);
}
void glPushMatrix(void)
{
    record(__func__);
}
void glPopMatrix(void)
{
    record(__func__);
}
// Widening a float is exact but does not restore the decimal: 0.1f is logged as about
// 0.1000000015, so compare with the float or with a tolerance, not with 0.1.
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    record(__func__, angle, x, y, z);
}
void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z)
{
    record(__func__, angle, x, y, z);
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    record(__func__, x, y, z);
}
void glTranslated(GLdouble x, GLdouble y, GLdouble z)
{
    record(__func__, x, y, z);
}
void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    record(__func__, x, y, z);
}
void glScaled(GLdouble x, GLdouble y, GLdouble z)
{
    record(__func__, x, y, z);
}

// Nothing checks that glBegin and glEnd pair up; that can be read from their order in the log.
void glBegin(GLenum mode)
{
    record(__func__, mode);
}
void glEnd(void)
{
    record(__func__);
}
void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz)
{
    record(__func__, nx, ny, nz);
}
void glNormal3d(GLdouble nx, GLdouble ny, GLdouble nz)
{
    record(__func__, nx, ny, nz);
}
void glNormal3fv(const GLfloat* v)
{
    recordArray(__func__, v, 3);
}
void glVertex2i(GLint x, GLint y)
{
    record(__func__, x, y);
}
void glVertex2f(GLfloat x, GLfloat y)
{
    record(__func__, x, y);
}
void glVertex2d(GLdouble x, GLdouble y)
{
    record(__func__, x, y);
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    record(__func__, x, y, z);
}
void glVertex3d(GLdouble x, GLdouble y, GLdouble z)
{
    record(__func__, x, y, z);
}
void glVertex3fv(const GLfloat* v)
{
    recordArray(__func__, v, 3);
}
void glColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
    record(__func__, red, green, blue);
}
void glColor3d(GLdouble red, GLdouble green, GLdouble blue)
{
    record(__func__, red, green, blue);
}
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    record(__func__, red, green, blue, alpha);
}
// The components stay 0 to 255 in the log, not scaled to 0..1, so they do not compare directly
// with those of glColor3f.
void glColor3ub(GLubyte red, GLubyte green, GLubyte blue)
{
    record(__func__, red, green, blue);
}
void glColor3fv(const GLfloat* v)
{
    recordArray(__func__, v, 3);
}
void glColor4fv(const GLfloat* v)
{
    recordArray(__func__, v, 4);
}
void glTexCoord2f(GLfloat s, GLfloat t)
{
    record(__func__, s, t);
}
void glTexCoord2d(GLdouble s, GLdouble t)
{
    record(__func__, s, t);
}
void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2)
{
    record(__func__, x1, y1, x2, y2);
}
void glRecti(GLint x1, GLint y1, GLint x2, GLint y2)
{
    record(__func__, x1, y1, x2, y2);
}

void glFlush(void)
{
    record(__func__);
}
void glFinish(void)
{
    record(__func__);
}
void glPolygonMode(GLenum face, GLenum mode)
{
    record(__func__, face, mode);
}
void glPushAttrib(GLbitfield mask)
{
    record(__func__, mask);
}
void glPopAttrib(void)
{
    record(__func__);
}
void glLineWidth(GLfloat width)
{
    record(__func__, width);
}
void glPointSize(GLfloat size)
{
    record(__func__, size);
}
void glHint(GLenum target, GLenum mode)
{
    record(__func__, target, mode);
}
void glCullFace(GLenum mode)
{
    record(__func__, mode);
}
void glFrontFace(GLenum mode)
{
    record(__func__, mode);
}
void glDepthFunc(GLenum func)
{
    record(__func__, func);
}
void glDepthMask(GLboolean flag)
{
    record(__func__, flag);
}
void glClearDepth(GLclampd depth)
{
    record(__func__, depth);
}
void glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    record(__func__, sfactor, dfactor);
}

void glTexEnvf(GLenum target, GLenum pname, GLfloat param)
{
    record(__func__, target, pname, param);
}
void glTexEnvi(GLenum target, GLenum pname, GLint param)
{
    record(__func__, target, pname, param);
}
void glTexEnvfv(GLenum target, GLenum pname, const GLfloat* params)
{
    recordArray(__func__, params, texEnvValues(pname), target, pname);
}
void glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    record(__func__, target, pname, param);
}
void glTexParameterf(GLenum target, GLenum pname, GLfloat param)
{
    record(__func__, target, pname, param);
}
void glBindTexture(GLenum target, GLuint texture)
{
    record(__func__, target, texture);
}

void glPixelStorei(GLenum pname, GLint param)
{
    record(__func__, pname, param);
    // Only the pack side matters to the double, for the size that glReadPixels writes.
    // GL_UNPACK_ALIGNMENT is just logged, since glTexImage2D never reads its pixels.
    if (pname == GL_PACK_ALIGNMENT)
        packAlignment = param;
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    // Only the address is kept, not the image, so a test may look through it only while the
    // program's buffer still exists.
    record(__func__, target, level, internalFormat, width, height, border, format, type).pointer =
        pixels;
}

// Names are handed out from one counter for all windows, 1 first.
void glGenTextures(GLsizei n, GLuint* textures)
{
    record(__func__, n);
    for (GLsizei i = 0; i < n; ++i)
        textures[i] = nextTextureName++;
}

void glDeleteTextures(GLsizei n, const GLuint* textures)
{
    // The names are added through the reference, which holds because nothing else is recorded
    // during the loop. Deleting textures 3 and 4 logs {2, 3, 4}.
    fake::Call& call = record(__func__, n);
    for (GLsizei i = 0; i < n; ++i)
        call.args.push_back(textures[i]);
}

// Display lists and vertex arrays: recorded, not kept; a test that needs
// their contents replays the log. List names come from one counter, 1 first.
GLuint glGenLists(GLsizei range)
{
    record(__func__, range);
    // A range is a block of consecutive names: after a reset glGenLists(3) returns 1, standing for
    // 1 to 3, and the next call returns 4.
    const GLuint first = nextListName;
    nextListName += range;
    return first;
}

void glNewList(GLuint list, GLenum mode)
{
    record(__func__, list, mode);
}
void glEndList(void)
{
    record(__func__);
}
// Only the list's name is logged. The calls it holds appear once, where the program made them
// between glNewList and glEndList.
void glCallList(GLuint list)
{
    record(__func__, list);
}
void glDeleteLists(GLuint list, GLsizei range)
{
    record(__func__, list, range);
}
void glInterleavedArrays(GLenum format, GLsizei stride, const GLvoid* pointer)
{
    record(__func__, format, stride).pointer = pointer;
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    record(__func__, mode, first, count);
}

// The double has no pixels: every byte the call would write is zero.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels)
{
    record(__func__, x, y, width, height, format, type).pointer = pixels;
    // Clearing exactly the bytes GL would write gives the program defined values to read back and
    // leaves the rest of its buffer alone.
    if (pixels)
        std::memset(pixels, 0, pixelBytes(width, height, format, type));
}

// Reporting no error lets a loop that drains GL's errors end at its first call.
GLenum glGetError(void)
{
    record(__func__);
    return GL_NO_ERROR;
}

// Logged as one GLU call; the GL matrix calls that a real GLU makes inside it do not appear.
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    record(__func__, eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)
{
    record(__func__, left, right, bottom, top);
}
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    record(__func__, fovy, aspect, zNear, zFar);
}

}  // extern "C"
