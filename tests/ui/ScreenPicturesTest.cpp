// Every screen drawn offscreen at a portrait phone's size and a landscape desktop window's,
// checked by what the pixels say rather than by goldens: a panel covers its region and has
// something in it, each text puts glyphs on the screen, a disabled button wears another
// tint, the unit pictures are there and differ between levels and from their silhouettes,
// and no button or text falls outside the window.
//
// A widget's contribution is measured by drawing the frame again with its graphics switched
// off: the pixels that change are what it painted. SLOTFRONT_SCREENS_DIR=DIR keeps every
// picture as DIR/<size>-<screen>.png.
#include "app/scene/BuildRender.h"
#include "app/scene/UiOverlay.h"
#include "army/Slot.h"
#include "combat/Unit.h"
#include "engine/core/Transform.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/RenderSystem.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/EventChannels.h"
#include "game/GameManager.h"
#include "support/GameSceneFixture.h"
#include "tools/PlayDriver.h"
#include "ui/PauseUI.h"
#include "ui/RemovalWidgets.h"
#include "ui/ResultWidgets.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::PixelSize;
using engine::Vec2;

// Corners may cross when a widget lies off the window or two boxes are intersected; area() clamps
// each side to zero first, so a box from x 10 to x 4 has area 0 and not a negative or, with both
// sides crossed, a falsely positive one.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels from the bottom-left, half-open
    int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

// One instance runs per window size in the suite at the end. The window lives for the whole test
// and the renderer from the first Open on, while the world, its overlay and its driver are
// replaced by each Open. The usual order is Open, change the game's state, Run so that animations
// settle, Draw, then Node or BoxOf on what that Draw laid out.
class ScreenPictures : public scenetest::GameSceneFixture, public ::testing::WithParamInterface<PixelSize> {
public:
    // The screens' table drives the game through these.
    using GameSceneFixture::player;
    using GameSceneFixture::Run;
    using GameSceneFixture::scene;
    using GameSceneFixture::world;

    // The window is opened once, before a world exists. A failed ASSERT in SetUp makes GoogleTest
    // skip the test body, so the bodies use the window without checking it.
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::WindowDef def;
        def.mode = engine::WindowDef::Mode::Offscreen;
        def.size = GetParam();
        std::string error;
        window = engine::Window::Open(def, error);
        ASSERT_TRUE(window) << error;
    }
    // Order matters: Close takes the overlay out of the render system while that system still
    // exists, and the renderer goes before the window it draws into.
    void TearDown() override {
        Close();
        GameSceneFixture::TearDown();
        game.reset();
        window.reset();
    }
    // Takes down what belongs to one world but keeps the renderer. As the render system outlives
    // the overlay, the overlay must be unregistered before it is destroyed. The driver holds on to
    // the world it was made from, so it goes first. On the first Open there is nothing to close
    // and the guard skips the removal.
    void Close() {
        if (overlay && game)
            game->system->RemoveOverlay(*overlay);
        overlay.reset();
        driver.reset();
        world.reset();
        Velmo::Data::GameData::current.reset();
    }
    // A fresh game on the screen, with the screens drawn over it.
    void Open(const std::vector<std::string>& army = {}) {
        Close();
        // The old nodes point at objects of the scene just closed. Until the next Draw fills the
        // list again, Node finds nothing.
        nodes.clear();
        Build(army);
        ASSERT_TRUE(world);
        // Made on the first Open and reused by later ones in the same test. It needs a world for
        // its data, which is why this is not done in SetUp.
        if (!game) {
            auto made = CreateGameRenderer(world->data, designer::DefaultDataDir());
            ASSERT_TRUE(made) << made.ErrorText();
            game = std::move(*made);
            ASSERT_TRUE(game->font) << game->fontError;
        }
        // Built again for each world, since it draws from that world's scene, sprites and
        // database. Only the font and the render system come from the renderer that is kept.
        auto made = UiOverlay::Create(scene(), *world->ui.sprites, *world->army.database, game->font.get(),
                                      *game->system);
        ASSERT_TRUE(made) << made.ErrorText();
        overlay = std::move(*made);
        game->system->AddOverlay(*overlay);
        driver = std::make_unique<PlayDriver>(*world);
        if (engine::Camera* camera = engine::Camera::main(scene()))
            camera->UseScreenSize();
    }

    // Renders one frame, reads it back and lays the canvases out again, so that nodes describes
    // the picture returned. It does not call Run: two draws in a row show the same moment of the
    // game, which is what makes comparing them meaningful. Without a camera the test fails and the
    // picture is empty.
    std::vector<std::uint8_t> Draw() {
        engine::Camera* camera = engine::Camera::main(scene());
        EXPECT_NE(camera, nullptr);
        std::vector<std::uint8_t> pixels;
        if (!camera)
            return pixels;
        game->system->Render(scene(), *camera, *window);
        window->ReadPixels(pixels);
        engine::ui::LayoutCanvases(scene(), nodes);
        return pixels;
    }
    // The same frame with these widgets' graphics (and their children's) switched off.
    std::vector<std::uint8_t> DrawWithout(const std::vector<engine::GameObject*>& widgets) {
        // Remembers just the graphics that were on. Switching everything back on afterwards would
        // show graphics the game itself had hidden, and later shots would be wrong.
        std::vector<engine::ui::Graphic*> off;
        for (engine::GameObject* w : widgets) {
            std::vector<engine::ui::Graphic*> graphics;
            w->GetComponentsInChildren(graphics, true);
            for (engine::ui::Graphic* g : graphics)
                if (g->enabled()) {
                    g->SetEnabled(false);
                    off.push_back(g);
                }
        }
        std::vector<std::uint8_t> pixels = Draw();
        for (engine::ui::Graphic* g : off)
            g->SetEnabled(true);
        // The picture is thrown away. This draw is for nodes, which the frame above laid out with
        // the graphics off; now they match the full screen again.
        Draw();
        return pixels;
    }

    // The laid-out widget of that name (under a widget named `under`, when given), or null.
    const engine::ui::UiNode* Node(const std::string& name, const std::string& under = "") const {
        // The first match in layout order wins, so a name used twice needs `under`: "Claim" is
        // looked up beneath "WinPanel" or "LosePanel".
        for (const engine::ui::UiNode& n : nodes) {
            if (n.object->name() != name)
                continue;
            if (under.empty())
                return &n;
            // Climbs through parent indices into this same list until a negative one marks a root.
            // Any ancestor of that name will do, not just the direct parent.
            for (int p = n.parent; p >= 0; p = nodes[size_t(p)].parent)
                if (nodes[size_t(p)].object->name() == under)
                    return &n;
        }
        return nullptr;
    }
    // The upright box around the four corners, which also serves a rotated widget. Rounding goes
    // inwards so that just the pixels wholly inside count: corners at x 10.2 and 20.7 give 11 to
    // 20, that is columns 11 to 19. Clamping to the window keeps Pixel within the picture; a
    // widget wholly to the right of a 540 wide window becomes 540 to 540, with no area.
    Box BoxOf(const engine::ui::UiNode& n) const {
        Vec2 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 4; ++i) {
            lo = glm::min(lo, n.Corner(i));
            hi = glm::max(hi, n.Corner(i));
        }
        const PixelSize s = window->drawableSize();
        return {std::clamp(int(std::ceil(lo.x)), 0, s.width), std::clamp(int(std::ceil(lo.y)), 0, s.height),
                std::clamp(int(std::floor(hi.x)), 0, s.width),
                std::clamp(int(std::floor(hi.y)), 0, s.height)};
    }
    const std::uint8_t* Pixel(const std::vector<std::uint8_t>& p, int x, int y) const {
        const PixelSize s = window->drawableSize();
        // The picture's rows run from the top while y counts from the bottom, so in a window 960
        // high y = 0 is row 959. Each pixel takes four bytes. Nothing is checked here: x and y
        // must lie inside the window, as those of a box from BoxOf do.
        return &p[(size_t(s.height - 1 - y) * size_t(s.width) + size_t(x)) * 4u];
    }
    // Integer brightness. The weights add up to 1000, so white comes out as 255 and the result
    // stays within 0 to 255.
    static int Luma(const std::uint8_t* p) { return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000; }
    // The largest difference of the three colour channels, alpha left out. Unlike a comparison of
    // brightness it also sees a change of hue alone: (200, 0, 0) against (0, 0, 200) gives 200.
    static int Differ(const std::uint8_t* a, const std::uint8_t* b) {
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    }
    // Pixels of the box that differ by more than 24 in some channel.
    int Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, Box box) const {
        // The box must lie inside the window and both pictures must be of its size. An empty or
        // crossed box runs no loop and gives 0.
        int n = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                n += Differ(Pixel(a, x, y), Pixel(b, x, y)) > 24;
        return n;
    }
    // The spread of brightness in the box: 95th minus 5th percentile.
    int Contrast(const std::vector<std::uint8_t>& p, Box box) const {
        // Percentiles instead of the extremes, so that a few stray pixels do not pass for content.
        // On a flat box of 1000 pixels, 30 bright ones leave index 950 in the flat part and the
        // spread is 0; with 60 bright ones index 950 falls among them and the spread shows. An
        // empty box gives 0.
        std::vector<int> l;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                l.push_back(Luma(Pixel(p, x, y)));
        if (l.empty())
            return 0;
        std::sort(l.begin(), l.end());
        return l[l.size() * 95 / 100] - l[l.size() * 5 / 100];
    }
    // The mean colour of the pixels that a widget painted (differ from `without`).
    engine::Vec3 PaintedColour(const std::vector<std::uint8_t>& with,
                               const std::vector<std::uint8_t>& without, Box box) const {
        // Uses the same threshold as Changed, so the average is over exactly the pixels that
        // function counts. If nothing was painted the result is black, which looks just like a
        // very dark picture; a caller that tests for darkness must check separately that something
        // was painted.
        engine::Vec3 sum(0.f);
        int n = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                if (Differ(Pixel(with, x, y), Pixel(without, x, y)) > 24) {
                    const std::uint8_t* p = Pixel(with, x, y);
                    sum += engine::Vec3(p[0], p[1], p[2]);
                    ++n;
                }
        return n ? sum / float(n) : sum;
    }
    // A component of a widget by name, shown or not.
    template <class T> T& Get(const std::string& name) {
        // Searches the scene itself, inactive objects included, so it works before the first Draw
        // and finds panels that are still closed. Node can do neither the first nor promise the
        // second. A widget of the right name but without a T is passed over and the search goes
        // on.
        for (const engine::ui::RectTransform* r : scene().FindObjectsOfType<engine::ui::RectTransform>(true))
            if (r->gameObject().name() == name)
                if (T* t = r->gameObject().GetComponent<T>())
                    return *t;
        // The test is marked as failed but goes on; a fresh object with a T gives the caller a
        // valid reference instead of a null one.
        ADD_FAILURE() << "no widget " << name;
        return scene().CreateObject("missing").AddComponent<T>();
    }
    // Goes by the laid-out nodes, so a Draw must have come after the last Open. A missing widget
    // fails the test and yields an empty stand-by object, so the reference can still be used.
    engine::GameObject& Object(const std::string& name, const std::string& under = "") {
        const engine::ui::UiNode* n = Node(name, under);
        if (!n) {
            ADD_FAILURE() << "no widget " << name << " on the screen";
            return scene().CreateObject("missing");
        }
        return *n->object;
    }
    void Keep(const std::string& screen, const std::vector<std::uint8_t>& pixels) const {
        // Without the variable nothing is written. The size is part of the file name, as in
        // 540x960-main.png, because each size runs the same screens and would otherwise overwrite
        // the others' pictures.
        const char* dir = std::getenv("SLOTFRONT_SCREENS_DIR");
        if (!dir)
            return;
        const PixelSize s = window->drawableSize();
        std::string error;
        const std::string path = std::string(dir) + "/" + std::to_string(s.width) + "x" +
                                 std::to_string(s.height) + "-" + screen + ".png";
        EXPECT_TRUE(engine::render::WritePng(path, pixels, s.width, s.height, error)) << error;
    }

    // A fight decided by a flag, then time for the result panel to open and settle.
    void Decide(bool win) {
        // A failed ASSERT leaves Decide alone, not the test that called it.
        ASSERT_TRUE(driver->Fight());
        // The team passed is the one that loses its flag, so a win for the player raises the event
        // with the enemy's.
        world->channels.FlagCapturedChannel.RaiseEvent(win ? Team::Enemy : Team::Player);
        // Waits for the announcement first and then lets a fixed time pass, because the panel's
        // animation begins at a moment that is not known beforehand.
        RunUntil([&] { return driver->ResultAnnounced(); }, 5.f);
        Run(win ? 2.f : 1.f);
    }

    std::unique_ptr<engine::Window> window;
    // Members are destroyed in reverse order of declaration, so even without TearDown the overlay
    // goes before the renderer and the renderer before the window. Keep that order when adding
    // fields.
    std::unique_ptr<GameRenderer> game;
    std::unique_ptr<UiOverlay> overlay;
    std::unique_ptr<PlayDriver> driver;
    // Filled by Draw and emptied by Open. A node's parent is an index into this list, so nodes
    // must not be reordered or filtered in place.
    std::vector<engine::ui::UiNode> nodes;
};

// A widget that must show with its contents: the share of its box it paints (at least) and
// the spread of brightness inside it.
struct Region {
    const char* name;
    const char* under = "";
    // The least share of the box that must change when the widget is hidden. It is read for
    // panels; texts are judged by a count of pixels instead.
    double covers = 0.5;
};

// One row of the table. The test opens a game with `army`, calls `reach` to bring the screen up,
// takes one shot and measures the listed widgets on it. `reach` must also let enough time run for
// fades to end, since panels are expected to be nearly opaque.
struct Screen {
    const char* name;
    std::vector<std::string> army;
    std::function<void(ScreenPictures&)> reach;
    std::vector<Region> panels;
    std::vector<Region> texts; // each paints glyphs over what lies below
};

// Built on the first call and kept until the program ends, so the returned pointer stays valid.
// The `reach` functions capture nothing and get the running test as an argument; that lets tests
// of different window sizes share one table.
const Screen* Screens(size_t& count) {
    static const std::vector<Screen> screens = [] {
        std::vector<Screen> s;
        s.push_back({"main",
                     {"tank_01", "drone_01"},
                     [](ScreenPictures&) {},
                     {{"Fight"},
                      {"BuyTank"},
                      {"BuyDrone"},
                      {"Units"},
                      {"GoldPanel"},
                      {"NoAds"},
                      {"Settings", "", 0.35}},
                     {{"FightText"}, {"TankLabel"}, {"DroneLabel"}, {"CoinText"}}});
        s.push_back({"units-tanks",
                     {},
                     [](ScreenPictures& t) {
                         EXPECT_EQ(t.driver->PressButton("Units"), PlayDriver::Press::Clicked);
                         t.Run(0.6f);
                     },
                     {{"UnitsPanel", "", 0.9}, {"UnitEntry_tank_01"}, {"UnitEntry_tank_08"}, {"UnitsClose"}},
                     {{"UnitsTitle"}, {"TankTabText"}, {"TextName", "UnitEntry_tank_01"}}});
        s.push_back({"units-drones",
                     {},
                     [](ScreenPictures& t) {
                         EXPECT_EQ(t.driver->PressButton("Units"), PlayDriver::Press::Clicked);
                         EXPECT_EQ(t.driver->PressButton("DroneTab"), PlayDriver::Press::Clicked);
                         t.Run(0.6f);
                     },
                     {{"UnitsPanel", "", 0.9}, {"UnitEntry_drone_01"}, {"UnitEntry_drone_08"}},
                     {{"DroneTabText"}, {"TextName", "UnitEntry_drone_01"}}});
        // Entries of the army go to the slots by position, so the two equal tanks stand in slots 0
        // and 1. Dragging one onto the other merges them into a level not made before, which
        // brings up the panel.
        s.push_back({"unlock",
                     {"tank_01", "tank_01"},
                     [](ScreenPictures& t) {
                         EXPECT_EQ(t.driver->DragSlots(0, 1), PlayDriver::Drag::Done);
                         t.Run(1.f);
                     },
                     {{"UnlockBody", "", 0.9}, {"UnlockClose"}},
                     {{"UnlockTitle"}, {"UnlockHealth"}, {"UnlockAttack"}, {"UnlockCloseText"}}});
        s.push_back({"bin",
                     {},
                     [](ScreenPictures& t) {
                         // A unit held over a full grid: the bin fades in.
                         Unit* unit = t.player().Slots[3]->Unit();
                         // ASSERT leaves just this function; the test's HasFatalFailure check
                         // after `reach` is what stops the rest.
                         ASSERT_NE(unit, nullptr);
                         t.world->channels.UnitSelectedChannel.RaiseEvent(unit);
                         t.Run(0.5f);
                     },
                     {{"Bin", "", 0.5}},
                     {}});
        s.push_back({"remove",
                     {},
                     [](ScreenPictures& t) {
                         // A unit held over a full grid shows the bin; let go over it and
                         // the removal asks first.
                         Unit* unit = t.player().Slots[3]->Unit();
                         ASSERT_NE(unit, nullptr);
                         t.world->channels.UnitSelectedChannel.RaiseEvent(unit);
                         t.Run(0.3f);
                         auto& events = *engine::ui::EventSystem::Of(t.scene());
                         // The event system is asked for the node because the fixture's own list
                         // is still empty: Open cleared it and no Draw has run yet.
                         const engine::ui::UiNode* bin =
                             events.NodeOf(t.Get<engine::ui::RectTransform>("Bin").gameObject());
                         ASSERT_NE(bin, nullptr);
                         // Pressed near the window's corner and then moved, so that the bin sees a
                         // drag arriving and not a press that began on it.
                         events.PointerDown({10.f, 10.f});
                         events.PointerMove(bin->Center());
                         events.PointerUp(bin->Center());
                         // The selection ends after the pointer was released, so the unit is still
                         // the selected one at the moment of the drop.
                         t.world->channels.UnitSelectedChannel.RaiseEvent(nullptr);
                         t.Run(1.f);
                     },
                     {{"RemoveBody", "", 0.9}, {"RemoveConfirm"}, {"RemoveCancel"}},
                     {{"RemoveTitle"}, {"RemoveConfirmText"}, {"RemoveCancelText"}}});
        s.push_back({"win",
                     {"tank_01"},
                     [](ScreenPictures& t) { t.Decide(true); },
                     {{"WinGoldPanel", "", 0.8}, {"Claim", "WinPanel"}},
                     {{"WinTitle"}, {"WinGold"}, {"WinClaimText"}}});
        s.push_back({"lose",
                     {"tank_01"},
                     [](ScreenPictures& t) { t.Decide(false); },
                     {{"LoseGoldPanel", "", 0.8}, {"Claim", "LosePanel"}},
                     {{"LoseTitle"}, {"LoseGold"}, {"LoseMultiplier"}, {"LoseClaimText"}}});
        s.push_back({"first-loss",
                     {"tank_01"},
                     [](ScreenPictures& t) {
                         // Opened directly, without playing a fight. Get is needed here as it also
                         // finds a panel that is not shown yet.
                         t.Get<FirstLoseUI>("FirstLosePanel").SetState(true);
                         t.Run(0.6f);
                     },
                     {{"FirstLoseBody", "", 0.9}, {"FirstLoseClose"}},
                     {{"FirstLoseTitle"}, {"FirstLoseText"}, {"FirstLoseCloseText"}}});
        s.push_back({"no-ads",
                     {},
                     [](ScreenPictures& t) {
                         EXPECT_EQ(t.driver->PressButton("NoAds"), PlayDriver::Press::Clicked);
                         t.Run(0.6f);
                     },
                     {{"NoAdsBody", "", 0.9}, {"NoAdsClose"}, {"NoAdsPicture", "", 0.2}},
                     {{"NoAdsTitle"}, {"NoAdsText"}}});
        s.push_back({"settings",
                     {},
                     [](ScreenPictures& t) {
                         EXPECT_EQ(t.driver->PressButton("Settings"), PlayDriver::Press::Clicked);
                         t.Run(1.2f);
                     },
                     {{"SettingsPanel", "", 0.6}, {"SoundSwitch", "", 0.12}, {"VibrationSwitch", "", 0.12}},
                     {}});
        s.push_back({"pause",
                     {"tank_01"},
                     [](ScreenPictures& t) {
                         ASSERT_NE(t.world->ui.pause, nullptr);
                         t.world->ui.pause->Open();
                         t.Run(0.6f);
                     },
                     {{"PauseBody", "", 0.9}, {"Resume"}, {"PauseSound"}, {"PauseVibration"}, {"Quit"}},
                     {{"PauseTitle"}, {"ResumeText"}, {"QuitText"}}});
        s.push_back({"toast",
                     {},
                     [](ScreenPictures& t) {
                         // With no coins the purchase cannot be paid. The button still takes the
                         // click, and the message is the answer to it.
                         Velmo::Data::GameData::current->coin = 0.0;
                         EXPECT_EQ(t.driver->PressButton("BuyTank"), PlayDriver::Press::Clicked);
                         t.Run(0.6f);
                     },
                     {{"Toast", "", 0.8}},
                     {{"ToastText"}}});
        return s;
    }();
    count = screens.size();
    return screens.data();
}

// Each screen starts from a fresh game. One full shot is taken, and each listed widget is then
// hidden in turn and compared against it. No time passes between these frames, so the difference
// belongs to the hidden widget. Checks on the layout of the screen as a whole follow: list
// entries, overlapping buttons and the window's edges.
TEST_P(ScreenPictures, EveryScreenShowsItsPanelsAndTextsInsideTheWindow) {
    size_t count = 0;
    const Screen* screens = Screens(count);
    for (size_t i = 0; i < count; ++i) {
        const Screen& s = screens[i];
        SCOPED_TRACE(s.name);
        std::vector<std::string> army = s.army;
        if (std::string(s.name) == "remove" || std::string(s.name) == "bin") {
            // Every slot taken.
            Open();
            // The first Open is there to learn how many slots the grid has; the second one, below,
            // fills them. Both screens then pick up the unit in slot 3.
            army.assign(player().Slots.size(), "tank_01");
            army.back() = "drone_01";
        }
        Open(army);
        s.reach(*this);
        // An ASSERT inside `reach` or Decide returns from that function alone. Without this check
        // the test would go on to measure a screen that never came up.
        if (HasFatalFailure())
            return;
        const std::vector<std::uint8_t> shot = Draw();
        Keep(s.name, shot);

        for (const Region& r : s.panels) {
            const engine::ui::UiNode* n = Node(r.name, r.under);
            ASSERT_NE(n, nullptr) << r.name << " is not on the screen";
            // The fade-in must be over; a panel still half transparent would change fewer pixels
            // and fail for the wrong reason.
            EXPECT_GT(n->alpha, 0.95f) << r.name;
            const Box box = BoxOf(*n);
            // Must stay an ASSERT: the share below divides by this area.
            ASSERT_GT(box.area(), 100) << r.name << " has no room on the screen";
            const std::vector<std::uint8_t> bare = DrawWithout({n->object});
            const double share = double(Changed(shot, bare, box)) / box.area();
            EXPECT_GE(share, r.covers) << r.name << " paints too little of its box";
            EXPECT_GT(Contrast(shot, box), 40) << r.name << " is a flat area: nothing drawn in it";
        }
        for (const Region& r : s.texts) {
            const engine::ui::UiNode* n = Node(r.name, r.under);
            ASSERT_NE(n, nullptr) << r.name << " is not on the screen";
            const auto* text = n->object->GetComponent<engine::ui::Text>();
            ASSERT_NE(text, nullptr) << r.name;
            EXPECT_FALSE(text->text().empty()) << r.name;
            // Glyphs may reach past a stretched label's box (auto-size), so the whole
            // parent's box counts.
            const engine::ui::UiNode* around = n->parent >= 0 ? &nodes[size_t(n->parent)] : n;
            // The union of the label's box and its parent's. Both are clamped to the window
            // already, so the union is as well.
            Box box = BoxOf(*n);
            const Box outer = BoxOf(*around);
            box = {std::min(box.x0, outer.x0), std::min(box.y0, outer.y0), std::max(box.x1, outer.x1),
                   std::max(box.y1, outer.y1)};
            const std::vector<std::uint8_t> bare = DrawWithout({n->object});
            const PixelSize size = window->drawableSize();
            // A glyph's stroke at the smallest text the screens use, a few characters.
            const int minimum = std::max(12, size.height / 60);
            EXPECT_GE(Changed(shot, bare, box), minimum)
                << r.name << " ('" << text->text() << "') drew no glyphs";
        }
        // Every entry of the unit list inside the list's panel, however many levels there are.
        if (const engine::ui::UiNode* panel = Node("UnitsPanel")) {
            const Box outer = BoxOf(*panel);
            int entries = 0;
            for (const engine::ui::UiNode& n : nodes)
                if (n.object->name().starts_with("UnitEntry_") && n.alpha > 0.5f) {
                    const Box b = BoxOf(n);
                    ++entries;
                    EXPECT_TRUE(b.x0 >= outer.x0 && b.y0 >= outer.y0 && b.x1 <= outer.x1 && b.y1 <= outer.y1)
                        << n.object->name() << " sticks out of the unit list";
                }
            // Keeps the loop from passing with no entries to look at.
            EXPECT_GT(entries, 1);
        }
        // No button the player sees lies over another one or over the battle bar. What a
        // panel covers (the raycast at its centre meets the panel) does not count.
        auto within = [&](const engine::ui::UiNode* inner, const engine::ui::UiNode* outer) {
            for (int p = inner->parent; p >= 0; p = nodes[size_t(p)].parent)
                if (&nodes[size_t(p)] == outer)
                    return true;
            return false;
        };
        auto& events = *engine::ui::EventSystem::Of(scene());
        // Points into nodes. Nothing from here to the end of this screen's checks draws again, so
        // the list stays as it is.
        std::vector<const engine::ui::UiNode*> solid;
        for (const engine::ui::UiNode& n : nodes) {
            if (n.alpha < 0.5f || !n.object->activeInHierarchy())
                continue;
            const auto* button = n.object->GetComponent<engine::ui::Button>();
            // Counts a button by the opacity it is really seen with. A graphic of alpha 0.6 in a
            // widget at 0.8 comes to 0.48 and is left out, as are invisible touch areas. A button
            // without a target graphic counts as shown.
            const bool shown = button && button->enabled() &&
                               (!button->targetGraphic || button->targetGraphic->color.w * n.alpha >= 0.5f);
            if (!shown && n.object->name() != "BattleBar")
                continue;
            bool covered = false;
            if (const engine::GameObject* hit = events.Raycast(n.Center())) {
                covered = true;
                // Climbs from the object hit to the root. If this widget is on the way, the ray
                // met the widget or one of its children and it is not covered; otherwise something
                // else lies on top. A ray that hits nothing leaves it uncovered.
                for (const engine::Transform* t = &hit->transform(); t; t = t->parent())
                    covered = covered && &t->gameObject() != n.object;
            }
            if (!covered)
                solid.push_back(&n);
        }
        for (size_t a = 0; a < solid.size(); ++a)
            for (size_t b = a + 1; b < solid.size(); ++b) {
                if (within(solid[a], solid[b]) || within(solid[b], solid[a]))
                    continue;
                const Box p = BoxOf(*solid[a]), q = BoxOf(*solid[b]);
                const int w = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
                const int h = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
                // An overlap of one pixel is let through, so edges that touch do not fail: boxes
                // ending at x 100 and starting at x 99 give w = 1. For boxes apart, w or h is zero
                // or negative.
                EXPECT_FALSE(w > 1 && h > 1)
                    << solid[a]->object->name() << " and " << solid[b]->object->name() << " overlap by " << w
                    << "x" << h << " pixels";
            }

        // Nothing the player reads or presses lies outside the window.
        const PixelSize size = window->drawableSize();
        // Goes by the raw corners because BoxOf clamps to the window and would hide exactly what
        // is looked for. One pixel of slack allows for rounding.
        for (const engine::ui::UiNode& n : nodes) {
            if (n.alpha < 0.5f || !n.object->activeInHierarchy())
                continue;
            const auto* button = n.object->GetComponent<engine::ui::Button>();
            const auto* text = n.object->GetComponent<engine::ui::Text>();
            if (!(button && button->enabled()) && !(text && text->enabled() && !text->text().empty()))
                continue;
            for (int c = 0; c < 4; ++c) {
                const Vec2 p = n.Corner(c);
                EXPECT_TRUE(p.x >= -1.f && p.y >= -1.f && p.x <= float(size.width) + 1.f &&
                            p.y <= float(size.height) + 1.f)
                    << n.object->name() << " reaches outside the window at (" << p.x << ", " << p.y << ")";
            }
        }
    }
}

// The unit list and the buy buttons show each unit's rendered model: a picture in every
// entry, another one for each level, and a dark silhouette for a level not made yet.
TEST_P(ScreenPictures, UnitPicturesDifferBetweenLevelsAndFromTheirSilhouettes) {
    Open();
    std::vector<std::uint8_t> shot = Draw();
    {
        const engine::ui::UiNode* buy = Node("TankIcon");
        ASSERT_NE(buy, nullptr);
        const Box b = BoxOf(*buy);
        // The picture must paint more than 12% of its box. max(1, area) keeps an empty box from
        // dividing by zero; the share is then 0 and the check fails as it should.
        EXPECT_GT(double(Changed(shot, DrawWithout({buy->object}), b)) / std::max(1, b.area()), 0.12)
            << "the buy button's picture";
    }
    ASSERT_EQ(driver->PressButton("Units"), PlayDriver::Press::Clicked);
    Run(0.6f);
    shot = Draw();
    // Measures one entry's picture: hands back its box through `box` and its mean painted colour
    // as the result. `with` must be a shot of the screen as it stands now. The check on the
    // painted share matters for the silhouette test, since a picture that drew nothing would come
    // back as black and pass for a dark one.
    auto painted = [&](const std::string& entry, const std::vector<std::uint8_t>& with, Box& box) {
        const engine::ui::UiNode* icon = Node("Icon", entry);
        EXPECT_NE(icon, nullptr) << entry;
        if (!icon)
            return engine::Vec3(0.f);
        box = BoxOf(*icon);
        const std::vector<std::uint8_t> bare = DrawWithout({icon->object});
        EXPECT_GT(double(Changed(with, bare, box)) / std::max(1, box.area()), 0.12)
            << entry << ": an empty picture";
        return PaintedColour(with, bare, box);
    };
    Box box;
    const engine::Vec3 made = painted("UnitEntry_tank_01", shot, box);
    const engine::Vec3 silhouette = painted("UnitEntry_tank_02", shot, box);
    // The same brightness weights as Luma, applied to the mean colour; 70 is on a scale up to 255.
    EXPECT_LT(0.299f * silhouette.x + 0.587f * silhouette.y + 0.114f * silhouette.z, 70.f)
        << "a level not made yet is a dark silhouette";
    EXPECT_GT(glm::length(made - silhouette), 60.f) << "the made level shows its colours";

    // Every level made: each entry's picture differs from the next level's.
    Open();
    // Set after Open, which replaces the current record, and before the list is opened.
    auto& record = *Velmo::Data::GameData::current;
    record.MaxUnLockedTankLevel = 99;
    record.MaxUnLockedDroneLevel = 99;
    ASSERT_EQ(driver->PressButton("Units"), PlayDriver::Press::Clicked);
    for (const char* kind : {"tank", "drone"}) {
        SCOPED_TRACE(kind);
        // The list opens on the tanks, so only the second round has to change tabs.
        if (std::string(kind) == "drone") {
            ASSERT_EQ(driver->PressButton("DroneTab"), PlayDriver::Press::Clicked);
        }
        Run(0.6f);
        shot = Draw();
        Keep(std::string("units-") + kind + "s-made", shot);
        std::vector<Box> boxes;
        // Runs until a level has no entry, so new levels are tested without a change here. Ids
        // have two digits, as in UnitEntry_tank_01, and must be numbered without gaps or the loop
        // ends early.
        for (int level = 1;; ++level) {
            char id[32];
            std::snprintf(id, sizeof id, "UnitEntry_%s_%02d", kind, level);
            if (!Node(id))
                break;
            Box b;
            painted(id, shot, b);
            boxes.push_back(b);
        }
        // With fewer than two entries the loop below would compare nothing and pass.
        ASSERT_GE(boxes.size(), 2u);
        for (size_t i = 0; i + 1 < boxes.size(); ++i) {
            const Box a = boxes[i], b = boxes[i + 1];
            int differ = 0, total = 0;
            // Lays two neighbouring pictures over each other from their bottom-left corners.
            // Rounding can make their boxes differ by a pixel, so just the size common to both is
            // compared. More than 5% of it must differ.
            for (int y = 0; y < std::min(a.y1 - a.y0, b.y1 - b.y0); ++y)
                for (int x = 0; x < std::min(a.x1 - a.x0, b.x1 - b.x0); ++x, ++total)
                    differ += Differ(Pixel(shot, a.x0 + x, a.y0 + y), Pixel(shot, b.x0 + x, b.y0 + y)) > 24;
            EXPECT_GT(double(differ) / std::max(1, total), 0.05)
                << "levels " << i + 1 << " and " << i + 2 << " look the same";
        }
    }
}

TEST_P(ScreenPictures, ADisabledButtonWearsAnotherTint) {
    Open({"tank_01"});
    Decide(true);
    // Object looks in nodes, which are empty until something is drawn.
    Draw();
    auto& claim = Object("Claim", "WinPanel");
    auto* button = claim.GetComponent<engine::ui::Button>();
    ASSERT_NE(button, nullptr);
    // Set explicitly so that the first picture shows the pressable state whatever the result panel
    // left behind. No time runs between the two draws, so the tint is what changes, and it must do
    // so over more than 40% of the box.
    button->interactable = true;
    const std::vector<std::uint8_t> on = Draw();
    button->interactable = false;
    const std::vector<std::uint8_t> off = Draw();
    const engine::ui::UiNode* n = Node("Claim", "WinPanel");
    ASSERT_NE(n, nullptr);
    const Box box = BoxOf(*n);
    EXPECT_GT(double(Changed(on, off, box)) / std::max(1, box.area()), 0.4)
        << "the disabled claim looks like the pressable one";
}

// An icon drawn whole paints both halves of its box, top and bottom, left and right: one that
// lost a piece of its art (a triangle wound the wrong way draws nothing) paints one half only.
TEST_P(ScreenPictures, EveryIconIsDrawnWhole) {
    // An ASSERT in here ends the check of one icon and the loop goes on to the next. Each icon
    // gets a fresh shot, as the screen changes between the two groups below.
    auto whole = [&](const char* name) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> shot = Draw();
        const engine::ui::UiNode* n = Node(name);
        ASSERT_NE(n, nullptr) << name << " is not on the screen";
        const Box box = BoxOf(*n);
        ASSERT_GT(box.area(), 100);
        const std::vector<std::uint8_t> bare = DrawWithout({n->object});
        // The halves share the middle line but, being half-open, count no pixel twice: a box from
        // 10 to 21 splits into 10 to 15 and 15 to 21.
        const int midX = (box.x0 + box.x1) / 2, midY = (box.y0 + box.y1) / 2;
        const int below = Changed(shot, bare, {box.x0, box.y0, box.x1, midY});
        const int above = Changed(shot, bare, {box.x0, midY, box.x1, box.y1});
        const int left = Changed(shot, bare, {box.x0, box.y0, midX, box.y1});
        const int right = Changed(shot, bare, {midX, box.y0, box.x1, box.y1});
        // Needed beside the comparisons below, which two empty halves would pass as 0 >= 0.
        EXPECT_GT(below + above, box.area() / 10) << "paints almost nothing";
        // Art need not be symmetrical, so the weaker half may have as little as a quarter of the
        // stronger: with 400 pixels below the middle, 100 above are enough.
        EXPECT_GE(std::min(below, above), std::max(below, above) / 4)
            << "one half missing: " << below << " pixels below the middle, " << above << " above";
        EXPECT_GE(std::min(left, right), std::max(left, right) / 4)
            << "one half missing: " << left << " pixels left of the middle, " << right << " right";
    };
    Open({"tank_01", "tank_01"});
    for (const char* icon : {"BattleSword", "CoinIcon", "NoAdsIcon", "UnitsIcon", "TankCoin", "Settings"})
        whole(icon);
    // The icons of the main screen come first because the merge then puts the unlock panel over
    // it. The two equal tanks were placed for this drag.
    ASSERT_EQ(driver->DragSlots(0, 1), PlayDriver::Drag::Done);
    Run(1.f);
    for (const char* icon : {"UnlockHealthIcon", "UnlockAttackIcon"})
        whole(icon);
}

// From the camera between fights every slot of the grid shows the unit on it: what the
// player's flag paints over a unit's box is next to nothing.
TEST_P(ScreenPictures, TheOwnFlagLeavesEverySlotInView) {
    std::vector<std::string> army;
    Open();
    // The first Open shows which slots are active. An empty name keeps the place of an inactive
    // slot, so later units are not shifted onto the wrong ones.
    for (const Slot* slot : player().Slots)
        army.push_back(slot->IsActive ? "tank_01" : "");
    Open(army);
    const std::vector<std::uint8_t> shot = Draw();
    std::vector<engine::Renderer*> cloth;
    for (engine::Renderer* r : scene().FindObjectsOfType<engine::Renderer>())
        if (r->gameObject().name() == "PlayerCloth" && r->enabled())
            cloth.push_back(r);
    // Without any cloth the two pictures would be equal and the test would pass without measuring
    // anything.
    ASSERT_FALSE(cloth.empty());
    // Done by hand since DrawWithout handles interface graphics, and the flag is a renderer in the
    // scene.
    for (engine::Renderer* r : cloth)
        r->SetEnabled(false);
    const std::vector<std::uint8_t> bare = Draw();
    for (engine::Renderer* r : cloth)
        r->SetEnabled(true);
    const engine::Camera& camera = *engine::Camera::main(scene());
    const PixelSize size = window->drawableSize();
    int slots = 0;
    for (const Slot* slot : player().Slots) {
        const Unit* unit = slot->Unit();
        if (!unit)
            continue;
        ++slots;
        // The unit's room: the slot's ground and a tank's height above it.
        Vec2 lo(1e9f), hi(-1e9f);
        // Projects the eight corners of a block 0.72 wide, 0.62 deep and 0.6 high around the slot.
        // All eight are needed, because under the camera's view it is not known beforehand which
        // of them end up outermost on the screen.
        const engine::Vec3 c = slot->transform().position();
        for (const float dx : {-0.36f, 0.36f})
            for (const float dz : {-0.31f, 0.31f})
                for (const float y : {0.f, 0.6f}) {
                    const engine::Vec3 p = camera.WorldToScreenPoint(c + engine::Vec3(dx, y, dz));
                    lo = glm::min(lo, Vec2(p));
                    hi = glm::max(hi, Vec2(p));
                }
        const Box box{std::clamp(int(lo.x), 0, size.width), std::clamp(int(lo.y), 0, size.height),
                      std::clamp(int(hi.x), 0, size.width), std::clamp(int(hi.y), 0, size.height)};
        ASSERT_GT(box.area(), 50) << "slot " << slot->slotID << " is off the screen";
        // Less than 2% of the box may change: for one of 5000 pixels, fewer than 100.
        EXPECT_LT(double(Changed(shot, bare, box)) / box.area(), 0.02)
            << "the flag hides part of slot " << slot->slotID;
    }
    // Makes sure that units really stood on the grid; slots without one are skipped above and
    // would not fail.
    EXPECT_GE(slots, 9);
}

// The open settings pill and the coin counter keep clear of the area title, whatever the
// window: the title's glyphs (their outline and shadow too) stay a few reference units away.
TEST_P(ScreenPictures, TheAreaTitleKeepsClearOfTheTopRow) {
    Open();
    // The level goes into the record first and InitLevel then applies it; the title's text is
    // checked below to be sure it took effect.
    Velmo::Data::GameData::current->level = 39;
    GameManager::Instance()->InitLevel();
    ASSERT_EQ(driver->PressButton("Settings"), PlayDriver::Press::Clicked);
    Run(1.2f);
    const std::vector<std::uint8_t> shot = Draw();
    Keep("title", shot);
    const engine::ui::UiNode* title = Node("StageLabel");
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->object->GetComponent<engine::ui::Text>()->text(), "Area 39");
    const std::vector<std::uint8_t> bare = DrawWithout({title->object});
    const PixelSize size = window->drawableSize();
    // Starts inside out, so that the first changed pixel sets all four edges and later ones widen
    // them. If none changes, both sides stay negative, area() gives 0 and the ASSERT below fails.
    // The +1 keeps the far edges half-open.
    Box glyphs{size.width, size.height, 0, 0};
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (Differ(Pixel(shot, x, y), Pixel(bare, x, y)) > 24)
                glyphs = {std::min(glyphs.x0, x), std::min(glyphs.y0, y), std::max(glyphs.x1, x + 1),
                          std::max(glyphs.y1, y + 1)};
    ASSERT_GT(glyphs.area(), 0) << "the title drew nothing";
    // Twelve reference units turned into pixels and rounded up: a scale of 0.5 gives 6.
    const int gap = int(std::ceil(12.f * title->scale));
    for (const char* neighbour : {"SettingsPanel", "GoldPanel"}) {
        const engine::ui::UiNode* n = Node(neighbour);
        ASSERT_NE(n, nullptr) << neighbour;
        const Box b = BoxOf(*n);
        // The glyphs' box is widened by the gap on each side before the intersection. With glyphs
        // ending at 300 and a gap of 6, a panel starting at 306 gives w = 0 and passes; one
        // starting at 305 fails if their heights meet as well.
        const int w = std::min(glyphs.x1 + gap, b.x1) - std::max(glyphs.x0 - gap, b.x0);
        const int h = std::min(glyphs.y1 + gap, b.y1) - std::max(glyphs.y0 - gap, b.y0);
        EXPECT_FALSE(w > 0 && h > 0) << "the title comes within " << gap << " pixels of " << neighbour
                                     << " (glyphs " << glyphs.x0 << ".." << glyphs.x1 << ", " << neighbour
                                     << " " << b.x0 << ".." << b.x1 << ")";
    }
}

// The third size has the proportions of the first at two thirds of its scale, so it tests how the
// screens shrink and not another layout.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenPictures,
                         ::testing::Values(PixelSize{540, 960}, PixelSize{1280, 720}, PixelSize{360, 640}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, which is why the parts are joined by an x. The result
                             // matches the start of the file names that Keep writes.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
