// The screens on the whole game scene, driven the way a player drives them: by pressing
// buttons through the widget raycast (PlayDriver::PressButton) and by fingers on the field.
#include "army/PlayerController.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/EventChannels.h"
#include "foundation/Utils.h"
#include "game/EconomyManager.h"
#include "game/SettingsManager.h"
#include "presentation/DamagePopup.h"
#include "presentation/ToastMessage.h"
#include "support/ArmyWorld.h"
#include "support/GameSceneFixture.h"
#include "tools/PlayDriver.h"
#include "ui/RemovalWidgets.h"
#include "ui/ResultWidgets.h"
#include "ui/SettingsUI.h"
#include "ui/ShopWidgets.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using Press = PlayDriver::Press;

class Screens : public scenetest::GameSceneFixture {
protected:
    void Make(const std::vector<std::string>& army = {}, int level = 0) {
        Build(army, level);
        driver = std::make_unique<PlayDriver>(*world);
    }
    void TearDown() override {
        driver.reset();
        GameSceneFixture::TearDown();
    }
    UIManager& ui() { return *UIManager::Instance(); }
    // By name, shown or not (a panel that is closed still has its widgets).
    engine::GameObject& Widget(const std::string& name) {
        for (const engine::ui::RectTransform* r : scene().FindObjectsOfType<engine::ui::RectTransform>(true))
            if (r->gameObject().name() == name)
                return r->gameObject();
        ADD_FAILURE() << "no widget " << name;
        return scene().CreateObject("missing " + name);
    }
    template <class T> T& Get(const std::string& name) { return *Widget(name).GetComponent<T>(); }
    std::string Label(const std::string& name) { return Get<engine::ui::Text>(name).text(); }
    std::string Toast() {
        const ToastMessage* t = ToastMessage::Instance();
        return t && t->canvasGroup->alpha > 0.f ? t->textMessage->text() : std::string();
    }
    // Wins (or loses) the fight by a flag and waits until the result is announced.
    void Decide(bool win) {
        ASSERT_TRUE(driver->Fight());
        world->channels.FlagCapturedChannel.RaiseEvent(win ? Team::Enemy : Team::Player);
        RunUntil([&] { return driver->ResultAnnounced(); }, 5.f);
        ASSERT_TRUE(driver->ResultAnnounced());
    }
    std::unique_ptr<PlayDriver> driver;
};

// A new player owns the free first tank from the first level set-up on, after the screens were
// enabled: the tank button must already ask the price that counts it.
TEST_F(Screens, AFreshSaveShowsThePricesThatAreAsked) {
    Make();
    ASSERT_EQ(Velmo::Data::GameData::current->TotalTank, 1);
    EXPECT_EQ(Label("TankPriceText"), "$235");
    EXPECT_EQ(Label("DronePriceText"), "$100");
}

TEST_F(Screens, ExactlyThePriceBuysAndTheLabelShowsTheNextPrice) {
    Make();
    EconomyManager& economy = *EconomyManager::Instance();
    const double price = economy.CurrentTankPrice();
    Velmo::Data::GameData::current->coin = price;
    EXPECT_EQ(driver->PressButton("BuyTank"), Press::Clicked);
    EXPECT_EQ(coins(), 0.0);
    EXPECT_GT(economy.CurrentTankPrice(), price);
    EXPECT_EQ(Label("TankPriceText"), "$" + Utils::ScoreShow(economy.CurrentTankPrice(), "F0"));
    EXPECT_EQ(player().UnitList.size(), 2u);
    // Now short of the price: the button wears its ad face, stays pressable, and says so.
    const BuyButtonUI& face = Get<BuyButtonUI>("BuyTank");
    EXPECT_TRUE(face.isBuyWithAdButton);
    EXPECT_FALSE(face.priceText->activeSelf());
    EXPECT_TRUE(face.priceAdIcon->activeSelf());
    EXPECT_EQ(driver->PressButton("BuyTank"), Press::Clicked);
    EXPECT_EQ(Toast(), "Ad is not available.");
    EXPECT_EQ(player().UnitList.size(), 2u);
    // Coins won back switch the face at the next coin change.
    economy.AddCoin(10000.0);
    EXPECT_FALSE(face.isBuyWithAdButton);
    EXPECT_TRUE(face.priceText->activeSelf());
}

TEST_F(Screens, AFullGridToastsAndKeepsTheCoins) {
    Make();
    std::vector<std::string> army(player().Slots.size(), ""); // every usable slot taken
    for (size_t i = 0; i < player().Slots.size(); ++i)
        if (player().Slots[i]->IsActive)
            army[i] = "tank_01";
    driver.reset();
    world.reset();
    Velmo::Data::GameData::current.reset();
    Make(army);
    Velmo::Data::GameData::current->coin = 100000.0;
    EXPECT_EQ(driver->PressButton("BuyDrone"), Press::Clicked);
    EXPECT_EQ(Toast(), "No more empty slot!");
    EXPECT_EQ(coins(), 100000.0);
}

TEST_F(Screens, ShopButtonsShowFromTheSetUpToTheFight) {
    Make();
    EXPECT_EQ(driver->PressButton("Fight"), Press::Clicked);
    EXPECT_EQ(game().GameState(), GameState::Fight);
    for (const char* name : {"Fight", "BuyTank", "BuyDrone", "Units"})
        EXPECT_EQ(driver->PressButton(name), Press::Hidden) << name;
    EXPECT_EQ(driver->PressButton("NoSuchThing"), Press::NoSuchButton);
}

TEST_F(Screens, TheWinPanelOpensASecondAfterTheWinTheLosePanelAtOnce) {
    Make();
    Decide(true);
    EXPECT_FALSE(ui().WinPanel->activeSelf());
    EXPECT_TRUE(ui().IsInvoking("ShowWinPanel"));
    Run(1.f - 2 * kFrame);
    EXPECT_FALSE(ui().WinPanel->activeSelf());
    Run(2 * kFrame);
    EXPECT_TRUE(ui().WinPanel->activeSelf());
    EXPECT_FALSE(ui().ButtonHolder->activeSelf());
    // After winning level 0 (the stored level is now 1): $113 declining, $1K claiming.
    EXPECT_EQ(Label("WinGold"), "$113");
    EXPECT_EQ(Label("WinClaimText"), "$1K");
    EXPECT_EQ(driver->Claim(), Press::Clicked);
    EXPECT_FALSE(ui().WinPanel->activeSelf());
    EXPECT_TRUE(ui().ButtonHolder->activeSelf());
    EXPECT_EQ(Label("StageLabel"), "Area 1");

    Decide(false);
    EXPECT_TRUE(ui().LosePanel->activeSelf());
    EXPECT_TRUE(ui().IsVisible());
}

TEST_F(Screens, TheClaimCannotBePressedWhileNoRewardedAdIsReady) {
    Make();
    Decide(true);
    Run(1.1f);
    world->channels.RewardedAdAvailableChannel.RaiseEvent(false);
    EXPECT_EQ(driver->Claim(), Press::NotInteractable);
    EXPECT_EQ(game().GameState(), GameState::Win);
    world->channels.RewardedAdAvailableChannel.RaiseEvent(true);
    EXPECT_EQ(driver->Claim(), Press::Clicked);
    EXPECT_EQ(game().GameState(), GameState::Idle);
}

TEST_F(Screens, NoThanksShowsAfterFourSecondsIsPressableAfterFiveAndStartsOverOnEachShowing) {
    Make();
    Decide(false);
    engine::ui::Text& label = *Widget("LosePanel").GetComponentInChildren<NoThanksUI>()->text;
    const float start = label.color.w;
    Run(3.9f);
    EXPECT_EQ(label.color.w, start);
    Run(0.6f);
    EXPECT_GT(label.color.w, start);
    EXPECT_EQ(driver->NoThanks(), Press::NotInteractable);
    Run(0.6f);
    EXPECT_NEAR(label.color.w, 0.7f, 1e-4f);
    // Closed by the claim: back to its start colour and not pressable; the next showing
    // waits the whole 4 s again.
    EXPECT_EQ(driver->Claim(), Press::Clicked);
    EXPECT_EQ(label.color.w, start);
    Decide(false);
    Run(3.f);
    EXPECT_EQ(label.color.w, start);
    EXPECT_FALSE(driver->NoThanksReady());
}

// What a result panel shows is set from its first frame: the lose panel's claim is the
// amount times the multiplier it shows (not the "$0" the panel was made with), the win panel
// names the factor its claim pays, and "No, thanks" wears the disabled tint for as long as it
// cannot be pressed, then its own colour.
TEST_F(Screens, AResultPanelShowsItsValuesFromItsFirstFrameAndNoThanksLooksDisabledUntilPressable) {
    Make({"tank_01"}, 3);
    Decide(false);
    ASSERT_TRUE(ui().LosePanel->activeSelf());
    const LoseUI& lose = *ui().LosePanel->GetComponent<LoseUI>();
    ASSERT_GT(lose.reward, 0.0);
    const std::string shown = Label("LoseMultiplier");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Label("LoseClaimText"), "$" + Utils::ScoreShow(lose.reward * (shown[1] - '0'), "F0"));

    const NoThanksUI& no = *ui().LosePanel->GetComponentInChildren<NoThanksUI>();
    const engine::Vec4 own = no.textColor;
    const engine::Vec4 dim = no.button->disabledColor;
    for (const float wait : {0.f, 4.5f}) {
        Run(wait);
        SCOPED_TRACE(wait);
        ASSERT_FALSE(no.button->IsInteractable());
        EXPECT_FLOAT_EQ(no.text->color.x, own.x * dim.x);
        EXPECT_FLOAT_EQ(no.text->color.y, own.y * dim.y);
        EXPECT_FLOAT_EQ(no.text->color.z, own.z * dim.z);
    }
    Run(0.6f);
    ASSERT_TRUE(no.button->IsInteractable());
    EXPECT_EQ(engine::Vec3(no.text->color), engine::Vec3(own));
    EXPECT_NEAR(no.text->color.w, 0.7f, 1e-4f);

    EXPECT_EQ(driver->NoThanks(), Press::Clicked);
    Decide(true);
    Run(1.1f);
    ASSERT_TRUE(ui().WinPanel->activeSelf());
    EXPECT_EQ(Label("WinMultiplier"), "X10");
}

// A claimed reward does not pop up over the field: its amount flies from the panel's place
// onto the coin counter, and is gone once there.
TEST_F(Screens, AClaimedRewardFliesToTheCoinCounter) {
    Make({"tank_01"});
    Decide(true);
    Run(1.1f);
    EXPECT_EQ(driver->Claim(), Press::Clicked);
    engine::ui::Text& flying = Get<engine::ui::Text>("RewardFlight");
    ASSERT_TRUE(flying.gameObject().activeInHierarchy());
    EXPECT_EQ(flying.text().front(), '$');
    for (const DamagePopup* popup : scene().FindObjectsOfType<DamagePopup>())
        EXPECT_NE(popup->tmp_text->text(), flying.text()) << "the reward also pops up over the field";
    auto& events = *engine::ui::EventSystem::Of(scene());
    auto distance = [&] {
        const engine::ui::UiNode* from = events.NodeOf(flying.gameObject());
        const engine::ui::UiNode* to = events.NodeOf(Widget("CoinIcon"));
        return from && to ? glm::length(from->Center() - to->Center()) : -1.f;
    };
    float last = distance();
    ASSERT_GT(last, 100.f);
    for (int i = 0; i < 200 && flying.gameObject().activeInHierarchy(); ++i) {
        const float d = distance();
        EXPECT_LE(d, last + 1e-3f) << "the amount flies away from the counter";
        last = d;
        Frame();
    }
    EXPECT_FALSE(flying.gameObject().activeInHierarchy()) << "still flying after 200 frames";
    EXPECT_LT(last, 40.f) << "it landed away from the coin";
}

TEST_F(Screens, TheLoseMultiplierChangesEveryFifthOfASecondWithoutTouchingTheGamesRandomness) {
    Make();
    Decide(false);
    // A loss at level 0 pays nothing either way.
    EXPECT_EQ(Label("LoseGold"), "$0");
    engine::Random::Seed(5);
    const float expected = engine::Random::value();
    engine::Random::Seed(5);
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        Frame();
        seen.insert(Label("LoseMultiplier"));
        EXPECT_EQ(Label("LoseClaimText"), "$0");
    }
    EXPECT_GE(seen.size(), 3u);
    for (const std::string& s : seen)
        EXPECT_TRUE(s.size() == 2 && s[0] == 'X' && s[1] >= '1' && s[1] <= '5') << s;
    EXPECT_EQ(engine::Random::value(), expected) << "the display drew from the game's generator";
}

TEST_F(Screens, TheCaptionIsEmptyAtTheFirstLevelAndNamesTheStoredLevelLater) {
    Make();
    EXPECT_EQ(Label("StageLabel"), "");
    driver.reset();
    world.reset();
    Velmo::Data::GameData::current.reset();
    Make({}, 3);
    game().InitLevel();
    EXPECT_EQ(Label("StageLabel"), "Area 3");
}

TEST_F(Screens, TheCoinCounterShortensFromExactlyOneThousand) {
    Make();
    GoldUI& gold = Get<GoldUI>("GoldPanel");
    gold.CoinUpdate(999.0);
    EXPECT_EQ(Label("CoinText"), "999");
    gold.CoinUpdate(1000.0);
    EXPECT_EQ(Label("CoinText"), "1K");
    EconomyManager::Instance()->AddCoin(250.0);
    EXPECT_EQ(Label("CoinText"), Utils::ScoreShow(coins(), "F1"));
}

TEST_F(Screens, TheUnitListShowsUnmadeUnitsAsSilhouettesUntilTheyAreMade) {
    Make({"tank_01", "tank_01"});
    EXPECT_EQ(driver->PressButton("Units"), Press::Clicked);
    EXPECT_TRUE(ui().IsVisible());
    const UnitSlotUI& locked = Get<UnitSlotUI>("UnitEntry_tank_02");
    EXPECT_EQ(locked.TextName->text(), "?????");
    EXPECT_EQ(locked.TextHealth->text(), "??");
    EXPECT_EQ(locked.TextLevel->text(), "2");
    EXPECT_EQ(locked.IconUnit->color, engine::Vec4(0.f, 0.f, 0.f, 0.5f));
    EXPECT_EQ(Get<UnitSlotUI>("UnitEntry_tank_01").TextName->text(), "Scout");
    // The drone page is behind the tank page until its tab is pressed.
    EXPECT_EQ(driver->PressButton("UnitEntry_drone_01"), Press::NoSuchButton);
    EXPECT_EQ(driver->PressButton("DroneTab"), Press::Clicked);
    EXPECT_EQ(Get<engine::ui::CanvasGroup>("DronePage").alpha, 1.f);
    EXPECT_FALSE(Get<engine::ui::CanvasGroup>("TankPage").blocksRaycasts);
    Run(0.5f);
    EXPECT_FLOAT_EQ(Widget("TabHighlight").transform().localPosition().x, UnitPopUpUI::HIGHTLIGHT_X);
    EXPECT_EQ(driver->PressButton("UnitsClose"), Press::Clicked);
    EXPECT_FALSE(ui().IsVisible());

    // Merging the two scouts makes the first tank of level 2: the pop-up announces it and
    // covers the field until closed; the list shows it on the next opening.
    ASSERT_EQ(driver->DragSlots(1, 0), PlayDriver::Drag::Done);
    EXPECT_TRUE(ui().AnyPopUpVisible);
    EXPECT_EQ(driver->PressButton("BuyTank"), Press::Covered);
    EXPECT_EQ(Label("UnlockHealth"),
              Utils::ScoreShow(armytest::ShippedData().FindUnit("tank_02")->Data.MaxHealth, "F1"));
    EXPECT_EQ(driver->PressButton("UnlockClose"), Press::Clicked);
    EXPECT_FALSE(ui().AnyPopUpVisible);
    EXPECT_EQ(driver->PressButton("Units"), Press::Clicked);
    EXPECT_EQ(locked.TextName->text(), "Ranger");
    EXPECT_EQ(locked.IconUnit->color, engine::Vec4(1.f));
}

TEST_F(Screens, ThePopUpsCoverTheField) {
    Make({"tank_01", "drone_01"});
    Get<UnlockedUnitUI>("UnlockPopUp").Show();
    EXPECT_EQ(driver->PressButton("Fight"), Press::Covered);
    EXPECT_EQ(game().GameState(), GameState::Idle);
    EXPECT_TRUE(ui().IsVisible());
    Get<UnlockedUnitUI>("UnlockPopUp").Hide();
    Get<DestroyUnitUI>("RemovePopUp").Show();
    EXPECT_TRUE(ui().IsVisible());
    EXPECT_EQ(driver->PressButton("BuyTank"), Press::Covered);
    EXPECT_EQ(driver->PressButton("RemoveCancel"), Press::Clicked);
    EXPECT_FALSE(ui().IsVisible());
    EXPECT_EQ(driver->PressButton("Fight"), Press::Clicked);
}

// The bin shows only while a unit is held over a full grid (every usable slot taken: the
// unusable ones take nothing); the finger lifted over it asks for the removal, and the
// release and the exit of the same frame are 0.1 s apart at most.
TEST_F(Screens, TheBinShowsOnlyOverAFullGridAndItsConfirmationFreesTheSlot) {
    Make();
    std::vector<std::string> army;
    size_t lastUsable = 0;
    for (size_t i = 0; i < player().Slots.size(); ++i) {
        army.push_back(player().Slots[i]->IsActive ? "tank_01" : "");
        if (player().Slots[i]->IsActive)
            lastUsable = i;
    }
    ASSERT_LT(std::count(army.begin(), army.end(), "tank_01"), std::ptrdiff_t(army.size()))
        << "the shipped grid has unusable slots";
    army[lastUsable] = "";
    driver.reset();
    world.reset();
    Velmo::Data::GameData::current.reset();
    Make(army);
    DestroyButtonUI& bin = Get<DestroyButtonUI>("Bin");
    Unit* held = player().Slots[0]->Unit();
    ASSERT_NE(held, nullptr);
    world->channels.UnitSelectedChannel.RaiseEvent(held);
    EXPECT_FALSE(bin.enabled()) << "one slot still free";
    world->channels.UnitSelectedChannel.RaiseEvent(nullptr);

    driver.reset();
    world.reset();
    Velmo::Data::GameData::current.reset();
    army[lastUsable] = "drone_01";
    Make(army);
    DestroyButtonUI& fullBin = Get<DestroyButtonUI>("Bin");
    Unit* unit = player().Slots[3]->Unit();
    world->channels.UnitSelectedChannel.RaiseEvent(unit);
    EXPECT_TRUE(fullBin.enabled());
    Run(0.2f);
    EXPECT_EQ(Get<engine::ui::CanvasGroup>("Bin").alpha, 1.f);
    auto& events = *engine::ui::EventSystem::Of(scene());
    const engine::Vec2 onBin = events.NodeOf(Widget("Bin"))->Center();
    events.PointerDown({10.f, 10.f});
    events.PointerMove(onBin);
    EXPECT_TRUE(fullBin.isPointerInside);
    events.PointerUp(onBin); // the finger leaves: the flag stays for 0.1 s
    EXPECT_TRUE(fullBin.isPointerInside);
    world->channels.UnitSelectedChannel.RaiseEvent(nullptr);
    EXPECT_FALSE(fullBin.enabled());
    EXPECT_TRUE(ui().AnyPopUpVisible) << "the removal pop-up opened";
    EXPECT_EQ(Get<DestroyUnitUI>("RemovePopUp").currentUnit, unit);
    const size_t before = player().UnitList.size();
    EXPECT_EQ(driver->PressButton("RemoveConfirm"), Press::Covered) << "still growing from nothing";
    Run(0.9f);
    EXPECT_EQ(driver->PressButton("RemoveConfirm"), Press::Clicked);
    EXPECT_EQ(player().UnitList.size(), before - 1);
    EXPECT_EQ(player().Slots[3]->Unit(), nullptr);
    EXPECT_EQ(*(*Velmo::Data::GameData::current->Slots)[3]->unitID, "");
    EXPECT_FALSE(ui().AnyPopUpVisible);
}

TEST_F(Screens, TheExitGraceLastsATenthOfASecond) {
    Make();
    DestroyButtonUI& bin = Get<DestroyButtonUI>("Bin");
    bin.SetEnabled(true);
    bin.OnPointerEnter({});
    bin.OnPointerExit({});
    Run(0.1f - kFrame);
    EXPECT_TRUE(bin.isPointerInside);
    Run(2 * kFrame);
    EXPECT_FALSE(bin.isPointerInside);
}

TEST_F(Screens, TheSwitchesFlipTheirChannelsAndAreStored) {
    Make();
    EXPECT_EQ(driver->PressButton("SoundSwitch"), Press::Hidden) << "the panel is closed";
    EXPECT_EQ(driver->PressButton("Settings"), Press::Clicked);
    Run(0.3f);
    EXPECT_EQ(driver->PressButton("SoundSwitch"), Press::Clicked);
    EXPECT_FALSE(world->channels.VolumeStateChannel.CurrentValue);
    EXPECT_FALSE(SettingsManager::Instance()->Volume());
    EXPECT_EQ(driver->PressButton("VibrationSwitch"), Press::Clicked);
    EXPECT_FALSE(SettingsManager::Instance()->Vibration());
    // Two quick presses of the gear end collapsed with the gear back where it started.
    driver->PressButton("Settings");
    Run(0.5f);
    const engine::Quat gear = Widget("Settings").transform().localRotation();
    driver->PressButton("Settings");
    driver->PressButton("Settings");
    Run(0.5f);
    EXPECT_NEAR(std::abs(glm::dot(Widget("Settings").transform().localRotation(), gear)), 1.f, 1e-4f);
    EXPECT_EQ(Get<engine::ui::RectTransform>("SettingsPanel").sizeDelta, engine::Vec2(120.f, 120.f));

    // SettingsClose is the gear while the panel is open, and nothing while it is closed.
    SettingsUI& settings = Get<SettingsUI>("SettingsPanel");
    ASSERT_FALSE(settings.isPanelOn);
    EXPECT_EQ(driver->PressButton("SettingsClose"), Press::Hidden) << "closed: nothing to close";
    Run(0.5f);
    EXPECT_FALSE(settings.isPanelOn);
    EXPECT_EQ(Get<engine::ui::RectTransform>("SettingsPanel").sizeDelta, engine::Vec2(120.f, 120.f));
    EXPECT_EQ(driver->PressButton("Settings"), Press::Clicked);
    Run(0.5f);
    ASSERT_TRUE(settings.isPanelOn);
    EXPECT_EQ(driver->PressButton("SettingsClose"), Press::Clicked);
    Run(0.5f);
    EXPECT_FALSE(settings.isPanelOn);
    EXPECT_EQ(Get<engine::ui::RectTransform>("SettingsPanel").sizeDelta, engine::Vec2(120.f, 120.f));
    EXPECT_NEAR(std::abs(glm::dot(Widget("Settings").transform().localRotation(), gear)), 1.f, 1e-4f);
    EXPECT_EQ(driver->PressButton("SoundSwitch"), Press::Hidden) << "closed again: the switches faded";

    // The next start reads the stored switches: the sound icon shows its off picture.
    driver.reset();
    world.reset();
    Velmo::Data::GameData::current.reset();
    Make();
    EXPECT_FALSE(SettingsManager::Instance()->Volume());
    EXPECT_EQ(Get<engine::ui::Image>("SoundSwitch").sprite->name, "soundOff");
}

} // namespace
