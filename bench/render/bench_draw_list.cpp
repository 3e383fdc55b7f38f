// CPU cost of a frame's draw preparation: the sorted draw list of a street of 2,000 renderers,
// the submission of 300 screen quads and the edge fade of 200 world labels (gate numbers, as a
// long level holds). Bar: each at most 1 ms.
#include <benchmark/benchmark.h>

#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/canvas2d.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"

namespace qv {
namespace {

// The scene is built once outside the timed loop, so an iteration pays only for making the view
// from the camera and building the list.
void BM_DrawList2000Renderers(benchmark::State& state) {
    World world;
    Screen::Set(540, 960, 160);
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 6, -9});
    cam->transform()->SetEulerAngles({17, 0, 0});
    std::vector<std::shared_ptr<Material>> materials;
    // Materials 0 and 6 get alpha 0.5 and the other ten are opaque, so the list has to deal with
    // both kinds.
    for (int i = 0; i < 12; ++i)
        materials.push_back(Material::Make(Color(float(i) / 12, 0.5f, 0.8f, i % 6 ? 1.f : 0.5f)));
    const PrimitiveKind kinds[] = {PrimitiveKind::Box, PrimitiveKind::Sphere,
                                   PrimitiveKind::Cylinder, PrimitiveKind::Cone};
    for (int i = 0; i < 2000; ++i) {
        auto* go = GameObject::Create("r");
        // Rows of ten, 2 apart in x and 1.5 apart in z: i = 1999 lands at x 8, y 1, z 298.5. The
        // integer division i / 10 keeps a row at one depth.
        go->transform()->SetPosition({float(i % 10) * 2 - 10, float(i % 3), float(i / 10) * 1.5f});
        go->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(kinds[i % 4]);
        // Since 7 and 12 share no factor, neighbours never share a material: the order runs 0, 7,
        // 2, 9 and so on through all twelve. Shape and material both repeat with i % 12, so a
        // material always comes with the same shape.
        go->AddComponent<MeshRenderer>()->SetMaterial(materials[size_t(i * 7) % materials.size()]);
    }
    std::vector<DrawItem> list;
    for (auto _ : state) {
        BuildDrawList(MakeDrawView(*cam), list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["draws"] = double(list.size());
}
BENCHMARK(BM_DrawList2000Renderers)->Unit(benchmark::kMicrosecond);

void BM_Submit300ScreenQuads(benchmark::State& state) {
    auto font = Font::Default(true);
    std::vector<Quad2D> text;
    font->Append(text, "1250", 30, {400, 900}, Colors::White);  // warm the atlas
    for (auto _ : state) {
        // With the six five-letter words below, these make 300 quads at one quad a letter.
        for (int i = 0; i < 270; ++i) {
            Quad2D q;
            q.corners[0] = {float(i), 10};
            q.corners[1] = {float(i) + 20, 10};
            q.corners[2] = {float(i) + 20, 30};
            q.corners[3] = {float(i), 30};
            Canvas2D::Submit(q);
        }
        // Also drops the warm-up quads before the first submission; without it each pass would
        // submit the earlier words again.
        text.clear();
        for (int i = 0; i < 6; ++i)
            font->Append(text, "LEVEL", 30, {20, 900 - float(i) * 40}, Colors::White);
        Canvas2D::Submit(text);
        benchmark::DoNotOptimize(Canvas2D::Pending().data());
        // Pending quads would otherwise pile up from one iteration to the next.
        Canvas2D::Clear();
    }
}
BENCHMARK(BM_Submit300ScreenQuads)->Unit(benchmark::kMicrosecond);

void BM_EdgeFade200Labels(benchmark::State& state) {
    World world;
    Screen::Set(540, 960, 160);
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 8.5f, -8.5f});
    cam->transform()->SetEulerAngles({30, 0, 0});
    std::vector<TextLabel3D*> labels;
    for (int i = 0; i < 200; ++i) {
        auto* l = GameObject::Create("label")->AddComponent<TextLabel3D>();
        l->text = i % 2 ? "+20" : "HEIGHT";
        l->size = i % 2 ? 1.15f : 0.42f;
        // Four labels share a row, a "HEIGHT" and a "+20" at the same point on each side; i = 5 is
        // a "+20" at x -1.5, z 6. The 50 rows reach z 294.
        l->transform()->SetPosition({i % 4 < 2 ? -1.5f : 1.5f, 2, float(i / 4) * 6});
        labels.push_back(l);
    }
    // Summing the fades gives every call a used result, so the compiler cannot drop the loop.
    float sum = 0;
    for (auto _ : state) {
        for (const TextLabel3D* l : labels)
            sum += l->EdgeFade(*cam);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EdgeFade200Labels)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
