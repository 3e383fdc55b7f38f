#pragma once
// A fresh world per test, stepped with frames of exactly 1/8 s so tween times add up exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace qv::testing {

class TweenTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.125;

    void TearDown() override { Time::SetTimeScale(1); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(kFrame);
    }
    Transform* NewTransform(const char* name = "mover") {
        return GameObject::Create(name)->transform();
    }

    World world;
    std::vector<std::string> log;
};

}  // namespace qv::testing
