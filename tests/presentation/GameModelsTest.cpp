// The game's models for the renderer, built from the shipped designer data: every mesh a
// renderer of the game scene names is in the library, and a health bar's values reach what
// it draws with through the game's property names.
#include "app/data/ModelsData.h"
#include "app/scene/BuildRender.h"
#include "combat/Healthbar2.h"
#include "combat/TeamFixedDataSO.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderStage.h"
#include "engine/render/Renderer.h"
#include "support/GameSceneFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Loads the designer data first, then the models, which are read against it, and builds the
// library from both. A failed load is recorded with EXPECT, since ASSERT cannot be used in a
// function that returns a value, and gives null, so each caller must ASSERT the pointer before
// using it.
std::unique_ptr<engine::render::RenderAssets> ShippedAssets() {
    const designer::Result<designer::DesignerData> loaded =
        designer::LoadDesignerData(designer::DefaultDataDir());
    EXPECT_TRUE(loaded) << loaded.ErrorText();
    if (!loaded)
        return nullptr;
    designer::Result<models::ModelStyle> models = designer::LoadModels(designer::DefaultDataDir(), *loaded);
    EXPECT_TRUE(models) << models.ErrorText();
    if (!models)
        return nullptr;
    return BuildRenderAssets(*loaded, std::move(*models));
}

class GameModels : public scenetest::GameSceneFixture {};

// Templates wait inactive in their pools, so every object counts, active or not: a unit,
// shot or flag whose model nobody built would draw as nothing once it shows.
TEST_F(GameModels, EveryMeshTheSceneNamesIsBuilt) {
    const auto assets = ShippedAssets();
    ASSERT_TRUE(assets);
    Build({"tank_01", "drone_01"});
    ASSERT_TRUE(world);
    // Sets, so a mesh shared by many renderers is listed once.
    std::set<std::string> named, missing;
    scene().ForEachObject([&](const engine::GameObject& o) {
        for (const auto& c : o.components())
            if (const auto* r = dynamic_cast<const engine::Renderer*>(c.get())) {
                named.insert(r->mesh);
                // Find answers kNone for a name the library lacks; the walk goes on, so one gap
                // does not hide the others.
                if (assets->meshes.Find(r->mesh) == engine::render::MeshLibrary::kNone)
                    missing.insert(r->mesh);
            }
    });
    // Without these names the test could pass on a scene that has no renderers at all, as nothing
    // would then be missing.
    for (const char* mesh : {"tank_01_hull", "tank_01_turret", "drone_01_body", "rotor", "flag_player",
                             "flag_enemy", "slot", "projectile"})
        EXPECT_TRUE(named.count(mesh)) << mesh << " is not named by the scene any more";
    // The message is evaluated only on failure, when the set has at least one name, so begin() is
    // valid to read here.
    EXPECT_TRUE(missing.empty()) << "not built: " << *missing.begin();
}

TEST(GameModelsHealthBar, ItsHealthColoursAndFadeReachTheInstance) {
    const auto assets = ShippedAssets();
    ASSERT_TRUE(assets);
    engine::render::RenderStage stage(*assets);
    engine::Scene scene;
    engine::GameObject& eye = scene.CreateObject("Camera");
    // The view line drops 9 units over about 8.7 forward (9 / tan 46°), meeting the ground near z
    // = -0.3, so bars around the origin are in view.
    eye.transform().SetPosition({0.f, 9.f, -9.f});
    eye.transform().SetEulerAngles({46.f, 0.f, 0.f});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.SetPixelSize({270, 480});
    TeamFixedDataSO colors;
    // The two colours differ in every channel but green, so a swap of them fails below.
    colors.HealthbarColor = {0.9f, 0.1f, 0.1f, 1.f};
    colors.BackgroundColor = {0.1f, 0.1f, 0.2f, 0.5f};
    auto addBar = [&](const char* name, engine::Vec3 at) -> Healthbar2& {
        engine::GameObject& o = scene.CreateObject(name);
        // Kept inactive until the renderer and colours are assigned, so the bar never becomes
        // active with those pointers unset.
        o.SetActive(false);
        o.transform().SetPosition(at);
        auto& r = o.AddComponent<engine::Renderer>();
        r.mesh = "quad";
        r.material = "healthbar";
        auto& bar = o.AddComponent<Healthbar2>();
        bar._renderer = &r;
        bar.unitColors = &colors;
        o.SetActive(true);
        return bar;
    };
    // Only this bar is given a health; the other keeps its initial state. Their x positions, 0 and
    // 1, tell them apart later.
    addBar("hit", {0.f, 1.f, 0.f}).SetHealth(0.3f);
    addBar("fresh", {1.f, 1.f, 0.f});

    engine::render::FrameList frame;
    stage.Build(scene, camera, {270, 480}, frame);
    const engine::render::MeshId quad = assets->meshes.Find("quad");
    const engine::render::MaterialId material = assets->materials.Find("healthbar");
    std::vector<const engine::render::InstanceData*> bars;
    // The sort key carries mesh and material, which picks out the bars; item.instance is an index
    // into frame.instances. The pointers hold only while that list is left unchanged.
    for (const engine::render::DrawItem& item : frame.items)
        if (engine::render::SortKey::MeshOf(item.key) == quad &&
            engine::render::SortKey::MaterialOf(item.key) == material)
            bars.push_back(&frame.instances[item.instance]);
    ASSERT_EQ(bars.size(), 2u);
    // Column 3 of the model matrix is the position, so x = 0 marks the hit bar whatever order the
    // draw items come in.
    const auto* hit = bars[0]->model[3].x == 0.f ? bars[0] : bars[1];
    const auto* fresh = hit == bars[0] ? bars[1] : bars[0];
    EXPECT_FLOAT_EQ(hit->params.x, 0.3f) << "the filled share";
    EXPECT_FLOAT_EQ(hit->params.y, 1.f) << "shown at full opacity";
    EXPECT_EQ(hit->color, colors.HealthbarColor);
    EXPECT_EQ(hit->color2, colors.BackgroundColor);
    // The untouched bar still has an instance, hence the two expected above; its zero opacity is
    // what hides it.
    EXPECT_FLOAT_EQ(fresh->params.y, 0.f) << "a bar nobody has set shows nothing";
}

} // namespace
