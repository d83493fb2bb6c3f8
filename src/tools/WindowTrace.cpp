/*
 * Builds a JSON snapshot after a frame and appends it to the trace file only when its text differs
 * from the previous one. Open wraps an open stream, AfterFrame gathers its data from the scene,
 * the managers and the saved record, and the destructor closes the stream. The time is added after
 * the comparison, so a still screen writes nothing. Once a write fails, AfterFrame writes no more
 * lines.
 */
#include "tools/WindowTrace.h"

#include "ads/sim/SimulatedAdScreen.h"
#include "app/GameScene.h"
#include "army/PlayerBase.h"
#include "army/Slot.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "game/save/SaveJson.h"
#include "tools/Options.h"
#include "tools/OutputFile.h"
#include "tools/UiProbe.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"
#include "ui/RemovalWidgets.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Velmo::Data::GameData;

const char* StateName(ButtonProbe::State s) {
    switch (s) {
    case ButtonProbe::State::Pressable:
        return "pressable";
    case ButtonProbe::State::Hidden:
        return "hidden";
    case ButtonProbe::State::Covered:
        return "covered";
    case ButtonProbe::State::NotInteractable:
        return "disabled";
    case ButtonProbe::State::NoSuchButton:
        break;
    }
    return "none";
}

// Screen y grows upwards and window y downwards, so y is flipped against the height before
// rounding: with height 720, (100.4, 700) becomes [100, 20].
Json Point(engine::Vec2 screen, int height) {
    return Json::array({std::lround(screen.x), std::lround(float(height) - screen.y)});
}

} // namespace

std::unique_ptr<WindowTrace> WindowTrace::Open(const std::filesystem::path& path, std::string& error) {
    std::FILE* f = output::OpenForAppend(path, error);
    if (!f) {
        error = "--trace: " + error;
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. The new object takes over f,
    // which is never null here; the destructor relies on that.
    return std::unique_ptr<WindowTrace>(new WindowTrace(f, ShownPath(path.string())));
}

WindowTrace::~WindowTrace() {
    std::fclose(m_file);
}

void WindowTrace::AfterFrame(GameWorld& world, int height, double seconds) {
    engine::Scene& scene = *world.scene;
    const GameData& record = *GameData::current;
    Json json = Json::object();
    for (const char* name : {"level", "coin"})
        json[name] = Json(save::GameFieldJson(record, name));
    const GameManager* game = GameManager::Instance();
    json["state"] = GameStateName(game ? game->GameState() : GameState::InitLevel);
    for (const char* name : {"MaxUnLockedTankLevel", "MaxUnLockedDroneLevel"})
        json[name] = Json(save::GameFieldJson(record, name));
    json["ui"] = UiJson(scene);
    Json buttons = Json::object();
    // The screens' buttons, and the placeholder ad's close (in the window only).
    std::vector<std::string_view> names(std::begin(kButtonNames), std::end(kButtonNames));
    names.push_back("AdClose");
    for (std::string_view name : names) {
        const ButtonProbe probe = ProbeButton(scene, name, world.tutorial.buttons);
        // A button the scene lacks gets no key, while a hidden one is listed with its state but no
        // position.
        if (probe.state == ButtonProbe::State::NoSuchButton)
            continue;
        Json b = Json::object();
        b["state"] = StateName(probe.state);
        if (probe.state != ButtonProbe::State::Hidden)
            b["at"] = Point(probe.centre, height);
        buttons[std::string(name)] = std::move(b);
    }
    json["buttons"] = std::move(buttons);
    // The bin takes a unit dropped on it (no button: a drop target).
    if (const auto* bin = scene.FindObjectOfType<DestroyButtonUI>(true); bin && bin->enabled())
        if (const engine::ui::UiNode* node = engine::ui::EventSystem::For(scene).NodeOf(bin->gameObject()))
            json["bin"] = Point(node->Center(), height);
    Json slots = Json::array();
    const engine::Camera* camera = engine::Camera::main(scene);
    const PlayerBase& base = *world.army.playerBase;
    for (size_t i = 0; i < base.Slots.size(); ++i) {
        std::string id;
        // The saved list can be shorter than the base's slots and can hold empty entries, so each
        // level is tested before it is read; a slot with no saved unit gets an empty unitID.
        if (record.Slots && i < record.Slots->size() && (*record.Slots)[i] && (*record.Slots)[i]->unitID)
            id = *(*record.Slots)[i]->unitID;
        Json s = Json{{"active", base.Slots[i]->IsActive}, {"unitID", id}};
        if (camera)
            s["at"] = Point(engine::Vec2(camera->WorldToScreenPoint(base.Slots[i]->transform().position())),
                            height);
        slots.push_back(std::move(s));
    }
    json["slots"] = std::move(slots);
    if (const TutorialManager* tutorial = world.tutorial.manager) {
        const Tutorial* step = tutorial->currentTutorial;
        json["tutorial"] =
            Json{{"index", tutorial->tutorialIndex()}, {"step", step ? Json(step->stepName) : Json(nullptr)}};
    }
    if (const ads::sim::SimulatedAdScreen* ad = world.ads.screen; ad && ad->visible())
        json["ad"] =
            Json{{"format", std::string(ads::sim::AdFormatName(*ad->format()))}, {"watched", ad->watched()}};
    std::string line = json.dump();
    if (m_failed || line == m_last)
        return;
    // Kept without the time, which would make nearly every frame look like a change.
    m_last = line;
    Json stamped = Json{{"t", std::round(seconds * 100.0) / 100.0}};
    // Merging into the time-only object keeps t as the first key, since ordered_json preserves
    // insertion order; 12.346 seconds is written as 12.35.
    stamped.update(json);
    // Cleared so that an old errno is not reported when a write fails without setting one.
    errno = 0;
    // Flushing each line lets a reader see it at once and brings out errors that buffering would
    // delay.
    if (std::fprintf(m_file, "%s\n", stamped.dump().c_str()) < 0 || std::fflush(m_file) != 0) {
        m_failed = true;
        std::fprintf(stderr, "slotfront: --trace: %s: %s; the trace stops here\n", m_shownPath.c_str(),
                     errno ? std::strerror(errno) : "a write failed");
    }
}
