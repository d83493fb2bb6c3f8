// The window's events on the game scene, in an offscreen window: focus and minimising are the
// application's pause (the save point), the close is a quit, the rest is input.
#include "engine/platform/WindowEvents.h"

#include "app/GameScene.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "ui/UIManager.h"

#include <SDL.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

namespace fs = std::filesystem;
using engine::platform::ViewportOf;
using engine::platform::WindowEvents;

// Builds the real game scene with an offscreen window and an SDL input backend, and joins the
// three through `events`. Tests either call Handle directly or go through SDL's queue with Pump.
class WindowEventsOnTheGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the window opens, because SDL picks its video driver when video starts. The 1
        // overrides a driver already named in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Log::SetEnabled(false);
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/slotfront-events-XXXXXX";
        dir = ::mkdtemp(tmpl);
        // The save path and the cleared progress must be in place before the scene is built.
        // GameData::current is static, so an earlier test's game would otherwise carry over into
        // this one.
        engine::Paths::SetPersistentDataPath(dir);
        Velmo::Data::GameData::current.reset();
        engine::WindowDef def;
        def.mode = engine::WindowDef::Mode::Offscreen;
        def.size = {270, 480};
        std::string error;
        window = engine::Window::Open(def, error);
        ASSERT_TRUE(window) << error;
        GameSceneOptions options;
        // Called while BuildGameScene runs. The input system takes ownership of the backend and
        // `input` keeps a plain pointer to it, which must be set by the time `events` is built
        // below.
        options.addOutputs = [this](engine::Scene& scene) {
            auto b = std::make_unique<engine::platform::SdlInputBackend>();
            input = b.get();
            input->SetViewport(ViewportOf(*window));
            engine::InputSystem::For(scene).SetBackend(std::move(b));
        };
        GameSceneResult built = BuildGameScene(options);
        ASSERT_TRUE(built.world) << built.error;
        world = std::move(built.world);
        events = std::make_unique<WindowEvents>(*window, *world->scene, *input);
        world->scene->Frame(1.f / 30.f); // the first level set-up
    }
    // Runs even when SetUp stopped at a failed assertion, hence the null checks. `events` goes
    // first because it was built from the window, the scene and the input. Saving is switched off
    // while the manager still exists, before the world is destroyed.
    void TearDown() override {
        events.reset();
        if (world)
            if (GameManager* gm = GameManager::Instance())
                gm->canSave = false;
        world.reset();
        window.reset();
        // The quit request is static state: left set by the close test, it would fail that test's
        // opening check when repeated in the same process.
        engine::Application::ResetQuit();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // An id of 0 stands for the fixture's own window; another value lets a test send an event
    // meant for a different one.
    SDL_Event WindowEvent(Uint8 what, Uint32 id = 0) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = id ? id : window->id();
        return e;
    }
    // Tests use this file's presence as the sign that a save took place.
    fs::path Progress() const { return dir / "bin" / "400.dat"; }

    fs::path dir;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<GameWorld> world;
    // Not owned: it is valid only while the world's input system holds the backend.
    engine::platform::SdlInputBackend* input = nullptr;
    std::unique_ptr<WindowEvents> events;
};

TEST_F(WindowEventsOnTheGame, LosingFocusPausesAndSavesUntilBothFocusAndWindowAreBack) {
    ASSERT_FALSE(fs::exists(Progress()));
    events->Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, window->id() + 1)); // another window
    EXPECT_FALSE(events->paused());

    events->Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(events->paused());
    EXPECT_TRUE(fs::exists(Progress())) << "the pause is the save point";
    // Removing the file makes a second save visible, since it would bring the file back. Losing
    // focus and being minimised are separate causes of one pause, and both must end before the
    // game resumes.
    fs::remove(Progress());
    events->Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(fs::exists(Progress())) << "one pause, one save";
    events->Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(events->paused()) << "still minimised";
    events->Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(events->paused());

    events->Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(events->paused());
    EXPECT_TRUE(fs::exists(Progress())) << "minimising alone pauses too";
    events->Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(events->paused());
}

TEST_F(WindowEventsOnTheGame, AFingerHeldWhenFocusGoesIsCancelled) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.touchId = 3;
    down.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window, so 0.5 in both directions is the
    // centre.
    down.tfinger.x = down.tfinger.y = 0.5f;
    events->Handle(down);
    world->scene->Frame(1.f / 30.f);
    engine::InputSystem& in = engine::InputSystem::For(*world->scene);
    ASSERT_EQ(in.touchCount(), 1);
    events->Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    world->scene->Frame(1.f / 30.f);
    // The touch is still listed for the frame after the focus loss, so the game can see it end as
    // Canceled instead of simply vanishing.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Canceled);
}

TEST_F(WindowEventsOnTheGame, TheCloseIsAQuitAndF11TogglesFullscreen) {
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    // Compared with the state found at the start, so the test does not depend on how the window
    // opened.
    const bool before = window->fullscreen();
    events->Handle(f11);
    EXPECT_NE(window->fullscreen(), before);
    events->Handle(f11);
    EXPECT_EQ(window->fullscreen(), before);

    EXPECT_FALSE(engine::Application::quitRequested());
    events->Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_TRUE(events->closed());
    EXPECT_EQ(engine::Application::quitSignal(), SIGTERM) << "the same way out as SIGTERM";
}

// A resize reaches the input through the event pump: a click after it lands on the button
// under the pointer. SDL says RESIZED when the window manager resizes the window and
// SIZE_CHANGED for any change of its size, the drawable's included.
class WindowResizes : public WindowEventsOnTheGame, public ::testing::WithParamInterface<Uint8> {
protected:
    // One frame the way the window draws it: the camera and the screens at the drawable size.
    void Frame() {
        engine::Camera::SetScreenSize(window->drawableSize());
        world->scene->Frame(1.f / 30.f);
    }
    // Sends a button event through SDL's queue, as a real click arrives, then draws a frame, so
    // press and release fall in different frames. `at` is in window points from the top-left.
    void Mouse(Uint32 type, engine::Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = int(at.x);
        e.button.y = int(at.y);
        SDL_PushEvent(&e);
        events->Pump();
        Frame();
    }
};

TEST_P(WindowResizes, AClickAfterAResizeLandsOnTheButtonUnderThePointer) {
    const engine::PixelSize before = window->drawableSize();
    // A frame at the old portrait size comes first, so that a viewport not updated by the resize
    // would make the click miss.
    Frame();
    window->Resize({before.height, before.width}); // portrait to landscape
    // Flushing drops only what is already queued, so SDL's own events for the resize are pumped in
    // first.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT); // only the event this case sends
    ASSERT_NE(window->drawableSize().width, before.width) << "the offscreen window was not resized";
    SDL_Event resized = WindowEvent(GetParam());
    resized.window.data1 = window->size().width;
    resized.window.data2 = window->size().height;
    SDL_PushEvent(&resized);
    events->Pump();
    Frame();

    // The units button's centre, in window points from the top-left.
    const engine::ui::Button* units = nullptr;
    for (const engine::ui::Button* b : world->scene->FindObjectsOfType<engine::ui::Button>())
        if (b->gameObject().name() == "Units")
            units = b;
    ASSERT_NE(units, nullptr);
    const engine::ui::UiNode* node = engine::ui::EventSystem::For(*world->scene).NodeOf(units->gameObject());
    ASSERT_NE(node, nullptr);
    const engine::PixelSize d = window->drawableSize(), w = window->size();
    const engine::Vec2 centre = node->Center();
    // The node's centre is in drawable pixels with y upwards, while SDL's mouse uses window points
    // with y downwards. With a 960x540 drawable on a 480x270 window, a centre of (200, 100)
    // becomes x = 200 * 480 / 960 = 100 and y = (540 - 100) * 270 / 540 = 220.
    const engine::Vec2 at{centre.x * float(w.width) / float(d.width),
                          (float(d.height) - centre.y) * float(w.height) / float(d.height)};
    const UIManager& ui = *UIManager::Instance();
    // The panel must start closed, or finding it open at the end would prove nothing about the
    // click.
    ASSERT_FALSE(ui.UnitsHolder->activeSelf());
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Mouse(SDL_MOUSEBUTTONUP, at);
    Frame();
    EXPECT_TRUE(ui.UnitsHolder->activeSelf()) << "the click at (" << at.x << ", " << at.y << ") missed";
}

// Runs the click test once per event type. The lambda replaces the default numeric suffix with a
// readable name, and the names must differ from each other.
INSTANTIATE_TEST_SUITE_P(Events, WindowResizes,
                         ::testing::Values(Uint8(SDL_WINDOWEVENT_RESIZED),
                                           Uint8(SDL_WINDOWEVENT_SIZE_CHANGED)),
                         [](const ::testing::TestParamInfo<Uint8>& info) {
                             return info.param == SDL_WINDOWEVENT_RESIZED ? "Resized" : "SizeChanged";
                         });

} // namespace
