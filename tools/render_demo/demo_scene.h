#pragma once
// The demo street: road, buildings, trees, a morphing character, gates with labels, a fountain.

namespace qv {

class SkinnedMeshRenderer;
class Transform;

struct DemoScene {
    SkinnedMeshRenderer* character = nullptr;
    Transform* characterTop = nullptr;
    Transform* coin = nullptr;
};

DemoScene BuildDemoScene();
/// Animates the scene at time `t` and submits the screen overlay.
void AnimateDemoScene(DemoScene& scene, float t);

}  // namespace qv
