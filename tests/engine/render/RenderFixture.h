#pragma once

// A small world for renderer tests: two units' models, the field, a camera looking down at
// the origin like the game's, and helpers to add renderers.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderStage.h"
#include "engine/render/Renderer.h"

#include <memory>

namespace engine::render::testing {

inline ModelStyle TestStyle() {
    ModelStyle s;
    s.player.levels = {{0.2f, 0.4f, 1.f}, {0.2f, 0.9f, 0.9f}};
    s.enemy.levels = {{1.f, 0.2f, 0.2f}};
    s.fogStart = 14.f; // as the game's: the far end of the view is haze
    s.fogEnd = 36.f;
    s.projectiles = {{"shell", {1.f, 1.f, 0.f}, 0.2f, 0.04f}};
    EffectStyle spark;
    spark.name = "fx_spark_small";
    ParticleLayer l;
    l.count = 10;
    l.lifetime = 0.5f;
    spark.layers.push_back(l);
    s.effects.push_back(spark);
    return s;
}

inline std::unique_ptr<RenderAssets> TestAssets() {
    auto a = std::make_unique<RenderAssets>();
    a->style = TestStyle();
    a->meshes = BuildModels(a->style,
                            {{"tank_01", false, false, 1, {0.44f, 0.3f, 0.5f}},
                             {"drone_01", true, false, 1, {0.4f, 0.22f, 0.4f}}},
                            {7.f, 0.2f, 9.6f}, {0.72f, 0.05f, 0.62f});
    a->materials = BuildMaterials(a->style);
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
