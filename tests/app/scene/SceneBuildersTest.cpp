// The scene builders: names of meshes, materials and sounds come from visuals.json, and
// the builders hand each other their objects (nothing is looked up by type).
#include "app/GameScene.h"
#include "army/PlayerBase.h"
#include "combat/Flag.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "presentation/AudioManager.h"
#include "ui/WarStateUI.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

class SceneBuilders : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEnabled(false);
        char tmpl[] = "/tmp/slotfront-builders-XXXXXX";
        dir = ::mkdtemp(tmpl);
        engine::Paths::SetPersistentDataPath(dir / "saves");
        Velmo::Data::GameData::current.reset();
    }
    void TearDown() override {
        if (world)
            if (GameManager* gm = GameManager::Instance())
                gm->canSave = false;
        world.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The shipped data with visuals.json changed by `edit`.
    fs::path DataWith(void (*edit)(nlohmann::json&)) {
        const fs::path data = dir / "data";
        fs::copy(designer::DefaultDataDir(), data, fs::copy_options::recursive);
        nlohmann::json visuals = nlohmann::json::parse(std::ifstream(data / "visuals.json"));
        edit(visuals);
        std::ofstream(data / "visuals.json", std::ios::trunc) << visuals.dump(2);
        return data;
    }
    void Build(const fs::path& data) {
        GameSceneOptions options;
        options.dataDir = data;
        GameSceneResult built = BuildGameScene(options);
        ASSERT_TRUE(built.world) << built.error;
        world = std::move(built.world);
    }
    const engine::Renderer* RendererOf(const std::string& object) {
        const engine::GameObject* o = world->scene->Find(object);
        return o ? o->GetComponent<engine::Renderer>() : nullptr;
    }

    fs::path dir;
    std::unique_ptr<GameWorld> world;
};

TEST_F(SceneBuilders, MeshMaterialAndSoundNamesComeFromVisuals) {
    Build(DataWith([](nlohmann::json& v) {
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
    EXPECT_EQ(audio.click->path, "sfx/tick.ogg");
    EXPECT_EQ(audio.explosions[size_t(FXType::Medium)]->name, "boom");
    EXPECT_EQ(audio.explosions[size_t(FXType::Small)]->name, "explosion_small");
}

TEST_F(SceneBuilders, EachBuilderWiresWhatTheEarlierOnesReturned) {
    Build(designer::DefaultDataDir());
    ASSERT_NE(world->flow.game, nullptr);
    EXPECT_EQ(world->flow.game, GameManager::Instance());
    EXPECT_EQ(world->flow.game->MainCamera, world->presentation.camera);
    ASSERT_NE(world->ui.battleBar, nullptr);
    EXPECT_EQ(world->ui.battleBar->playerBase, world->army.playerBase);
    EXPECT_EQ(world->ui.battleBar->enemyController, world->army.enemyController);
    ASSERT_NE(world->army.database, nullptr);
    EXPECT_EQ(world->army.slots.size(), world->army.playerBase->Slots.size());
}

} // namespace
