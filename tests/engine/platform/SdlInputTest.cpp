// The window's input back end fed with SDL events made by hand, as SDL would deliver them.
#include "engine/platform/SdlInput.h"

#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace engine;
using engine::platform::InputViewport;
using engine::platform::SdlInputBackend;

namespace {

// A HiDPI window: 540×960 points, 1080×1920 pixels.
constexpr InputViewport kHiDpi{540, 960, 1080, 1920};

// The event is zeroed first because SDL_Event is a union whose type field says which member is
// read. Just the keycode is filled in, no scancode, so key lookup in these tests goes by keycode.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// Coordinates are window points counted from the top left, as SDL reports them. A `which` of 0
// stands for an ordinary mouse; SDL_TOUCH_MOUSEID would mark an event that SDL made out of a
// finger.
SDL_Event MouseButtonEvent(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotionEvent(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Finger coordinates are fractions of the window from 0 to 1, with y growing downwards. The
// default device id differs from SDL_MOUSE_TOUCHID, so the finger counts as a real one unless a
// test passes that id.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Stick values span -32768 to 32767, and on the Y axis positive means down.
SDL_Event StickEvent(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

// Polls into a new vector, so the result holds just what was queued since the previous poll.
std::vector<InputEvent> Drain(SdlInputBackend& backend) {
    std::vector<InputEvent> out;
    backend.Poll(out);
    return out;
}

TEST(SdlInput, KeysByName) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    // The developer keys, the stand-ins for the buttons, and the camera's axis keys.
    const Case cases[] = {
        {SDLK_SPACE, Key::Space},
        {SDLK_KP_PLUS, Key::KeypadPlus},
        {SDLK_KP_MINUS, Key::KeypadMinus},
        {SDLK_q, Key::Q},
        {SDLK_b, Key::B},
        {SDLK_d, Key::D},
        {SDLK_a, Key::A},
        {SDLK_z, Key::Z},
        {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::KeypadEnter},
        {SDLK_LEFT, Key::LeftArrow},
        {SDLK_RIGHT, Key::RightArrow},
        {SDLK_0, Key::Alpha0},
        {SDLK_9, Key::Alpha9},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_F11, Key::Count},
        {SDLK_LSHIFT, Key::Count},
        {SDLK_PLUS, Key::Count},
    };
    // Key::Count is the answer for keys without a name, as in the table's last three rows.
    for (const Case& c : cases)
        EXPECT_EQ(SdlInputBackend::KeyFromSdl(c.sym), c.key) << SDL_GetKeyName(c.sym);

    SdlInputBackend backend;
    EXPECT_TRUE(backend.Translate(KeyEvent(SDL_KEYDOWN, SDLK_SPACE)));
    // The result of Translate says that the event was of an input kind, not that something was
    // queued: a repeat returns true and still leaves the queue as it was.
    EXPECT_TRUE(backend.Translate(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, /*repeat=*/1)));
    EXPECT_TRUE(backend.Translate(KeyEvent(SDL_KEYDOWN, SDLK_F11))); // input, but no name
    EXPECT_TRUE(backend.Translate(KeyEvent(SDL_KEYUP, SDLK_SPACE)));
    const auto events = Drain(backend);
    ASSERT_EQ(events.size(), 2u); // the repeat and the unnamed key add nothing
    EXPECT_EQ(events[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(events[0].key, Key::Space);
    EXPECT_EQ(events[1].type, InputEvent::Type::KeyUp);
    EXPECT_TRUE(Drain(backend).empty()) << "a poll hands the queue over once";
}

TEST(SdlInput, PositionsAreDrawablePixelsFromTheBottomLeft) {
    struct Case {
        const char* what;
        InputViewport viewport;
        SDL_Event event;
        Vec2 expected;
    };
    // Both axes are scaled by pixels over points and y is flipped. With HiDPI the scale is 1080 /
    // 540 = 2, so the point (10, 20) becomes x = 20 and y = 1920 - 40 = 1880. Fingers skip the
    // points: 0.25 × 1080 = 270 and (1 - 0.75) × 1920 = 480.
    const Case cases[] = {
        {"mouse, plain window",
         {540, 960, 540, 960},
         MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
         {10.f, 940.f}},
        {"mouse, HiDPI",
         kHiDpi,
         MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
         {20.f, 1880.f}},
        {"mouse motion, HiDPI", kHiDpi, MouseMotionEvent(540, 0), {1080.f, 1920.f}},
        {"mouse at the bottom edge", kHiDpi, MouseMotionEvent(0, 960), {0.f, 0.f}},
        {"finger, normalised to the window",
         kHiDpi,
         FingerEvent(SDL_FINGERDOWN, 5, 0.25f, 0.75f),
         {270.f, 480.f}},
    };
    for (const Case& c : cases) {
        // A new back end for each case starts with an empty queue, which the count of exactly one
        // event relies on.
        SdlInputBackend backend;
        backend.SetViewport(c.viewport);
        ASSERT_TRUE(backend.Translate(c.event)) << c.what;
        const auto events = Drain(backend);
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(events[0].position.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(events[0].position.y, c.expected.y) << c.what;
    }
}

TEST(SdlInput, MouseMadeFromFingersAndFingersMadeFromTheMouseAreDropped) {
    SdlInputBackend backend;
    backend.SetViewport(kHiDpi);
    // SDL can report one tap both as a finger and as a mouse press, and a click likewise. The
    // special ids mark the copies; if they were queued, one contact would count as two.
    backend.Translate(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID));
    backend.Translate(MouseMotionEvent(6, 6, SDL_TOUCH_MOUSEID));
    backend.Translate(FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    backend.Translate(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 9, 5, 5)); // an extra button
    EXPECT_TRUE(Drain(backend).empty());
    // The lambda is called on the spot to build an event that is not input. False tells the caller
    // that the back end left it alone.
    EXPECT_FALSE(backend.Translate([] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        return e;
    }()))
        << "window events are the pump's";
}

// Runs the back end underneath a real InputSystem, so these tests see touches, keys and axes frame
// by frame instead of raw queue entries. Events go in through `backend`, and Frame() makes them
// visible in `input`.
class SdlInputFrames : public ::testing::Test {
protected:
    SdlInputFrames() {
        // The settings are shared by the whole process, so the old value is kept here and put back
        // by the destructor; otherwise later tests would run with this one.
        touchesAsMouse = Application::settings().touchesAsMouse;
        Application::settings().touchesAsMouse = false; // as the game sets it
        auto b = std::make_unique<SdlInputBackend>();
        // The raw pointer has to be taken before the move, which leaves `b` empty. It doesn't own
        // the back end and is good only while `input` keeps it.
        backend = b.get();
        backend->SetViewport(kHiDpi);
        input.SetBackend(std::move(b));
    }
    ~SdlInputFrames() override { Application::settings().touchesAsMouse = touchesAsMouse; }

    // One game frame of 1/30 s. Events translated since the last call take effect together here,
    // and touch phases move on even when nothing new arrived.
    void Frame() { input.Update(1.f / 30.f); }

    InputSystem input;
    SdlInputBackend* backend = nullptr;
    bool touchesAsMouse = true;
};

TEST_F(SdlInputFrames, TheMouseIsTouchZero) {
    backend->Translate(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200));
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // Point (100, 200) doubles to (200, 400), and the flip gives y = 1920 - 400 = 1520.
    EXPECT_EQ(input.GetTouch(0).position, Vec2(200.f, 1520.f));
    EXPECT_TRUE(input.GetMouseButtonDown(0));

    backend->Translate(MouseMotionEvent(110, 200));
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // Ten points to the right are 20 pixels; the delta is in drawable pixels too.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(20.f, 0.f));

    backend->Translate(MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 200));
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    // An ended touch is reported for one frame; this second frame without events removes it.
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlInputFrames, FingersAreTouchesOfTheirOwnWithPhases) {
    // SDL's finger ids can be large, so the tests use 1001 and up to show that the game gets small
    // ids instead.
    backend->Translate(FingerEvent(SDL_FINGERDOWN, 1001, 0.5f, 0.5f));
    Frame();
    backend->Translate(FingerEvent(SDL_FINGERDOWN, 1002, 0.1f, 0.1f));
    backend->Translate(FingerEvent(SDL_FINGERMOTION, 1001, 0.6f, 0.5f));
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1) << "real fingers count from 1; 0 is the mouse's";
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // 0.1 of the window's width is 0.1 × 1080 = 108 pixels.
    EXPECT_FLOAT_EQ(input.GetTouch(0).deltaPosition.x, 108.f);
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FALSE(input.GetMouseButton(0)) << "touches are not the mouse in the game";

    backend->Translate(FingerEvent(SDL_FINGERUP, 1001, 0.6f, 0.5f));
    Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // This extra frame drops the ended touch and frees id 1 for the next finger.
    Frame();
    // The freed id goes to the next new finger.
    backend->Translate(FingerEvent(SDL_FINGERDOWN, 1003, 0.2f, 0.2f));
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    // Index and id are different things: finger 1002 has moved up to index 0 and keeps id 2, while
    // the new finger sits at index 1 with the reused id 1.
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);

    // Focus lost: what is down is cancelled, nothing stays held.
    backend->Translate(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1));
    Frame();
    // Finger 1002, finger 1003 and the mouse button are all still down at this point, so both
    // kinds of contact have to be let go.
    backend->ReleaseAll();
    Frame();
    for (const Touch& t : input.touches())
        EXPECT_TRUE(t.phase == TouchPhase::Canceled || (t.fingerId == 0 && t.phase == TouchPhase::Ended))
            << "finger " << t.fingerId;
    EXPECT_FALSE(input.GetMouseButton(0));
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlInputFrames, APadsDPadSidesAndStartAreKeys) {
    struct Case {
        Uint8 button;
        Key key;
    };
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft},
                          {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight},
                          {SDL_CONTROLLER_BUTTON_START, Key::PadStart},
                          {SDL_CONTROLLER_BUTTON_A, Key::Count},
                          {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Count}};
    // Each button is pressed and released before the next one, so a key left held by an earlier
    // row would show up in the anyKey check.
    for (const Case& c : cases) {
        EXPECT_EQ(SdlInputBackend::KeyFromPadButton(c.button), c.key) << int(c.button);
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = c.button;
        e.cbutton.state = SDL_PRESSED;
        // Buttons without a key are still input, so Translate returns true for them as well.
        EXPECT_TRUE(backend->Translate(e));
        Frame();
        if (c.key != Key::Count) {
            EXPECT_TRUE(input.GetKeyDown(c.key)) << int(c.button);
            EXPECT_TRUE(input.GetKey(c.key));
        }
        // The same event is reused for the release; the button stays set, and type and state
        // change together as SDL would send them.
        e.type = SDL_CONTROLLERBUTTONUP;
        e.cbutton.state = SDL_RELEASED;
        EXPECT_TRUE(backend->Translate(e));
        Frame();
        EXPECT_FALSE(input.anyKey()) << int(c.button);
    }
}

TEST_F(SdlInputFrames, TheLeftStickIsTheHorizontalAxis) {
    struct Case {
        Sint16 raw;
        float axis;
    };
    // Dead zone 0.2, rescaled beyond it.
    const Case cases[] = {{32767, 1.f}, {-32768, -1.f}, {3000, 0.f}, {-6000, 0.f}, {19660, 0.5f}};
    // With r = raw / 32767 the axis is (|r| - 0.2) / 0.8 with the sign of r. So 19660 gives 0.6
    // and then 0.4 / 0.8 = 0.5, while -6000 is about -0.18 and falls inside the dead zone. One
    // frame is enough even for the jump from 1 to -1, so the stick is not smoothed.
    for (const Case& c : cases) {
        backend->Translate(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, c.raw));
        Frame();
        EXPECT_NEAR(input.GetAxis("Horizontal"), c.axis, 1e-3f) << c.raw;
        EXPECT_NEAR(input.GetAxisRaw("Horizontal"), c.axis, 1e-3f) << c.raw;
    }
    // SDL's Y grows downwards and the game's Vertical axis grows upwards, hence the changed sign.
    backend->Translate(StickEvent(SDL_CONTROLLER_AXIS_LEFTY, 32767));
    backend->Translate(StickEvent(SDL_CONTROLLER_AXIS_LEFTX, 19660));
    Frame();
    EXPECT_NEAR(input.GetAxis("Vertical"), -1.f, 1e-3f) << "stick pushed down";
    // A key pushed further than the stick wins; the stick still counts when the key goes.
    backend->Translate(KeyEvent(SDL_KEYDOWN, SDLK_LEFT));
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.f);
    backend->Translate(KeyEvent(SDL_KEYUP, SDLK_LEFT));
    // Thirty frames make one second, time for the smoothed axis to settle from the key's side back
    // to the stick's 0.5.
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-3f);
}

} // namespace
