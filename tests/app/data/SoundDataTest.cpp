// The shipped sound effects and the errors of a broken sounds file.
#include "app/data/SoundData.h"

#include "app/data/DesignerData.h"
#include "engine/audio/Synth.h"
#include "engine/platform/MixerAudio.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace designer;
using engine::audio::SeedFromName;
using engine::audio::Synthesize;

namespace {

// Loads the shipped sound bank, synthesizes its clips to measure length, peak and mixed loudness,
// and feeds hand-built JSON to the parser to compare its errors. The two audio tests share one
// bank, loaded on the first call and kept in a function-local static. A failed load is reported
// there and leaves an empty bank, so a test must not take a loop over the clips as proof. The
// parser test builds its own texts and does not use the bank.
const SoundBank& Shipped() {
    static const SoundBank bank = [] {
        const Result<SoundBank> r = LoadSounds(DefaultDataDir());
        EXPECT_TRUE(r) << r.ErrorText();
        return r ? *r : SoundBank{};
    }();
    return bank;
}

TEST(SoundData, EveryClipIsAShortOneShotBelowFullScale) {
    const SoundBank& bank = Shipped();
    // Stops here on an empty or partial bank; the loop below would pass over no clips without
    // checking anything.
    ASSERT_EQ(bank.clips.size(), std::size(kSoundNames));
    for (const auto& [name, params] : bank.clips) {
        const auto s = Synthesize(params, SeedFromName(name));
        const double seconds = double(s.size()) / engine::audio::kSynthSampleRate;
        EXPECT_GT(seconds, 0.03) << name;
        // Shots and clicks repeat many times a second; jingles may ring a little longer.
        const bool jingle = name == "success" || name == "fail";
        EXPECT_LE(seconds, jingle ? 1.5 : 1.0) << name;
        int peak = 0;
        for (auto v : s)
            peak = std::max(peak, std::abs(int(v)));
        // Volume sets the loudest sample of the finished clip, not just a factor: at 0.5 the
        // target is 16383.5, so a peak of 16383 or 16384 passes.
        EXPECT_NEAR(peak, params.volume * 32767, 1.0) << name;
        EXPECT_LE(params.volume, 0.75f) << name << " leaves no headroom";
    }
}

// The busiest frame of a fight: every clip at once, and ten explosions of each size, mixed
// the way the mixer back end does (one channel per clip, gain × √count, capped), then
// saturated as the mixer saturates. Almost nothing may clip.
// (GainFor is the back end's own rule: this checks the shipped clips against it.)
TEST(SoundData, TheBusiestFrameKeepsItsHeadroom) {
    const SoundBank& bank = Shipped();
    std::map<std::string, int> count;
    // Gives each clip a count of one before the overrides, so the lookup in the mixing loop finds
    // no zero.
    for (const auto& [name, params] : bank.clips)
        count[name] = 1;
    count["explosion_small"] = 10;
    count["explosion_medium"] = 10;
    count["shoot_small"] = 6;
    count["shoot_medium"] = 6;
    std::vector<float> mix;
    for (const auto& [name, params] : bank.clips) {
        const auto s = Synthesize(params, SeedFromName(name));
        const float gain = engine::platform::MixerAudioBackend::GainFor(1.f, count[name]);
        // Grows to the longest clip so far and fills with silence. All clips start at sample 0, so
        // their loud openings overlap.
        mix.resize(std::max(mix.size(), s.size()), 0.f);
        for (size_t i = 0; i < s.size(); ++i)
            mix[i] += gain * float(s[i]) / 32767.f;
    }
    const auto clipped = std::count_if(mix.begin(), mix.end(), [](float v) { return std::abs(v) >= 1.f; });
    // Under half a percent may reach full scale: of 44100 samples, 220 pass and 221 fail. An empty
    // mix gives 0/0, which is NaN and fails the comparison too.
    EXPECT_LT(double(clipped) / double(mix.size()), 0.005)
        << clipped << " of " << mix.size() << " samples clip";
}

TEST(SoundData, ABrokenFileNamesTheFileAndTheField) {
    const std::string good =
        R"({"wave": "square", "frequency": 440, "attack": 0, "sustain": 0.1, "decay": 0.1, "volume": 0.5})";
    // Writes an entry for each known sound and varies only click, so an error can be traced to
    // that entry or to the extra one.
    auto fileWith = [&good](const std::string& clickEntry, const std::string& extra = "") {
        std::string text = R"({"sounds": {)";
        for (std::string_view name : kSoundNames)
            text += "\"" + std::string(name) + "\": " + (name == "click" ? clickEntry : good) + ",";
        text += extra;
        // Without an extra entry the text still ends in the loop's comma, which JSON forbids; with
        // one, that comma separates it from the last clip.
        if (text.back() == ',')
            text.pop_back();
        return text + "}}";
    };
    struct Case {
        std::string text;
        // Empty means the text must parse; otherwise this is how the error must begin.
        std::string error;
    };
    const Case cases[] = {
        {fileWith(good), ""},
        {fileWith(
             R"({"wave": "square", "frequency": 440, "attack": 0, "sustain": 0.1, "decay": 0.1, "volume": 1.5})"),
         "s.json: sounds.click.volume: must be at most 1"},
        {fileWith(
             R"({"wave": "organ", "frequency": 440, "attack": 0, "sustain": 0.1, "decay": 0.1, "volume": 0.5})"),
         "s.json: sounds.click.wave: "},
        {fileWith(
             R"({"wave": "sine", "frequency": 440, "attack": 0, "sustain": 0, "decay": 0, "volume": 0.5})"),
         "s.json: sounds.click: attack, sustain and decay must add up to more than 0"},
        {fileWith(
             R"({"wave": "sine", "frequency": 440, "attack": 0, "sustain": 1, "decay": 0, "volume": 0.5, "notes": [0, 7]})"),
         "s.json: sounds.click.noteLength: is missing"},
        {fileWith(
             R"({"wave": "sine", "frequency": 440, "attack": 0, "sustain": 1, "decay": 0, "volume": 0.5, "echo": 1})"),
         "s.json: sounds.click.echo: is not a known field"},
        {fileWith(R"({"wave": "sine", "attack": 0, "sustain": 1, "decay": 0, "volume": 0.5})"),
         "s.json: sounds.click.frequency: is missing"},
        {fileWith(good, R"("laser": )" + good), "s.json: sounds.laser: is not a clip the game plays"},
        {R"({"sounds": {}})", "s.json: sounds.shoot_small: is missing"},
        {"{\"sounds\": ", "s.json: not valid JSON: parse error"},
    };
    for (const Case& c : cases) {
        const Result<SoundBank> r = ParseSounds(c.text, "s.json");
        if (c.error.empty()) {
            EXPECT_TRUE(r) << r.ErrorText();
            continue;
        }
        EXPECT_FALSE(r) << c.error;
        // Searching backwards from position 0 can match only at the start, so a case may leave the
        // end of the message open, as the wave case does.
        EXPECT_EQ(r.ErrorText().rfind(c.error, 0), 0u) << r.ErrorText();
    }
    // Matches anywhere, since the directory may stand before the file name.
    EXPECT_NE(LoadSounds("/nonexistent").ErrorText().find("sounds.json: cannot be read"), std::string::npos);
}

} // namespace
