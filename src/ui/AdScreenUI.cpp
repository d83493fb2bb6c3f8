/*
 * Mirrors the state of the simulated ad screen into widgets once per frame and shifts other panels
 * to leave room for a banner. BuildAdScreenUI creates the canvas, the placeholder card and the
 * strip and wires them to an AdScreenUI; OnStart then records where the movable panels stand, and
 * OnLateUpdate shows, fills and moves things from those records. The view polls the screen instead
 * of keeping ad state of its own. A centredPanel has to be set before OnStart runs, or its
 * position is never recorded and it stays put.
 */
#include "ui/AdScreenUI.h"

#include "ads/AdNetworkAdapter.h"
#include "ads/sim/SimulatedAdScreen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/save/GameData.h"
#include "ui/WidgetBuilder.h"

#include <algorithm>
#include <string>

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;
namespace ui = engine::ui;

bool AdScreenUI::Covering() const {
    return screen && screen->visible();
}

float AdScreenUI::BannerRoom() const {
    if (!screen)
        return 0.f;
    // A loaded banner counts first, even for a premium player. Without one, premium gives 0, and
    // anyone else, including a player with no record yet, gets the height of kBannerSize reserved.
    if (screen->bannerShowing())
        return screen->bannerHeight();
    const auto& record = Velmo::Data::GameData::current;
    return record && record->IsPremium ? 0.f : screen->HeightOf(AdNetworkAdapter::kBannerSize);
}

void AdScreenUI::OnStart() {
    if (buttonRow) {
        // Taken once as the base: OnLateUpdate adds its offset to this value and not to the
        // current position, so the row does not climb further each frame.
        m_rowPosition = buttonRow->anchoredPosition();
        m_rowKnown = true;
    }
    if (centredPanel) {
        m_panelPosition = centredPanel->anchoredPosition();
        m_panelKnown = true;
    }
}

void AdScreenUI::OnLateUpdate() {
    if (!screen)
        return;
    const bool showing = screen->visible();
    if (placeholder && placeholder->activeSelf() != showing)
        placeholder->SetActive(showing);
    if (showing) {
        const bool rewarded = screen->format() == ads::sim::AdFormat::Rewarded;
        if (title)
            title->SetText(screen->title());
        if (kind)
            kind->SetText(rewarded ? "Rewarded placeholder: watch to the end for the reward"
                                   : "Placeholder between levels");
        if (countdown)
            countdown->SetText(screen->countdownText());
    }
    // A full-screen ad hides the strip, but BannerRoom does not look at that, so the row keeps its
    // place underneath.
    const bool strip = screen->bannerShowing() && !showing;
    if (banner && banner->activeSelf() != strip)
        banner->SetActive(strip);
    // The room counts in pixels; the canvases in reference units.
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    // At a scale factor of 1.5, 150 pixels of room become 100 reference units.
    const float height = BannerRoom() / scale;
    // The strip takes the loaded banner's height alone, while the row and the panel move by the
    // reserved room, which can be there before a banner is.
    if (bannerRect)
        bannerRect->sizeDelta.y = screen->bannerHeight() / scale;
    if (buttonRow && m_rowKnown)
        buttonRow->SetAnchoredPosition(m_rowPosition + Vec2(0.f, height));
    if (centredPanel && m_panelKnown && canvas) {
        // Its bottom edge's height over the screen's bottom, where it stands of its own; a
        // short landscape window brings it down into the strip, a tall one leaves it clear.
        const ui::RectTransform& p = *centredPanel;
        // For a panel 1600 high with anchor and pivot at 0.5 and y at 0, on a canvas 1920 high,
        // bottom is 960 + 0 - 800 = 160. A height of 200 then lifts the panel by 40, and a height
        // of 100 leaves it in place. The sum takes sizeDelta.y as the panel's height, which holds
        // while its vertical anchors coincide.
        const float bottom = p.anchorMin.y * canvas->size().y + m_panelPosition.y - p.pivot.y * p.sizeDelta.y;
        centredPanel->SetAnchoredPosition(m_panelPosition + Vec2(0.f, std::max(0.f, height - bottom)));
    }
}

namespace {

// The placeholder's boxes: lit from above.
widgets::ShapeStyle Box(float radius, Vec4 colour, float border = 0.f,
                        Vec4 borderColour = {0.f, 0.f, 0.f, 1.f}) {
    return {.radius = radius,
            .colour = colour,
            .border = border,
            .borderColour = borderColour,
            .topShade = 1.1f,
            .bottomShade = 0.9f};
}

// The placeholder's labels: wrapped, shrunk to fit; `outline` for those on the dark strip.
widgets::LabelStyle Words(float size, Vec4 colour, bool outline = false) {
    return {.size = size, .colour = colour, .wrap = true, .outline = outline ? 0.12f : 0.f};
}

} // namespace

AdScreenUI& BuildAdScreenUI(engine::Scene& scene, ads::sim::SimulatedAdScreen& screen,
                            ui::RectTransform* buttonRow) {
    GameObject& root = scene.CreateObject("AdCanvas");
    // Kept inactive until the end, so that the view does not start with half its fields set.
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>();
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.sortOrder = AdScreenUI::kSortOrder;
    auto& view = root.AddComponent<AdScreenUI>();
    view.screen = &screen;
    view.canvas = &canvas;
    view.buttonRow = buttonRow;
    const Vec4 white{1.f}, ink{0.1f, 0.1f, 0.14f, 1.f}, stripe{1.f, 0.84f, 0.2f, 1.f};

    // The full-screen placeholder: a striped test card, so nobody takes it for a real ad.
    GameObject& card = scene.CreateObject("AdPlaceholder", &root.transform());
    card.AddComponent<ui::RectTransform>().Stretch();
    card.AddComponent<ui::Image>().color = {0.16f, 0.17f, 0.22f, 0.97f};
    view.placeholder = &card;
    GameObject& frame =
        widgets::Rect(scene, "AdFrame", card.transform(), {.pos = {0.f, 40.f}, .size = {900.f, 1200.f}});
    // The sprites are kept in the view's deque, which does not move its elements when one is
    // appended, so pointers to earlier sprites stay valid.
    widgets::Picture(
        frame, &widgets::Shape(view.shapes, "adFrame", Box(48.f, {0.95f, 0.95f, 0.97f, 1.f}, 16.f, stripe)),
        white, false);
    GameObject& badge = widgets::Rect(scene, "AdBadge", frame.transform(),
                                      {.anchor = {0.5f, 1.f}, .pos = {0.f, -170.f}, .size = {560.f, 200.f}});
    widgets::Picture(badge, &widgets::Shape(view.shapes, "adBadge", Box(40.f, stripe, 10.f, ink)), white,
                     false);
    auto text = [&](GameObject& parent, const char* name, Vec2 pos, Vec2 size) -> GameObject& {
        return widgets::Rect(scene, name, parent.transform(), {.pos = pos, .size = size});
    };
    view.title =
        &widgets::Label(text(badge, "AdTitle", {0.f, 0.f}, {520.f, 170.f}), "TEST AD", Words(120.f, ink));
    view.kind = &widgets::Label(text(frame, "AdKind", {0.f, 170.f}, {780.f, 200.f}), "", Words(64.f, ink));
    widgets::Label(text(frame, "AdNote", {0.f, -30.f}, {780.f, 150.f}), "Not a real advertisement",
                   Words(56.f, {0.35f, 0.35f, 0.4f, 1.f}));
    view.countdown = &widgets::Label(text(frame, "AdCountdown", {0.f, -210.f}, {780.f, 140.f}), "",
                                     Words(84.f, {0.85f, 0.25f, 0.2f, 1.f}));
    GameObject& close = widgets::Rect(scene, "AdClose", frame.transform(),
                                      {.anchor = {0.5f, 0.f}, .pos = {0.f, 150.f}, .size = {460.f, 170.f}});
    ui::Button& closeButton = widgets::ButtonOver(
        close,
        widgets::Picture(
            close, &widgets::Shape(view.shapes, "adClose", Box(40.f, {0.25f, 0.55f, 0.95f, 1.f})), white));
    // The close text is read once here, unlike the title, kind and countdown, which OnLateUpdate
    // refreshes while the ad shows.
    widgets::Label(text(close, "AdCloseText", {0.f, 4.f}, {400.f, 130.f}), screen.closeText(),
                   Words(80.f, white, /*outline=*/true));
    // The listener and the view both keep a plain pointer to the screen, so the screen must
    // outlive them.
    ads::sim::SimulatedAdScreen* s = &screen;
    closeButton.AddListener([s] { s->Close(); });
    card.SetActive(false);

    // The banner strip, full width along the bottom edge.
    GameObject& strip = scene.CreateObject("AdBanner", &root.transform());
    auto& rt = strip.AddComponent<ui::RectTransform>();
    // Anchored to both bottom corners with a zero width delta, the strip spans the canvas. The
    // pivot on its lower edge makes it grow upward once OnLateUpdate sets the height.
    rt.anchorMin = {0.f, 0.f};
    rt.anchorMax = {1.f, 0.f};
    rt.pivot = {0.5f, 0.f};
    rt.sizeDelta = {0.f, 0.f};
    strip.AddComponent<ui::Image>().color = {0.1f, 0.1f, 0.13f, 1.f};
    GameObject& label = scene.CreateObject("AdBannerText", &strip.transform());
    label.AddComponent<ui::RectTransform>().Stretch({20.f, 6.f, 20.f, 6.f});
    widgets::Label(label, screen.title() + "  banner placeholder", Words(64.f, stripe));
    view.banner = &strip;
    view.bannerRect = &rt;
    strip.SetActive(false);

    root.SetActive(true);
    return view;
}
