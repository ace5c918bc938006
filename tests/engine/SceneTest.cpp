#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(Scene, Placeholder) { engine::Engine e; EXPECT_EQ(e.scene(), nullptr); }
