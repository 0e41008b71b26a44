/*
 * The lit scene of halvex and corvik: one directional light (the program's
 * sceneLight), the wave mesh
 * with its gold front and jade back, and an unlit blue wire sphere at the
 * marker point.
 */
#include "lighting.h"
#include "platformGl.h"

/* The projection's bounds and the camera, which stands on the z axis. */
static const float left = -1.0;
static const float right = 1.0;
static const float bottom = -1.0;
static const float top = 1.0;
static const float zNear = 2.0;
static const float zFar = 6.0;
static const double eyeZ = 4.0;

static const double markerRadius = 0.05;
static const int markerDetail = 8; /* slices and stacks of the marker sphere */

/* Light 0, the program's own, shines from the direction of (lightX, lightY, lightZ). */
static void setLighting()
{
    const SceneLight& light = sceneLight();
    /* w = 0: a directional light, so attenuation has no effect. */
    const GLfloat light_position[] = {lightX, lightY, lightZ, 0.0};

    /* Polished gold in front, jade behind. */
    const GLfloat mat_f_ambient[] = {0.24725, 0.2245, 0.0645, 1.0};
    const GLfloat mat_f_diffuse[] = {0.34615, 0.3143, 0.0903, 1.0};
    const GLfloat mat_f_specular[] = {0.797357, 0.723991, 0.208006, 1.0};
    const GLfloat mat_f_shininess = 83.2;
    const GLfloat mat_b_ambient[] = {0.135, 0.2225, 0.1575, 0.95};
    const GLfloat mat_b_diffuse[] = {0.54, 0.89, 0.63, 0.95};
    const GLfloat mat_b_specular[] = {0.316228, 0.316228, 0.316228, 0.95};
    const GLfloat mat_b_shininess = 12.8;

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, light.ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light.diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light.specular);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, light.constantAttenuation);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, light.linearAttenuation);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, light.quadraticAttenuation);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, light.sceneAmbient);

    glMaterialfv(GL_FRONT, GL_AMBIENT, mat_f_ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, mat_f_diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, mat_f_specular);
    glMaterialfv(GL_FRONT, GL_SHININESS, &mat_f_shininess);
    glMaterialfv(GL_BACK, GL_AMBIENT, mat_b_ambient);
    glMaterialfv(GL_BACK, GL_DIFFUSE, mat_b_diffuse);
    glMaterialfv(GL_BACK, GL_SPECULAR, mat_b_specular);
    glMaterialfv(GL_BACK, GL_SHININESS, &mat_b_shininess);

    /*
     * The modelview matrix is still last frame's camera, a pure shift along
     * z, so the light keeps its direction in the camera's frame and does not
     * turn with the mesh.
     */
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
}

/* Drawn in the camera's frame, so it stays put while the mesh turns. */
static void drawMarker()
{
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(0.0, 0.0, 1.0);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glPushMatrix();
    glTranslatef(centerX, centerY, centerZ);
    glutWireSphere(markerRadius, markerDetail, markerDetail);
    glPopMatrix();
    glPopAttrib();
}

void display()
{
    if (lightOn) {
        setLighting();
    } else {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    /* The scene leaves the slider bands free; the square bounds stretch over the rest. */
    glViewport(sliderBand, 0, windowWidth - sliderBand, windowHeight - sliderBand);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (perspective)
        glFrustum(left, right, bottom, top, zNear, zFar);
    else
        glOrtho(left, right, bottom, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, eyeZ, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    drawMesh();
    drawMarker();
    glutSwapBuffers();
}
