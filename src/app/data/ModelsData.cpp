/*
 * Reads the models file into a ModelStyle: colours for both sides, field, sky and slots, plus
 * projectile looks and particle effects. LoadModels fetches the text, ParseModels runs Parse over
 * it inside ReadJson, and Parse goes section by section through the small helpers. A helper that
 * meets a bad value throws, and ReadJson turns that into the returned error. The projectile
 * section is checked against DesignerData, so its projectiles must be loaded first.
 */
#include "app/data/ModelsData.h"

#include "app/data/DesignerData.h"
#include "app/data/JsonReader.h"
#include "engine/core/MessageText.h"

namespace designer {
namespace {

using engine::render::EffectStyle;
using engine::render::ParticleLayer;
using models::ModelStyle;
using models::SidePalette;

// Vec3() has already refused a wrong shape or a huge number, so only the [0, 1] range is left to
// check. Unlike Color(), it takes no alpha.
engine::Vec3 Rgb(const Node& n) {
    const engine::Vec3 c = n.Vec3();
    for (int i = 0; i < 3; ++i)
        if (c[i] < 0.f || c[i] > 1.f)
            n.Fail("colour components must lie in [0, 1]");
    return c;
}

SidePalette ParseSide(const Node& n) {
    n.ExpectObject();
    // Unknown keys are checked before any field is read, so a misspelt "acent" is reported by that
    // name and not as a missing "accent".
    n.AllowOnly({"levels", "accent", "track", "flag"});
    SidePalette p;
    const Node levels = n["levels"];
    levels.ExpectArray();
    if (levels.size() == 0)
        levels.Fail("needs at least one colour");
    // Colours keep the file's order, and the check above guarantees that at least one exists.
    for (size_t i = 0; i < levels.size(); ++i)
        p.levels.push_back(Rgb(levels[i]));
    p.accent = Rgb(n["accent"]);
    p.track = Rgb(n["track"]);
    p.flag = Rgb(n["flag"]);
    return p;
}

// [a, b]; a range (ordered) must not run backwards, a start-to-end pair may.
engine::Vec2 Span(const Node& n, bool ordered) {
    const engine::Vec2 v = n.Vec2();
    if (v.x < 0.f || v.y < 0.f)
        n.Fail("values must be at least 0");
    // Equal values pass. [2, 1] is refused for an ordered range, while for a start-to-end pair it
    // means shrinking.
    if (ordered && v.y < v.x)
        n.Fail("the second value must not be below the first");
    return v;
}

// Fields guarded by Has() are optional and keep ParticleLayer's own default when left out; the
// others must be present.
ParticleLayer ParseLayer(const Node& n) {
    n.ExpectObject();
    n.AllowOnly({"count", "lifetime", "spawnSpread", "emit", "speed", "gravity", "drag", "radius", "size",
                 "color", "palette", "shape", "blend"});
    ParticleLayer l;
    l.count = n["count"].Int(1, 256);
    l.lifetime = n["lifetime"].FloatAbove(0.f);
    if (n.Has("spawnSpread"))
        l.spawnSpread = n["spawnSpread"].FloatAtLeast(0.f);
    // The index is cast directly, so this list must stay in the order of the Emit enum: "Ring"
    // gives 2. The same holds for Shape and Blend below.
    l.emit = ParticleLayer::Emit(n["emit"].OneOf({"Sphere", "Up", "Ring", "Forward", "Box"}));
    const engine::Vec2 speed = Span(n["speed"], true);
    l.speedMin = speed.x;
    l.speedMax = speed.y;
    if (n.Has("gravity"))
        l.gravity = n["gravity"].Float();
    if (n.Has("drag"))
        l.drag = n["drag"].FloatAtLeast(0.f);
    if (n.Has("radius"))
        l.radius = n["radius"].FloatAtLeast(0.f);
    // Unordered because a particle may shrink: [0.5, 0] goes from 0.5 to nothing.
    const engine::Vec2 size = Span(n["size"], false);
    l.sizeStart = size.x;
    l.sizeEnd = size.y;
    const Node color = n["color"];
    color.ExpectArray();
    if (color.size() != 2)
        color.Fail("needs two colours: at birth and at death");
    // These two carry alpha, so a layer can fade out; the palette entries below are plain RGB.
    l.colorStart = color[0].Color();
    l.colorEnd = color[1].Color();
    if (n.Has("palette")) {
        const Node p = n["palette"];
        p.ExpectArray();
        // An empty palette is accepted and adds nothing.
        for (size_t i = 0; i < p.size(); ++i)
            l.palette.push_back(Rgb(p[i]));
    }
    if (n.Has("shape"))
        l.shape = ParticleLayer::Shape(n["shape"].OneOf({"Disc", "Square"}));
    l.blend = ParticleLayer::Blend(n["blend"].OneOf({"Alpha", "Additive"}));
    return l;
}

// A look per projectile type of projectiles.json, none for a type it lacks.
void ParseProjectileLooks(const Node& projectiles, const DesignerData& data, ModelStyle& s) {
    // Checked in both directions: first each look must name a known projectile type, then each
    // type must have a look.
    projectiles.ExpectArray();
    for (size_t i = 0; i < projectiles.size(); ++i) {
        const Node p = projectiles[i];
        p.AllowOnly({"id", "color", "length", "radius"});
        models::ProjectileStyle ps;
        ps.id = p["id"].String();
        if (!data.FindProjectile(ps.id))
            p["id"].Fail("no projectile type " + engine::Quoted(ps.id) + " in projectiles.json");
        ps.color = Rgb(p["color"]);
        ps.length = p["length"].FloatAbove(0.f);
        ps.radius = p["radius"].FloatAbove(0.f);
        s.projectiles.push_back(ps);
    }
    // With types A and B in projectiles.json and a look for A alone, this fails on the whole array
    // and names B.
    for (const ProjectileEntry& p : data.projectiles) {
        bool found = false;
        for (const auto& ps : s.projectiles)
            found = found || ps.id == p.id;
        if (!found)
            projectiles.Fail("projectile type " + engine::Quoted(p.id) + " has no look");
    }
}

void ParseEffects(const Node& effects, ModelStyle& s) {
    effects.ExpectObject();
    // The keys are the effects' names, so there is no AllowOnly here and any name is accepted.
    // Effects are stored in file order, because Json is the ordered variant.
    for (auto it = effects.json().begin(); it != effects.json().end(); ++it) {
        // Looked up again by key, although the iterator has the value, to get a Node whose path
        // names the effect in errors.
        const Node layers = effects[it.key()];
        layers.ExpectArray();
        EffectStyle e;
        e.name = it.key();
        for (size_t i = 0; i < layers.size(); ++i)
            e.layers.push_back(ParseLayer(layers[i]));
        s.stage.effects.push_back(std::move(e));
    }
}

void Parse(const Node& root, const DesignerData& data, ModelStyle& s) {
    root.ExpectObject();
    root.AllowOnly(
        {"sides", "field", "sky", "slot", "flagPole", "base", "light", "text", "projectiles", "effects"});
    const Node sides = root["sides"];
    sides.ExpectObject();
    sides.AllowOnly({"Player", "Enemy"});
    s.player = ParseSide(sides["Player"]);
    s.enemy = ParseSide(sides["Enemy"]);

    const Node field = root["field"];
    // AllowOnly makes the object check itself, so the sections from here on don't call
    // ExpectObject.
    field.AllowOnly({"color", "stripe", "border", "terrain"});
    s.fieldColor = Rgb(field["color"]);
    s.fieldStripeColor = Rgb(field["stripe"]);
    s.fieldBorderColor = Rgb(field["border"]);
    s.terrainColor = Rgb(field["terrain"]);

    const Node sky = root["sky"];
    sky.AllowOnly({"top", "horizon", "fogStart", "fogEnd"});
    // The file gives sky colours as RGB; alpha is fixed at 1.
    s.stage.skyTop = engine::Vec4(Rgb(sky["top"]), 1.f);
    s.stage.skyHorizon = engine::Vec4(Rgb(sky["horizon"]), 1.f);
    s.stage.fogStart = sky["fogStart"].FloatAtLeast(0.f);
    // fogStart must be read first, as it is the bound here. With fogStart 20, a fogEnd of 20 is
    // refused and 20.5 passes, so the fog range never has zero width.
    s.stage.fogEnd = sky["fogEnd"].FloatAbove(s.stage.fogStart);

    const Node slot = root["slot"];
    slot.AllowOnly({"tile", "frame", "highlight"});
    s.slotColor = Rgb(slot["tile"]);
    s.slotFrameColor = Rgb(slot["frame"]);
    s.highlightColor = Rgb(slot["highlight"]);

    const Node pole = root["flagPole"];
    pole.AllowOnly({"color", "height"});
    s.poleColor = Rgb(pole["color"]);
    s.poleHeight = pole["height"].FloatAbove(0.f);
    const Node base = root["base"];
    base.AllowOnly({"color"});
    s.baseColor = Rgb(base["color"]);
    const Node light = root["light"];
    light.AllowOnly({"direction"});
    s.stage.lightDirection = light["direction"].Vec3();
    // A horizontal light, with y equal to 0, is refused too, which also rules out the zero vector.
    // The direction is stored as written, not normalized.
    if (s.stage.lightDirection.y >= 0.f)
        light["direction"].Fail("the light must shine downwards (negative y)");
    const Node text = root["text"];
    text.AllowOnly({"heightPerFontSize"});
    s.stage.textHeightPerFontSize = text["heightPerFontSize"].FloatAbove(0.f);

    ParseProjectileLooks(root["projectiles"], data, s);
    ParseEffects(root["effects"], s);
}

} // namespace

Result<ModelStyle> ParseModels(std::string_view text, const std::string& displayName,
                               const DesignerData& data) {
    // The lambda returns a plain ModelStyle, which ReadJson wraps in a Result. The style is local
    // to it, so a failed parse hands out no half-filled one.
    return ReadJson(text, displayName, [&](const Node& root) {
        ModelStyle style;
        Parse(root, data, style);
        return style;
    });
}

// `data` must already hold the projectiles, as LoadDesignerData leaves it. The file goes through
// ReadDataFile, so the same size cap applies.
Result<ModelStyle> LoadModels(const std::filesystem::path& dir, const DesignerData& data) {
    const std::filesystem::path path = dir / kModelsFile;
    Result<std::string> text = ReadDataFile(path);
    if (!text)
        return text.error();
    return ParseModels(*text, engine::ShownPath(path.string()), data);
}

} // namespace designer
