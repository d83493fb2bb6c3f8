/*
 * Tells what a player could see and press in a scene, without pressing anything. ProbeButton finds
 * a button by its object's name and then sorts it by visibility, by what a ray at its centre hits
 * and by whether it takes input. UiJson gathers the open panels, the buy buttons' modes and the
 * toast into one JSON object, from the UIManager and ToastMessage instances and from searches of
 * the scene. Both read the scene's present state and keep nothing between calls.
 */
#include "app/UiProbe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "presentation/ToastMessage.h"
#include "tutorial/TutorialButtonBoard.h"
#include "ui/RemovalWidgets.h"
#include "ui/SettingsUI.h"
#include "ui/ShopWidgets.h"
#include "ui/UIManager.h"

using Json = nlohmann::ordered_json;

// Several objects may share a name, so the first one active in the hierarchy wins. With none
// active, the first inactive match is returned, which lets a caller tell a hidden button from a
// missing one (null).
engine::ui::Button* FindButton(const engine::Scene& scene, std::string_view name) {
    engine::ui::Button* any = nullptr;
    for (engine::ui::Button* b : scene.FindObjectsOfType<engine::ui::Button>(true)) {
        if (b->gameObject().name() != name)
            continue;
        if (b->gameObject().activeInHierarchy())
            return b;
        if (!any)
            any = b;
    }
    return any;
}

namespace {

// Climbs from the hit object to the root, so a hit on a button's label or icon counts as a hit on
// the button. A null hit is under nothing.
bool IsUnder(const engine::GameObject* hit, const engine::GameObject& widget) {
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &widget)
            return true;
    return false;
}

} // namespace

ButtonProbe ProbeButton(engine::Scene& scene, std::string_view name, const TutorialButtonBoard* board) {
    // The settings widget closes with the gear that opened it: its close is the gear while
    // the widget is open, and nothing while it is closed.
    if (name == "SettingsClose") {
        // The recursion goes one level deep, since "Settings" does not take this branch again.
        if (SettingsPanelOpen(scene))
            return ProbeButton(scene, "Settings", board);
        ButtonProbe closed;
        closed.button = FindButton(scene, "Settings");
        closed.state = closed.button ? ButtonProbe::State::Hidden : ButtonProbe::State::NoSuchButton;
        return closed;
    }
    ButtonProbe probe;
    probe.button = FindButton(scene, name);
    // Asked before the null check, so a name the board hides reports Hidden even when the scene
    // has no such button.
    if (board && !board->Showing(name)) {
        probe.state = ButtonProbe::State::Hidden; // a tutorial step hides it
        return probe;
    }
    if (!probe.button)
        return probe;
    auto& events = engine::ui::EventSystem::For(scene);
    engine::ui::Button& button = *probe.button;
    // An inactive button gets no node, which the next test turns into Hidden.
    const engine::ui::UiNode* node =
        button.gameObject().activeInHierarchy() ? events.NodeOf(button.gameObject()) : nullptr;
    const auto* graphic = button.targetGraphic;
    // The graphic's own alpha is multiplied by the node's: 0.1 times 0.05 is 0.005, below the 0.01
    // limit, so the button is Hidden though neither factor is.
    if (!node || node->alpha < 0.01f || (graphic && graphic->color.w * node->alpha < 0.01f)) {
        probe.state = ButtonProbe::State::Hidden;
        return probe;
    }
    probe.centre = node->Center();
    // Covered is tested before interactability, so a disabled button behind a panel reports
    // Covered. A ray that hits nothing also ends here.
    if (!IsUnder(events.Raycast(probe.centre), button.gameObject()))
        probe.state = ButtonProbe::State::Covered;
    else if (!button.IsInteractable())
        probe.state = ButtonProbe::State::NotInteractable;
    else
        probe.state = ButtonProbe::State::Pressable;
    return probe;
}

Json UiJson(const engine::Scene& scene) {
    const UIManager* ui = UIManager::Instance();
    Json panels = Json::array();
    Json json = Json::object();
    // Without a UIManager the result holds an empty "panels" array and no other key, so readers
    // must not count on the rest.
    if (!ui) {
        json["panels"] = panels;
        return json;
    }
    const std::pair<const char*, const engine::GameObject*> named[] = {{"ButtonHolder", ui->ButtonHolder},
                                                                       {"GoldPanel", ui->GoldPanel},
                                                                       {"SettingsPanel", ui->SettingsPanel},
                                                                       {"UnitsHolder", ui->UnitsHolder},
                                                                       {"WinPanel", ui->WinPanel},
                                                                       {"LosePanel", ui->LosePanel},
                                                                       {"FirstLosePanel", ui->FirstLosePanel},
                                                                       {"NoAdsPanel", ui->NoAdsPanel},
                                                                       {"PausePanel", ui->PausePanel}};
    for (const auto& [name, object] : named)
        if (object && object->activeInHierarchy())
            panels.push_back(name);
    // A pop-up counts as open when its canvas group blocks raycasts; being active is not enough.
    if (const auto* unlock = scene.FindObjectOfType<UnlockedUnitUI>();
        unlock && unlock->canvasGroup && unlock->canvasGroup->blocksRaycasts)
        panels.push_back("UnlockPopUp");
    if (const auto* remove = scene.FindObjectOfType<DestroyUnitUI>();
        remove && remove->canvasGroup && remove->canvasGroup->blocksRaycasts)
        panels.push_back("RemovePopUp");
    // The bin is judged by its component's enabled flag, and the search takes in inactive objects
    // too.
    if (const auto* bin = scene.FindObjectOfType<DestroyButtonUI>(true); bin && bin->enabled())
        panels.push_back("Bin");
    json["panels"] = panels;
    // One key for each unit type: if two buy buttons share a type, the later one found overwrites
    // the earlier.
    for (const auto* buy : scene.FindObjectsOfType<BuyButtonUI>(true))
        json[buy->unitType == UnitType::Drone ? "BuyDrone" : "BuyTank"] =
            buy->isBuyWithAdButton ? "ad" : "coin";
    json["ClaimInteractable"] = ui->WinButtonClaim && ui->WinButtonClaim->interactable;
    const ToastMessage* toast = ToastMessage::Instance();
    // The key is written either way: the text while the toast has some alpha, otherwise JSON null.
    if (toast && toast->canvasGroup && toast->canvasGroup->alpha > 0.f && toast->textMessage)
        json["toast"] = toast->textMessage->text();
    else
        json["toast"] = nullptr;
    return json;
}

bool SettingsPanelOpen(const engine::Scene& scene) {
    const SettingsUI* settings = scene.FindObjectOfType<SettingsUI>();
    return settings && settings->isPanelOn;
}
