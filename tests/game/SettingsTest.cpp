/*
 * Checks how the two switches, volume and vibration, travel between the settings file, the
 * settings object and the channels. Creation loads the record and applies the engine settings, the
 * first frame publishes the switches on the channels, and a later raise on a channel writes the
 * whole record back. The channels outlive the scene, so calling Start() again within a test acts
 * as the next run of the game.
 */
#include "game/save/SaveFormat.h"
#include "support/FlowFixture.h"

#include <fstream>

using namespace flowtest;

namespace {

// Reads the disk afresh on each call, so the checks see what was really written and not the copy
// held by settings.
std::optional<SettingsData> ReadSettings() {
    return SaveIO::LoadData<SettingsData>("settings.dat", ".dat");
}

} // namespace

TEST_F(FlowTest, SettingsApplyTheEngineSettingsAtCreation) {
    engine::ApplicationSettings& s = engine::Application::settings();
    // Each value starts out different from the one expected, so a setting that Build() fails to
    // touch cannot pass by chance.
    s.targetFrameRate = 144;
    s.vSyncCount = 2;
    s.screenNeverSleeps = false;
    s.touchesAsMouse = true;
    ASSERT_TRUE(engine::Log::enabled());
    Build();
    EXPECT_FALSE(engine::Log::enabled());
    EXPECT_EQ(s.targetFrameRate, 30);
    EXPECT_EQ(s.vSyncCount, 0);
    EXPECT_TRUE(s.screenNeverSleeps);
    EXPECT_FALSE(s.touchesAsMouse);
}

TEST_F(FlowTest, FirstStartTurnsBothSwitchesOnAndWritesNoFile) {
    // Preset to false so that a later true can only have come from the settings being published.
    channels.VolumeStateChannel.CurrentValue = false;
    channels.VibrationStateChannel.CurrentValue = false;
    Build();
    EXPECT_TRUE(settings->Volume());
    EXPECT_TRUE(settings->Vibration());
    EXPECT_TRUE(settings->data.Ads);
    EXPECT_FALSE(channels.VolumeStateChannel.CurrentValue) << "published at start, not at creation";
    scene->Frame(kFrame);
    EXPECT_TRUE(channels.VolumeStateChannel.CurrentValue);
    EXPECT_TRUE(channels.VibrationStateChannel.CurrentValue);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "the start raise does not write";
}

TEST_F(FlowTest, FlippingASwitchWritesTheRecordAndTheNextStartPublishesIt) {
    Start();
    channels.VolumeStateChannel.RaiseEvent(false);
    ASSERT_TRUE(ReadSettings().has_value());
    // The untouched fields are compared too: flipping one switch must carry the others along
    // unchanged.
    EXPECT_EQ(*ReadSettings(), (SettingsData{.Ads = true, .Vibration = true, .Volume = false}));
    EXPECT_FALSE(settings->Volume());

    channels.VibrationStateChannel.RaiseEvent(false);
    EXPECT_EQ(*ReadSettings(), (SettingsData{.Ads = true, .Vibration = false, .Volume = false}));

    channels.VolumeStateChannel.RaiseEvent(true);
    EXPECT_EQ(*ReadSettings(), (SettingsData{.Ads = true, .Vibration = false, .Volume = true}));

    // Next run: the stored switches reach the channels before anything else happens.
    channels.VolumeStateChannel.CurrentValue = false;
    // Both channels now hold the opposite of the file. They are assigned, not raised, because the
    // settings of the first run still listen and a raise would overwrite the stored record.
    channels.VibrationStateChannel.CurrentValue = true;
    Start();
    EXPECT_TRUE(channels.VolumeStateChannel.CurrentValue);
    EXPECT_FALSE(channels.VibrationStateChannel.CurrentValue);
    EXPECT_FALSE(settings->Vibration());
}

TEST_F(FlowTest, TheStartRaiseOfStoredSwitchesDoesNotRewriteTheFile) {
    // Written under a foreign library name: a rewrite by the game would change the bytes.
    std::vector<std::uint8_t> bytes;
    save::EncodeSettingsData(SettingsData{.Ads = false, .Vibration = false, .Volume = false}, bytes,
                             "SomeOtherModule, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Nothing has been saved yet, and opening an output stream does not create missing folders.
    std::filesystem::create_directories(SettingsPath().parent_path());
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before Start() reads it.
    std::ofstream(SettingsPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    Start();
    // Further frames give a delayed write the chance to show up. All stored switches are false,
    // unlike the defaults, which proves that the file was read and not replaced by a fresh record.
    Frames(3);
    EXPECT_FALSE(channels.VolumeStateChannel.CurrentValue);
    EXPECT_FALSE(channels.VibrationStateChannel.CurrentValue);
    EXPECT_FALSE(settings->data.Ads);
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(FileIO::ReadAllBytes(SettingsPath().string(), after));
    EXPECT_EQ(after, bytes);
}

// A file that cannot be decoded leaves the default record, and the start publishes it like a
// loaded one.
TEST_F(FlowTest, AnUnreadableSettingsFileTurnsEverythingOn) {
    std::filesystem::create_directories(SettingsPath().parent_path());
    std::ofstream(SettingsPath(), std::ios::binary) << "garbage";
    Start();
    EXPECT_EQ(settings->data, SettingsData{});
    EXPECT_TRUE(channels.VolumeStateChannel.CurrentValue);
    EXPECT_TRUE(channels.VibrationStateChannel.CurrentValue);
}

TEST_F(FlowTest, SettingsStopListeningWhenDestroyed) {
    Start();
    EXPECT_EQ(channels.VolumeStateChannel.ListenerCount(), 1u);
    EXPECT_EQ(channels.VibrationStateChannel.ListenerCount(), 1u);
    // Destroying the scene must unsubscribe the settings, since a listener left on these
    // longer-lived channels would be called after its owner is gone. The raise below would write
    // the file if anyone still listened, and the start itself writes none.
    scene.reset();
    EXPECT_EQ(channels.VolumeStateChannel.ListenerCount(), 0u);
    EXPECT_EQ(channels.VibrationStateChannel.ListenerCount(), 0u);
    channels.VolumeStateChannel.RaiseEvent(false);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}
