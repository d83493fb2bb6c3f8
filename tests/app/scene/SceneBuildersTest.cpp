// The scene builders: names of meshes, materials, sounds and effects come from visuals.json, and
// the builders hand each other their objects (nothing is looked up by type).
#include "app/GameScene.h"
#include "app/scene/BuildRender.h"
#include "army/PlayerBase.h"
#include "combat/Flag.h"
#include "combat/Healthbar2.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/GameManager.h"
#include "presentation/AudioManager.h"
#include "presentation/VFXManager.h"
#include "support/GameSceneFixture.h"
#include "ui/WarStateUI.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Builds whole game scenes from designer data and reads the finished objects back. Two tests first
// copy the shipped data, rename entries in visuals.json and then look for the new names on
// renderers, clips and effects. The other two build from the shipped folder untouched: one
// compares pointers held by different builders' results, the other counts visible health bars as
// the game moves from set-up to a fight. The edited folder must be complete before the build, and
// the checks read the world that the build leaves in the fixture.
class SceneBuilders : public scenetest::GameSceneFixture {
protected:
    // The shipped data with visuals.json changed by `edit`.
    fs::path DataWith(void (*edit)(nlohmann::json&)) {
        const fs::path data = dir / "data";
        // Copying onto existing files throws with these options, so a test can call this once for
        // its directory.
        fs::copy(designer::DefaultDataDir(), data, fs::copy_options::recursive);
        // The temporary stream closes at the end of this statement, before the same file is opened
        // for truncation below.
        nlohmann::json visuals = nlohmann::json::parse(std::ifstream(data / "visuals.json"));
        // Indexing a missing key creates it, so a misspelled key in an edit adds an entry the
        // builders don't look for and shows up only as a failed name check.
        edit(visuals);
        // This stream is a temporary as well: the text is flushed and the file closed before the
        // path is returned to be loaded.
        std::ofstream(data / "visuals.json", std::ios::trunc) << visuals.dump(2);
        return data;
    }
    void BuildFrom(const fs::path& data) {
        GameSceneOptions options;
        options.dataDir = data;
        BuildWith(options);
    }
    // Gives null for an object that isn't in the scene, so callers assert on the result before
    // reading it.
    const engine::Renderer* RendererOf(const std::string& object) {
        const engine::GameObject* o = world->scene->Find(object);
        return o ? o->GetComponent<engine::Renderer>() : nullptr;
    }
};

TEST_F(SceneBuilders, MeshMaterialAndSoundNamesComeFromVisuals) {
    BuildFrom(DataWith([](nlohmann::json& v) {
        // Replaces the whole ground object, while the edits below change single keys and leave
        // their siblings as shipped.
        v["ground"] = {{"mesh", "meadow"}, {"material", "grass"}};
        v["flagCloth"]["Enemy"] = "red_banner";
        v["sounds"]["folder"] = "sfx/";
        v["sounds"]["extension"] = ".ogg";
        v["sounds"]["click"] = "tick";
        v["sounds"]["explosion"]["Medium"] = "boom";
    }));
    const engine::Renderer* ground = RendererOf("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->mesh, "meadow");
    EXPECT_EQ(ground->material, "grass");
    const Flag& enemyFlag = *world->combat.flags[size_t(Team::Enemy)];
    EXPECT_EQ(enemyFlag.EnemyFlag->GetComponent<engine::Renderer>()->mesh, "red_banner");
    const AudioManager& audio = *world->presentation.audio;
    EXPECT_EQ(audio.click->name, "tick");
    // The path is folder, name and extension joined as they stand: "sfx/" + "tick" + ".ogg". The
    // slash comes from the folder value.
    EXPECT_EQ(audio.click->path, "sfx/tick.ogg");
    EXPECT_EQ(audio.explosions[size_t(FXType::Medium)]->name, "boom");
    // Only Medium was renamed, so Small must keep its shipped name.
    EXPECT_EQ(audio.explosions[size_t(FXType::Small)]->name, "explosion_small");
}

TEST_F(SceneBuilders, EffectAndSceneryNamesComeFromVisuals) {
    const fs::path data = DataWith([](nlohmann::json& v) {
        v["effects"]["circle"] = "ring";
        v["effects"]["spark"]["Medium"] = "sparks_big";
        v["effects"]["explosion"]["Small"] = "pop";
        v["effects"]["confetti"] = "streamers";
        v["scenery"] = {{"flagPole", "mast"}, {"basePlate", "deck"}};
    });
    BuildFrom(data);
    const VFXManager& vfx = *world->presentation.vfx;
    EXPECT_EQ(vfx.circlePf->gameObject().name(), "ring");
    EXPECT_EQ(vfx.sparksPf[size_t(FXType::Small)]->gameObject().name(), "fx_spark_small");
    EXPECT_EQ(vfx.sparksPf[size_t(FXType::Medium)]->gameObject().name(), "sparks_big");
    // The manager lists its explosions medium first.
    EXPECT_EQ(vfx.explosions[0]->gameObject().name(), "fx_explosion_medium");
    // Index 1 is the small explosion here, so this list can't be indexed by FXType the way the
    // sparks above are.
    EXPECT_EQ(vfx.explosions[1]->gameObject().name(), "pop");
    // An empty list would let the loop below pass without a check.
    ASSERT_FALSE(vfx.Confetties.empty());
    for (const engine::ParticleEffect* c : vfx.Confetties)
        EXPECT_EQ(c->gameObject().name(), "streamers");

    // Loads the edited folder again, apart from the scene, because the scenery list is read from
    // render assets built directly here.
    designer::Result<designer::DesignerData> loaded = designer::LoadDesignerData(data);
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    const auto assets = BuildRenderAssets(*loaded, models::ModelStyle{});
    std::vector<std::string> scenery;
    for (const engine::render::SceneryItem& item : assets->scenery)
        scenery.push_back(item.mesh);
    // Comparing whole vectors also fixes count and order: two poles, then two plates.
    EXPECT_EQ(scenery, (std::vector<std::string>{"mast", "mast", "deck", "deck"}));
}

TEST_F(SceneBuilders, EachBuilderWiresWhatTheEarlierOnesReturned) {
    BuildFrom(designer::DefaultDataDir());
    // Two null pointers would compare equal, so the object is required before the identity checks.
    ASSERT_NE(world->flow.game, nullptr);
    EXPECT_EQ(world->flow.game, GameManager::Instance());
    EXPECT_EQ(world->flow.game->MainCamera, world->presentation.camera);
    ASSERT_NE(world->ui.battleBar, nullptr);
    EXPECT_EQ(world->ui.battleBar->playerBase, world->army.playerBase);
    EXPECT_EQ(world->ui.battleBar->enemyController, world->army.enemyController);
    ASSERT_NE(world->army.database, nullptr);
    EXPECT_EQ(world->army.slots.size(), world->army.playerBase->Slots.size());
}

// A unit made for the pool (at set-up, by a purchase or a merge) shows no health bar until its
// fight starts: the bar leaves its unit when it is created and would otherwise hold and fade
// its first two seconds over a unit standing in its slot.
TEST_F(SceneBuilders, UnitsShowNoHealthBarUntilTheFight) {
    BuildFrom(designer::DefaultDataDir());
    // Counts bars across the whole scene, adding each condition as 0 or 1. The renderer is tested
    // first, so a bar without one counts as hidden.
    auto showing = [&] {
        int bars = 0;
        for (const Healthbar2* bar : world->scene->FindObjectsOfType<Healthbar2>())
            bars += bar->_renderer && bar->_renderer->enabled() && bar->alpha() > 0.f;
        return bars;
    };
    world->scene->Frame(1.f / 30.f);
    // With no units, a count of zero bars would prove nothing.
    ASSERT_FALSE(world->army.playerBase->UnitList.empty());
    EXPECT_EQ(showing(), 0) << "set-up";
    // Asserted for the same reason: a refused purchase would also leave no bar showing.
    ASSERT_TRUE(world->army.playerBase->AddUnit("tank_01"));
    world->scene->Frame(1.f / 30.f);
    EXPECT_EQ(showing(), 0) << "a purchase";
    GameManager::Instance()->GameStateChange(GameState::Fight);
    world->scene->Frame(1.f / 30.f);
    // Also shows that the counter can see a visible bar, which gives the two zeros above their
    // meaning.
    EXPECT_GT(showing(), 0) << "the fight";
}

} // namespace
