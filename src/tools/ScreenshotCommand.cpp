/*
 * Renders one frame of the game offscreen and writes it as a PNG. Resolve turns the parsed options
 * into a Shot or a usage error; RunScreenshotCommand then checks the output path and reads and
 * parses the script, all before a game is started. TakeScreenshot starts the session from
 * SessionFor, plays the script and captures the frame either during the script or after it. The
 * pixels stay in memory until the run has ended well, so a failed or interrupted run writes no
 * picture.
 */
#include "tools/ScreenshotCommand.h"

#include "app/GameScene.h"
#include "app/GameSession.h"
#include "app/data/ModelsData.h"
#include "app/scene/BuildRender.h"
#include "app/scene/UiOverlay.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/RenderSystem.h"
#include "engine/text/Font.h"
#include "tools/CommandOptions.h"
#include "tools/Options.h"
#include "tools/OutputFile.h"
#include "tools/PlayCommand.h"
#include "tools/PlayDriver.h"
#include "tools/PlayScript.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// The picture is a PNG whatever its name says; a name that says otherwise is a slip.
bool NamesAPng(std::string_view name) {
    constexpr std::string_view kSuffix = ".png";
    // A bare ".png" has no name before the suffix and is refused; "a.PNG" passes, since the
    // comparison below ignores case.
    if (name.size() <= kSuffix.size())
        return false;
    const std::string_view tail = name.substr(name.size() - kSuffix.size());
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (size_t i = 0; i < kSuffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kSuffix[i])
            return false;
    return true;
}

// Close up on the unit of slot 1, seen from in front and a little above.
void FrameIconUnit(GameWorld& world, engine::Camera& camera) {
    // Slot 1 is the second entry, so with fewer than two slots the camera stays where it is.
    const auto& slots = world.army.playerBase->Slots;
    if (slots.size() < 2)
        return;
    // The aim is 0.2 above the slot's position and the eye sits at a fixed offset from that aim,
    // so the framing is the same wherever the slot stands. The offset (0.75, 0.7, 1.05) puts the
    // eye about 1.47 units away, looking down at roughly 28 degrees.
    const engine::Vec3 target = slots[1]->transform().position() + engine::Vec3(0.f, 0.2f, 0.f);
    const engine::Vec3 eye = target + engine::Vec3(0.75f, 0.7f, 1.05f);
    camera.fieldOfView = 38.f;
    camera.transform().SetPosition(eye);
    camera.transform().SetRotation(engine::math::LookRotation(target - eye));
}

// What the picture is of, once the command line has been read.
struct Shot {
    engine::PixelSize size{540, 960};
    bool icon = false;
    bool screens = false;
    bool tutorial = false;
    // Unset means the frame at the end of the script; 0 is a real time and asks for the first
    // chance to capture.
    std::optional<float> at;
    std::optional<AdsOptions> ads;
    // Unset leaves the session to use a temporary folder.
    std::optional<std::filesystem::path> savesDir;
    std::optional<std::uint64_t> seed;
};

namespace cli = engine::cli;
using namespace commands;

// The upper bound of --at also bounds the game time that TakeScreenshot may have to run through
// once the script is over.
const cli::Field<ScreenshotArgs> kScreenshotOptions[] = {
    cli::Text<&ScreenshotArgs::script>("--script", "FILE",
                                       "the script to play first ('-' reads standard input); none: the\n"
                                       "first level as it starts"),
    cli::Decimal<&ScreenshotArgs::at>(
        "--at", "SECONDS", "the frame at this game time; default: after the script", "seconds", 0.0, 3600.0),
    cli::Size<&ScreenshotArgs::window>("--window", "picture size in pixels, default 540x960", 16, 8192),
    cli::Choice<&ScreenshotArgs::ui>(
        "--ui", "", "draw the screens (panels, buttons, texts) over the scene (off)", "on|off"),
    TutorialOption<&ScreenshotArgs::tutorial>("run the guided first levels and draw the finger guide (and\n"
                                              "the screens) over the scene"),
    AdsOption<&ScreenshotArgs::ads>("play with the simulated ads network (see slotfront play --help)\n"
                                    "and draw the placeholder ads and the banner strip (and the\n"
                                    "screens); the script answers an ad with 'ad watch|close|fail'"),
    cli::Text<&ScreenshotArgs::icon>("--icon", "FILE.png",
                                     "the game's 256x256 icon: a merged tank, close up"),
    SeedOption<&ScreenshotArgs::seed>("seed the game's generator (and the ads' latencies)"),
    DataDirOption<&ScreenshotArgs::dataDir>("where saves live (default: a temporary folder)"),
};

// The game the picture is taken in: offscreen, the screens drawn when asked for.
GameSessionOptions SessionFor(const Shot& shot) {
    // Fields of the Shot that are unset are passed on unset, so the session applies its own
    // defaults for the saves folder and the seed.
    GameSessionOptions options;
    // A stop by signal leaves through the session too, so the temporary saves go with the run.
    options.quitOnSignal = true;
    options.display = GameSessionOptions::Display::Offscreen;
    options.size = shot.size;
    options.screens = shot.screens;
    options.savesDir = shot.savesDir;
    options.tempPrefix = "slotfront-screenshot";
    options.seed = shot.seed;
    options.messagePrefix = "screenshot: ";
    options.scene.headless = true;
    options.scene.tutorial = shot.tutorial;
    // The ad screen is turned on only together with the ads; without --ads both fields keep their
    // defaults.
    if (shot.ads) {
        options.scene.ads = shot.ads;
        options.scene.adScreen = true;
    }
    return options;
}

// Plays the script in an offscreen game and writes the frame asked for.
int TakeScreenshot(const Shot& shot, const play::ParsedScript& script, const std::string& output) {
    // The references taken below point into the session, so it has to outlive them and the capture
    // lambda. The exits at the end are ordered too: a signal is reported before the script's
    // status, and that before a missing camera.
    std::unique_ptr<GameSession> session = GameSession::Start(SessionFor(shot));
    if (!session)
        return 1;
    GameWorld& world = session->world();
    engine::Scene& scene = session->scene();
    engine::Window& window = *session->window();
    // The finger guide is put where a button is on screen when a step asks for it, so the
    // picture's size holds from the first frame on.
    if (shot.tutorial || shot.ads)
        if (engine::Camera* camera = engine::Camera::main(scene)) {
            engine::Camera::SetScreenSize(window.drawableSize());
            camera->UseScreenSize();
        }
    std::vector<std::uint8_t> pixels;
    bool captured = false;
    float shotTime = 0.f;
    // Without a main camera this returns with captured still false, so a later call can try again
    // and the check near the end can report it. The icon framing is applied right before
    // rendering, so it overrides wherever the game left the camera. ReadPixels must follow Render,
    // as it fetches what was just drawn.
    auto capture = [&] {
        engine::Camera* camera = engine::Camera::main(scene);
        if (!camera)
            return;
        camera->UseScreenSize();
        if (shot.icon)
            FrameIconUnit(world, *camera);
        session->Render();
        window.ReadPixels(pixels);
        shotTime = scene.time().time();
        captured = true;
    };
    const std::optional<float> at = shot.at;
    // Takes the first moment at or past the time asked for: with --at 2 and calls at 1.99 and
    // 2.01, the frame at 2.01 is kept. The captured flag stops later calls from replacing it. The
    // script still plays on to its end, so a command that fails afterwards still makes the whole
    // run fail.
    int status = RunScriptOnWorld(world, script, stdout, stderr, [&](PlayDriver&) {
        if (!captured && at && scene.time().time() >= *at)
            capture();
    });
    // Without --at the loop is skipped and the frame is taken where the script stopped. With it,
    // the game advances in fixed steps of kFrameSeconds until the time is reached; a quit request
    // ends the wait and leaves the frame untaken.
    if (status == 0 && !captured) {
        // The script ended before the moment asked for: let the game run on until then.
        while (at && scene.time().time() < *at && !engine::Application::quitRequested())
            session->Frame(PlayDriver::kFrameSeconds);
        if (!engine::Application::quitRequested())
            capture();
    }
    // Comes first because a signal cuts the script short, whatever status that gave. SIGINT,
    // signal 2, yields 130, and a frame already captured is dropped.
    if (const int signal = engine::Application::quitSignal()) {
        std::fprintf(stderr, "slotfront: screenshot: stopped by signal %d; nothing written\n", signal);
        return 128 + signal;
    }
    if (status != 0)
        return status;
    if (!captured) {
        std::fprintf(stderr, "slotfront: screenshot: the scene has no main camera\n");
        return 1;
    }
    // The encoder needs the dimensions the pixels were read with, so they come from the window and
    // not from the size asked for.
    const engine::PixelSize drawn = window.drawableSize();
    const std::vector<std::uint8_t> png = engine::render::EncodePng(pixels, drawn.width, drawn.height);
    if (png.empty()) {
        std::fprintf(stderr, "slotfront: screenshot: the picture could not be encoded\n");
        return 1;
    }
    // WriteWhole answers with the reason on failure and an empty string on success.
    if (const std::string failed = output::WriteWhole(output, png); !failed.empty()) {
        std::fprintf(stderr, "slotfront: screenshot: %s\n", failed.c_str());
        return 1;
    }
    std::fprintf(stderr, "slotfront: screenshot: wrote %s (%dx%d at %.2f s of game time, %d draw calls)\n",
                 ShownPath(output).c_str(), drawn.width, drawn.height, double(shotTime),
                 session->renderer()->backend().drawCalls());
    return 0;
}

} // namespace

// At most one operand gets through the parser; Resolve then decides whether it is required or,
// with --icon, refused.
const cli::Command<ScreenshotArgs> kScreenshotCommandLine{
    {.program = kProgram,
     .name = "screenshot",
     .operands = "FILE.png",
     .summary = "render a frame offscreen into a PNG",
     .about = "       slotfront screenshot --icon FILE.png\n"
              "Plays a command script (see slotfront play --help) on the game scene and writes one\n"
              "frame, rendered offscreen, as a PNG.\n",
     .notes = "\n"
              "Saves go to a temporary directory unless --data-dir is given. FILE.png must end in\n"
              ".png; it is replaced only once the whole picture is written.\n"
              "Status: 0 when written, 1 for bad data, no GL or an unwritable file, 2 for a bad\n"
              "command line or script, 128 + the signal when SIGINT, SIGTERM or SIGHUP stopped it.\n",
     .maxOperands = 1},
    kScreenshotOptions};

namespace {

// The picture the options ask for, its file and its script, or the status of a usage error.
std::optional<Shot> Resolve(const ScreenshotArgs& a, std::string& output, int& status) {
    // Sets the status and yields nullopt, so each check below can report and leave in one return.
    // The status is left alone when a Shot is returned.
    auto usage = [&](const std::string& message) {
        status = UsageError(kScreenshotCommandLine, message);
        return std::nullopt;
    };
    Shot shot;
    shot.icon = a.icon.has_value();
    // Only --seed and --data-dir may accompany --icon. Refusing --script here also matters later:
    // RunScreenshotCommand relies on it to keep the icon's built-in script from being replaced.
    if (shot.icon && (a.script || a.at || a.window || a.ui || a.ads || a.tutorial))
        return usage("--icon goes alone: the icon is always the same picture");
    // With --icon the file name is the option's own value, so an operand would be a second output.
    if (shot.icon && !a.operands.empty())
        return usage("unexpected argument " + Quoted(a.operands[0]));
    if (!shot.icon && a.operands.empty())
        return usage("FILE.png is required");
    std::string adsError;
    const std::optional<ads::sim::NetworkMode> adsMode =
        shot.icon ? std::nullopt : ResolveAdsMode(a.ads, adsError);
    if (!adsError.empty())
        return usage(adsError);
    output = shot.icon ? *a.icon : a.operands[0];
    if (!NamesAPng(output))
        return usage(ShownPath(output) + ": the picture's file name must end in .png");
    shot.size = shot.icon ? engine::PixelSize{256, 256} : a.window.value_or(engine::PixelSize{540, 960});
    shot.tutorial = a.tutorial;
    // The finger guide and the placeholder ads are drawn with the screens.
    shot.screens = a.ui == "on" || shot.tutorial || adsMode;
    shot.at = a.at;
    // Without --seed the ads get seed 0, while shot.seed stays unset for the session.
    if (adsMode)
        shot.ads = AdsOptions{*adsMode, a.seed.value_or(0)};
    if (a.dataDir)
        shot.savesDir = *a.dataDir;
    shot.seed = a.seed;
    return shot;
}

} // namespace

// The cheap checks come first: options, output path, then the script's reading and parsing. A
// mistake in any of them ends the command before a session is started.
int RunScreenshotCommand(const ScreenshotArgs& args) {
    std::string output;
    int status = 0;
    const std::optional<Shot> shot = Resolve(args, output, status);
    if (!shot)
        return status;
    // What stands at the output is checked before the minutes of playing, and again when
    // the picture is written.
    {
        std::string error;
        if (!output::Target(output, error)) {
            std::fprintf(stderr, "slotfront: screenshot: %s\n", error.c_str());
            return 1;
        }
    }

    // Coins from the developer key, then two level-1 tanks merged into one of level 2 in slot 1, which the
    // icon's camera frames.
    std::string scriptText = shot->icon ? "key Space\nbuy tank\nbuy tank\ndrag 0 1\n" : "";
    // An empty --script value counts as none given, so the text stays empty and the picture shows
    // the level as it starts.
    if (!args.script.value_or("").empty()) {
        scriptText.clear();
        std::string error;
        switch (ReadPlayScript(*args.script, scriptText, error)) {
        case ScriptRead::Ok:
            break;
        case ScriptRead::Unreadable:
            return UsageError(kScreenshotCommandLine, error);
        // The command line itself was well formed here, so the message is printed alone, with the
        // same status 2 as a script that does not parse.
        case ScriptRead::TooLong:
            std::fprintf(stderr, "slotfront: screenshot: %s\n", error.c_str());
            return 2;
        }
    }
    const play::ParsedScript script = ParsePlayScript(scriptText);
    if (!script.error.empty()) {
        std::fprintf(stderr, "slotfront: screenshot: script %s\n", script.error.c_str());
        return 2;
    }
    return TakeScreenshot(*shot, script, output);
}
