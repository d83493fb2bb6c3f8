// Wiring the builders must have done is checked once the scene stands: a slip stops the run
// with the field and how to mend it, instead of leaving a panel or a step that does nothing.
#include "app/GameScene.h"
#include "app/scene/BuildTutorial.h"
#include "app/scene/BuildUi.h"
#include "support/GameSceneFixture.h"
#include "tutorial/GenericSteps.h"
#include "ui/PauseUI.h"
#include "ui/RemovalWidgets.h"

#include <gtest/gtest.h>

namespace {

class AssemblyDeathTest : public scenetest::GameSceneFixture {};

// A slip in wiring (here made by hand after assembly) stops the check with the field's name
// and how to mend it; before, the component's null guard made the bin or the pause panel's
// switch silently do nothing.
TEST_F(AssemblyDeathTest, AMissingChannelOrWidgetStopsWithTheFieldAndTheFix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BuildWith({});
    ASSERT_TRUE(world);
    UiObjects ui = world->ui;
    UnitEventChannelSO* channel = ui.bin->UnitDestroyChannel;
    ui.bin->UnitDestroyChannel = nullptr;
    EXPECT_DEATH(CheckUiWiring(ui),
                 "wiring slip: bin->UnitDestroyChannel does not hold: the panel's builder");
    ui.bin->UnitDestroyChannel = channel;
    engine::ui::Image* icon = ui.pause->volumeImage;
    ui.pause->volumeImage = nullptr;
    EXPECT_DEATH(CheckUiWiring(ui), "CheckWiring.cpp:[0-9]+: wiring slip: p->volumeImage does not hold");
    ui.pause->volumeImage = icon;
    CheckUiWiring(ui); // mended: passes
}

TEST_F(AssemblyDeathTest, AStepWithoutItsChannelStopsTheTutorialCheck) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BuildWith(WithTutorial());
    ASSERT_TRUE(world);
    auto* step = dynamic_cast<ButtonClickTutorial*>(world->tutorial.steps.front());
    ASSERT_NE(step, nullptr);
    step->FingerStateEventChannel = nullptr;
    EXPECT_DEATH(CheckTutorialWiring(world->tutorial),
                 "wiring slip: b.FingerStateEventChannel does not hold: BuildTutorial");
}

} // namespace
