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

// --- webGl.cpp: drawing on the one canvas ------------------------------------------
namespace webGl {

// One vertex as the GPU gets it: clip coordinates, its final colour (lit or
// not) and texture coordinates.
struct Vertex {
    float clip[4];
    float colour[4];
    float texture[2];
};

enum class TextureMode { none, modulate, decal };

// What a draw needs of the current window's state.
struct Setting {
    Place place;
    int viewport[4];  // x, y, width, height within the window
    bool depthTest = false;
    TextureMode texture = TextureMode::none;
    unsigned textureName = 0;
};

// Compiles the shader; false (with a message on stderr) when WebGL refuses.
bool start();
// The windows' places, parents before children, after any change of layout
// or of the canvas's size; marks the pixels each window owns before the next draw.
void setLayout(const std::vector<Place>& places);
// mode: GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_LINE_LOOP or GL_POINTS.
void draw(const Setting& setting, unsigned mode, const std::vector<Vertex>& vertices);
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
