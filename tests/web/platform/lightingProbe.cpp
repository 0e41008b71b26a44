// Lit vertices drawn by the web platform's vertex shader, each beside the
// colour the CPU's rule (web::litColour) gives for the same light, material,
// vertex and normal: lightingTest.mjs reads each one's pixel on the canvas
// and holds it against the printed colour. Each case is a point (its pixel
// has the vertex's own colour, nothing interpolated), or a small triangle
// lit alike at its three corners for the two sides of a two-sided light.
//
// Prints one line a case, "probe <name> <x> <y> <r> <g> <b>": the pixel from
// the bottom left and the CPU's colour in [0, 1]; then "probe done".
#include <GL/glut.h>

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "web.h"

namespace {

const int width = 240, height = 40;

struct LightSetting {
    int number;  // GL_LIGHT0 + number
    web::Light light;
};

// The modelview a case is drawn under: none, turned a quarter about z, or
// scaled by two (whose normal matrix halves the normals: GL_NORMALIZE is off).
enum class Transform { none, quarterTurn, double_ };

struct Case {
    const char* name;
    std::vector<LightSetting> lights;
    web::Material front;
    web::Material back;
    float modelAmbient[4];
    bool localViewer;
    bool twoSide;
    float eye[3];     // the vertex in eye coordinates; x and y are its pixel
    float normal[3];  // in eye coordinates
    Transform transform;
    int side;  // 0: a point; 1: a triangle facing the viewer; -1: facing away
};

web::Light directional(float x, float y, float z)
{
    web::Light l;
    l.enabled = true;
    l.position[0] = x, l.position[1] = y, l.position[2] = z, l.position[3] = 0;
    return l;
}

web::Light withColours(web::Light l, const float ambient[3], const float diffuse[3],
                       const float specular[3])
{
    for (int k = 0; k < 3; k++) {
        l.ambient[k] = ambient[k];
        l.diffuse[k] = diffuse[k];
        l.specular[k] = specular[k];
    }
    return l;
}

web::Material material(const float ambient[3], const float diffuse[3], const float specular[3],
                       const float emission[3], float shininess)
{
    web::Material m;
    for (int k = 0; k < 3; k++) {
        m.ambient[k] = ambient[k];
        m.diffuse[k] = diffuse[k];
        m.specular[k] = specular[k];
        m.emission[k] = emission[k];
    }
    m.shininess = shininess;
    return m;
}

const float none[3] = {0, 0, 0};
const float grey[3] = {0.2f, 0.3f, 0.4f};
const float warm[3] = {0.8f, 0.6f, 0.4f};
const float white[3] = {1, 1, 1};
const float sea[3] = {0.5f, 0.7f, 0.9f};
const float half[3] = {0.5f, 0.5f, 0.5f};
const float shine[3] = {0.6f, 0.5f, 0.4f};
const float glow[3] = {0.1f, 0, 0.05f};
const float moss[3] = {0.3f, 0.6f, 0.2f};

std::vector<Case> cases()
{
    const web::Light diffuseOnly = withColours(directional(0, 0, 1), none, warm, none);
    const web::Light ambientOnly = withColours(directional(0, 0, 1), grey, none, none);
    const web::Light bright = withColours(directional(0.3f, 0.4f, 0.866f), none, warm, white);
    web::Light near = withColours(directional(0, 0, 1), grey, warm, white);
    near.position[0] = 150, near.position[1] = 30, near.position[2] = 40, near.position[3] = 1;
    near.constant = 1, near.linear = 0.01f, near.quadratic = 0.0001f;
    const web::Light side = withColours(directional(1, 0, 0.2f), none, sea, none);

    const web::Material plain = material(none, sea, none, none, 0);
    const web::Material shiny = material(half, sea, shine, none, 20);
    const web::Material glowing = material(half, none, none, glow, 0);
    const web::Material mossy = material(half, moss, half, none, 5);
    const float dim[4] = {0.3f, 0.2f, 0.1f, 1};
    const float dark[4] = {0, 0, 0, 1};

    return {
        {"diffuse", {{0, diffuseOnly}}, plain, plain, {0, 0, 0, 1}, false, false,
         {10, 20, 0}, {0, 0.6f, 0.8f}, Transform::none, 0},
        {"ambient and emission", {{0, ambientOnly}}, glowing, glowing, {0.3f, 0.2f, 0.1f, 1},
         false, false, {30, 20, 0}, {0, 0, -1}, Transform::none, 0},
        {"specular, viewer far", {{0, bright}}, shiny, shiny, {0, 0, 0, 1}, false, false,
         {50, 20, 0}, {0, 0, 1}, Transform::none, 0},
        {"specular, local viewer", {{0, bright}}, shiny, shiny, {0, 0, 0, 1}, true, false,
         {70, 20, -30}, {0, 0, 1}, Transform::none, 0},
        {"positional, attenuated", {{0, near}}, shiny, shiny, {0.2f, 0.2f, 0.2f, 1}, false, false,
         {90, 20, 0}, {0.36f, 0, 0.933f}, Transform::none, 0},
        {"lights 0 and 2", {{0, diffuseOnly}, {2, side}}, plain, plain, {0, 0, 0, 1}, false,
         false, {110, 20, 0}, {0.6f, 0, 0.8f}, Transform::none, 0},
        {"turned modelview", {{0, bright}}, shiny, shiny, {0, 0, 0, 1}, true, false,
         {130, 20, -10}, {0.28f, 0.6f, 0.75f}, Transform::quarterTurn, 0},
        {"scaled modelview", {{0, diffuseOnly}}, plain, plain, {0, 0, 0, 1}, false, false,
         {150, 20, 0}, {0, 0, 1}, Transform::double_, 0},
        {"two-sided, front", {{0, bright}}, shiny, mossy, {dim[0], dim[1], dim[2], 1}, false,
         true, {170, 20, 0}, {0.3f, 0.4f, 0.866f}, Transform::none, 1},
        {"two-sided, back", {{0, bright}}, shiny, mossy, {dim[0], dim[1], dim[2], 1}, false,
         true, {190, 20, 0}, {-0.3f, -0.4f, -0.866f}, Transform::none, -1},
        {"one-sided, back", {{0, bright}}, shiny, mossy, {dark[0], dark[1], dark[2], 1}, false,
         false, {210, 20, 0}, {0.3f, 0.4f, 0.866f}, Transform::none, -1},
    };
}

// Sets GL's lighting as the case has it (positions given under the identity).
void applyLighting(const Case& c)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    for (int i = 0; i < web::lightCount; i++)
        glDisable(GLenum(GL_LIGHT0 + i));
    for (const LightSetting& s : c.lights) {
        const GLenum light = GLenum(GL_LIGHT0 + s.number);
        glEnable(light);
        glLightfv(light, GL_AMBIENT, s.light.ambient);
        glLightfv(light, GL_DIFFUSE, s.light.diffuse);
        glLightfv(light, GL_SPECULAR, s.light.specular);
        glLightfv(light, GL_POSITION, s.light.position);
        glLightf(light, GL_CONSTANT_ATTENUATION, s.light.constant);
        glLightf(light, GL_LINEAR_ATTENUATION, s.light.linear);
        glLightf(light, GL_QUADRATIC_ATTENUATION, s.light.quadratic);
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c.modelAmbient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, c.localViewer);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, c.twoSide);
    const struct {
        GLenum face;
        const web::Material& m;
    } faces[] = {{GL_FRONT, c.front}, {GL_BACK, c.back}};
    for (const auto& f : faces) {
        glMaterialfv(f.face, GL_AMBIENT, f.m.ambient);
        glMaterialfv(f.face, GL_DIFFUSE, f.m.diffuse);
        glMaterialfv(f.face, GL_SPECULAR, f.m.specular);
        glMaterialfv(f.face, GL_EMISSION, f.m.emission);
        glMaterialf(f.face, GL_SHININESS, f.m.shininess);
    }
}

// The object coordinates that the case's modelview takes to v (eye
// coordinates), and the object normal whose normal matrix gives n.
void objectOf(Transform t, const float v[3], float out[3])
{
    switch (t) {
    case Transform::none:
        out[0] = v[0], out[1] = v[1], out[2] = v[2];
        break;
    case Transform::quarterTurn:  // (x, y) to (-y, x)
        out[0] = v[1], out[1] = -v[0], out[2] = v[2];
        break;
    case Transform::double_:
        out[0] = v[0] / 2, out[1] = v[1] / 2, out[2] = v[2] / 2;
        break;
    }
}

void normalOf(Transform t, const float n[3], float out[3])
{
    if (t == Transform::double_) {  // the normal matrix halves it
        out[0] = 2 * n[0], out[1] = 2 * n[1], out[2] = 2 * n[2];
        return;
    }
    objectOf(t, n, out);
}

void display()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -100, 100);
    for (const Case& c : cases()) {
        applyLighting(c);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (c.transform == Transform::quarterTurn)
            glRotatef(90, 0, 0, 1);
        else if (c.transform == Transform::double_)
            glScalef(2, 2, 2);
        float normal[3];
        normalOf(c.transform, c.normal, normal);
        glNormal3f(normal[0], normal[1], normal[2]);
        // The pixel's centre; a triangle's corners around it, wound
        // counter-clockwise on the screen to face the viewer.
        const float centre[3] = {c.eye[0] + 0.5f, c.eye[1] + 0.5f, c.eye[2]};
        std::vector<std::array<float, 3>> corners;
        if (c.side == 0) {
            corners.push_back({centre[0], centre[1], centre[2]});
        } else {
            const float spread = 5;
            corners = {{centre[0] - spread, centre[1] - spread, centre[2]},
                       {centre[0] + spread, centre[1] - spread, centre[2]},
                       {centre[0], centre[1] + spread, centre[2]}};
            if (c.side < 0)
                std::swap(corners[1], corners[2]);
        }
        glBegin(c.side == 0 ? GL_POINTS : GL_TRIANGLES);
        for (const auto& corner : corners) {
            float object[3];
            objectOf(c.transform, corner.data(), object);
            glVertex3f(object[0], object[1], object[2]);
        }
        glEnd();

        // The CPU's rule: a back face takes the back material and the
        // reversed normal under a two-sided light.
        web::LightModel model;
        for (const LightSetting& s : c.lights)
            model.lights[s.number] = s.light;
        for (int k = 0; k < 4; k++)
            model.ambient[k] = c.modelAmbient[k];
        model.localViewer = c.localViewer;
        model.twoSide = c.twoSide;
        const bool back = c.twoSide && c.side < 0;
        const float eye[4] = {centre[0], centre[1], centre[2], 1};
        const float lit[3] = {back ? -c.normal[0] : c.normal[0], back ? -c.normal[1] : c.normal[1],
                              back ? -c.normal[2] : c.normal[2]};
        const web::LitColour colour = web::litColour(model, back ? c.back : c.front, eye, lit);
        printf("probe %s %d %d %.5f %.5f %.5f\n", c.name, int(c.eye[0]), int(c.eye[1]),
               colour.colour[0], colour.colour[1], colour.colour[2]);
    }
    printf("probe done\n");
    glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow("lighting probe");
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
