/*
 * Builds a small street out of primitive meshes, then animates it as a pure function of time.
 * BuildDemoScene sets the shared render settings, creates the game objects and returns plain
 * pointers to the three parts that move. AnimateDemoScene must get that result: it writes new
 * poses through the pointers and then submits a freshly built 2D overlay. No state is carried
 * between frames, so the same time gives the same pose.
 */
#include "tools/render_demo/demo_scene.h"

#include <cmath>
#include <string>

#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/canvas2d.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_textures.h"
#include "engine/render/text_label_3d.h"

namespace qv {

namespace {

// Position, scale and angles are set while the object has no parent, so a caller that reparents it
// afterwards must decide how those numbers are to be read. The returned pointer lets callers add a
// shadow or alter the material. Pass false for flat on round shapes, as the head and coin do.
GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, Color color, Vec3 pos, Vec3 scale,
                  Vec3 euler = {0, 0, 0}, bool flat = true) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->transform()->SetEulerAngles(euler);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetMaterial(Material::Make(color, true, flat));
    return go;
}

std::shared_ptr<Mesh> Prim(PrimitiveKind k) {
    return Mesh::Primitive(k);
}

// A capsule whose girth is blend shape 0 and whose upper half follows a second bone.
std::shared_ptr<Mesh> CharacterMesh() {
    auto m = Mesh::Create(PrimitiveKind::Capsule);
    m->blendShapeDeltas.resize(m->vertexCount());
    m->boneWeights.resize(m->vertexCount());
    for (size_t i = 0; i < m->vertexCount(); ++i) {
        Vec3 p = m->positions[i];
        // The delta adds 60 percent of x and z and nothing in y, so the fully applied shape is 1.6
        // times as wide at an unchanged height.
        m->blendShapeDeltas[i] = Vec3(p.x, 0, p.z) * 0.6f;
        // At y = -0.5 and below, bone 0 has full weight; at y = 0.25 the split is 0.25 to 0.75;
        // from y = 0.5 up, bone 1 has it all. The two weights sum to 1, so the skin does not
        // shrink or swell.
        float up = Clamp01(p.y + 0.5f);  // blend between the bones across the middle
        m->boneWeights[i].bones = {0, 1, 0, 0};
        m->boneWeights[i].weights = {1 - up, up, 0, 0};
    }
    // Identity bind poses mean that bones sitting at the mesh origin leave the shape as modelled.
    m->bindPoses = {Mat4(1), Mat4(1)};
    ++m->version;
    return m;
}

// Appends s centred on centre. A 100 by 40 block centred on (270, 143) starts at (220, 163).
// Without a font nothing is appended, so the overlay still appears, only without its captions.
void Text(std::vector<Quad2D>& out, const std::string& s, float px, Vec2 centre, Color c,
          bool bold = true) {
    auto font = Font::Default(bold);
    if (!font) return;
    Vec2 size = font->Measure(s, px);
    font->Append(out, s, px, {centre.x - size.x / 2, centre.y + size.y / 2}, c);
}

// Corners run around the rectangle from (x, y), not in rows; keep that order or the quad folds
// over itself.
Quad2D Rect(float x, float y, float w, float h, Color c, std::shared_ptr<Texture> tex = nullptr) {
    Quad2D q;
    q.corners[0] = {x, y};
    q.corners[1] = {x + w, y};
    q.corners[2] = {x + w, y + h};
    q.corners[3] = {x, y + h};
    q.color = c;
    q.texture = std::move(tex);
    return q;
}

}  // namespace

DemoScene BuildDemoScene() {
    DemoScene scene;
    auto sky = std::make_shared<SkyMaterial>();
    sky->kind = SkyKind::SunAndSky;
    sky->top = Color::Hex(0x2f7fe8);
    sky->horizon = Color::Hex(0xbfe4ff);
    sky->bottom = Color::Hex(0xe8f4ff);
    sky->horizonSharpness = 3;
    RenderSettings::SetSkybox(sky);
    auto& fog = RenderSettings::fog();
    fog.enabled = true;
    fog.mode = FogMode::Linear;
    // Same colour as the sky's horizon, so the far end of the street fades into the sky. The last
    // buildings stand at z = 121, 130 ahead of the camera and past the fog's end at 110.
    fog.color = Color::Hex(0xbfe4ff);
    fog.start = 30;
    fog.end = 110;
    RenderSettings::SetAmbientLight(Color(0.5f, 0.54f, 0.62f));

    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 6, -9});
    camGo->transform()->SetEulerAngles({17, 0, 0});
    camGo->AddComponent<Camera>()->fieldOfView = 60;

    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -35, 0});
    auto* light = sun->AddComponent<Light>();
    light->color = Color::Hex(0xfff1dc);
    light->intensity = 0.75f;

    Solid("Ground", Prim(PrimitiveKind::Plane), Color::Hex(0x86d95c), {0, -0.05f, 80}, {30, 1, 30});
    // The box is 0.1 thick and centred at -0.05, so its top is at y = 0, just above the ground
    // plane; at equal heights the two surfaces would flicker.
    Solid("Road", Prim(PrimitiveKind::Box), Color::Hex(0x6b7390), {0, -0.05f, 80}, {7, 0.1f, 240});
    for (int i = 0; i < 24; ++i) {
        float z = float(i) * 8;
        Solid("Stripe", Prim(PrimitiveKind::Box), Color::Hex(0xf4f6ff), {0, 0.01f, z},
              {0.3f, 0.02f, 3});
        // Kerb pieces are as long as the 8 unit step, so they join into one line, while the 3 unit
        // stripes leave gaps of 5. The two sides swap colours, so red faces white across the road.
        Solid("Kerb", Prim(PrimitiveKind::Box), i % 2 ? Color::Hex(0xff5a6e) : Color::Hex(0xffffff),
              {-3.7f, 0.08f, z}, {0.5f, 0.25f, 8});
        Solid("Kerb", Prim(PrimitiveKind::Box), i % 2 ? Color::Hex(0xffffff) : Color::Hex(0xff5a6e),
              {3.7f, 0.08f, z}, {0.5f, 0.25f, 8});
    }
    const unsigned palette[] = {0xff7eb6, 0xffd23f, 0x3ec6e0, 0xff8c42, 0x9b7bff, 0x5ee0a0};
    for (int i = 0; i < 14; ++i) {
        for (int side : {-1, 1}) {
            // The remainder runs from 0 to 4, giving heights from 3 to 9.4 without a random
            // source. For i = 1 the left side gets 7 % 5 = 2, so 6.2, and the right side 10 % 5 =
            // 0, so 3.
            float h = 3 + float((i * 7 + (side > 0 ? 3 : 0)) % 5) * 1.6f;
            float z = 4 + float(i) * 9;
            // The left side takes the even palette entries and the right side the odd ones, so
            // facing buildings differ in colour and the pattern repeats every three rows.
            Color c = Color::Hex(palette[size_t(i * 2 + (side > 0)) % 6]);
            Solid("Building", Prim(PrimitiveKind::Box), c, {float(side) * 9.5f, h / 2, z},
                  {5, h, 6});
            Solid("Roof", Prim(PrimitiveKind::Box), Lerp(c, Colors::White, 0.45f),
                  {float(side) * 9.5f, h + 0.2f, z}, {5.4f, 0.4f, 6.4f});
            if (i % 2 == 0) {
                // Rows are 9 apart and buildings 6 deep, so an offset of 4.5 puts the tree in the
                // middle of the 3 unit gap.
                float tz = z + 4.5f;
                Solid("Trunk", Prim(PrimitiveKind::Cylinder), Color::Hex(0x9a6a44),
                      {float(side) * 5.6f, 0.6f, tz}, {0.3f, 1.2f, 0.3f});
                auto* crown = Solid("Crown", Prim(PrimitiveKind::Cone), Color::Hex(0x3fae5a),
                                    {float(side) * 5.6f, 2.1f, tz}, {1.6f, 2.2f, 1.6f});
                crown->AddComponent<BlobShadow>()->size = {2.2f, 2.2f};
            }
        }
    }

    // The character: girth by blend shape, height by the upper bone.
    auto* body = GameObject::Create("Character");
    body->transform()->SetPosition({-1.2f, 1.1f, 3});
    body->transform()->SetLocalScale({0.9f, 0.55f, 0.9f});
    body->AddComponent<MeshFilter>()->mesh = CharacterMesh();
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->SetMaterial(Material::Make(Color::Hex(0x4d8dff), true, true));
    auto* lower = GameObject::Create("Hips", body->transform());
    auto* upper = GameObject::Create("Chest", body->transform());
    // The order must match the indices in CharacterMesh: 0 is the lower bone, 1 the upper.
    skin->bones = {lower->transform(), upper->transform()};
    scene.character = skin;
    scene.characterTop = upper->transform();
    auto* shadow = body->AddComponent<BlobShadow>();
    shadow->size = {1.6f, 1.6f};
    shadow->opacity = 0.5f;
    // The scale offsets the body's squashed one: 0.9 * 0.8 = 0.72 across and 0.55 * 1.3 = 0.715
    // high, so the head stays nearly round. It hangs on the upper bone and rises with it.
    auto* head = Solid("Head", Prim(PrimitiveKind::Sphere), Color::Hex(0xffd7b0), {0, 1.25f, 0},
                       {0.8f, 1.3f, 0.8f}, {0, 0, 0}, false);
    head->transform()->SetParent(upper->transform(), false);

    // Gates with their captions.
    struct Gate {
        float x;
        const char* text;
        unsigned color;
    } gates[] = {{-1.75f, "+10", 0x3fa9ff}, {1.75f, "x2", 0x38d39f}};
    for (auto& g : gates) {
        auto* panel = Solid("Gate", Prim(PrimitiveKind::Box), Color::Hex(g.color, 0.55f),
                            {g.x, 1.6f, 14}, {3.3f, 3.2f, 0.15f});
        panel->GetComponent<MeshRenderer>()->material()->transparent = true;
        // Posts stand 1.7 either side of the gate's centre, at -3.45 and -0.05 for the left gate.
        // The inner posts of the two gates overlap in the middle of the road.
        for (float px : {g.x - 1.7f, g.x + 1.7f})
            Solid("Post", Prim(PrimitiveKind::Box), Color::Hex(0xffffff), {px, 1.6f, 14},
                  {0.2f, 3.3f, 0.2f});
        auto* label = GameObject::Create("Caption");
        // The panel's near face is at 13.925, so z = 13.8 keeps the caption in front of it.
        label->transform()->SetPosition({g.x, 2.0f, 13.8f});
        auto* text = label->AddComponent<TextLabel3D>();
        text->text = g.text;
        text->size = 1.5f;
    }

    // A coin and a fountain.
    auto* coin = Solid("Coin", Prim(PrimitiveKind::Torus), Color::Hex(0xffc21a), {1.6f, 1.2f, 6},
                       {1, 1, 1}, {90, 0, 0}, false);
    coin->GetComponent<MeshRenderer>()->material()->emission = Color(0.25f, 0.18f, 0);
    coin->AddComponent<BlobShadow>()->size = {1.2f, 1.2f};
    scene.coin = coin->transform();

    auto* fx = GameObject::Create("Fountain");
    fx->transform()->SetPosition({2.2f, 0.2f, 9});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 140;
    ps->startSpeed = 7;
    ps->startLifetime = 1.3f;
    ps->startSize = 0.45f;
    ps->gravityModifier = 0.9f;
    ps->coneAngle = 14;
    ps->radius = 0.2f;
    // At 140 a second living 1.3 seconds, about 182 particles are alive at once, well under this
    // cap. Raise it along with the rate or lifetime.
    ps->maxParticles = 400;
    ps->sizeOverLifeEnd = 0.4f;
    // The last key has zero alpha, so particles fade out rather than vanish; this relies on the
    // alpha blend set below.
    ps->colorOverLife = {
        {0, Color::Hex(0xffe14d)}, {0.5f, Color::Hex(0xff8a1f)}, {1, Color(1, 0.25f, 0.45f, 0)}};
    ps->blend = ParticleBlend::Alpha;
    Solid("Basin", Prim(PrimitiveKind::Cylinder), Color::Hex(0xe6ecff), {2.2f, 0.1f, 9},
          {1.4f, 0.3f, 1.4f});
    return scene;
}

void AnimateDemoScene(DemoScene& scene, float t) {
    // Swings between 0 and 100, about once every 2.1 seconds.
    scene.character->SetBlendShapeWeight(0, 50 + 50 * std::sin(t * 3));
    scene.characterTop->SetLocalPosition({0, 0.35f + 0.35f * std::sin(t * 2), 0});
    // Replaces all three angles, so the 90 that stands the coin up has to be repeated here. It
    // turns once in 3 seconds.
    scene.coin->SetEulerAngles({90, t * 120, 0});

    // The overlay: level bar, coin counter, start button.
    float w = float(Screen::width()), h = float(Screen::height());
    // Sizes are written for a screen 540 wide; at 1080 wide, k is 2. Items measured from h keep to
    // the top edge, the others to the bottom, so a taller screen only widens the space between.
    float k = w / 540;
    std::vector<Quad2D> q;
    q.push_back(Rect(0, h - 96 * k, w, 96 * k, Color(0.1f, 0.14f, 0.3f, 0.55f)));
    q.push_back(Rect(110 * k, h - 62 * k, 320 * k, 26 * k, Color(1, 1, 1, 0.9f)));
    // The fill sits 4 units inside the track, which leaves 312 for a full bar; 200 shows about 64
    // percent. Each backing is pushed before whatever lies on it.
    q.push_back(Rect(114 * k, h - 58 * k, 200 * k, 18 * k, Color::Hex(0x42d96b)));
    Text(q, "7", 30 * k, {80 * k, h - 49 * k}, Colors::White);
    Text(q, "8", 30 * k, {460 * k, h - 49 * k}, Colors::White);
    q.push_back(Rect(w - 150 * k, h - 160 * k, 140 * k, 50 * k, Color(0, 0, 0, 0.35f)));
    q.push_back(Rect(w - 146 * k, h - 156 * k, 42 * k, 42 * k, Color::Hex(0xffc21a),
                     SpriteTextures::SoftDot()));
    Text(q, "1250", 30 * k, {w - 60 * k, h - 135 * k}, Color::Hex(0xffe27a));
    q.push_back(Rect(110 * k, 90 * k, 320 * k, 96 * k, Color::Hex(0xff7a2f)));
    q.push_back(Rect(110 * k, 90 * k, 320 * k, 12 * k, Color::Hex(0xd9531a)));
    Text(q, "TAP TO PLAY", 40 * k, {270 * k, 143 * k}, Colors::White);
    Text(q, "Hold and drag to steer", 24 * k, {270 * k, 230 * k}, Color(1, 1, 1, 0.95f), false);
    Canvas2D::Submit(q);
}

}  // namespace qv
