/*
 * Turns the parsed ui.json tree into a UiLayout and puts it into the designer data. The order of
 * steps matters: sprites are read first, the catalogue's unit icons join their names, and the
 * widget tree is then read recursively with each image checked against that set. The unit pages
 * come last and are checked against the catalogue, so out.units must be filled before ParseUi
 * runs. The layout is built in a local and moved into out.ui as the final step, so a failed check
 * leaves the earlier layout in place.
 */
#include "app/data/DataParsers.h"
#include "ui/SpriteArt.h"

#include <algorithm>
#include <functional>
#include <set>

namespace designer {

namespace {

// Tests a widget before its children, and a whole subtree before the next sibling, so when a name
// occurs twice the first one in file order wins. The pointer leads into the given vectors and goes
// stale when they are changed.
const UiWidget* FindIn(const std::vector<UiWidget>& list, std::string_view name) {
    for (const UiWidget& w : list) {
        if (w.name == name)
            return &w;
        if (const UiWidget* c = FindIn(w.children, name))
            return c;
    }
    return nullptr;
}

// The fallback stands in for a missing key only; a key that is present is read as a number, so a
// bad value is not quietly replaced.
float Opt(const Node& n, std::string_view key, float fallback) {
    return n.Has(key) ? n[key].Float() : fallback;
}
bool OptBool(const Node& n, std::string_view key, bool fallback) {
    return n.Has(key) ? n[key].Bool() : fallback;
}

// For anchors and pivots. Both ends are included, so 0 and 1, the edges themselves, pass.
engine::Vec2 Unit01(const Node& n) {
    const engine::Vec2 v = n.Vec2();
    if (v.x < 0.f || v.x > 1.f || v.y < 0.f || v.y > 1.f)
        n.Fail("must lie between 0 and 1 on both axes");
    return v;
}

UiSprite ReadSprite(const Node& n) {
    n.AllowOnly({"name", "kind", "color", "radius", "topShade", "bottomShade", "bevel", "shadow", "border",
                 "borderColour"});
    UiSprite s;
    s.name = n["name"].String();
    // OneOf gives the position in its list, so "icon" is 1; swapping the two names would turn
    // every box into an icon.
    s.icon = n["kind"].OneOf({"box", "icon"}) == 1;
    if (s.icon) {
        // A shape field on an icon would have no effect, so it is refused rather than ignored. The
        // remaining check is that the game can paint an icon of this name.
        for (const char* k :
             {"color", "radius", "topShade", "bottomShade", "bevel", "shadow", "border", "borderColour"})
            if (n.Has(k))
                n[k].Fail("an icon is painted by code; only boxes take shape fields");
        if (!KnownIcon(s.name))
            n["name"].Fail("no icon '" + s.name + "' is painted by the game");
        return s;
    }
    s.color = n["color"].Color();
    // A box must give its colour; the shape fields may be left out. The fallbacks repeat the
    // member defaults of UiSprite, so change both together.
    s.radius = n.Has("radius") ? n["radius"].FloatAtLeast(0.f) : 0.f;
    s.topShade = n.Has("topShade") ? n["topShade"].FloatAtLeast(0.f) : 1.f;
    s.bottomShade = n.Has("bottomShade") ? n["bottomShade"].FloatAtLeast(0.f) : 1.f;
    s.bevel = n.Has("bevel") ? n["bevel"].FloatAtLeast(0.f) : 0.f;
    s.shadow = n.Has("shadow") ? n["shadow"].FloatAtLeast(0.f) : 0.f;
    s.border = n.Has("border") ? n["border"].FloatAtLeast(0.f) : 0.f;
    if (n.Has("borderColour"))
        s.borderColour = n["borderColour"].Color();
    return s;
}

// `sprites` holds the names declared in the file plus the unit icons. Without a sprite key the
// name stays empty, which means a plain rectangle, while a name that is given must be in the set.
UiImage ReadImage(const Node& i, const std::set<std::string>& sprites) {
    i.AllowOnly({"sprite", "color", "raycast", "aspect", "fill"});
    UiImage img;
    if (i.Has("sprite")) {
        img.sprite = i["sprite"].String();
        if (!sprites.count(img.sprite))
            i["sprite"].Fail("unknown sprite '" + img.sprite + "'");
    }
    img.color = i["color"].Color();
    img.raycast = OptBool(i, "raycast", true);
    img.preserveAspect = OptBool(i, "aspect", false);
    // Left out, fill stays an empty optional, which is not the same as 1: an empty one is an
    // ordinary image, 1 is a filled image shown in full.
    if (i.Has("fill")) {
        const float f = i["fill"].Float();
        if (f < 0.f || f > 1.f)
            i["fill"].Fail("must lie between 0 and 1");
        img.fill = f;
    }
    return img;
}

UiText ReadText(const Node& t) {
    t.AllowOnly({"text", "size", "color", "align", "valign", "autoSize", "wrap", "outline", "shadow"});
    UiText txt;
    // The argument allows an empty string, so a label can start blank; names are read without it.
    txt.text = t["text"].String(true);
    txt.size = t["size"].FloatAbove(0.f);
    txt.color = t["color"].Color();
    // The list positions are the codes UiText documents, so their order must stay: "right" gives
    // 2, and for valign "bottom" gives 0 and "top" gives 2. Left out, both are 1, the centre.
    txt.hAlign = t.Has("align") ? t["align"].OneOf({"left", "center", "right"}) : 1;
    txt.vAlign = t.Has("valign") ? t["valign"].OneOf({"bottom", "middle", "top"}) : 1;
    txt.autoSize = OptBool(t, "autoSize", false);
    txt.wrap = OptBool(t, "wrap", false);
    txt.outline = t.Has("outline") ? t["outline"].FloatAtLeast(0.f) : 0.f;
    if (txt.outline > 0.45f)
        t["outline"].Fail("must be at most 0.45 (a fraction of the glyph's reach)");
    txt.shadow = t.Has("shadow") ? t["shadow"].FloatAtLeast(0.f) : 0.f;
    return txt;
}

// Reads one widget and, through its children, the whole subtree below it. The same sprite set is
// handed down unchanged, so a nested image obeys the same rule as a top-level one.
UiWidget ReadWidget(const Node& n, const std::set<std::string>& sprites) {
    n.AllowOnly({"name", "anchor", "anchorMin", "anchorMax", "pivot", "pos", "size", "rotation", "scale",
                 "active", "image", "text", "button", "group", "children"});
    UiWidget w;
    w.name = n["name"].String();
    // "anchor" is shorthand for a single point: [0.5, 1] sets both corners to (0.5, 1). Mixing it
    // with either corner is refused because the two could disagree. Without it both corners are
    // needed, and they may be equal on an axis but not reversed.
    if (n.Has("anchor")) {
        if (n.Has("anchorMin") || n.Has("anchorMax"))
            n["anchor"].Fail("give either anchor or anchorMin and anchorMax");
        w.anchorMin = w.anchorMax = Unit01(n["anchor"]);
    } else {
        w.anchorMin = Unit01(n["anchorMin"]);
        w.anchorMax = Unit01(n["anchorMax"]);
        if (w.anchorMax.x < w.anchorMin.x || w.anchorMax.y < w.anchorMin.y)
            n["anchorMax"].Fail("must not lie left of or below anchorMin");
    }
    w.pivot = n.Has("pivot") ? Unit01(n["pivot"]) : engine::Vec2(0.5f);
    w.pos = n.Has("pos") ? n["pos"].Vec2() : engine::Vec2(0.f);
    w.size = n["size"].Vec2();
    w.rotation = Opt(n, "rotation", 0.f);
    w.scale = Opt(n, "scale", 1.f);
    w.active = OptBool(n, "active", true);
    if (n.Has("image"))
        w.image = ReadImage(n["image"], sprites);
    if (n.Has("text"))
        w.text = ReadText(n["text"]);
    w.button = OptBool(n, "button", false);
    // Relies on the image having been read above; moved ahead of that step, this would refuse
    // every button.
    if (w.button && !w.image)
        n["button"].Fail("a button needs an image to press");
    // The group itself is optional, but once given it must state all three fields, as none of them
    // has a fallback here.
    if (n.Has("group")) {
        const Node g = n["group"];
        g.AllowOnly({"alpha", "interactable", "blocksRaycasts"});
        UiGroup grp;
        grp.alpha = g["alpha"].Float();
        if (grp.alpha < 0.f || grp.alpha > 1.f)
            g["alpha"].Fail("must lie between 0 and 1");
        grp.interactable = g["interactable"].Bool();
        grp.blocksRaycasts = g["blocksRaycasts"].Bool();
        w.group = grp;
    }
    if (n.Has("children")) {
        const Node c = n["children"];
        c.ExpectArray();
        for (size_t k = 0; k < c.size(); ++k)
            w.children.push_back(ReadWidget(c[k], sprites));
    }
    return w;
}

} // namespace

const UiWidget* UiLayout::Find(std::string_view name) const {
    return FindIn(widgets, name);
}

void ParseUi(const Node& root, DesignerData& out) {
    root.ExpectObject();
    root.AllowOnly({"referenceResolution", "sprites", "widgets", "unitList"});
    UiLayout ui;
    ui.referenceResolution = root["referenceResolution"].Vec2();
    // Written as a negated "at least" so that a NaN, for which every comparison is false, is
    // refused too.
    if (!(ui.referenceResolution.x >= 100.f && ui.referenceResolution.y >= 100.f))
        root["referenceResolution"].Fail("must be at least 100 x 100");
    std::set<std::string> spriteNames;
    const Node sprites = root["sprites"];
    sprites.ExpectArray();
    for (size_t i = 0; i < sprites.size(); ++i) {
        ui.sprites.push_back(ReadSprite(sprites[i]));
        // insert reports false in `second` when the name is already in the set, which is how a
        // duplicate sprite shows up.
        if (!spriteNames.insert(ui.sprites.back().name).second)
            sprites[i]["name"].Fail("'" + ui.sprites.back().name + "' is used twice");
    }
    // Added after the duplicate check, so a sprite may share its name with a unit icon, and units
    // may share one icon.
    for (const UnitEntry& u : out.units)
        if (!u.Icon.empty())
            spriteNames.insert(u.Icon); // unit icons are made from the catalogue
    const Node widgets = root["widgets"];
    widgets.ExpectArray();
    for (size_t i = 0; i < widgets.size(); ++i)
        ui.widgets.push_back(ReadWidget(widgets[i], spriteNames));

    const Node list = root["unitList"];
    list.AllowOnly({"tanks", "drones", "columns", "cell", "spacing"});
    // Each tuple ties a key to the list it fills and the kind it accepts, so both pages follow the
    // same rules.
    for (const auto& [key, target, kind] : {std::tuple{"tanks", &ui.unitList.tanks, UnitType::Tank},
                                            std::tuple{"drones", &ui.unitList.drones, UnitType::Drone}}) {
        if (!list.Has(key)) {
            // Not listed: every player unit of the kind, lowest level first, so a level
            // added to units.json joins the list.
            std::vector<const UnitEntry*> all;
            for (const UnitEntry& u : out.units)
                if (u.side == Team::Player && u.kind == kind)
                    all.push_back(&u);
            // Stable, so units of equal level keep their catalogue order: levels 2, 1, 1 come out
            // as the first 1, the second 1, then the 2.
            std::stable_sort(all.begin(), all.end(), [](const UnitEntry* a, const UnitEntry* b) {
                return a->Data.Level < b->Data.Level;
            });
            for (const UnitEntry* u : all)
                target->push_back(u->id);
            continue;
        }
        // A listed page keeps the file's order and repeats. An empty array gives an empty page,
        // unlike a missing key, which brings in the whole catalogue of that kind.
        const Node ids = list[key];
        ids.ExpectArray();
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string id = ids[i].String();
            const UnitEntry* unit = out.FindUnit(id);
            if (!unit || unit->side != Team::Player)
                ids[i].Fail("'" + id + "' is not a player unit of units.json");
            if (unit->kind != kind)
                ids[i].Fail("'" + id + "' is not a " +
                            std::string(kind == UnitType::Tank ? "tank" : "drone"));
            target->push_back(id);
        }
    }
    ui.unitList.columns = list["columns"].Int(1, 6);
    ui.unitList.cell = list["cell"].Vec2();
    ui.unitList.spacing = list["spacing"].Vec2();
    out.ui = std::move(ui);
}

} // namespace designer
