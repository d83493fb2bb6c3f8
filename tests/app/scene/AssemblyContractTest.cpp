// Assembly's contract: designer data the builders read is refused with the file and the field,
// and each builder wires what the earlier ones handed it (WiringDeathTest.cpp: a slip in that
// wiring stops the run).
#include "app/GameScene.h"
#include "app/scene/BuildTutorial.h"
#include "app/scene/BuildUi.h"
#include "engine/ui/Button.h"
#include "support/GameSceneFixture.h"
#include "tutorial/TutorialButtonBoard.h"
#include "ui/UIManager.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

std::string ShippedTutorial() {
    std::ifstream in(designer::DefaultDataDir() / "tutorial.json");
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TutorialData, TheShippedStepsParseToTheirKinds) {
    const auto steps = ParseTutorialData(ShippedTutorial(), "data/tutorial.json");
    ASSERT_TRUE(steps) << steps.ErrorText();
    std::vector<TutorialStepKind> kinds;
    for (const TutorialStepData& s : *steps)
        kinds.push_back(s.kind);
    using K = TutorialStepKind;
    EXPECT_EQ(kinds, (std::vector<K>{K::ButtonClick, K::Merge, K::FirstFight, K::ButtonClick, K::ButtonClick,
                                     K::WaitForState, K::FirstLose}));
    EXPECT_EQ((*steps)[5].channel, TutorialWaitChannel::OnLoseState);
    EXPECT_EQ((*steps)[2].button, "Fight");
}

// Each case edits the shipped file; the error names the file, the step's field, and what
// the field may hold.
TEST(TutorialData, ABadStepNamesTheFileTheStepAndTheField) {
    struct Case {
        const char* pointer;
        Json value;
        const char* field;
        const char* problem;
    };
    const Case cases[] = {
        {"/steps/1/type", "Jump", "steps[1].type",
         "must be one of ButtonClick, FirstFight, Merge, WaitForState, SetObjectState, FirstLose, not "
         "'Jump'"},
        {"/steps/1/type", 3, "steps[1].type",
         "must be one of ButtonClick, FirstFight, Merge, WaitForState, SetObjectState, FirstLose"},
        {"/steps/5/channel", "OnDrawStateChannel", "steps[5].channel",
         "must be one of InitializeStateChannel, IdleStateChannel, OnWinStateChannel, OnLoseStateChannel, "
         "StateEventChannel, not 'OnDrawStateChannel'"},
        {"/steps/3/button", "Settings", "steps[3].button", "unknown button 'Settings'"},
        // A merge step points at no button of its own, so it needs none; a button step does.
        {"/steps/1/type", "ButtonClick", "steps[1].button", "is missing"},
    };
    for (const Case& c : cases) {
        Json json = Json::parse(ShippedTutorial());
        json[Json::json_pointer(c.pointer)] = c.value;
        const auto steps = ParseTutorialData(json.dump(), "data/tutorial.json");
        ASSERT_FALSE(steps) << c.pointer;
        EXPECT_EQ(steps.error().file, "data/tutorial.json") << c.pointer;
        EXPECT_EQ(steps.error().field, c.field) << c.pointer;
        EXPECT_EQ(steps.error().problem, c.problem) << c.pointer;
    }
}

class Assembly : public scenetest::GameSceneFixture {
protected:
    // The shipped data with ui.json changed by `edit`.
    fs::path DataWithUi(const std::function<void(Json&)>& edit) {
        const fs::path data = dir / "data";
        fs::copy(designer::DefaultDataDir(), data, fs::copy_options::recursive);
        Json ui = Json::parse(std::ifstream(data / "ui.json"));
        edit(ui);
        std::ofstream(data / "ui.json", std::ios::trunc) << ui.dump(2);
        return data;
    }
};

// Removes the widget called `name` wherever it sits in the layout.
bool Remove(Json& widgets, std::string_view name) {
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        if ((*it)["name"] == name) {
            widgets.erase(it);
            return true;
        }
        if (it->contains("children") && Remove((*it)["children"], name))
            return true;
    }
    return false;
}

TEST_F(Assembly, ALayoutWithoutAWidgetTheGameNeedsIsRefusedNamingIt) {
    struct Case {
        const char* widget;
        bool tutorial;
        std::string error;
    };
    const Case cases[] = {
        {"RemoveIcon", false, "ui.json: widgets: no widget named 'RemoveIcon' under 'RemovePopUp'"},
        {"PauseSoundIcon", false, "ui.json: widgets: no widget named 'PauseSoundIcon' under 'PausePanel'"},
        // The tutorial points at the first-loss panel's next button.
        {"FirstLoseClose", true, "ui.json: widgets: no widget named 'FirstLoseClose' under 'FirstLosePanel'"},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove_all(dir / "data", ec);
        GameSceneOptions options = c.tutorial ? WithTutorial() : GameSceneOptions{};
        options.dataDir =
            DataWithUi([&](Json& ui) { ASSERT_TRUE(Remove(ui["widgets"], c.widget)) << c.widget; });
        GameSceneResult built = BuildGameScene(options);
        EXPECT_FALSE(built.world) << c.widget;
        EXPECT_EQ(built.error, (options.dataDir / "").string() + c.error) << c.widget;
        built.world.reset();
    }
}

TEST_F(Assembly, TheTutorialGetsTheScreensItWasHanded) {
    BuildWith(WithTutorial());
    ASSERT_TRUE(world);
    const TutorialObjects& t = world->tutorial;
    ASSERT_NE(t.buttons, nullptr);
    // Both result panels' claims, in the layout's order.
    const std::vector<engine::ui::Button*> claims = world->ui.ButtonsNamed("Claim");
    ASSERT_EQ(claims.size(), 2u);
    std::vector<engine::GameObject*> expected;
    for (engine::ui::Button* b : claims)
        expected.push_back(&b->gameObject());
    EXPECT_EQ(t.buttons->objects("Claim"), expected);
    EXPECT_EQ(claims[0], world->ui.manager->WinButtonClaim) << "the win panel's comes first";
    EXPECT_TRUE(t.firstLosePanel) << "the first-loss step shows the screens' own panel";
}

} // namespace
