// The web platform's own interface between its parts: the GLUT half
// (glut.cpp), the GL 1.1 and GLU half (gl.cpp), and the drawing half over
// WebGL 1 (webGl.cpp). The programs see none of this: they call GL, GLU and
// GLUT by their real names.
#ifndef WEB_WEB_H
#define WEB_WEB_H

#include <cstddef>
#include <vector>

namespace web {

// A rectangle of the canvas in WebGL's terms: pixels from its left and
// bottom edges.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where a GLUT window is on the canvas: its whole area, the part of it that
// shows (inside its parents), and the stencil value that marks the pixels it
// owns (its GLUT id: a sub-window hides the part of its parent below it,
// as an X window does).
struct Place {
    int window = 0;
    Rect area;
    Rect visible;
};

// --- gl.cpp: the GL 1.1 state of every window ------------------------------------
void createContext(int window, int width, int height);  // its viewport starts as its size
void destroyContext(int window);
void makeCurrent(const Place& place);  // window 0: no context is current

// GL 1.1's lighting as the demos set it: eight lights, positions in eye
// coordinates, one material a face.
const int lightCount = 8;

struct Light {
    bool enabled = false;
    float ambient[4] = {0, 0, 0, 1};
    float diffuse[4] = {0, 0, 0, 1};
    float specular[4] = {0, 0, 0, 1};
    float position[4] = {0, 0, 1, 0};  // in eye coordinates
    float constant = 1, linear = 0, quadratic = 0;
};

struct Material {
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    float specular[4] = {0, 0, 0, 1};
    float emission[4] = {0, 0, 0, 1};
    float shininess = 0;
};

struct LightModel {
    Light lights[lightCount];
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    bool localViewer = false;
    bool twoSide = false;
};

// One vertex's colour by GL 1.1's lighting equation, and its parts before
// the sum is clamped: emission, ambient (the model's and every light's),
// diffuse and specular, each light's attenuation applied.
struct LitColour {
    float emission[3];
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float colour[4];  // the sum clamped to [0, 1]; alpha: the material's diffuse alpha
};

// eye: the vertex in eye coordinates; normal: its normal in eye coordinates,
// already turned to the face lit (reversed for a back face).
LitColour litColour(const LightModel& model, const Material& material, const float eye[4],
                    const float normal[3]);

// --- webGl.cpp: drawing on the one canvas ------------------------------------------
namespace webGl {

enum class TextureMode : int { none, modulate, decal };

// Which material lights a primitive's pixels: for filled triangles, the
// side that faces the viewer; for lines and points made of a polygon's
// edges or corners, the side the polygon showed.
enum class Face : int { byWinding, front, back };

// The lighting a draw's vertex shader computes, every field four bytes wide
// so that two settings compare byte for byte. Lights that are off are left
// out: lightsOn are used.
struct ShaderLighting {
    float modelview[16];
    float normalMatrix[9];  // column by column
    int lightsOn;
    int localViewer;
    int twoSide;
    Face face;
    float modelAmbient[4];
    float lightPosition[lightCount][4];
    float lightAmbient[lightCount][4];
    float lightDiffuse[lightCount][4];
    float lightSpecular[lightCount][4];
    float lightAttenuation[lightCount][4];  // constant, linear, quadratic, 0
    float emission[2][4];                   // front, back
    float ambient[2][4];
    float diffuse[2][4];
    float specular[2][4];
    float shininess[4];  // front, back, 0, 0
};

// What a draw needs of the current window's state; built zeroed, so that
// settings compare byte for byte.
struct Setting {
    Place place;
    int viewport[4];  // x, y, width, height within the window
    int depthTest;
    TextureMode texture;  // none when no texture is bound
    unsigned textureName;
    int lit;
    float modelviewProjection[16];
    ShaderLighting lighting;  // when lit
};

// How a draw's vertices are laid out: the position (object coordinates),
// then the normal when lit, then the texture coordinates when textured;
// an unlit vertex's colour comes apart (four floats a vertex).
inline int vertexFloats(const Setting& setting)
{
    return 3 + (setting.lit ? 3 : 0) + (setting.texture != TextureMode::none ? 2 : 0);
}

// Compiles the shader; false (with a message on stderr) when WebGL refuses.
bool start();
// The windows' places, parents before children, after any change of layout
// or of the canvas's size.
void setLayout(const std::vector<Place>& places);
// mode: GL_TRIANGLES, GL_LINES or GL_POINTS; indices into vertices (laid
// out as vertexFloats says), colours: four floats a vertex when unlit.
// Consecutive draws of one setting and mode are drawn together at the next
// change or flush().
void draw(const Setting& setting, unsigned mode, const std::vector<float>& vertices,
          const std::vector<float>& colours, const std::vector<unsigned short>& indices);
// Draws what draw() holds back; the page shows nothing held back.
void flush();
// The frame's last flush: the display callbacks are done.
void endFrame();
// glClear within the window's own pixels.
void clear(const Setting& setting, bool colour, bool depth, const float clearColour[4],
           float clearDepth);

// Texture objects, shared by every window as the demos use them.
void generateTextures(int count, unsigned* names);
void bindTexture(unsigned name);
void textureParameter(unsigned name, unsigned parameter, int value);
// An RGB or RGBA picture, rows as glPixelStorei's alignment says.
void textureImage(unsigned name, int level, unsigned format, int width, int height, unsigned type,
                  const void* pixels);
void unpackAlignment(int bytes);

}  // namespace webGl
}  // namespace web

#endif
