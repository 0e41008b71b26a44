// The fixture of the textured demos' behaviour tests.
#ifndef TESTS_BEHAVIOUR_TEXTURED_H
#define TESTS_BEHAVIOUR_TEXTURED_H

#include "support.h"

#include <gtest/gtest.h>

namespace behaviour {

// Every textured demo reads earth.raw from the folder it starts in: each test
// runs in a fresh folder that holds an empty one, a valid black picture.
class TexturedTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.ready()); }

    PictureFolder folder;
};

}  // namespace behaviour

#endif
