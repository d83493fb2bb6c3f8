/*
 * Gives each tutorial test its own directory, a scene with tweens and a recorder on the three
 * finger channels, and moves time by hand at 30 frames a second. Calling NewScene() again begins
 * another run: the old scene goes with its steps and manager, while the channels, the recorder and
 * the store live on. Steps are added first, then AddManager takes pointers to them, and Frame()
 * drives the whole. References to steps must not be used after the next NewScene().
 */
#pragma once

// A small scene for the tutorial parts: the channels, tweens, a preference store in a fresh
// file, and helpers to add steps and the sequencer the way the scene assembly does.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "foundation/GameChannels.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace tutorialtest {

struct Tap {
    engine::Vec3 position;
    bool dim;
};

// Everything the finger channels carried.
struct FingerRecorder {
    std::vector<Tap> taps;
    std::vector<bool> states;
    std::vector<std::pair<engine::Vec3, engine::Vec3>> lines;
    void OnTap(engine::Vec3 p, bool dim) { taps.push_back({p, dim}); }
    void OnState(bool v) { states.push_back(v); }
    void OnLine(engine::Vec3 a, engine::Vec3 b) { lines.emplace_back(a, b); }
};

class TutorialScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 30.f;

    std::filesystem::path dir;
    GameChannels channels;
    FingerRecorder finger;
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<engine::Scene> scene;
    TutorialManager* manager = nullptr;

    void SetUp() override {
        engine::Log::SetEnabled(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name are part of the path, so tests running side by side
        // do not share a prefs.json.
        dir = std::filesystem::temp_directory_path() /
              ("slotfront-tutorial-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<engine::PreferenceStore>(dir / "prefs.json");
        NewScene();
        channels.TapTapEventChannel.Subscribe(&finger, &FingerRecorder::OnTap);
        channels.FingerStateEventChannel.Subscribe(&finger, &FingerRecorder::OnState);
        channels.DrawLineEventChannel.Subscribe(&finger, &FingerRecorder::OnLine);
    }
    void TearDown() override {
        // The scene goes first, because the manager in it holds a raw pointer to prefs.
        scene.reset();
        channels.TapTapEventChannel.Unsubscribe(&finger, &FingerRecorder::OnTap);
        channels.FingerStateEventChannel.Unsubscribe(&finger, &FingerRecorder::OnState);
        channels.DrawLineEventChannel.Unsubscribe(&finger, &FingerRecorder::OnLine);
        prefs.reset();
        std::filesystem::remove_all(dir);
    }
    void NewScene() {
        scene.reset();
        scene = std::make_unique<engine::Scene>();
        scene->MakeCurrent();
        scene->AddSubsystem<engine::tween::TweenManager>();
        manager = nullptr;
    }
    // A step on its own object, disabled, as the scene keeps them.
    template <class T> T& AddStep(std::string name = "step") {
        engine::GameObject& o = scene->CreateObject(name);
        T& step = o.AddComponent<T>();
        step.SetEnabled(false);
        step.stepName = std::move(name);
        return step;
    }
    TutorialManager& AddManager(std::vector<Tutorial*> steps) {
        engine::GameObject& o = scene->CreateObject("TutorialManager");
        // The object is off while the component is added, so the list and the store are in place
        // before the manager can start.
        o.SetActive(false);
        manager = &o.AddComponent<TutorialManager>();
        manager->tutorialList = std::move(steps);
        manager->preferences = prefs.get();
        o.SetActive(true);
        return *manager;
    }
    void Frame() { scene->Frame(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Rounds to whole frames: 0.11 s is 3.3 frames, and int(3.3 + 0.5) gives 3.
    void Seconds(float s) { Frames(int(s / kFrame + 0.5f)); }
    // -1 means that no index has been stored yet.
    int StoredIndex() const { return prefs->GetInt("TutorialIndex", -1); }
};

} // namespace tutorialtest
