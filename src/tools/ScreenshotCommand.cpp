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

// "540x960" -> size; false on anything else (or sizes outside 16..8192).
bool ParseSize(const std::string& text, engine::PixelSize& out) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    int w = 0, h = 0;
    const std::string_view t(text);
    if (!ParseNumber(t.substr(0, x), w) || !ParseNumber(t.substr(x + 1), h))
        return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    out = {w, h};
    return true;
}

// The picture is a PNG whatever its name says; a name that says otherwise is a slip.
bool NamesAPng(std::string_view name) {
    constexpr std::string_view kSuffix = ".png";
    if (name.size() <= kSuffix.size())
        return false;
    const std::string_view tail = name.substr(name.size() - kSuffix.size());
    for (size_t i = 0; i < kSuffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kSuffix[i])
            return false;
    return true;
}

bool ParseSeconds(const std::string& text, float& out) {
    float v = 0.f; // read as every option number is: no sign, no spaces
    if (!ParseNumber(text, v) || v < 0.f || v > 3600.f)
        return false;
    out = v;
    return true;
}

// Close up on the unit of slot 1, seen from in front and a little above.
void FrameIconUnit(GameWorld& world, engine::Camera& camera) {
    const auto& slots = world.army.playerBase->Slots;
    if (slots.size() < 2)
        return;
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
    std::optional<float> at;
    std::optional<AdsOptions> ads;
    std::optional<std::filesystem::path> savesDir;
    std::optional<std::uint64_t> seed;
};

// Plays the script in an offscreen game and writes the frame asked for.
int TakeScreenshot(const Shot& shot, const play::ParsedScript& script, const std::string& output) {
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
    if (shot.ads) {
        options.scene.ads = shot.ads;
        options.scene.adScreen = true;
    }
    std::unique_ptr<GameSession> session = GameSession::Start(std::move(options));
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
    int status = RunScriptOnWorld(world, script, stdout, stderr, [&](PlayDriver&) {
        if (!captured && at && scene.time().time() >= *at)
            capture();
    });
    if (status == 0 && !captured) {
        // The script ended before the moment asked for: let the game run on until then.
        while (at && scene.time().time() < *at && !engine::Application::quitRequested())
            session->Frame(PlayDriver::kFrameSeconds);
        if (!engine::Application::quitRequested())
            capture();
    }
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
    const engine::PixelSize drawn = window.drawableSize();
    const std::vector<std::uint8_t> png = engine::render::EncodePng(pixels, drawn.width, drawn.height);
    if (png.empty()) {
        std::fprintf(stderr, "slotfront: screenshot: the picture could not be encoded\n");
        return 1;
    }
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

const char* ScreenshotUsageText() {
    return "Usage: slotfront screenshot FILE.png [--script FILE] [--at SECONDS] [--window WxH]\n"
           "                             [--ui on|off] [--tutorial] [--ads MODE] [--seed N]\n"
           "                             [--data-dir DIR]\n"
           "       slotfront screenshot --icon FILE.png\n"
           "Plays a command script (see slotfront play --help) on the game scene and writes one\n"
           "frame, rendered offscreen, as a PNG.\n"
           "  --script FILE   the script to play first ('-' reads standard input); none: the\n"
           "                  first level as it starts\n"
           "  --at SECONDS    the frame at this game time (0 to 3600); default: after the script\n"
           "  --window WxH    picture size in pixels (default 540x960)\n"
           "  --ui on|off     draw the screens (panels, buttons, texts) over the scene (off)\n"
           "  --tutorial      run the guided first levels and draw the finger guide (and the\n"
           "                  screens) over the scene\n"
           "  --ads MODE      play with the simulated ads network (see slotfront play --help)\n"
           "                  and draw the placeholder ads and the banner strip (and the\n"
           "                  screens); the script answers an ad with 'ad watch|close|fail'\n"
           "  --icon FILE.png the game's 256x256 icon: a merged tank, close up\n"
           "Saves go to a temporary directory unless --data-dir is given. FILE.png must end in\n"
           ".png; it is replaced only once the whole picture is written.\n"
           "Status: 0 when written, 1 for bad data, no GL or an unwritable file, 2 for a bad\n"
           "command line or script, 128 + the signal when SIGINT, SIGTERM or SIGHUP stopped it.\n";
}

int RunScreenshotCommand(const ParsedCommandLine& cl) {
    if (cl.help) {
        std::fputs(ScreenshotUsageText(), stdout);
        return 0;
    }
    auto usage = [](const std::string& message) {
        std::fprintf(stderr, "slotfront: screenshot: %s\n%s", message.c_str(), ScreenshotUsageText());
        return 2;
    };
    std::string output;
    std::string scriptPath;
    std::optional<float> at;
    engine::PixelSize size{540, 960};
    bool icon = false;
    bool screens = false;
    std::optional<std::string> adsOption;
    for (const auto& [name, value] : cl.extra) {
        if (name == "--ads") {
            adsOption = value;
            continue;
        }
        if (name == "--ui") {
            if (value != "on" && value != "off")
                return usage("--ui takes 'on' or 'off'");
            screens = value == "on";
            continue;
        }
        if (name == "--icon") {
            if (cl.extra.size() > 1)
                return usage("--icon goes alone: the icon is always the same picture");
            icon = true;
            output = value;
            size = {256, 256};
        } else if (name == "--script") {
            scriptPath = value;
        } else if (name == "--at") {
            float s = 0.f;
            if (!ParseSeconds(value, s))
                return usage("--at: " + Quoted(value) + " is not a number of seconds from 0 to 3600");
            at = s;
        } else if (name == "--window") {
            if (!ParseSize(value, size))
                return usage("--window: " + Quoted(value) + " is not WIDTHxHEIGHT (16 to 8192 each)");
        } else {
            return usage("unknown option " + name);
        }
    }
    std::string adsError;
    const std::optional<ads::sim::NetworkMode> adsMode =
        icon ? std::nullopt : ResolveAdsMode(adsOption, adsError);
    if (!adsError.empty())
        return usage(adsError);
    if (icon && (adsOption || cl.common.tutorial))
        return usage("--icon goes alone: the icon is always the same picture");
    // The finger guide and the placeholder ads are drawn with the screens.
    const bool tutorial = cl.common.tutorial && !icon;
    if (tutorial || adsMode)
        screens = true;
    if (icon) {
        if (cl.positional.size() > 1)
            return usage("unexpected argument " + Quoted(cl.positional[1]));
    } else {
        if (cl.positional.size() < 2)
            return usage("FILE.png is required");
        if (cl.positional.size() > 2)
            return usage("unexpected argument " + Quoted(cl.positional[2]));
        output = cl.positional[1];
    }
    if (!NamesAPng(output))
        return usage(ShownPath(output) + ": the picture's file name must end in .png");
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
    std::string scriptText = icon ? "key Space\nbuy tank\nbuy tank\ndrag 0 1\n" : "";
    if (!scriptPath.empty()) {
        scriptText.clear();
        std::string error;
        switch (ReadPlayScript(scriptPath, scriptText, error)) {
        case ScriptRead::Ok:
            break;
        case ScriptRead::Unreadable:
            return usage(error);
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

    Shot shot;
    shot.size = size;
    shot.icon = icon;
    shot.screens = screens;
    shot.tutorial = tutorial;
    shot.at = at;
    if (adsMode)
        shot.ads = AdsOptions{*adsMode, cl.common.seed.value_or(0)};
    if (cl.common.dataDir)
        shot.savesDir = *cl.common.dataDir;
    shot.seed = cl.common.seed;
    return TakeScreenshot(shot, script, output);
}
