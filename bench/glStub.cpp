/*
 * A GL, GLU and GLUT that do nothing, for timing a demo's own per-frame
 * work: every call the demos and tarv make costs one empty function call.
 *
 * The few GLUT calls that answer something keep just enough book of the
 * windows for tarv's layout to come out as on a real display: the current
 * window and each window's size. Callbacks are not kept; the benchmark
 * calls a demo's display and timer itself. glutMainLoop returns at once,
 * so a demo's main runs its whole start-up and comes back.
 */
#include "platformGl.h"

#include <map>

namespace {

struct Size {
    int width, height;
};

std::map<int, Size> windows;
int currentWindow = 0;
int lastWindow = 0;
Size initialSize = {300, 300};

int newWindow(int width, int height)
{
    windows[++lastWindow] = {width, height};
    currentWindow = lastWindow;
    return lastWindow;
}

}  // namespace

/* GLUT: windows and the current window. */
void glutInit(int*, char**) { }
void glutInitDisplayMode(unsigned int) { }
void glutInitWindowSize(int width, int height)
{
    initialSize = {width, height};
}
void glutInitWindowPosition(int, int) { }
int glutCreateWindow(const char*)
{
    return newWindow(initialSize.width, initialSize.height);
}
int glutCreateSubWindow(int, int, int, int width, int height)
{
    return newWindow(width, height);
}
int glutGetWindow()
{
    return currentWindow;
}
void glutSetWindow(int window)
{
    currentWindow = window;
}
void glutPositionWindow(int, int) { }
void glutReshapeWindow(int width, int height)
{
    windows[currentWindow] = {width, height};
}

int glutGet(GLenum query)
{
    if (query == GLUT_WINDOW_WIDTH)
        return windows[currentWindow].width;
    if (query == GLUT_WINDOW_HEIGHT)
        return windows[currentWindow].height;
    return 0;
}

/* GLUT: callbacks, redisplays, the loop. */
void glutDisplayFunc(void (*)()) { }
void glutReshapeFunc(void (*)(int, int)) { }
void glutKeyboardFunc(void (*)(unsigned char, int, int)) { }
void glutMouseFunc(void (*)(int, int, int, int)) { }
void glutMotionFunc(void (*)(int, int)) { }
void glutPassiveMotionFunc(void (*)(int, int)) { }
void glutTimerFunc(unsigned int, void (*)(int), int) { }
void glutPostRedisplay() { }
void glutPostWindowRedisplay(int) { }
void glutSwapBuffers() { }
void glutMainLoop() { }
void glutWireSphere(double, GLint, GLint) { }

/* GLU */
void gluLookAt(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble,
               GLdouble)
{
}
void gluOrtho2D(GLdouble, GLdouble, GLdouble, GLdouble) { }

/* GL: state */
void glClear(GLbitfield) { }
void glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) { }
void glEnable(GLenum) { }
void glDisable(GLenum) { }
void glShadeModel(GLenum) { }
void glPolygonMode(GLenum, GLenum) { }
void glPixelStorei(GLenum, GLint) { }
void glViewport(GLint, GLint, GLsizei, GLsizei) { }
void glFlush() { }
void glPushAttrib(GLbitfield) { }
void glPopAttrib() { }

/* GL: matrices */
void glMatrixMode(GLenum) { }
void glLoadIdentity() { }
void glPushMatrix() { }
void glPopMatrix() { }
void glFrustum(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) { }
void glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) { }
void glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) { }
void glTranslatef(GLfloat, GLfloat, GLfloat) { }

/* GL: lighting */
void glLightf(GLenum, GLenum, GLfloat) { }
void glLightfv(GLenum, GLenum, const GLfloat*) { }
void glLightModeli(GLenum, GLint) { }
void glLightModelfv(GLenum, const GLfloat*) { }
void glMaterialfv(GLenum, GLenum, const GLfloat*) { }

/* GL: textures */
void glGenTextures(GLsizei n, GLuint* textures)
{
    for (GLsizei i = 0; i < n; i++)
        textures[i] = i + 1;
}
void glBindTexture(GLenum, GLuint) { }
void glTexParameteri(GLenum, GLenum, GLint) { }
void glTexEnvi(GLenum, GLenum, GLint) { }
void glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*) { }

/* GL: drawing. benchSurface records the calls that send a surface's
 * vertices, and so brings its own. */
#ifndef GL_STUB_RECORDS_VERTICES
void glBegin(GLenum) { }
void glEnd() { }
void glVertex3f(GLfloat, GLfloat, GLfloat) { }
void glNormal3f(GLfloat, GLfloat, GLfloat) { }
void glTexCoord2f(GLfloat, GLfloat) { }
#endif
void glVertex2f(GLfloat, GLfloat) { }
void glColor3f(GLfloat, GLfloat, GLfloat) { }
void glRectf(GLfloat, GLfloat, GLfloat, GLfloat) { }
