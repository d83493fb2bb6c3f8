/*
 * Describes the interface on screen as one JSON object for the tools. UiJson reads the panels held
 * by UIManager, then looks up pop-ups, the bin and the buy buttons in the scene, and changes none
 * of them. The ordered JSON type keeps keys in the order they are added, so the output's layout
 * follows the order of the code.
 */
#include "tools/UiProbe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "presentation/ToastMessage.h"
#include "ui/RemovalWidgets.h"
#include "ui/ShopWidgets.h"
#include "ui/UIManager.h"

using Json = nlohmann::ordered_json;

Json UiJson(const engine::Scene& scene) {
    const UIManager* ui = UIManager::Instance();
    Json panels = Json::array();
    Json json = Json::object();
    // With no UIManager the object holds only an empty panels array; readers must not count on the
    // other keys being there.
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
    // A null panel pointer is skipped like an inactive panel. Names are listed in the order of the
    // table above.
    for (const auto& [name, object] : named)
        if (object && object->activeInHierarchy())
            panels.push_back(name);
    // Both pop-ups are judged by whether their canvas group blocks raycasts, not by whether the
    // widget exists.
    if (const auto* unlock = scene.FindObjectOfType<UnlockedUnitUI>();
        unlock && unlock->canvasGroup && unlock->canvasGroup->blocksRaycasts)
        panels.push_back("UnlockPopUp");
    if (const auto* remove = scene.FindObjectOfType<DestroyUnitUI>();
        remove && remove->canvasGroup && remove->canvasGroup->blocksRaycasts)
        panels.push_back("RemovePopUp");
    if (const auto* bin = scene.FindObjectOfType<DestroyButtonUI>(true); bin && bin->enabled())
        panels.push_back("Bin");
    json["panels"] = panels;
    // A button for anything but a drone is reported as BuyTank. A kind with no button gets no key,
    // and of two buttons of one kind the last one found wins.
    for (const auto* buy : scene.FindObjectsOfType<BuyButtonUI>(true))
        json[buy->unitType == UnitType::Drone ? "BuyDrone" : "BuyTank"] =
            buy->isBuyWithAdButton ? "ad" : "coin";
    json["ClaimInteractable"] = ui->WinButtonClaim && ui->WinButtonClaim->interactable;
    const ToastMessage* toast = ToastMessage::Instance();
    // Any alpha above 0 counts, so a toast that is half faded is still reported. Otherwise the key
    // is kept with a null value.
    if (toast && toast->canvasGroup && toast->canvasGroup->alpha > 0.f && toast->textMessage)
        json["toast"] = toast->textMessage->text();
    else
        json["toast"] = nullptr;
    return json;
}
