// The drawing half of the web platform (web.h's webGl) as a record: the GL
// layer's tests see what reaches WebGL, with no browser.
#include "fakeWebGl.h"
#include "trace.h"

namespace web::webGl {

std::vector<Setting> drawn;

bool start()
{
    return true;
}

void setLayout(const std::vector<Place>&) {}

void draw(const Setting& setting, unsigned, const std::vector<float>&, const std::vector<float>&,
          const std::vector<unsigned short>&)
{
    drawn.push_back(setting);
}

void flush() {}
void endFrame() {}

void clear(const Setting&, bool, bool, const float[4], float) {}

void generateTextures(int count, unsigned* names)
{
    static unsigned next = 1;
    for (int i = 0; i < count; i++)
        names[i] = next++;
}

void bindTexture(unsigned) {}
void textureParameter(unsigned, unsigned, int) {}
void textureImage(unsigned, int, unsigned, int, int, unsigned, const void*) {}
void unpackAlignment(int) {}

}  // namespace web::webGl

// The page's record of a frame's calls stays closed here: the calls are drawn,
// never listed.
namespace web::trace {

bool on = false;

bool record(const char*, std::initializer_list<Arg>, const float*, int)
{
    return false;
}

void vertex(const PickedVertex&) {}
void setWindow(int) {}
void forget(int) {}

}  // namespace web::trace
