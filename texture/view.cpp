/*
 * The display of the textured demos: the frame around each drawing of the
 * program's surface (demo.drawSurface), that is texturing or a wire frame,
 * the viewport, the camera and the turn that the sliders set.
 */
#include "texture.h"

/* Sets texturing with the program's texture mode or, with the texture off,
 * outlines for both faces; then the whole-window viewport, a 2:1 frustum,
 * the eye at (0, 0, 2) looking at the origin, and the surface turned by
 * angle2 about its x axis and then by angle1 about the y axis. */
static void beginFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (textureOn) {
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, demo.textureMode);
        glBindTexture(GL_TEXTURE_2D, texName);
    } else {
        glPolygonMode(GL_FRONT, GL_LINE);
        glPolygonMode(GL_BACK, GL_LINE);
    }

    glViewport(0, 0, windowWidth, windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-2.0, 2.0, -1.0, 1.0, 1.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glRotatef(angle1, 0.0, 1.0, 0.0);
    glRotatef(angle2, 1.0, 0.0, 0.0);
}

/* Puts texturing or the fill modes back as every frame finds them, and
 * shows the frame. */
static void endFrame()
{
    glFlush();
    if (textureOn) {
        glDisable(GL_TEXTURE_2D);
    } else {
        glPolygonMode(GL_FRONT, GL_FILL);
        glPolygonMode(GL_BACK, GL_FILL);
    }
    glutSwapBuffers();
}

void display()
{
    beginFrame();
    demo.drawSurface();
    endFrame();
}
