// Posing a model for its interface picture, without a GPU: which parts go in, where they sit,
// and that the frame fits the model into the picture from the three-quarter view.
#include "engine/render/IconModel.h"

#include "engine/render/RenderFixture.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

using testing::TestAssets;

// A model as a game's template holds one: a block on the root, a top on a child, a gauge above,
// and a renderer whose mesh nobody built.
struct Template {
    Scene scene;
    GameObject* root = nullptr;
    GameObject* top = nullptr;
    Template() {
        root = &scene.CreateObject("model");
        auto& body = root->AddComponent<Renderer>();
        body.mesh = "block";
        body.material = "solid";
        top = &scene.CreateObject("Top", &root->transform());
        top->transform().SetLocalPosition({0.f, 0.15f, 0.f});
        auto& t = top->AddComponent<Renderer>();
        t.mesh = "top";
        t.material = "solid";
        GameObject& gauge = scene.CreateObject("Gauge", &root->transform());
        gauge.transform().SetLocalPosition({0.f, 0.7f, 0.f});
        auto& b = gauge.AddComponent<Renderer>();
        b.mesh = "quad";
        b.material = "gauge";
        GameObject& odd = scene.CreateObject("Unknown", &root->transform());
        auto& u = odd.AddComponent<Renderer>();
        u.mesh = "no_such_mesh";
        // Templates wait inactive until the pool spawns them.
        root->SetActive(false);
    }
};

TEST(IconModel, TakesTheOpaquePartsOfAnInactiveTemplatePlacedRelativeToItsRoot) {
    const auto assets = TestAssets();
    Template t;
    // Where the template stands in the world must not move the picture.
    t.root->transform().SetPosition({5.f, 2.f, -3.f});
    t.root->transform().SetEulerAngles({0.f, 70.f, 0.f});
    const IconModel model = CollectIconModel(*t.root, *assets);
    ASSERT_EQ(model.parts.size(), 2u) << "block and top; the gauge and the unknown mesh stay out";
    EXPECT_EQ(model.parts[0].mesh, assets->meshes.Find("block"));
    EXPECT_EQ(model.parts[1].mesh, assets->meshes.Find("top"));
    const Vec3 topAt = Vec3(model.parts[1].model[3]);
    EXPECT_NEAR(topAt.x, 0.f, 1e-5f);
    EXPECT_NEAR(topAt.y, 0.15f, 1e-5f);
    EXPECT_NEAR(topAt.z, 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(Vec3(model.parts[0].model[0]) - Vec3(1.f, 0.f, 0.f)), 0.f, 1e-5f);
    EXPECT_LT(model.boundsMin.y, 0.05f);
    EXPECT_GT(model.boundsMax.y, 0.2f);
    EXPECT_LT(model.boundsMin.z, -0.2f);
    EXPECT_GT(model.boundsMax.z, 0.2f);

    // A hidden part stays out of the picture too.
    t.top->GetComponent<Renderer>()->SetEnabled(false);
    EXPECT_EQ(CollectIconModel(*t.root, *assets).parts.size(), 1u);
}

TEST(IconModel, TheFrameFitsEveryVertexInsideTheMarginAndFillsIt) {
    const auto assets = TestAssets();
    for (const char* mesh : {"block", "cross"}) {
        Scene scene;
        GameObject& root = scene.CreateObject("unit");
        auto& r = root.AddComponent<Renderer>();
        r.mesh = mesh;
        r.material = "solid";
        const IconModel model = CollectIconModel(root, *assets);
        ASSERT_EQ(model.parts.size(), 1u) << mesh;
        IconView view;
        FrameList frame;
        BuildIconFrame(model, *assets, view, 512, frame);
        EXPECT_EQ(frame.viewport.width, 512);
        EXPECT_EQ(frame.viewport.height, 512);
        EXPECT_EQ(frame.clearAlpha, 0.f) << "transparent around the model";
        ASSERT_EQ(frame.items.size(), 1u);
        const glm::mat4 clip = frame.projection * frame.view * model.parts[0].model;
        float lo = 1e9f, hi = -1e9f, front = 1e9f, back = -1e9f;
        for (const MeshVertex& v : assets->meshes.Get(model.parts[0].mesh).vertices) {
            const glm::vec4 p = clip * glm::vec4(v.position, 1.f);
            for (float c : {p.x / p.w, p.y / p.w}) {
                lo = std::min(lo, c);
                hi = std::max(hi, c);
            }
            front = std::min(front, p.z / p.w);
            back = std::max(back, p.z / p.w);
        }
        const float edge = 1.f - 2.f * view.margin;
        EXPECT_GE(lo, -edge - 1e-4f) << mesh;
        EXPECT_LE(hi, edge + 1e-4f) << mesh;
        // The longer side reaches the margin: the model fills its picture.
        EXPECT_GT(std::max(-lo, hi), edge - 1e-3f) << mesh;
        EXPECT_GT(front, -1.f) << mesh << ": in front of the near plane";
        EXPECT_LT(back, 1.f) << mesh << ": before the far plane";
    }
}

TEST(IconModel, TheViewShowsTheUnitsFrontFromAboveWithoutAMirror) {
    // Three points on a unit: its nose (+Z), its right side (+X), its top (+Y).
    const auto assets = TestAssets();
    Scene scene;
    GameObject& root = scene.CreateObject("unit");
    auto& r = root.AddComponent<Renderer>();
    r.mesh = "block";
    r.material = "solid";
    FrameList frame;
    BuildIconFrame(CollectIconModel(root, *assets), *assets, IconView{}, 256, frame);
    auto viewOf = [&](Vec3 p) { return Vec3(frame.view * glm::vec4(p, 1.f)); };
    const Vec3 centre = viewOf({0.f, 0.f, 0.f});
    // The nose is nearer the eye than the tail (view space looks down -Z) ...
    EXPECT_GT(viewOf({0.f, 0.f, 1.f}).z, viewOf({0.f, 0.f, -1.f}).z);
    // ... the top is nearer than the bottom, and up is up on the picture ...
    EXPECT_GT(viewOf({0.f, 1.f, 0.f}).z, viewOf({0.f, -1.f, 0.f}).z);
    EXPECT_GT(viewOf({0.f, 1.f, 0.f}).y, centre.y);
    // ... and the picture is what a game camera at that eye would see (a left-handed world:
    // no mirror image).
    GameObject& eye = scene.CreateObject("Eye");
    eye.transform().SetPosition(frame.cameraPosition);
    eye.transform().SetRotation(math::LookRotation(-IconView{}.fromTarget));
    const glm::mat4 game = eye.AddComponent<Camera>().worldToCameraMatrix();
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(frame.view[c][k], game[c][k], 1e-4f) << c << "," << k;
}

} // namespace
} // namespace engine::render
