/*
 * benchLimit: the least this renderer can spend on a demo's pixels.
 *
 *   benchLimit DEMO
 *
 * A twin of one demo's display. It opens the same windows (the main window
 * and the demo's sliders, made by tarv), runs the same 20 ms timer that
 * re-arms itself and redisplays the main window, and draws the same frames
 * with the same GL state and the same vertices. What it leaves out is the
 * work a demo does per frame: every vertex of one whole animation period is
 * computed once at start, with the demo's own formulas, into interleaved
 * arrays, and each frame hands its array to glDrawArrays, one call per quad
 * strip. State that never changes is set once; the marker sphere of the
 * lighting demos is a display list. Each timer tick moves on to the next
 * frame of the period, as each tick of a demo advances its time t.
 *
 * It prints one line, "arrays N bytes", so that whoever measures it can
 * tell the precomputed frames apart from what drawing needs.
 *
 * The textured twins read "earth.raw" from the current directory, as the
 * demos do.
 */
#include "demoWindow.h"
#include "platformGl.h"
#include "plomatCatalogue.h"
#include "tarv.h"
#include "twinFrames.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static const int timerPeriod = 20; /* milliseconds between ticks */

static Frames frames;
static int frameIndex = 0;
static int window = 0;
static GLuint markerList = 0; /* the lighting demos' marker sphere */

/* The sliders are there for their windows; nothing moves them while measuring. */
static void sliderMoved(float) { }

/* ------------------------------------------------ the lighting demos */

/* The lighting demos' light, materials, projection and camera, set once. */
static void setUpLitScene(bool trueNormals)
{
    const GLfloat light_ambient[] = {0.0, 0.0, 0.0, 0.0};
    const GLfloat light_diffuse[] = {0.5, 0.5, 0.5, 0.0};
    const GLfloat light_specular[] = {0.5, 0.5, 0.5, 0.0};
    const GLfloat global_ambient[] = {0.1, 0.1, 0.1, 0.0};
    const GLfloat light_position[] = {0.0, 0.0, 10.0, 0.0};
    const GLfloat mat_f_ambient[] = {0.24725, 0.2245, 0.0645, 1.0};
    const GLfloat mat_f_diffuse[] = {0.34615, 0.3143, 0.0903, 1.0};
    const GLfloat mat_f_specular[] = {0.797357, 0.723991, 0.208006, 1.0};
    const GLfloat mat_f_shininess = 83.2;
    const GLfloat mat_b_ambient[] = {0.135, 0.2225, 0.1575, 0.95};
    const GLfloat mat_b_diffuse[] = {0.54, 0.89, 0.63, 0.95};
    const GLfloat mat_b_specular[] = {0.316228, 0.316228, 0.316228, 0.95};
    const GLfloat mat_b_shininess = 12.8;

    glClearColor(1.0, 1.0, 1.0, 1.0);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);

    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, light_ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light_specular);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 1.0);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 1.0);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global_ambient);
    glMaterialfv(GL_FRONT, GL_AMBIENT, mat_f_ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, mat_f_diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, mat_f_specular);
    glMaterialfv(GL_FRONT, GL_SHININESS, &mat_f_shininess);
    glMaterialfv(GL_BACK, GL_AMBIENT, mat_b_ambient);
    glMaterialfv(GL_BACK, GL_DIFFUSE, mat_b_diffuse);
    glMaterialfv(GL_BACK, GL_SPECULAR, mat_b_specular);
    glMaterialfv(GL_BACK, GL_SHININESS, &mat_b_shininess);
    /* With the identity in force: the direction the demos' camera leaves unchanged. */
    glLightfv(GL_LIGHT0, GL_POSITION, light_position);
    if (!trueNormals)
        glNormal3f(0.0, 0.0, 1.0);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 2.0, 6.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    /* The unlit blue marker at the origin, with the demos' own calls. */
    markerList = glGenLists(1);
    glNewList(markerList, GL_COMPILE);
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(0.0, 0.0, 1.0);
    glPushMatrix();
    glTranslatef(0.0, 0.0, 0.0);
    glutWireSphere(0.05, 8, 8);
    glPopMatrix();
    glPopAttrib();
    glEndList();
}

/* ------------------------------------------------ the textured demos */

/* The picture and its texture, as the textured demos make it; the copy read is let go. */
static void setUpTexturedScene(GLenum textureMode)
{
    const int width = 1024, height = 512;
    std::vector<GLubyte> image((size_t)width * height * 3);
    FILE* file = fopen("earth.raw", "rb");
    if (file == NULL) {
        printf("Unable to open file: %s\n", "earth.raw");
        exit(1);
    }
    size_t bytesRead = fread(image.data(), 1, image.size(), file);
    (void)bytesRead; /* what a short file leaves out stays black, as in the demos */
    fclose(file);

    glClearColor(0.0, 0.0, 0.0, 0.0);
    glEnable(GL_DEPTH_TEST);

    GLuint texName = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &texName);
    glBindTexture(GL_TEXTURE_2D, texName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image.data());
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLfloat)textureMode);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-2.0, 2.0, -1.0, 1.0, 1.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

/* ------------------------------------------------ the windows and the frames */

static bool lit = false;     /* the lighting demos' scene: lit mesh and marker */
static int viewportLeft = 0; /* the lighting demos leave the slider bands free */
static int viewportTop = 0;

static void drawFrame()
{
    const GLfloat* frame = frames.data.data() + (size_t)frameIndex * frames.floatsPerFrame();
    glInterleavedArrays(frames.format, 0, frame);
    for (int strip = 0; strip < frames.strips; strip++)
        glDrawArrays(GL_QUAD_STRIP, strip * frames.stripVertices, frames.stripVertices);
}

static void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (lit) {
        glEnable(GL_LIGHTING);
        drawFrame();
        glDisable(GL_LIGHTING);
        glCallList(markerList);
    } else {
        drawFrame();
    }
    glutSwapBuffers();
}

static void reshape(int width, int height)
{
    glViewport(viewportLeft, 0, width - viewportLeft, height - viewportTop);
    tarvReshape(width, height);
}

static void timer(int)
{
    frameIndex = (frameIndex + 1) % frames.count;
    glutTimerFunc(timerPeriod, timer, 0);
    glutSetWindow(window);
    glutPostRedisplay();
}

/* The main window, its callbacks and the timer, as a demo's main makes them. */
static void openWindow(int width, int height, int x, int y, const char* title)
{
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutInitWindowPosition(x, y);
    window = glutCreateWindow(title);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutTimerFunc(timerPeriod, timer, 0);
}

static void openLightingTwin(const plomat::CatalogueProgram& demo, bool trueNormals)
{
    const int band = 40; /* the two slider bands, left and top */
    const DemoWindow shown = demoWindow(demo);
    openWindow(shown.width, shown.height, 150, 150, shown.title);
    tarvHorizontalSlider(window, 1, 0, -1, 20, 0.5, sliderMoved);
    tarvHorizontalSlider(window, 1, 20, -1, 20, 0.5, sliderMoved);
    tarvVerticalSlider(window, 0, 40, 20, -1, 0.5, sliderMoved);
    tarvVerticalSlider(window, 20, 40, 20, -1, 0.5, sliderMoved);
    lit = true;
    viewportLeft = band;
    viewportTop = band;
    setUpLitScene(trueNormals);
}

/* A textured demo titles its window with the path it was started by. */
static void openTexturedTwin(const plomat::CatalogueProgram& demo, const char* title,
                             GLenum textureMode)
{
    const DemoWindow shown = demoWindow(demo);
    openWindow(shown.width, shown.height, 200, 200, title);
    tarvHorizontalSlider(window, 1, 0, -1, 20, 0.0, sliderMoved);
    tarvVerticalSlider(window, 0, 20, 20, -1, 0.0, sliderMoved);
    setUpTexturedScene(textureMode);
}

/* The catalogue's demos that have a twin here, for the usage line. */
static std::string twinnedDemos()
{
    std::string names;
    for (const plomat::CatalogueProgram& demo : plomat::programs)
        if (twinFrames(demo.name).count > 0) {
            if (!names.empty())
                names += '|';
            names += demo.name;
        }
    return names;
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    const char* twin = argc == 2 ? argv[1] : "";
    frames = twinFrames(twin);
    if (frames.count == 0) {
        fprintf(stderr, "usage: benchLimit %s\n", twinnedDemos().c_str());
        return 2;
    }
    const plomat::CatalogueProgram& demo = plomat::program(twin);
    if (strcmp(demo.family, "lighting") == 0)
        openLightingTwin(demo, frames.format == GL_N3F_V3F);
    else
        openTexturedTwin(demo, argv[0], frames.textureMode);
    printf("arrays %zu bytes\n", frames.data.size() * sizeof(GLfloat));
    fflush(stdout);
    glutMainLoop();
    return 0;
}
