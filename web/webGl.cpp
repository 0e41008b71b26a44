// Drawing on the one canvas through WebGL 1 (Emscripten's emscripten_gl*
// functions, the WebGL calls under names of their own, since the GL 1.1
// names belong to gl.cpp). Every GLUT window is a rectangle of the canvas:
// a draw goes through the viewport at the window's offset, the scissor of
// its visible part, and a stencil test that keeps it off the pixels of its
// sub-windows.
#include "web.h"

#include <webgl/webgl1.h>

#include <cstdio>

namespace web::webGl {

namespace {

// Sends ready-transformed vertices to WebGL, keeping each window's output inside its own pixels.
// start must succeed first, since it builds the one program and the one vertex buffer that later
// draws share. setLayout stores the windows' places, and the next draw or clear writes them into
// the stencil buffer before it sets its own viewport, scissor and stencil test through target.
// Both then hand their vertices to send. The texture functions work directly on WebGL's texture
// names, which draw binds again from its setting.
const char* const vertexSource = R"(
attribute vec4 position;
attribute vec4 colour;
attribute vec2 textureCoordinate;
varying vec4 vertexColour;
varying vec2 vertexTexture;
void main()
{
    gl_Position = position;
    vertexColour = colour;
    vertexTexture = textureCoordinate;
}
)";

// textureMode: 0 none, 1 modulate, 2 decal (of an RGB picture: its colour,
// the fragment's alpha).
const char* const fragmentSource = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
uniform int textureMode;
varying vec4 vertexColour;
varying vec2 vertexTexture;
void main()
{
    vec4 colour = vertexColour;
    if (textureMode == 1)
        colour *= texture2D(picture, vertexTexture);
    else if (textureMode == 2)
        colour = vec4(texture2D(picture, vertexTexture).rgb, colour.a);
    gl_FragColor = colour;
}
)";

// Fixed attribute slots: start ties them to the shader's names before linking, and send fills the
// same slots.
const GLuint positionIndex = 0;
const GLuint colourIndex = 1;
const GLuint textureIndex = 2;
// Both the window id and the stored stencil value are masked with these 8 bits before they are
// compared, so ids from 1 to 255 stay distinct.
const int stencilBits = 0xff;

GLuint program = 0;
GLuint buffer = 0;
GLint textureModeLocation = -1;
std::vector<Place> layout;
// False from a change of layout until markLayout has run.
bool layoutMarked = false;

// Returns the shader even when it did not compile: the message goes to stderr, and the link in
// start then fails, which is what the caller sees.
GLuint compile(GLenum type, const char* source)
{
    GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint compiled = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[1024] = "";
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "web platform: a shader did not compile: %s\n", log);
    }
    return shader;
}

// Each window's visible pixels get its id in the stencil buffer; parents
// come first, so a sub-window's id covers its part of the parent.
void markLayout()
{
    // WebGL's clear obeys the scissor and the stencil mask but not the stencil test, so each clear
    // below fills just its rectangle. With a parent of id 1 and a child of id 2 inside it, the
    // child's pixels are first 1, then 2, and a draw for window 1 no longer passes there.
    emscripten_glEnable(GL_SCISSOR_TEST);
    emscripten_glStencilMask(stencilBits);
    for (const Place& place : layout) {
        const Rect& r = place.visible;
        if (r.width <= 0 || r.height <= 0)
            continue;
        emscripten_glScissor(r.x, r.y, r.width, r.height);
        emscripten_glClearStencil(place.window);
        emscripten_glClear(GL_STENCIL_BUFFER_BIT);
    }
    layoutMarked = true;
}

// Viewport, scissor and stencil for a draw in the window of setting.
bool target(const Setting& setting)
{
    // Marking comes first because it changes the scissor, which is set for this window further
    // down. False means that nothing of the window shows and the caller must not draw.
    if (!layoutMarked)
        markLayout();
    const Rect& visible = setting.place.visible;
    if (visible.width <= 0 || visible.height <= 0)
        return false;
    const Rect& area = setting.place.area;
    // The program's viewport counts from its window's corner, WebGL's from the canvas's: with
    // area.x 100 and a viewport x of 10, drawing starts at 110.
    emscripten_glViewport(area.x + setting.viewport[0], area.y + setting.viewport[1],
                          setting.viewport[2], setting.viewport[3]);
    emscripten_glEnable(GL_SCISSOR_TEST);
    emscripten_glScissor(visible.x, visible.y, visible.width, visible.height);
    emscripten_glEnable(GL_STENCIL_TEST);
    emscripten_glStencilFunc(GL_EQUAL, setting.place.window, stencilBits);
    emscripten_glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    return true;
}

// Replaces the buffer's whole content at each call. The buffer must be bound before the attribute
// pointers are set, as they refer to whichever buffer is bound then; their last argument is a byte
// offset into it: 0, 16 and 32 in a vertex of 40 bytes.
void send(unsigned mode, const std::vector<Vertex>& vertices)
{
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)),
                            vertices.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(Vertex);
    emscripten_glVertexAttribPointer(positionIndex, 4, GL_FLOAT, GL_FALSE, stride,
                                     (const void*)offsetof(Vertex, clip));
    emscripten_glVertexAttribPointer(colourIndex, 4, GL_FLOAT, GL_FALSE, stride,
                                     (const void*)offsetof(Vertex, colour));
    emscripten_glVertexAttribPointer(textureIndex, 2, GL_FLOAT, GL_FALSE, stride,
                                     (const void*)offsetof(Vertex, texture));
    emscripten_glDrawArrays(mode, 0, GLsizei(vertices.size()));
}

}  // namespace

bool start()
{
    program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, compile(GL_VERTEX_SHADER, vertexSource));
    emscripten_glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentSource));
    // Attribute locations take effect only at linking, so these calls must stay before it.
    emscripten_glBindAttribLocation(program, positionIndex, "position");
    emscripten_glBindAttribLocation(program, colourIndex, "colour");
    emscripten_glBindAttribLocation(program, textureIndex, "textureCoordinate");
    emscripten_glLinkProgram(program);
    GLint linked = 0;
    emscripten_glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        fprintf(stderr, "web platform: the shader did not link\n");
        return false;
    }
    // Uniforms are set on the program in use, so this comes first. The sampler reads texture unit
    // 0, the unit draw binds to.
    emscripten_glUseProgram(program);
    emscripten_glUniform1i(emscripten_glGetUniformLocation(program, "picture"), 0);
    textureModeLocation = emscripten_glGetUniformLocation(program, "textureMode");
    emscripten_glGenBuffers(1, &buffer);
    emscripten_glEnableVertexAttribArray(positionIndex);
    emscripten_glEnableVertexAttribArray(colourIndex);
    emscripten_glEnableVertexAttribArray(textureIndex);
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

void setLayout(const std::vector<Place>& places)
{
    // Keeps a copy and only notes that marking is due. A resized canvas loses its stencil
    // contents, so this is needed then even if the places are the same.
    layout = places;
    layoutMarked = false;
}

void draw(const Setting& setting, unsigned mode, const std::vector<Vertex>& vertices)
{
    if (vertices.empty() || !target(setting))
        return;
    if (setting.depthTest) {
        emscripten_glEnable(GL_DEPTH_TEST);
        emscripten_glDepthFunc(GL_LESS);
        emscripten_glDepthMask(GL_TRUE);
    } else {
        // With the test off WebGL writes no depth either, so the depth mask does not matter here.
        emscripten_glDisable(GL_DEPTH_TEST);
    }
    emscripten_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    int textureMode = 0;
    // Texture name 0 means no texture: the mode stays 0 and the vertex colour is used alone.
    if (setting.texture != TextureMode::none && setting.textureName != 0) {
        emscripten_glActiveTexture(GL_TEXTURE0);
        emscripten_glBindTexture(GL_TEXTURE_2D, setting.textureName);
        textureMode = setting.texture == TextureMode::modulate ? 1 : 2;
    }
    emscripten_glUniform1i(textureModeLocation, textureMode);
    send(mode, vertices);
}

// Drawn as a rectangle over the window, not with WebGL's clear, which would
// cross the stencil into the sub-windows' pixels. Depth: the far plane, 1.
void clear(const Setting& setting, bool colour, bool depth, const float clearColour[4],
           float clearDepth)
{
    if ((!colour && !depth) || !target(setting))
        return;
    // A clear covers the whole window whatever viewport the program has set, so the corners at -1
    // and 1 must map to the full area. The first call of target only settled whether anything
    // shows.
    Setting whole = setting;
    const Rect& area = setting.place.area;
    whole.viewport[0] = 0;
    whole.viewport[1] = 0;
    whole.viewport[2] = area.width;
    whole.viewport[3] = area.height;
    target(whole);
    // Depth is written only while the depth test is enabled, so it is on even here, with GL_ALWAYS
    // letting every fragment through. The masks then choose which of colour and depth change.
    emscripten_glEnable(GL_DEPTH_TEST);
    emscripten_glDepthFunc(GL_ALWAYS);
    emscripten_glDepthMask(depth ? GL_TRUE : GL_FALSE);
    const GLboolean c = colour ? GL_TRUE : GL_FALSE;
    emscripten_glColorMask(c, c, c, c);
    emscripten_glUniform1i(textureModeLocation, 0);
    // From the depth range 0 to 1 to clip coordinates: 1 gives 1, 0.5 gives 0, 0 gives -1.
    const float z = 2 * clearDepth - 1;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<Vertex> quad;
    // Two triangles sharing the diagonal from corner 0 to corner 2, as WebGL has no quads.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        Vertex v = {{corners[i][0], corners[i][1], z, 1},
                    {clearColour[0], clearColour[1], clearColour[2], clearColour[3]},
                    {0, 0}};
        quad.push_back(v);
    }
    send(GL_TRIANGLES, quad);
    emscripten_glDepthMask(GL_TRUE);
    emscripten_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace web::webGl

namespace web::webGl {

void generateTextures(int count, unsigned* names)
{
    emscripten_glGenTextures(count, names);
}

void bindTexture(unsigned name)
{
    emscripten_glBindTexture(GL_TEXTURE_2D, name);
}

void textureParameter(unsigned name, unsigned parameter, int value)
{
    emscripten_glBindTexture(GL_TEXTURE_2D, name);
    emscripten_glTexParameteri(GL_TEXTURE_2D, parameter, value);
}

void textureImage(unsigned name, int level, unsigned format, int width, int height, unsigned type,
                  const void* pixels)
{
    emscripten_glBindTexture(GL_TEXTURE_2D, name);
    // WebGL 1 wants the internal format to equal the format, so the same value is passed twice.
    emscripten_glTexImage2D(GL_TEXTURE_2D, level, GLint(format), width, height, 0, format, type,
                            pixels);
}

void unpackAlignment(int bytes)
{
    // Holds for later uploads: at 4, a row of 3 RGB pixels, 9 bytes, takes up 12.
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, bytes);
}

}  // namespace web::webGl
