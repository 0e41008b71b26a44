// What the GL layer handed to WebGL, for its tests (fakeWebGl.cpp).
#ifndef TESTS_WEB_LAYER_FAKE_WEB_GL_H
#define TESTS_WEB_LAYER_FAKE_WEB_GL_H

#include "web.h"

#include <vector>

namespace web::webGl {
extern std::vector<Setting> drawn;  // every draw's setting, in order
}

#endif
