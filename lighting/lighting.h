/*
 * The lighting demos halvex and corvik share this application (app.cpp),
 * scene (scene.cpp) and wave mesh (mesh.cpp). Each program's own file gives
 * the normal the mesh gives each vertex (meshNormal) and the light its scene
 * is lit by (sceneLight); halvex and corvik differ only in the normal.
 */
#ifndef LIGHTING_H
#define LIGHTING_H

/* The scene parameters, defined in app.cpp. Angles are in degrees. */
extern int window;      /* GLUT id of the main window */
extern int windowWidth; /* size of the main window, in pixels */
extern int windowHeight;
extern double angle1; /* turn of the mesh about the y axis */
extern double angle2; /* turn of the mesh about the x axis */
extern float lightX;  /* direction the light shines from */
extern float lightY;
extern float lightZ;
extern float centerX; /* the marker point, shown as a blue sphere */
extern float centerY;
extern float centerZ;
extern int perspective; /* nonzero: perspective, else orthographic */
extern double amp;      /* amplitude of the wave */
extern double wl;       /* wave factor: the wavelength is 2 / wl */
extern int lightOn;
extern int wireFrameOn;
extern int runAnimation;
extern double deltaTime; /* added to t on every timer tick */
extern double t;         /* animation time */

/* Written to fifteen digits on purpose: the wave's phase is computed with it. */
const double pi = 3.14159265358979;

/* Width of the bands along the left and top edges that hold the sliders. */
const int sliderBand = 40;

/* app.cpp: the GLUT callbacks of the main window and of the sliders. */
void reshape(int width, int height);
void keyboard(unsigned char key, int x, int y);
void timer(int value);
void slider1(float value);
void slider2(float value);
void slider3(float value);
void slider4(float value);

/*
 * The scene's light 0, which shines from the direction the sliders set
 * (lightX, lightY, lightZ): its colours and attenuation, and the ambient
 * light of the whole scene. RGBA colours.
 */
struct SceneLight {
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float constantAttenuation;
    float linearAttenuation;
    float quadraticAttenuation;
    float sceneAmbient[4];
};

/* The grey light of halvex and corvik. */
inline constexpr SceneLight greyLight = {
    {0.0, 0.0, 0.0, 0.0}, {0.5, 0.5, 0.5, 0.0}, {0.5, 0.5, 0.5, 0.0},
    1.0, 1.0, 1.0,
    {0.1, 0.1, 0.1, 0.0},
};

/* scene.cpp */
void display();

/* mesh.cpp */
void drawMesh();

/*
 * halvex.cpp or corvik.cpp: the unit normal that the mesh gives the vertex
 * (x, y), which lies r from the mesh's centre where the wave has the phase p:
 * the surface's own in halvex, the flat plane's in corvik.
 */
void meshNormal(double x, double y, double r, double p, double normal[3]);

/* halvex.cpp or corvik.cpp: the light of its scene. */
const SceneLight& sceneLight();

#endif
