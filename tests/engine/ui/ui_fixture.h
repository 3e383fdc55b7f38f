#pragma once
// A world with the UI system, a 1080 x 1920 window and helpers that build UI trees.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/canvas2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace qv::testing {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        Screen::Set(1080, 1920, 160);
        world.AddSystem(std::make_unique<UiSystem>());
        Canvas2D::Clear();
    }
    ~UiTest() override { Canvas2D::Clear(); }

    /// A root canvas scaled from 1080 x 1920.
    Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0, float match = 0) {
        auto* go = GameObject::Create(name);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->sortingOrder = order;
        go->AddComponent<CanvasScaler>()->matchWidthOrHeight = match;
        return canvas;
    }

    static RectTransform* MakeRect(const std::string& name, Component* parent, Vec2 anchorMin,
                                   Vec2 anchorMax, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        auto* go = GameObject::Create(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }

    /// A fixed-size element centred at `pos` (canvas units from the parent's centre).
    static RectTransform* MakeBox(const std::string& name, Component* parent, Vec2 pos, Vec2 size) {
        return MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    }

    static Image* MakeImage(const std::string& name, Component* parent, Vec2 pos, Vec2 size,
                            Color color = Colors::White) {
        auto* img = MakeBox(name, parent, pos, size)->gameObject()->AddComponent<Image>();
        img->color = color;
        return img;
    }

    /// An image with a button that counts its clicks into `clicks`.
    static Button* MakeButton(const std::string& name, Component* parent, Vec2 pos, Vec2 size,
                              int* clicks) {
        auto* img = MakeImage(name, parent, pos, size);
        auto* b = img->gameObject()->AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    /// Pointer down at `down`, one frame, up at `up`, one frame.
    void Drag(Vec2 down, Vec2 up) {
        Input::FeedPointer(true, down);
        world.Step(1 / 60.0);
        Input::FeedPointer(false, up);
        world.Step(1 / 60.0);
    }
    void Tap(Vec2 at) { Drag(at, at); }

    World world;
};

/// Canvas units (1080 x 1920 canvas, window 1080 x 1920) of a point `offset` from the centre.
inline Vec2 FromCentre(Vec2 offset) {
    return Vec2(540, 960) + offset;
}

}  // namespace qv::testing
