#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

// A canvas with a few widgets; `Add` makes a widget with an image under a parent.
class Widgets : public ::testing::Test {
protected:
    Widgets() {
        scene.MakeCurrent();
        GameObject& root = scene.CreateObject("Canvas");
        root.AddComponent<RectTransform>();
        canvas = &root.AddComponent<Canvas>();
        canvas->screenSizeOverride = {540.f, 960.f};
        events = &EventSystem::For(scene);
    }
    GameObject& Add(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pivot, Vec2 size,
                    Vec2 position = {0.f, 0.f}) {
        GameObject& o = scene.CreateObject(name, &(parent ? *parent : canvas->gameObject()).transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.Anchor(anchor, pivot, size);
        rt.SetAnchoredPosition(position);
        o.AddComponent<Image>();
        return o;
    }
    std::string HitName(Vec2 p) {
        GameObject* hit = events->Raycast(p);
        return hit ? hit->name() : "";
    }
    Scene scene;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

// Records the notifications it gets.
class Recorder : public Component, public PointerHandler {
public:
    std::vector<std::string>* log = nullptr;
    unsigned PointerKinds() const override { return ~0u; }
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const PointerEventData&) override { Note("begindrag"); }
    void OnDrag(const PointerEventData&) override { Note("drag"); }
    void OnEndDrag(const PointerEventData&) override { Note("enddrag"); }
    void OnDrop(const PointerEventData&) override { Note("drop"); }

private:
    void Note(const char* what) { log->push_back(gameObject().name() + ":" + what); }
};

} // namespace

TEST_F(Widgets, TheScalerKeepsTheReferenceAreaInsideEveryWindow) {
    struct Case {
        Vec2 screen;
        float scale;
    } cases[] = {
        {{1080.f, 1920.f}, 1.f},       // the reference
        {{540.f, 960.f}, 0.5f},        // small phone, same aspect
        {{1440.f, 2560.f}, 4.f / 3.f}, // large phone
        {{1080.f, 2400.f}, 1.f},       // taller phone: the width decides
        {{1280.f, 720.f}, 0.375f},     // landscape desktop: the height decides
        {{720.f, 720.f}, 0.375f},      // square: wider than the reference, the height decides
    };
    for (const Case& c : cases) {
        canvas->screenSizeOverride = c.screen;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        const Vec2 size = canvas->size();
        EXPECT_GE(size.x, 1080.f - 1e-2f);
        EXPECT_GE(size.y, 1920.f - 1e-2f);
    }
    // A fixed match interpolates in log space: halfway between 0.5 and 2 is 1.
    canvas->matchWidthOrHeight = 0.5f;
    canvas->screenSizeOverride = {540.f, 3840.f};
    EXPECT_NEAR(canvas->scaleFactor(), 1.f, 1e-5f);
}

TEST_F(Widgets, AnchorsAndPivotsPlaceTheHitRectangleAtEveryWindowSize) {
    // Bottom-right corner widget 200 x 100, 20 units in from both edges; a centred one
    // rotated a quarter turn; a top-stretched bar.
    Add("Corner", nullptr, {1.f, 0.f}, {1.f, 0.f}, {200.f, 100.f}, {-20.f, 20.f});
    GameObject& turned = Add("Turned", nullptr, {0.5f, 0.5f}, {0.f, 0.5f}, {400.f, 100.f});
    turned.transform().SetLocalEulerAngles({0.f, 0.f, 90.f});
    GameObject& bar = Add("Bar", nullptr, {0.f, 1.f}, {0.5f, 1.f}, {0.f, 150.f});
    bar.GetComponent<RectTransform>()->anchorMax = {1.f, 1.f};
    bar.GetComponent<RectTransform>()->sizeDelta = {-100.f, 150.f};

    struct Case {
        Vec2 screen;
        Vec2 point;
        const char* hit;
    } cases[] = {
        // 540 x 960, scale 0.5: the corner spans x 430..530, y 10..60.
        {{540.f, 960.f}, {480.f, 35.f}, "Corner"},
        {{540.f, 960.f}, {428.f, 35.f}, ""},
        {{540.f, 960.f}, {480.f, 62.f}, ""},
        // The turned widget grows upwards from the centre (270, 480): x 245..295, y 480..680.
        {{540.f, 960.f}, {270.f, 600.f}, "Turned"},
        {{540.f, 960.f}, {270.f, 470.f}, ""},
        {{540.f, 960.f}, {350.f, 490.f}, ""},
        // The bar: 50 units in from each side, 150 down from the top: x 25..515, y 885..960.
        {{540.f, 960.f}, {30.f, 950.f}, "Bar"},
        {{540.f, 960.f}, {20.f, 950.f}, ""},
        // 1440 x 2560, scale 4/3: the corner spans x 1413.3-266.7..1413.3, y 26.7..160.
        {{1440.f, 2560.f}, {1300.f, 100.f}, "Corner"},
        {{1440.f, 2560.f}, {1420.f, 100.f}, ""},
        // 1280 x 720, scale 0.375: the canvas is 3413.3 wide; the corner x 1197.5..1272.5.
        {{1280.f, 720.f}, {1200.f, 20.f}, "Corner"},
        {{1280.f, 720.f}, {1195.f, 20.f}, ""},
        {{1280.f, 720.f}, {640.f, 500.f}, "Turned"},
        {{1280.f, 720.f}, {30.f, 715.f}, "Bar"}, // 50 units = 18.75 px margin
        {{1280.f, 720.f}, {15.f, 715.f}, ""},
    };
    for (const Case& c : cases) {
        canvas->screenSizeOverride = c.screen;
        EXPECT_EQ(HitName(c.point), c.hit)
            << c.screen.x << "x" << c.screen.y << " at " << c.point.x << "," << c.point.y;
    }
}

TEST_F(Widgets, TheTopmostWidgetWinsAndGroupsGateTheWholeSubtree) {
    GameObject& panel = Add("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {800.f, 800.f});
    GameObject& inner = Add("Inner", &panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {400.f, 400.f});
    GameObject& leaf = Add("Leaf", &inner, {0.5f, 0.5f}, {0.5f, 0.5f}, {100.f, 100.f});
    const Vec2 centre{270.f, 480.f}, innerOnly{270.f + 60.f, 480.f}, panelOnly{270.f + 150.f, 480.f};
    EXPECT_EQ(HitName(centre), "Leaf");
    EXPECT_EQ(HitName(innerOnly), "Inner");
    EXPECT_EQ(HitName(panelOnly), "Panel");

    // A group on the inner widget that lets rays through: its whole subtree is transparent,
    // the panel below takes the point.
    auto& group = inner.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(HitName(centre), "Panel");
    // An outer group that blocks cannot undo an inner one that does not.
    auto& outer = panel.AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    EXPECT_EQ(HitName(centre), "Panel");
    group.blocksRaycasts = true;
    group.alpha = 0.4f;
    EXPECT_EQ(HitName(centre), "Leaf");
    // Alphas multiply down the tree.
    const UiNode* n = events->NodeOf(leaf);
    ASSERT_NE(n, nullptr);
    EXPECT_FLOAT_EQ(n->alpha, 0.2f);
    // A group switched off stops gating; an object switched off is gone from the ray.
    group.SetEnabled(false);
    EXPECT_FLOAT_EQ(events->NodeOf(leaf)->alpha, 0.5f);
    leaf.SetActive(false);
    EXPECT_EQ(HitName(centre), "Inner");
    EXPECT_EQ(events->NodeOf(leaf), nullptr);
    // A graphic that is not a raycast target lets the point through to its parent.
    inner.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(HitName(centre), "Panel");
    // Scaled to nothing (a closed pop-up): no hit.
    panel.transform().SetLocalScale(Vec3(0.f));
    EXPECT_EQ(HitName(centre), "");
}

TEST_F(Widgets, ANotInteractableButtonTakesThePointerButDoesNotClick) {
    std::vector<std::string> log;
    GameObject& under = Add("Under", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {800.f, 800.f});
    under.AddComponent<Recorder>().log = &log;
    GameObject& o = Add("Button", &under, {0.5f, 0.5f}, {0.5f, 0.5f}, {200.f, 100.f});
    auto& button = o.AddComponent<Button>();
    button.targetGraphic = o.GetComponent<Image>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    const Vec2 centre{270.f, 480.f};

    EXPECT_EQ(events->Tap(centre), &o);
    EXPECT_EQ(clicks, 1);
    button.interactable = false;
    EXPECT_EQ(button.CurrentTint(), button.disabledColor);
    log.clear();
    events->Tap(centre);
    EXPECT_EQ(clicks, 1);
    // The widget below only saw the pointer pass over (enter/exit bubble), never a press.
    for (const std::string& e : log)
        EXPECT_TRUE(e == "Under:enter" || e == "Under:exit") << e;

    // A group above that is not interactable disables the button the same way.
    button.interactable = true;
    auto& group = under.AddComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    events->Tap(centre);
    EXPECT_EQ(clicks, 1);
    group.interactable = true;
    events->Tap(centre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Widgets, AClickNeedsTheReleaseOverTheWidgetThatTookThePress) {
    GameObject& o = Add("Button", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200.f, 100.f});
    auto& button = o.AddComponent<Button>();
    button.targetGraphic = o.GetComponent<Image>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    const Vec2 centre{270.f, 480.f}, away{270.f, 800.f};

    events->PointerDown(centre);
    EXPECT_TRUE(button.pressed());
    EXPECT_EQ(button.CurrentTint(), button.pressedColor);
    events->PointerMove(away);
    EXPECT_FALSE(button.pressed()) << "dragged off: shown released";
    events->PointerUp(away);
    EXPECT_EQ(clicks, 0);

    events->PointerDown(away);
    events->PointerMove(centre);
    events->PointerUp(centre);
    EXPECT_EQ(clicks, 0) << "the press began elsewhere";

    events->PointerDown(centre);
    events->PointerMove(away);
    events->PointerMove(centre);
    events->PointerUp(centre);
    EXPECT_EQ(clicks, 1) << "back inside before the release";
}

TEST_F(Widgets, NotificationsArriveInOrderAndHoverFollowsADragThatBeganOffTheInterface) {
    std::vector<std::string> log;
    GameObject& bin = Add("Bin", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200.f, 200.f});
    auto& recorder = bin.AddComponent<Recorder>();
    recorder.log = &log;
    GameObject& icon = Add("Icon", &bin, {0.5f, 0.5f}, {0.5f, 0.5f}, {50.f, 50.f});
    const Vec2 field{100.f, 100.f}, onBin{270.f, 480.f}, onIcon{270.f, 480.f};
    (void)icon;

    // A finger that went down on the battlefield passes over the bin and is lifted there.
    events->PointerDown(field);
    events->PointerMove(onBin);
    events->PointerMove(onIcon + Vec2(1.f, 0.f)); // over the icon: still inside the bin
    events->PointerUp(onIcon);
    EXPECT_EQ(log, (std::vector<std::string>{"Bin:enter", "Bin:exit"}));

    // A press on the bin, dragged off and back, dropped on it.
    log.clear();
    events->PointerDown(onBin);
    events->PointerMove(onBin + Vec2(4.f, 0.f)); // under the drag threshold
    events->PointerMove(onBin + Vec2(300.f, 0.f));
    events->PointerMove(onBin);
    events->PointerUp(onBin);
    EXPECT_EQ(log, (std::vector<std::string>{"Bin:enter", "Bin:down", "Bin:exit", "Bin:begindrag", "Bin:drag",
                                             "Bin:enter", "Bin:drag", "Bin:up", "Bin:click", "Bin:drop",
                                             "Bin:enddrag", "Bin:exit"}));

    // A disabled handler gets nothing.
    log.clear();
    recorder.SetEnabled(false);
    events->Tap(onBin);
    EXPECT_TRUE(log.empty());
}

TEST(RichText, ColourTagsColourTheirRunAndUnknownTagsStayText) {
    std::string visible;
    std::vector<Vec4> colours;
    const Vec4 white{1.f, 1.f, 1.f, 0.5f};
    StripRichText("Merge <color=#FF0000>two</color> <b>tanks</b> <size=3>!", white, visible, &colours);
    EXPECT_EQ(visible, "Merge two tanks <size=3>!");
    ASSERT_EQ(colours.size(), visible.size());
    EXPECT_EQ(colours[0], white);
    EXPECT_EQ(colours[6], Vec4(1.f, 0.f, 0.f, 0.5f)); // the tag's colour, the label's alpha
    EXPECT_EQ(colours[9], white);
    StripRichText("<color=#00FF0080>a<color=#0000FF>b</color>c</color>d<color=#zz0000>", {1.f, 1.f, 1.f, 1.f},
                  visible, &colours);
    EXPECT_EQ(visible, "abcd<color=#zz0000>");
    EXPECT_NEAR(colours[0].w, 128.f / 255.f, 1e-6f);
    EXPECT_EQ(colours[1], Vec4(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(colours[2].y, 1.f);
    EXPECT_EQ(colours[3], Vec4(1.f));
}
