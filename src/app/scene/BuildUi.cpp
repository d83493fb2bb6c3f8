#include "app/scene/BuildUi.h"

#include "app/GameContext.h"
#include "app/data/DesignerData.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/BuildPresentation.h"
#include "app/scene/SceneParts.h"
#include "army/PlayerController.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/EventChannels.h"
#include "foundation/GameChannels.h"
#include "presentation/ToastMessage.h"
#include "presentation/VFXManager.h"
#include "ui/PauseUI.h"
#include "ui/RemovalWidgets.h"
#include "ui/ResultWidgets.h"
#include "ui/RewardFlightUI.h"
#include "ui/SettingsUI.h"
#include "ui/ShopWidgets.h"
#include "ui/SpriteArt.h"
#include "ui/UIManager.h"
#include "ui/UiSprites.h"
#include "ui/WarStateUI.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace ui = engine::ui;

namespace {

// A missing widget the game needs: the message names it.
struct MissingWidget : std::runtime_error {
    using std::runtime_error::runtime_error;
};

GameObject& BuildWidget(Scene& scene, const designer::UiWidget& w, engine::Transform& parent,
                        const UiSprites& sprites) {
    GameObject& o = scene.CreateObject(w.name, &parent);
    auto& rt = o.AddComponent<ui::RectTransform>();
    rt.anchorMin = w.anchorMin;
    rt.anchorMax = w.anchorMax;
    rt.pivot = w.pivot;
    rt.sizeDelta = w.size;
    rt.SetAnchoredPosition(w.pos);
    if (w.rotation != 0.f)
        o.transform().SetLocalEulerAngles({0.f, 0.f, w.rotation});
    if (w.scale != 1.f)
        o.transform().SetLocalScale(Vec3(w.scale));
    if (w.group) {
        auto& g = o.AddComponent<ui::CanvasGroup>();
        g.alpha = w.group->alpha;
        g.interactable = w.group->interactable;
        g.blocksRaycasts = w.group->blocksRaycasts;
    }
    ui::Image* image = nullptr;
    if (w.image) {
        image = w.image->fill ? &o.AddComponent<ui::SlicedFillImage>() : &o.AddComponent<ui::Image>();
        image->sprite = w.image->sprite.empty() ? nullptr : sprites.Find(w.image->sprite);
        image->color = w.image->color;
        image->raycastTarget = w.image->raycast;
        image->preserveAspect = w.image->preserveAspect;
        if (w.image->fill)
            image->fillAmount = *w.image->fill;
    }
    if (w.text) {
        auto& t = o.AddComponent<ui::Text>();
        t.SetText(w.text->text);
        t.fontSize = w.text->size;
        t.color = w.text->color;
        t.hAlign = ui::Text::HAlign(w.text->hAlign);
        t.vAlign = ui::Text::VAlign(w.text->vAlign);
        t.autoSize = w.text->autoSize;
        t.fontSizeMin = 0.4f * w.text->size;
        t.wrap = w.text->wrap;
        t.outline = w.text->outline;
        t.shadow = w.text->shadow;
    }
    if (w.button) {
        auto& b = o.AddComponent<ui::Button>();
        b.targetGraphic = image;
    }
    for (const designer::UiWidget& c : w.children)
        BuildWidget(scene, c, o.transform(), sprites);
    if (!w.active)
        o.SetActive(false);
    return o;
}

GameObject* FindUnder(GameObject& root, std::string_view name) {
    if (root.name() == name)
        return &root;
    for (engine::Transform* c : root.transform().children())
        if (GameObject* f = FindUnder(c->gameObject(), name))
            return f;
    return nullptr;
}

// The widgets of one panel (or of the whole canvas), by name.
class Finder {
public:
    explicit Finder(GameObject& root, bool top = false) : m_root(root), m_top(top) {}
    GameObject& Object(std::string_view name) const {
        if (GameObject* o = FindUnder(m_root, name))
            return *o;
        throw MissingWidget("no widget named '" + std::string(name) + "'" +
                            (m_top ? "" : " under '" + m_root.name() + "'"));
    }
    template <class T> T& Get(std::string_view name) const {
        GameObject& o = Object(name);
        if (T* t = o.GetComponent<T>())
            return *t;
        throw MissingWidget("the widget '" + std::string(name) + "' lacks its " + Kind<T>());
    }
    Finder Under(std::string_view name) const { return Finder(Object(name)); }
    void OnClick(std::string_view name, std::function<void()> f) const {
        Get<ui::Button>(name).AddListener(std::move(f));
    }

private:
    template <class T> static std::string Kind() {
        if constexpr (std::is_same_v<T, ui::Button>)
            return "button";
        else if constexpr (std::is_same_v<T, ui::Text>)
            return "text";
        else if constexpr (std::is_base_of_v<ui::Image, T>)
            return "image";
        else if constexpr (std::is_same_v<T, ui::CanvasGroup>)
            return "group";
        else
            return "rectangle";
    }
    GameObject& m_root;
    bool m_top;
};

const ui::Sprite* RequireSprite(const UiSprites& sprites, std::string_view name) {
    if (const ui::Sprite* s = sprites.Find(name))
        return s;
    throw MissingWidget("no sprite named '" + std::string(name) + "'");
}

template <class T> T& AddTo(GameObject& o) {
    return o.AddComponent<T>();
}

// One entry of the unit list: a card with the unit's picture, level badge, name and stats.
// `fit` scales the whole card (and its place) so that every row fits the page.
void BuildUnitEntry(Scene& scene, GameObject& page, const UnitIdentitySO& identity, int index,
                    const designer::UiUnitList& list, float fit, const UiSprites& sprites) {
    const int col = index % list.columns, row = index / list.columns;
    const float width = float(list.columns) * list.cell.x + float(list.columns - 1) * list.spacing.x;
    auto widget = [&](GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) -> GameObject& {
        GameObject& o = scene.CreateObject(name, &parent.transform());
        auto& rt = o.AddComponent<ui::RectTransform>();
        rt.Anchor(anchor, {0.5f, 0.5f}, size);
        rt.SetAnchoredPosition(pos);
        return o;
    };
    auto label = [&](GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize,
                     Vec4 colour, ui::Text::HAlign align) -> ui::Text& {
        auto& t = widget(parent, name, anchor, pos, size).AddComponent<ui::Text>();
        t.fontSize = fontSize;
        t.color = colour;
        t.hAlign = align;
        t.autoSize = true;
        t.fontSizeMin = 0.5f * fontSize;
        t.outline = 0.12f;
        return t;
    };
    const Vec2 cell = list.cell;
    GameObject& card =
        widget(page, ("UnitEntry_" + identity.id).c_str(), {0.5f, 1.f},
               fit * Vec2(-0.5f * width + (float(col) + 0.5f) * cell.x + float(col) * list.spacing.x,
                          -(float(row) + 0.5f) * cell.y - float(row) * list.spacing.y),
               cell);
    if (fit < 1.f)
        card.transform().SetLocalScale(Vec3(fit, fit, 1.f));
    auto& bg = card.AddComponent<ui::Image>();
    bg.sprite = sprites.Find("card");
    bg.color = {1.f, 1.f, 1.f, 1.f};
    auto& icon =
        widget(card, "Icon", {0.5f, 1.f}, {0.f, -0.36f * cell.x - 10.f}, {0.72f * cell.x, 0.72f * cell.x})
            .AddComponent<ui::Image>();
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    GameObject& badge = widget(card, "LevelBadge", {0.f, 1.f}, {46.f, -46.f}, {70.f, 70.f});
    auto& badgeImage = badge.AddComponent<ui::Image>();
    badgeImage.sprite = sprites.Find("badge");
    badgeImage.raycastTarget = false;
    const Vec4 white{1.f}, gold{1.f, 0.86f, 0.3f, 1.f};
    auto& level = label(badge, "TextLevel", {0.5f, 0.5f}, {0.f, 0.f}, {64.f, 56.f}, 44.f, white,
                        ui::Text::HAlign::Center);
    auto& name = label(card, "TextName", {0.5f, 0.f}, {0.f, 118.f}, {cell.x - 30.f, 50.f}, 40.f, gold,
                       ui::Text::HAlign::Center);
    auto statRow = [&](const char* iconName, const char* text, float x) -> ui::Text& {
        auto& ic =
            widget(card, "StatIcon", {0.5f, 0.f}, {x - 48.f, 55.f}, {44.f, 44.f}).AddComponent<ui::Image>();
        ic.sprite = sprites.Find(iconName);
        ic.raycastTarget = false;
        return label(card, text, {0.5f, 0.f}, {x + 20.f, 55.f}, {90.f, 46.f}, 36.f, white,
                     ui::Text::HAlign::Left);
    };
    auto& health = statRow("health", "TextHealth", -0.25f * cell.x);
    auto& attack = statRow("attack", "TextAttack", 0.25f * cell.x);
    auto& slot = card.AddComponent<UnitSlotUI>();
    slot.TextLevel = &level;
    slot.TextName = &name;
    slot.TextHealth = &health;
    slot.TextAttack = &attack;
    slot.IconUnit = &icon;
    slot.unitIdentity = &identity;
}

UiObjects Build(GameContext& ctx, const designer::DesignerData& data, const ArmyObjects& army,
                const PresentationObjects& presentation) {
    Scene& scene = *ctx.scene;
    GameChannels& ch = *ctx.channels;
    UiObjects out;
    ui::EventSystem::For(scene);

    UiSprites& sprites = scene.CreateObject("UiSprites").AddComponent<UiSprites>();
    for (const designer::UiSprite& s : data.ui.sprites) {
        if (s.icon)
            continue;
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
    std::vector<std::string> icons;
    for (const designer::UiSprite& s : data.ui.sprites)
        if (s.icon)
            icons.push_back(s.name);
    PaintIcons(sprites, icons);
    // One cell per player unit's picture; the overlay renders the models into them.
    std::vector<std::pair<std::string, std::string>> unitPictures;
    for (const designer::UnitEntry& u : data.units)
        if (u.side == Team::Player && !u.Icon.empty() && !sprites.Find(u.Icon))
            unitPictures.emplace_back(u.Icon, u.id);
    sprites.SetUnitPictures(unitPictures);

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
        BuildWidget(scene, w, root.transform(), sprites);
    const Finder all(root, true);

    // Main screen.
    manager.InitializeStateChannel = &ch.InitializeStateChannel;
    manager.IdleStateChannel = &ch.IdleStateChannel;
    manager.FightStateChannel = &ch.FightStateChannel;
    manager.OnLoseStateChannel = &ch.OnLoseStateChannel;
    manager.OnWinStateChannel = &ch.OnWinStateChannel;
    manager.RewardedAdAvailableChannel = &ch.RewardedAdAvailableChannel;
    manager.ForceUIUpdateChannel = &ch.ForceUIUpdateChannel;
    manager.tankPriceText = &all.Get<ui::Text>("TankPriceText");
    manager.dronePriceText = &all.Get<ui::Text>("DronePriceText");
    manager.SettingsPanel = &all.Object("SettingsPanel");
    manager.GoldPanel = &all.Object("GoldPanel");
    manager.WinPanel = &all.Object("WinPanel");
    manager.LosePanel = &all.Object("LosePanel");
    manager.NoAdsPanel = &all.Object("NoAdsPanel");
    manager.FirstLosePanel = &all.Object("FirstLosePanel");
    manager.ButtonHolder = &all.Object("ButtonHolder");
    manager.UnitsHolder = &all.Object("UnitsHolder");
    manager.StageLabel = &all.Get<ui::Text>("StageLabel");
    const Finder win = all.Under("WinPanel"), lose = all.Under("LosePanel");
    manager.WinButtonClaim = &win.Get<ui::Button>("Claim");

    all.OnClick("Fight", [&manager] { manager.OnFightButtonClick(); });
    all.OnClick("BuyTank", [&manager] { manager.OnBuyTankClick(); });
    all.OnClick("BuyDrone", [&manager] { manager.OnBuyDroneClick(); });
    all.OnClick("Units", [&manager] { manager.OnUnitsButtonClick(); });
    all.OnClick("NoAds", [&manager] { manager.NoAdsButtonClick(); });
    for (const Finder* panel : {&win, &lose}) {
        panel->OnClick("Claim", [&manager] { manager.OnClaimButtonClick(); });
        panel->OnClick("NoThanks", [&manager] { manager.OnNoThanksButtonClick(); });
    }
    GameObject* unitsHolder = manager.UnitsHolder;
    all.OnClick("UnitsClose", [unitsHolder] { unitsHolder->SetActive(false); });
    GameObject* noAds = manager.NoAdsPanel;
    all.OnClick("NoAdsClose", [noAds] { noAds->SetActive(false); });

    for (const auto& [name, kind] :
         {std::pair{"BuyTank", UnitType::Tank}, std::pair{"BuyDrone", UnitType::Drone}}) {
        GameObject& o = all.Object(name);
        const Finder f(o);
        auto& b = o.AddComponent<BuyButtonUI>();
        b.ForceUIUpdateChannel = &ch.ForceUIUpdateChannel;
        b.buyButton = &f.Get<ui::Button>(name);
        b.buttonImage = &f.Get<ui::Image>(name);
        const bool tank = kind == UnitType::Tank;
        b.priceText = &f.Object(tank ? "TankPrice" : "DronePrice");
        b.priceAdIcon = &f.Object(tank ? "TankAdIcon" : "DroneAdIcon");
        b.coinButtonBackground = RequireSprite(sprites, "buttonCoin");
        b.adButtonBackground = RequireSprite(sprites, "buttonAd");
        b.unitType = kind;
    }
    {
        auto& gold = all.Object("GoldPanel").AddComponent<GoldUI>();
        gold.OnCoinChangeChannel = &ch.OnCoinChangeChannel;
        gold.coinText = &all.Get<ui::Text>("CoinText");
        auto& stage = all.Object("StageLabel").AddComponent<StageLabelUI>();
        stage.InitializeStateChannel = &ch.InitializeStateChannel;
        stage.textStage = &all.Get<ui::Text>("StageLabel");
    }

    // Battle bar and toast.
    {
        GameObject& o = assembly::InactiveObject(scene, "WarStateUI");
        WarStateUI& bar = o.AddComponent<WarStateUI>();
        bar.fill = &all.Get<ui::SlicedFillImage>("BattleFill");
        bar.playerBase = army.playerBase;
        bar.enemyController = army.enemyController;
        bar.FightStateChannel = &ch.FightStateChannel;
        o.SetActive(true);
        out.battleBar = &bar;
    }
    if (ToastMessage* toast = presentation.toast) {
        toast->canvasGroup = &all.Get<ui::CanvasGroup>("Toast");
        toast->textMessage = &all.Get<ui::Text>("ToastText");
    }

    // Unit list.
    {
        const Finder units = all.Under("UnitsHolder");
        auto& tabs = units.Object("UnitsPanel").AddComponent<UnitPopUpUI>();
        tabs.hightlight = &units.Get<ui::RectTransform>("TabHighlight");
        tabs.tankCanvas = &units.Get<ui::CanvasGroup>("TankPage");
        tabs.droneCanvas = &units.Get<ui::CanvasGroup>("DronePage");
        units.OnClick("TankTab", [&tabs] { tabs.OnTankTabSelect(); });
        units.OnClick("DroneTab", [&tabs] { tabs.OnDroneTabSelect(); });
        for (const auto& [page, ids] : {std::pair{"TankPage", &data.ui.unitList.tanks},
                                        std::pair{"DronePage", &data.ui.unitList.drones}}) {
            GameObject& p = units.Object(page);
            // More levels than the page has rows for: the cards shrink to fit it.
            const designer::UiUnitList& list = data.ui.unitList;
            const int rows = (int(ids->size()) + list.columns - 1) / list.columns;
            const float height = float(rows) * list.cell.y + float(std::max(0, rows - 1)) * list.spacing.y;
            const float pageHeight = units.Get<ui::RectTransform>(page).sizeDelta.y;
            const float fit = height > pageHeight && height > 0.f ? pageHeight / height : 1.f;
            for (size_t i = 0; i < ids->size(); ++i)
                for (const UnitIdentitySO* identity : army.database->units)
                    if (identity->id == (*ids)[i])
                        BuildUnitEntry(scene, p, *identity, int(i), list, fit, sprites);
        }
    }

    // Pop-ups.
    {
        GameObject& o = all.Object("UnlockPopUp");
        const Finder f(o);
        auto& unlock = o.AddComponent<UnlockedUnitUI>();
        unlock.canvasGroup = &f.Get<ui::CanvasGroup>("UnlockPopUp");
        unlock.popUp = &f.Get<ui::RectTransform>("UnlockBody");
        unlock.TextHealth = &f.Get<ui::Text>("UnlockHealth");
        unlock.TextAttack = &f.Get<ui::Text>("UnlockAttack");
        unlock.IconUnit = &f.Get<ui::Image>("UnlockIcon");
        unlock.UnitUnLockedChannel = &ch.UnitUnLockedChannel;
        f.OnClick("UnlockClose", [&unlock] { unlock.Hide(); });
    }
    {
        GameObject& o = all.Object("Bin");
        auto& bin = o.AddComponent<DestroyButtonUI>();
        bin.canvasGroup = &all.Get<ui::CanvasGroup>("Bin");
        bin.UnitSpawnedChannel = &ch.UnitSpawnedChannel;
        bin.UnitSelectedChannel = &ch.UnitSelectedChannel;
        bin.UnitDestroyChannel = &ch.UnitDestroyChannel;
        bin.playerBase = army.playerBase;

        GameObject& p = all.Object("RemovePopUp");
        const Finder f(p);
        auto& remove = p.AddComponent<DestroyUnitUI>();
        remove.canvasGroup = &f.Get<ui::CanvasGroup>("RemovePopUp");
        remove.popUp = &f.Get<ui::RectTransform>("RemoveBody");
        remove.IconUnit = &f.Get<ui::Image>("RemoveIcon");
        remove.UnitDestroyChannel = &ch.UnitDestroyChannel;
        f.OnClick("RemoveConfirm", [&remove] { remove.OnDeleteConfirmed(); });
        f.OnClick("RemoveCancel", [&remove] { remove.Hide(); });
    }

    // Result panels.
    {
        auto& w = all.Object("WinPanel").AddComponent<WinUI>();
        w.textGold = &win.Get<ui::Text>("WinGold");
        w.textClaim = &win.Get<ui::Text>("WinClaimText");
        w.arrow = &win.Object("WinArrow").transform();
        if (GameObject* m = FindUnder(all.Object("WinPanel"), "WinMultiplier"))
            w.textMultiplier = m->GetComponent<ui::Text>();
        auto& l = all.Object("LosePanel").AddComponent<LoseUI>();
        l.textGold = &lose.Get<ui::Text>("LoseGold");
        l.textClaim = &lose.Get<ui::Text>("LoseClaimText");
        l.textCenter = &lose.Get<ui::Text>("LoseMultiplier");
        l.arrow = &lose.Object("LoseArrow").transform();
        for (const Finder* panel : {&win, &lose}) {
            GameObject& o = panel->Object("NoThanks");
            auto& button = panel->Get<ui::Button>("NoThanks");
            button.interactable = false;
            auto& no = o.AddComponent<NoThanksUI>();
            no.text = &panel->Get<ui::Text>("NoThanksText");
            no.button = &button;
        }
        for (const char* name : {"WinPulse", "LosePulse"}) {
            GameObject& o = all.Object(name);
            o.AddComponent<ScaleUI>().targetElement = o.GetComponent<ui::RectTransform>();
        }
        GameObject& first = all.Object("FirstLosePanel");
        const Finder f(first);
        auto& fl = first.AddComponent<FirstLoseUI>();
        fl.FirstLoseEventChannel = &ch.FirstLoseEventChannel;
        fl.FirstLoseNextButton = &ch.FirstLoseNextButton;
        fl.TapTapEventChannel = &ch.TapTapEventChannel;
        fl.FingerStateEventChannel = &ch.FingerStateEventChannel;
        fl.canvasGroup = first.GetComponent<ui::CanvasGroup>();
        fl.UIManager = &manager;
        fl.nextButtonRect = &f.Get<ui::RectTransform>("FirstLoseClose");
        VoidEventChannelSO* next = &ch.FirstLoseNextButton;
        f.OnClick("FirstLoseClose", [next] { next->RaiseEvent(); });
    }

    // A paid reward flies to the coin counter.
    if (GameObject* o = FindUnder(root, "RewardFlight"); o && presentation.vfx) {
        auto& flight = all.Object("GoldPanel").AddComponent<RewardFlightUI>();
        flight.label = o->GetComponent<ui::Text>();
        flight.target = &all.Get<ui::RectTransform>("CoinIcon");
        flight.bump = &all.Get<ui::RectTransform>("GoldPanel");
        engine::Ref<RewardFlightUI> ref(&flight);
        presentation.vfx->rewardFlight = [ref](std::string_view text) {
            if (RewardFlightUI* f = ref.get())
                f->Fly(text);
        };
    }

    // Settings.
    {
        GameObject& o = all.Object("SettingsPanel");
        const Finder f(o);
        auto& s = o.AddComponent<SettingsUI>();
        s.VolumeStateChannel = &ch.VolumeStateChannel;
        s.VibrationStateChannel = &ch.VibrationStateChannel;
        s.panel = &f.Get<ui::RectTransform>("SettingsPanel");
        s.settingsImageRect = &f.Get<ui::RectTransform>("Settings");
        s.volumeImage = &f.Get<ui::Image>("SoundSwitch");
        s.vibrationImage = &f.Get<ui::Image>("VibrationSwitch");
        s.volumeOnSprite = RequireSprite(sprites, "soundOn");
        s.volumeOffSprite = RequireSprite(sprites, "soundOff");
        s.vibrationOnSprite = RequireSprite(sprites, "vibrationOn");
        s.vibrationOffSprite = RequireSprite(sprites, "vibrationOff");
        s.DEFAULT_SIZE = s.panel->sizeDelta;
        f.OnClick("Settings", [&s] { s.OnSettingsButtonClick(); });
        f.OnClick("SoundSwitch", [&s] { s.OnVolumeButtonClick(); });
        f.OnClick("VibrationSwitch", [&s] { s.OnVibrationButtonClick(); });
    }

    // The pause panel (opened by the window's Escape or a pad's Start).
    {
        GameObject& o = all.Object("PausePanel");
        const Finder f(o);
        auto& pause = managerObject.AddComponent<PauseUI>();
        pause.panel = &o;
        pause.VolumeStateChannel = &ch.VolumeStateChannel;
        pause.VibrationStateChannel = &ch.VibrationStateChannel;
        pause.volumeImage = &f.Get<ui::Image>("PauseSoundIcon");
        pause.vibrationImage = &f.Get<ui::Image>("PauseVibrationIcon");
        pause.volumeOnSprite = RequireSprite(sprites, "soundOn");
        pause.volumeOffSprite = RequireSprite(sprites, "soundOff");
        pause.vibrationOnSprite = RequireSprite(sprites, "vibrationOn");
        pause.vibrationOffSprite = RequireSprite(sprites, "vibrationOff");
        pause.settings = all.Object("SettingsPanel").GetComponent<SettingsUI>();
        f.OnClick("Resume", [&pause] { pause.OnResumeClick(); });
        f.OnClick("PauseSound", [&pause] { pause.OnVolumeButtonClick(); });
        f.OnClick("PauseVibration", [&pause] { pause.OnVibrationButtonClick(); });
        f.OnClick("Quit", [&pause] { pause.OnQuitClick(); });
        manager.PausePanel = &o;
        out.pause = &pause;
    }

    root.SetActive(true);
    // Now subscribe, after the caption's own label widget: at the first level the manager's
    // blank caption is the last word.
    manager.SetEnabled(false);
    manager.SetEnabled(true);
    manager.SetPriceTexts();

    if (army.playerController) {
        UIManager* m = &manager;
        army.playerController->hooks.uiVisible = [m] { return m->IsVisible(); };
    }
    return out;
}

} // namespace

UiObjects BuildUi(GameContext& ctx, const designer::DesignerData& data, const GameFlowObjects& /*flow*/,
                  const ArmyObjects& army, const PresentationObjects& presentation) {
    try {
        return Build(ctx, data, army, presentation);
    } catch (const MissingWidget& e) {
        UiObjects out;
        out.error = (ctx.dataDir / "ui.json").string() + ": widgets: " + e.what();
        return out;
    }
}
