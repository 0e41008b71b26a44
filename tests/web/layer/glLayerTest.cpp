// The web platform's GL 1.1 layer (web/gl.cpp) over a record of what it
// hands to WebGL: a texture mode it does not draw ends the program saying
// so, instead of drawing it as another; the modes it draws reach WebGL as
// themselves; a viewport of negative size (a window smaller than the
// program's margins) reaches WebGL as an empty one, never negative.
#include "fakeWebGl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

class GlLayer : public testing::Test {
protected:
    void SetUp() override
    {
        web::webGl::drawn.clear();
        web::Place place;
        place.window = 1;
        place.area = place.visible = {0, 0, 200, 100};
        web::createContext(1, 200, 100);
        web::makeCurrent(place);
    }
    void TearDown() override
    {
        web::makeCurrent(web::Place());
        web::destroyContext(1);
    }

    // One textured triangle; the setting WebGL got for it (the layer may
    // hand it over in more than one draw, each with the same setting).
    web::webGl::Setting drawTriangle()
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glEnable(GL_TEXTURE_2D);
        glBegin(GL_TRIANGLES);
        glVertex2f(0, 0);
        glVertex2f(1, 0);
        glVertex2f(0, 1);
        glEnd();
        EXPECT_FALSE(web::webGl::drawn.empty());
        return web::webGl::drawn.empty() ? web::webGl::Setting() : web::webGl::drawn.back();
    }
};

using GlLayerDeath = GlLayer;

TEST_F(GlLayerDeath, TextureModesNotDrawnEndTheProgramSayingSo)
{
    struct Case {
        GLenum mode;
        const char* named;
    };
    for (const Case& c : {Case{GL_REPLACE, "0x1e01"}, Case{GL_BLEND, "0xbe2"}, Case{GL_ADD, "0x104"}}) {
        SCOPED_TRACE(c.named);
        EXPECT_DEATH(glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(c.mode)),
                     std::string("glTexEnv mode ") + c.named + " is not drawn");
        EXPECT_DEATH(glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLfloat(c.mode)),
                     std::string("glTexEnv mode ") + c.named + " is not drawn");
    }
}

TEST_F(GlLayer, TheModesItDrawsReachWebGlAsThemselves)
{
    struct Case {
        GLenum mode;
        web::webGl::TextureMode drawn;
    };
    for (const Case& c : {Case{GL_DECAL, web::webGl::TextureMode::decal},
                          Case{GL_MODULATE, web::webGl::TextureMode::modulate}}) {
        SCOPED_TRACE(c.mode);
        web::webGl::drawn.clear();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(c.mode));
        EXPECT_EQ(drawTriangle().texture, c.drawn);
    }
}

TEST_F(GlLayer, ANegativeViewportReachesWebGlEmpty)
{
    struct Case {
        int width, height;
        int drawnWidth, drawnHeight;
    };
    for (const Case& c : {Case{-18, 60, 0, 60}, Case{150, -3, 150, 0}, Case{-1, -1, 0, 0},
                          Case{150, 60, 150, 60}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        web::webGl::drawn.clear();
        glViewport(40, 40, c.width, c.height);
        const web::webGl::Setting drawn = drawTriangle();
        EXPECT_EQ(drawn.viewport[0], 40);
        EXPECT_EQ(drawn.viewport[1], 40);
        EXPECT_EQ(drawn.viewport[2], c.drawnWidth);
        EXPECT_EQ(drawn.viewport[3], c.drawnHeight);
    }
}

}  // namespace
