/*
 * Builds frame lists from a small scene and checks on the CPU what the stage puts into them:
 * items, instances, sort keys, particles and texts. The tests fill the fixture's world, call
 * Build, and then read the result straight from the frame or through Drawn, which picks instances
 * by mesh and material. One frame member is handed to the stage again on every Build, so
 * references and pointers into it describe the latest build only; a test that compares two builds
 * has to copy what it needs from the first.
 */
#include "engine/render/RenderStage.h"

#include "engine/core/Random.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Shader.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

using testing::RenderWorld;
using testing::TestAssets;

class RenderStageTest : public ::testing::Test {
protected:
    RenderStageTest() : assets(TestAssets()), stage(*assets) {}

    // Uses 270 x 480, the size RenderWorld also gives its camera by default, so screen points from
    // the camera and positions in the frame share one pixel scale.
    const FrameList& Build() {
        stage.Build(world.scene, *world.camera, {270, 480}, frame);
        return frame;
    }
    // Instances drawn with this mesh and material.
    std::vector<const InstanceData*> Drawn(const char* mesh, const char* material) const {
        // Holds pointers into frame.instances, not copies: use them before the next Build.
        std::vector<const InstanceData*> out;
        const MeshId m = assets->meshes.Find(mesh);
        const MaterialId mat = assets->materials.Find(material);
        for (const DrawItem& item : frame.items)
            if (SortKey::MeshOf(item.key) == m && SortKey::MaterialOf(item.key) == mat)
                out.push_back(&frame.instances[item.instance]);
        return out;
    }

    // Must stay declared before stage: members are constructed in this order, and the stage's
    // constructor is given *assets. Destruction runs the other way, so the assets also outlive the
    // stage.
    std::unique_ptr<RenderAssets> assets;
    RenderStage stage;
    RenderWorld world;
    FrameList frame;
};

TEST_F(RenderStageTest, OnlyEnabledRenderersOnActiveObjectsAreDrawn) {
    world.Add("shown", "block", "solid", {0.f, 0.f, 0.f});
    // Two ways to hide are covered, the component switched off here and the whole object on the
    // next line. The x positions 0, 1 and 2 tell which block was drawn.
    world.Add("hidden", "block", "solid", {1.f, 0.f, 0.f}).SetEnabled(false);
    world.Add("inactive", "block", "solid", {2.f, 0.f, 0.f}).gameObject().SetActive(false);
    Build();
    const auto drawn = Drawn("block", "solid");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0]->model[3].x, 0.f);
    // Its blob shadow goes with it, and only its.
    EXPECT_EQ(Drawn("quad", "shadow").size(), 1u);
}

// In TestAssets "_Color" and "_FillColor" are both bound to the Color slot and "_EmptyColor" to
// Color2. The checks below find the level ("_Fill") in params.x and the alpha ("_Alpha") in
// params.y.
TEST_F(RenderStageTest, PropertyBlockValuesReachTheInstanceThroughTheBindingsAndTheGaugeStartsInvisible) {
    Renderer& tile = world.Add("tile", "block", "ground", {0.f, 0.f, 0.f});
    Renderer& gauge = world.Add("gauge", "quad", "gauge", {0.f, 1.f, 0.f});
    // Gets no property block, so its instance shows the material's defaults, params {1, 0, 0, 0}.
    Renderer& fresh = world.Add("fresh", "quad", "gauge", {1.f, 1.f, 0.f});
    (void)fresh;
    MaterialPropertyBlock block;
    block.SetColor(Shader::PropertyToID("_Color"), {0.5f, 0.25f, 0.125f, 1.f});
    tile.SetPropertyBlock(block);
    MaterialPropertyBlock b;
    b.SetFloat(Shader::PropertyToID("_Fill"), 0.3f);
    b.SetFloat(Shader::PropertyToID("_Alpha"), 0.8f);
    b.SetColor(Shader::PropertyToID("_FillColor"), {0.f, 1.f, 0.f, 1.f});
    b.SetColor(Shader::PropertyToID("_EmptyColor"), {0.1f, 0.1f, 0.1f, 0.5f});
    gauge.SetPropertyBlock(b);
    Build();

    const auto tiles = Drawn("block", "ground");
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0]->color, Vec4(0.5f, 0.25f, 0.125f, 1.f));
    const auto gauges = Drawn("quad", "gauge");
    ASSERT_EQ(gauges.size(), 2u);
    // Tells the two gauges apart by position, x = 0 against x = 1, so the order of the items does
    // not matter here.
    const InstanceData* set = gauges[0]->model[3].x == 0.f ? gauges[0] : gauges[1];
    const InstanceData* unset = set == gauges[0] ? gauges[1] : gauges[0];
    EXPECT_FLOAT_EQ(set->params.x, 0.3f);
    EXPECT_FLOAT_EQ(set->params.y, 0.8f);
    EXPECT_EQ(set->color, Vec4(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(set->color2, Vec4(0.1f, 0.1f, 0.1f, 0.5f));
    // One material for every gauge, whose alpha starts at 0: a gauge nobody set is invisible.
    EXPECT_FLOAT_EQ(unset->params.y, 0.f);
}

TEST_F(RenderStageTest, KeysGroupEqualMaterialAndMeshAndOrderPasses) {
    for (int i = 0; i < 3; ++i)
        world.Add("block", "block", "solid", {float(i), 0.f, 0.f});
    // The camera stands at (0, 9, -9), so z = -4 is about 9.4 units from it and z = 4 about 15.3.
    world.Add("near gauge", "quad", "gauge", {0.f, 1.f, -4.f});
    world.Add("far gauge", "quad", "gauge", {0.f, 1.f, 4.f});
    Build();
    // Keys are collected in item order, and the last check counts on that being the order of
    // adding: gaugeKeys[0] is the near gauge, gaugeKeys[1] the far one. Items already sorted by
    // key would swap them.
    std::vector<std::uint64_t> blockKeys, gaugeKeys;
    for (const DrawItem& item : frame.items) {
        const MeshId mesh = SortKey::MeshOf(item.key);
        if (mesh == assets->meshes.Find("block"))
            blockKeys.push_back(item.key);
        if (SortKey::MaterialOf(item.key) == assets->materials.Find("gauge"))
            gaugeKeys.push_back(item.key);
    }
    ASSERT_EQ(blockKeys.size(), 3u);
    ASSERT_EQ(gaugeKeys.size(), 2u);
    for (std::uint64_t k : blockKeys) {
        EXPECT_EQ(SortKey::PassOf(k), Pass::Opaque);
        EXPECT_EQ(k >> 32, blockKeys[0] >> 32); // same pass, material and mesh: one instanced draw
        EXPECT_LT(k, gaugeKeys[0]);             // opaque before blended
    }
    // Blended things go far to near: the far gauge's key is smaller (it was added second).
    EXPECT_LT(gaugeKeys[1], gaugeKeys[0]);
}

TEST_F(RenderStageTest, UnknownMeshesDrawNothingAndAreCounted) {
    world.Add("typo", "block_99", "solid", {0.f, 0.f, 0.f});
    // Takes the size as a value, since the returned frame is overwritten by the next Build.
    // Comparing two builds keeps the test independent of whatever else the stage adds to a frame.
    const std::size_t before = Build().items.size();
    EXPECT_EQ(stage.unknownMeshes(), 1);
    world.scene.Find("typo")->SetActive(false);
    EXPECT_EQ(Build().items.size(), before);
    // Back from 1 to 0: the counter tells of the latest build and does not add up over frames.
    EXPECT_EQ(stage.unknownMeshes(), 0);
}

TEST_F(RenderStageTest, ParticlesRepeatFromPlayToPlayWithoutTouchingTheGameGenerator) {
    GameObject& o = world.scene.CreateObject("sparks");
    o.transform().SetPosition({0.5f, 0.5f, 0.f});
    auto& fx = o.AddComponent<ParticleEffect>();
    fx.duration = 0.5f;
    Random::Seed(7);
    // The first value after seeding with 7. The generator is then seeded again, so if playing,
    // advancing or drawing the effect took even one number from it, the check further down would
    // get a later value.
    const float expected = Random::value();
    Random::Seed(7);
    fx.Play();
    world.scene.Frame(0.1f);
    // Rebuilds the frame on each call and returns copied positions, so an earlier result can be
    // compared with a later one.
    auto particles = [&] {
        std::vector<Vec3> out;
        for (const DrawItem& item : Build().items)
            if (SortKey::MaterialOf(item.key) == assets->materials.Find("particle_add"))
                out.push_back(Vec3(frame.instances[item.instance].model[3]));
        return out;
    };
    const std::vector<Vec3> first = particles();
    // Ten is the count of the only layer in TestLook's "sparks" style.
    EXPECT_EQ(first.size(), 10u);
    EXPECT_EQ(particles(), first); // drawing again changes nothing
    EXPECT_FLOAT_EQ(Random::value(), expected);
    // Particles spread out from the emitter as the effect runs.
    world.scene.Frame(0.2f);
    // 0.1 + 0.2 = 0.3 seconds have passed, still within the layer's lifetime of 0.5, so all ten
    // particles are expected again.
    const std::vector<Vec3> later = particles();
    ASSERT_EQ(later.size(), first.size());
    // Distances are summed over all particles, so a single one that drifts back toward the emitter
    // does not decide the result.
    float spreadFirst = 0.f, spreadLater = 0.f;
    for (size_t i = 0; i < first.size(); ++i) {
        spreadFirst += glm::length(first[i] - Vec3(0.5f, 0.5f, 0.f));
        spreadLater += glm::length(later[i] - Vec3(0.5f, 0.5f, 0.f));
    }
    EXPECT_GT(spreadLater, spreadFirst);
    // A stopped effect draws nothing.
    fx.Stop(true, true);
    EXPECT_TRUE(particles().empty());
}

TEST_F(RenderStageTest, WorldTextsLandWhereTheCameraProjectsThem) {
    GameObject& o = world.scene.CreateObject("DamagePopup");
    o.transform().SetPosition({1.f, 1.f, 0.5f});
    auto& label = o.AddComponent<ui::Text>();
    label.SetText("$6");
    label.fontSize = 4.f;
    label.worldSpace = true;
    auto& interfaceLabel = world.scene.CreateObject("Toast").AddComponent<ui::Text>();
    interfaceLabel.SetText("No more empty slot!");
    Build();
    // Only the label marked worldSpace is listed; the toast, which leaves that flag alone, is not.
    ASSERT_EQ(frame.texts.size(), 1u);
    const TextItem& t = frame.texts[0];
    EXPECT_EQ(t.text, "$6");
    const Vec3 expected = world.camera->WorldToScreenPoint({1.f, 1.f, 0.5f});
    EXPECT_NEAR(t.anchor.x, expected.x, 0.5f);
    EXPECT_NEAR(t.anchor.y, expected.y, 0.5f);
    EXPECT_GT(t.pixelSize, 4.f);
    // Faded out: not drawn.
    label.SetAlpha(0.f);
    EXPECT_TRUE(Build().texts.empty());
}

TEST_F(RenderStageTest, RecordingKeepsTheLastFrame) {
    world.Add("block", "block", "solid", {0.f, 0.f, 0.f});
    RecordingRenderBackend recorder;
    // The recorder is read after Draw has returned, and its last frame must match the one just
    // built.
    recorder.Draw(Build());
    EXPECT_EQ(recorder.frames(), 1);
    EXPECT_EQ(recorder.last().items.size(), frame.items.size());
    EXPECT_EQ(recorder.last().viewport.width, 270);
}

} // namespace
} // namespace engine::render
