/*
 * Drives the audio and vibration managers in a scene and judges them by what recording backends
 * logged. A request goes in as a direct call or as an event on a channel, and shows up as an entry
 * in the backend's log or, when refused, as an unchanged count. The fixture wires both managers
 * onto one object and turns both switches on, so its tests start enabled and with empty logs.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Scene.h"
#include "engine/fx/Haptics.h"
#include "foundation/GameChannels.h"
#include "presentation/AudioManager.h"
#include "presentation/VibrationManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace engine;

namespace {

struct AudioFixture : ::testing::Test {
    // Channels and clips outlive the scene, whose teardown unsubscribes.
    GameChannels channels;
    AudioClip exSmall{"explosion_small", ""}, exMedium{"explosion_medium", ""};
    AudioClip shSmall{"shoot_small", ""}, shMedium{"shoot_medium", ""};
    AudioClip click{"click", ""}, engineGas{"engine_gas", ""}, droneGas{"drone_gas", ""};
    AudioClip fail{"fail", ""}, success{"success", ""};
    Scene scene;
    RecordingAudioBackend* sound = nullptr;
    RecordingHapticsBackend* haptics = nullptr;
    AudioManager* audio = nullptr;
    VibrationManager* vibration = nullptr;

    void SetUp() override {
        scene.MakeCurrent();
        // The subsystem takes the backend over by unique_ptr, so the raw pointer kept here is only
        // borrowed and must not be used once the scene is gone.
        sound = scene.AddSubsystem<AudioSystem>(std::make_unique<RecordingAudioBackend>())
                    .backendAs<RecordingAudioBackend>();
        haptics = scene.AddSubsystem<HapticsSystem>(std::make_unique<RecordingHapticsBackend>())
                      .backendAs<RecordingHapticsBackend>();
        auto& go = scene.CreateObject("Audio");
        // Inactive until everything is assigned, so that no manager becomes active while its
        // channel pointers are still unset.
        go.SetActive(false);
        audio = &go.AddComponent<AudioManager>();
        audio->VolumeStateChannel = &channels.VolumeStateChannel;
        audio->OnLoseStateChannel = &channels.OnLoseStateChannel;
        audio->OnWinStateChannel = &channels.OnWinStateChannel;
        audio->FightStateChannel = &channels.FightStateChannel;
        // The tests rely on this order: Small picks element 0 and Medium element 1.
        audio->explosions = {&exSmall, &exMedium};
        audio->shoots = {&shSmall, &shMedium};
        audio->click = &click;
        audio->engineGas = &engineGas;
        audio->droneGas = &droneGas;
        audio->fail = &fail;
        audio->success = &success;
        audio->sfxSource = &go.AddComponent<AudioSource>();
        vibration = &go.AddComponent<VibrationManager>();
        vibration->VibrationStateChannel = &channels.VibrationStateChannel;
        go.SetActive(true);
        // Raised after activation, so that the managers are already listening when the switches
        // come on.
        channels.VolumeStateChannel.RaiseEvent(true);
        channels.VibrationStateChannel.RaiseEvent(true);
    }
    std::string LastClip() const { return sound->log().empty() ? "" : sound->log().back().clip->name; }
};

TEST_F(AudioFixture, EachOperationPlaysItsClipOnceOnTheOneSource) {
    struct Case {
        const char* clip;
        std::function<void(AudioManager&)> call;
    };
    const Case cases[] = {
        {"click", [](AudioManager& a) { a.UIClick(); }},
        {"fail", [](AudioManager& a) { a.Fail(); }},
        {"success", [](AudioManager& a) { a.Success(); }},
        {"shoot_small", [](AudioManager& a) { a.Shoot(FXType::Small); }},
        {"shoot_medium", [](AudioManager& a) { a.Shoot(FXType::Medium); }},
        // Explosions index the other way round from the effects: element 0 is Small.
        {"explosion_small", [](AudioManager& a) { a.Explosion(FXType::Small); }},
        {"explosion_medium", [](AudioManager& a) { a.Explosion(FXType::Medium); }},
        {"engine_gas", [](AudioManager& a) { a.EngineGas(); }},
        {"drone_gas", [](AudioManager& a) { a.DroneGas(); }},
    };
    for (const Case& c : cases) {
        // The log grows from case to case, so each is measured against its own starting count: the
        // third must take it from 2 to 3.
        const size_t before = sound->totalPlayed();
        c.call(*audio);
        EXPECT_EQ(sound->totalPlayed(), before + 1) << c.clip;
        EXPECT_EQ(LastClip(), c.clip);
    }
}

// A muted request is dropped, not kept for later: after four silent ones, the single click brings
// the total to 1, not 5.
TEST_F(AudioFixture, SwitchOffSilencesEverythingAndIsReadAtEachRequest) {
    channels.VolumeStateChannel.RaiseEvent(false);
    audio->UIClick();
    audio->Shoot(FXType::Small);
    audio->Explosion(FXType::Medium);
    channels.OnWinStateChannel.RaiseEvent();
    EXPECT_EQ(sound->totalPlayed(), 0u);
    channels.VolumeStateChannel.RaiseEvent(true);
    audio->UIClick();
    EXPECT_EQ(sound->totalPlayed(), 1u);
}

// Both lists hold two clips, so 2 is one past the end and -1 lies before the start; a signed check
// of the upper bound alone would let -1 through.
TEST_F(AudioFixture, UnknownSizePlaysNothing) {
    audio->Shoot(static_cast<FXType>(2));
    audio->Explosion(static_cast<FXType>(-1));
    EXPECT_EQ(sound->totalPlayed(), 0u);
}

TEST_F(AudioFixture, WinAndLoseChannelsPlayJinglesOnlyWhileEnabled) {
    channels.OnWinStateChannel.RaiseEvent();
    channels.OnLoseStateChannel.RaiseEvent();
    ASSERT_EQ(sound->log().size(), 2u);
    EXPECT_EQ(sound->log()[0].clip->name, "success");
    EXPECT_EQ(sound->log()[1].clip->name, "fail");
    audio->SetEnabled(false);
    channels.OnWinStateChannel.RaiseEvent();
    EXPECT_EQ(sound->totalPlayed(), 2u);
    // No listener left means that disabling unsubscribed the manager, rather than leaving it to
    // ignore the event.
    EXPECT_EQ(channels.OnWinStateChannel.ListenerCount(), 0u);
}

// No frame runs between the calls, so a limit of one sound or vibration per frame would fail here.
TEST_F(AudioFixture, TenDeathsInOneFrameOverlapTenExplosionsAndVibrations) {
    for (int i = 0; i < 10; ++i) {
        audio->Explosion(FXType::Small);
        vibration->UnitDead();
    }
    EXPECT_EQ(sound->CountOf("explosion_small"), 10u);
    // Parentheses give ten entries of 50; braces would give a list of just 10 and 50.
    EXPECT_EQ(haptics->log(), std::vector<int>(10, 50));
    EXPECT_EQ(haptics->initializeCount(), 1);
}

TEST_F(AudioFixture, VibrationSwitchOffStopsVibrations) {
    channels.VibrationStateChannel.RaiseEvent(false);
    vibration->UnitDead();
    EXPECT_EQ(haptics->totalVibrations(), 0u);
}

// Works without the fixture: the lookup needs a current scene, but no channels or clips.
TEST(AudioManagerSingleton, FoundByTypeInTheScene) {
    Scene scene;
    scene.MakeCurrent();
    auto& a = scene.CreateObject("Audio").AddComponent<AudioManager>();
    EXPECT_EQ(AudioManager::Instance(), &a);
}

} // namespace
