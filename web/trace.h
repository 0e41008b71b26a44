// A record of the GL calls each window made for its last picture, as the
// program passed them, for the page's "Inside the frame" panel. Every GL
// and GLUT entry point of the web platform opens with PLOMAT_TRACE; while
// nobody reads the record (web::trace::on false) that is one test of a flag.
//
// A call that the platform makes from inside another (glRectf's glBegin,
// gluLookAt's glMultMatrixf) is not recorded: the record holds what the
// program called.
#ifndef WEB_TRACE_H
#define WEB_TRACE_H

#include <initializer_list>

namespace web::trace {

extern bool on;

// One argument: how it reads in GL's terms.
enum class Kind : unsigned char {
    enumeration,  // GL_LIGHT0
    bits,         // GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
    integer,
    single,  // a GLfloat: as few digits as give the float back
    twice,   // a GLdouble: as few digits as give the double back
    pixels,  // a pointer to a picture: its size in the arguments before
};

struct Arg {
    Kind kind;
    double value;
};

inline Arg asEnum(unsigned v)
{
    return {Kind::enumeration, double(v)};
}
inline Arg asBits(unsigned v)
{
    return {Kind::bits, double(v)};
}
inline Arg asInt(int v)
{
    return {Kind::integer, double(v)};
}
inline Arg asFloat(float v)
{
    return {Kind::single, double(v)};
}
inline Arg asDouble(double v)
{
    return {Kind::twice, v};
}
inline Arg asPixels()
{
    return {Kind::pixels, 0};
}

// Records a call with its arguments and the first `count` floats of `array`
// after them; turns recording off until the call returns (Mute).
bool record(const char* name, std::initializer_list<Arg> args, const float* array = nullptr,
            int count = 0);

// Turns recording back on as the recorded call returns.
struct Mute {
    bool muted;
    ~Mute()
    {
        if (muted)
            on = true;
    }
};

// The shares of a lit colour (gl.cpp's lighting): the ambient one holds
// the emission and the light model's ambient too.
struct LightParts {
    float ambient[3];
    float diffuse[3];
    float specular[3];
};

// A vertex the program gave with glVertex3f, for the page's picker.
struct PickedVertex {
    float canvas[2];  // pixels from the canvas's bottom left
    float depth;      // -1 near to 1 far
    float position[3];
    float normal[3];  // as the program gave it
    float texture[2];
    bool lit;
    bool front;  // the face it shows
    float colour[4];
    LightParts parts;
};

void vertex(const PickedVertex& v);

// The window the calls go to (GLUT's current window).
void setWindow(int window);
// A window's display callback has returned: its calls since the last one
// are its last picture's. frame: the main window's pictures so far.
void windowDrawn(int window, long frame);
// A window has gone: its record goes too.
void forget(int window);
// (glut.cpp) Every sub-window draws again, for a record of them all.
void redrawSubWindows();

}  // namespace web::trace

// clang-format off
#define PLOMAT_TRACE(...) \
    web::trace::Mute plomatTraceMute_ {web::trace::on && web::trace::record(__VA_ARGS__)}
// In a function that opens with PLOMAT_TRACE: this call is being recorded.
#define PLOMAT_TRACED (plomatTraceMute_.muted)
// clang-format on

#endif
