#pragma once

// A small world for renderer tests: a few plain meshes and materials of its own, a field, a
// camera looking down at the origin like a game's, and helpers to add renderers.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderStage.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <utility>

namespace engine::render::testing {

inline StageLook TestLook() {
    StageLook s;
    s.fogStart = 14.f; // a far end of the view in haze, as a game's field has it
    s.fogEnd = 36.f;
    EffectStyle spark;
    spark.name = "sparks";
    ParticleLayer l;
    l.count = 10;
    l.lifetime = 0.5f;
    spark.layers.push_back(l);
    s.effects.push_back(spark);
    return s;
}

// A flat plane of `tiles` x `tiles` quads (fog is worked out at the corners), centred.
inline Mesh Plane(std::string name, Vec2 size, int tiles, float y, Vec3 color) {
    MeshBuilder m;
    for (int i = 0; i < tiles; ++i)
        for (int j = 0; j < tiles; ++j)
            m.QuadXZ({-0.5f * size.x + size.x * (float(i) + 0.5f) / float(tiles), y,
                      -0.5f * size.y + size.y * (float(j) + 0.5f) / float(tiles)},
                     {size.x / float(tiles), size.y / float(tiles)}, color);
    return m.Take(std::move(name));
}

inline Mesh Solid(std::string name, Vec3 center, Vec3 size, Vec3 color, float shadowRadius = 0.f) {
    MeshBuilder m;
    m.Box(center, size, color);
    return m.Take(std::move(name), shadowRadius);
}

// Meshes: "quad", a blue "block" standing on the ground (with a blob shadow), a "top" to put
// on it, a flat "cross", the green "ground" and the "terrain" around it. Materials: "solid"
// (first: what a renderer with an unknown material draws with), "ground", "gauge" (its
// alpha starts at 0), and the stage's own. Property names: "_Color", "_Fill", "_FillColor",
// "_EmptyColor", "_Alpha".
inline std::unique_ptr<RenderAssets> TestAssets() {
    auto a = std::make_unique<RenderAssets>();
    a->look = TestLook();
    const Vec3 blue{0.2f, 0.4f, 1.f};
    {
        MeshBuilder quad;
        quad.QuadXZ({0.f, 0.f, 0.f}, {1.f, 1.f}, Vec3(1.f));
        a->meshes.Add(quad.Take("quad"));
    }
    a->meshes.Add(Solid("block", {0.f, 0.075f, 0.f}, {0.44f, 0.15f, 0.5f}, blue, 0.31f));
    a->meshes.Add(Solid("top", {0.f, 0.063f, 0.f}, {0.26f, 0.126f, 0.275f}, blue * 1.1f));
    {
        MeshBuilder cross;
        cross.Box({0.f, 0.02f, 0.f}, {0.8f, 0.04f, 0.08f}, blue);
        cross.Box({0.f, 0.02f, 0.f}, {0.08f, 0.04f, 0.8f}, blue);
        a->meshes.Add(cross.Take("cross"));
    }
    a->meshes.Add(Plane("ground", {7.f, 9.6f}, 6, 0.f, {0.4f, 0.6f, 0.3f}));
    a->meshes.Add(Plane("terrain", {240.f, 240.f}, 24, -0.06f, {0.3f, 0.5f, 0.25f}));

    a->materials.Add(MakeMaterial("solid", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    a->materials.Add(MakeMaterial("ground", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    a->materials.Add(MakeMaterial("terrain", ShaderKind::Lit, Pass::Opaque, BlendMode::Opaque));
    {
        Material m =
            MakeMaterial("gauge", ShaderKind::Unlit, Pass::Transparent, BlendMode::Alpha, UnlitMode::Gauge);
        m.billboard = true;
        m.meshScale = {0.62f, 1.f, 0.1f};
        m.defaults.params = {1.f, 0.f, 0.f, 0.f};
        m.defaults.color = {0.3f, 0.8f, 0.3f, 1.f};
        m.defaults.color2 = {0.f, 0.f, 0.f, 0.8f};
        a->materials.Add(std::move(m));
    }
    a->materials.Add(MakeMaterial("sky", ShaderKind::Sky, Pass::Background, BlendMode::Opaque));
    {
        Material m =
            MakeMaterial("shadow", ShaderKind::Unlit, Pass::Shadow, BlendMode::Alpha, UnlitMode::Disc);
        m.defaults.color = {0.f, 0.f, 0.f, 0.45f};
        m.defaults.params = {0.f, 1.f, 0.f, 0.f};
        a->materials.Add(std::move(m));
    }
    for (auto [name, blend] :
         {std::pair{"particle_add", BlendMode::Additive}, {"particle_alpha", BlendMode::Alpha}}) {
        Material m = MakeMaterial(name, ShaderKind::Unlit, Pass::Transparent, blend, UnlitMode::Disc);
        m.billboard = true;
        a->materials.Add(std::move(m));
    }
    using Slot = PropertyBinding::Slot;
    a->properties = {{"_Color", Slot::Color},
                     {"_FillColor", Slot::Color},
                     {"_EmptyColor", Slot::Color2},
                     {"_Fill", Slot::Level},
                     {"_Alpha", Slot::Alpha}};
    return a;
}

struct RenderWorld {
    Scene scene;
    Camera* camera = nullptr;

    explicit RenderWorld(PixelSize size = {270, 480}) {
        GameObject& o = scene.CreateObject("Main Camera");
        o.transform().SetPosition({0.f, 9.f, -9.f});
        o.transform().SetEulerAngles({46.f, 0.f, 0.f});
        camera = &o.AddComponent<Camera>();
        camera->SetPixelSize(size);
        camera->fieldOfView = 60.f;
        camera->nearClipPlane = 0.1f;
        camera->farClipPlane = 100.f;
    }

    Renderer& Add(const char* name, const char* mesh, const char* material, Vec3 position) {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        auto& r = o.AddComponent<Renderer>();
        r.mesh = mesh;
        r.material = material;
        return r;
    }
};

} // namespace engine::render::testing
