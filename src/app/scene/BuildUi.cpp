/*
 * Turns the loaded designer data into a live interface. The sprites come first, because widgets
 * and panels look them up by name; then the UIManager, then a canvas that stays inactive while its
 * widgets are built and the panel builders wire components to them. The builders share one UiBuild
 * and hand back what they made through its `out`. Only after they have all succeeded is the canvas
 * switched on, the manager subscribed and the touch gate hooked up.
 */
#include "app/scene/BuildUi.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/UiPanels.h"
#include "army/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameChannels.h"
#include "ui/SpriteArt.h"
#include "ui/UIManager.h"
#include "ui/UiSprites.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

// The rounded boxes of ui.json, its icons painted by code, and a cell per player unit's
// picture (the overlay renders the models into them).
UiSprites& BuildSprites(engine::Scene& scene, const designer::DesignerData& data) {
    UiSprites& sprites = scene.CreateObject("UiSprites").AddComponent<UiSprites>();
    std::vector<std::string> icons;
    for (const designer::UiSprite& s : data.ui.sprites) {
        // Icons are only noted here and painted together after the loop; their colour, radius and
        // border settings are not read.
        if (s.icon) {
            icons.push_back(s.name);
            continue;
        }
        ui::Sprite box;
        box.name = s.name;
        box.kind = ui::Sprite::Kind::RoundedBox;
        box.color = s.color;
        box.radius = s.radius;
        box.topShade = s.topShade;
        box.bottomShade = s.bottomShade;
        box.bevel = s.bevel;
        box.shadow = s.shadow;
        box.border = s.border;
        box.borderColour = s.borderColour;
        sprites.Add(box);
    }
    PaintIcons(sprites, icons);
    // Gathered after the boxes and icons are in the store, so that a unit whose Icon names one of
    // those sprites keeps it and gets no cell of its own.
    std::vector<std::pair<std::string, std::string>> unitPictures;
    for (const designer::UnitEntry& u : data.units)
        if (u.side == Team::Player && !u.Icon.empty() && !sprites.Find(u.Icon))
            unitPictures.emplace_back(u.Icon, u.id);
    sprites.SetUnitPictures(unitPictures);
    return sprites;
}

// Walks parent before children and siblings in order, which gives the layout's order. An object
// with the right name but no Button adds nothing, yet its children are still searched.
void CollectButtons(GameObject& o, std::string_view name, std::vector<ui::Button*>& out) {
    if (o.name() == name)
        if (ui::Button* b = o.GetComponent<ui::Button>())
            out.push_back(b);
    for (engine::Transform* c : o.transform().children())
        CollectButtons(c->gameObject(), name, out);
}

} // namespace

std::vector<ui::Button*> UiObjects::ButtonsNamed(std::string_view name) const {
    std::vector<ui::Button*> out;
    if (canvas)
        CollectButtons(canvas->gameObject(), name, out);
    return out;
}

designer::Result<UiObjects> BuildUi(GameContext& ctx, const designer::DesignerData& data,
                                    const ArmyObjects& army, const PresentationObjects& presentation) {
    engine::Scene& scene = *ctx.scene;
    UiObjects out;
    ui::EventSystem::For(scene);
    out.sprites = &BuildSprites(scene, data);

    // The manager goes live first with nothing wired, so the pop-ups' creation finds it; it
    // subscribes once everything is in place, after the widgets that share its channels.
    GameObject& managerObject = scene.CreateObject("UIManager");
    UIManager& manager = managerObject.AddComponent<UIManager>();
    out.manager = &manager;

    GameObject& root = scene.CreateObject("Canvas");
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>();
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.referenceResolution = data.ui.referenceResolution;
    out.canvas = &canvas;
    for (const designer::UiWidget& w : data.ui.widgets)
        assembly::BuildLayoutWidget(scene, w, root.transform(), *out.sprites);

    // The panel builders receive this as const but still fill in the result, since `out` refers to
    // the local above. The finder starts at the canvas and is marked as the top one, so its
    // messages leave out the "under" part.
    const assembly::UiBuild build{scene,
                                  *ctx.channels,
                                  data,
                                  army,
                                  presentation,
                                  *out.sprites,
                                  managerObject,
                                  manager,
                                  assembly::Finder(root, true),
                                  out};
    // The builders run in the order listed. The first one to miss a widget or sprite throws, the
    // rest are skipped, and the function returns with the canvas still inactive.
    try {
        for (void (*panel)(const assembly::UiBuild&) :
             {assembly::BuildMainScreen, assembly::BuildBattleBarAndToast, assembly::BuildUnitList,
              assembly::BuildPopUps, assembly::BuildResultPanels, assembly::BuildRewardFlight,
              assembly::BuildSettings, assembly::BuildPause})
            panel(build);
    } catch (const designer::DataError& e) {
        return designer::ErrorIn((ctx.dataDir / "ui.json").string(), e);
    }

    root.SetActive(true);
    // Now subscribe, after the caption's own label widget: at the first level the manager's
    // blank caption is the last word.
    manager.SetEnabled(false);
    manager.SetEnabled(true);
    manager.SetPriceTexts();

    // Without a player controller there is no gate to connect. The hook keeps the manager's
    // address, so it must not be called once the scene has destroyed the manager.
    if (army.playerController) {
        UIManager* m = &manager;
        army.playerController->hooks.uiVisible = [m] { return m->IsVisible(); };
    }
    return out;
}
