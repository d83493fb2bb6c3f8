/*
 * Reads sounds.json into a SoundBank with one set of synthesiser parameters per clip. LoadSounds
 * fetches the text and hands it to ParseSounds, which first rejects unknown clip names and then
 * runs ParseClip for each name in kSoundNames. The bank therefore follows that table's order,
 * whatever the order in the file.
 */
#include "app/data/SoundData.h"

#include "app/data/DesignerData.h"
#include "app/data/JsonReader.h"
#include "engine/core/MessageText.h"

namespace designer {
namespace {

using engine::audio::SynthParams;
using engine::audio::Wave;

// Both bounds are allowed values; the message names the bound that was crossed.
float InRange(const Node& n, float min, float max) {
    const float v = n.Float();
    if (v < min)
        n.Fail("must be at least " + NumberText(min));
    if (v > max)
        n.Fail("must be at most " + NumberText(max));
    return v;
}

SynthParams ParseClip(const Node& n) {
    n.AllowOnly({"wave", "frequency", "slide", "minFrequency", "duty", "dutySweep", "vibratoDepth",
                 "vibratoSpeed", "notes", "noteLength", "attack", "sustain", "decay", "punch", "lowPass",
                 "volume"});
    SynthParams p;
    // The position in this list is cast straight to Wave, so the names must stay in the order of
    // its enumerators.
    p.wave = Wave(n["wave"].OneOf({"square", "saw", "triangle", "sine", "noise"}));
    // Audible range, and short clips: these are one-shots, not music.
    p.frequency = InRange(n["frequency"], 20.f, 20000.f);
    p.attack = InRange(n["attack"], 0.f, 5.f);
    p.sustain = InRange(n["sustain"], 0.f, 5.f);
    p.decay = InRange(n["decay"], 0.f, 5.f);
    // Each part is already known to be at least 0, so this catches just the case where all three
    // are 0 and the clip would have no length.
    if (p.attack + p.sustain + p.decay <= 0.f)
        n.Fail("attack, sustain and decay must add up to more than 0");
    p.volume = InRange(n["volume"], 0.f, 1.f);
    // A missing key yields the fallback without a range check, so each fallback below has to be a
    // sensible value by itself.
    const auto optional = [&n](std::string_view key, float min, float max, float fallback) {
        return n.Has(key) ? InRange(n[key], min, max) : fallback;
    };
    p.slide = optional("slide", -20.f, 20.f, 0.f);
    p.minFrequency = optional("minFrequency", 0.f, 20000.f, 0.f);
    p.duty = optional("duty", 0.05f, 0.95f, 0.5f);
    p.dutySweep = optional("dutySweep", -10.f, 10.f, 0.f);
    p.vibratoDepth = optional("vibratoDepth", 0.f, 1.f, 0.f);
    p.vibratoSpeed = optional("vibratoSpeed", 0.f, 100.f, 0.f);
    p.punch = optional("punch", 0.f, 4.f, 0.f);
    p.lowPass = optional("lowPass", 0.f, 22050.f, 0.f);
    // noteLength is required once there is at least one note. With no notes, or an empty list, it
    // is not read and keeps its default.
    if (n.Has("notes")) {
        const Node notes = n["notes"];
        if (notes.size() > 64)
            notes.Fail("must have at most 64 notes");
        for (size_t i = 0; i < notes.size(); ++i)
            p.notes.push_back(InRange(notes[i], -48.f, 48.f));
        if (!p.notes.empty())
            p.noteLength = InRange(n["noteLength"], 0.001f, 5.f);
    }
    return p;
}

} // namespace

Result<SoundBank> ParseSounds(std::string_view text, const std::string& displayName) {
    return ReadJson(text, displayName, [](const Node& root) {
        root.AllowOnly({"sounds"});
        const Node sounds = root["sounds"];
        sounds.ExpectObject();
        // Unknown names are looked for first, so a misspelt clip is reported under the name the
        // designer wrote and not as a missing one. items() yields raw JSON without a Node, so the
        // field path is put together by hand.
        for (const auto& [key, value] : sounds.json().items()) {
            bool known = false;
            for (std::string_view name : kSoundNames)
                known = known || name == key;
            if (!known)
                throw DataError("sounds." + key, "is not a clip the game plays");
        }
        SoundBank bank;
        // Looking up each known name makes every clip mandatory.
        for (std::string_view name : kSoundNames)
            bank.clips.emplace_back(std::string(name), ParseClip(sounds[name]));
        return bank;
    });
}

Result<SoundBank> LoadSounds(const std::filesystem::path& dataDir) {
    const std::filesystem::path path = dataDir / kSoundsFile;
    Result<std::string> text = ReadDataFile(path);
    if (!text)
        return text.error();
    return ParseSounds(*text, engine::ShownPath(path.string()));
}

} // namespace designer
