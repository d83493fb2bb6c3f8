/*
 * Wires the unit list's two tabs and fills each page with a grid of unit cards. For each page the
 * ids from the designer data fix the order and the grid position, and the unit database supplies
 * the identity behind each id. The page's height and row count give one shrink factor, which
 * BuildUnitCard applies to both the place and the scale of a card. The card's UnitSlotUI ends up
 * holding its labels, its icon and the identity they stand for.
 */
#include "app/data/DesignerData.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/UiPanels.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "ui/ShopWidgets.h"
#include "ui/UiSprites.h"
#include "ui/WidgetBuilder.h"

#include <algorithm>

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace ui = engine::ui;

namespace assembly {

namespace {

// One entry of the unit list: a card with the unit's picture, level badge, name and stats.
// `fit` scales the whole card (and its place) so that every row fits the page.
void BuildUnitCard(engine::Scene& scene, GameObject& page, const UnitIdentitySO& identity, int index,
                   const designer::UiUnitList& list, float fit, const UiSprites& sprites) {
    // Cells fill row by row: with 3 columns, index 4 lands in column 1 of row 1. The column count
    // must not be zero.
    const int col = index % list.columns, row = index / list.columns;
    // Gaps lie only between columns: 3 cells of 200 with a spacing of 20 make 640.
    const float width = float(list.columns) * list.cell.x + float(list.columns - 1) * list.spacing.x;
    const Vec2 cell = list.cell;
    // Centre of the cell, measured from the middle of the page's top edge, with y negative
    // downwards. For the 640 wide row above, the columns fall at -220, 0 and 220.
    const Vec2 at = fit * Vec2(-0.5f * width + (float(col) + 0.5f) * cell.x + float(col) * list.spacing.x,
                               -(float(row) + 0.5f) * cell.y - float(row) * list.spacing.y);
    GameObject& card = widgets::Rect(scene, "UnitEntry_" + identity.id, page.transform(),
                                     {.anchor = {0.5f, 1.f}, .pos = at, .size = cell});
    // Scaling the card shrinks its contents too, so the sizes below stay in unscaled units. Its
    // position is not covered by its own scale, which is why `fit` is also a factor in `at`.
    if (fit < 1.f)
        card.transform().SetLocalScale(Vec3(fit, fit, 1.f));
    widgets::Picture(card, sprites.Find("card"), Vec4(1.f));
    auto place = [&](GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) -> GameObject& {
        return widgets::Rect(scene, name, parent.transform(), {.anchor = anchor, .pos = pos, .size = size});
    };
    // 0.36 is half of 0.72, so the centred picture leaves 10 units above it: in a 200 wide cell it
    // is 144 across with its centre 82 down. The sprite is null at this point and the slot gets
    // the image through IconUnit.
    ui::Image& icon = widgets::Picture(
        place(card, "Icon", {0.5f, 1.f}, {0.f, -0.36f * cell.x - 10.f}, {0.72f * cell.x, 0.72f * cell.x}),
        nullptr, Vec4(1.f), false);
    icon.preserveAspect = true;
    GameObject& badge = place(card, "LevelBadge", {0.f, 1.f}, {46.f, -46.f}, {70.f, 70.f});
    widgets::Picture(badge, sprites.Find("badge"), Vec4(1.f), false);
    const Vec4 white{1.f}, gold{1.f, 0.86f, 0.3f, 1.f};
    auto style = [](float size, Vec4 colour, ui::Text::HAlign align) {
        return widgets::LabelStyle{.size = size, .colour = colour, .align = align, .smallest = 0.5f};
    };
    const auto centre = ui::Text::HAlign::Center;
    auto& level = widgets::Label(place(badge, "TextLevel", {0.5f, 0.5f}, {0.f, 0.f}, {64.f, 56.f}), "",
                                 style(44.f, white, centre));
    auto& name = widgets::Label(place(card, "TextName", {0.5f, 0.f}, {0.f, 118.f}, {cell.x - 30.f, 50.f}), "",
                                style(40.f, gold, centre));
    // `x` is the middle of an icon and number pair. The icon covers x - 70 to x - 26 and the text
    // x - 25 to x + 65, so the two do not overlap.
    auto statRow = [&](const char* iconName, const char* text, float x) -> ui::Text& {
        widgets::Picture(place(card, "StatIcon", {0.5f, 0.f}, {x - 48.f, 55.f}, {44.f, 44.f}),
                         sprites.Find(iconName), Vec4(1.f), false);
        return widgets::Label(place(card, text, {0.5f, 0.f}, {x + 20.f, 55.f}, {90.f, 46.f}), "",
                              style(36.f, white, ui::Text::HAlign::Left));
    };
    auto& health = statRow("health", "TextHealth", -0.25f * cell.x);
    auto& attack = statRow("attack", "TextAttack", 0.25f * cell.x);
    auto& slot = card.AddComponent<UnitSlotUI>();
    slot.TextLevel = &level;
    slot.TextName = &name;
    slot.TextHealth = &health;
    slot.TextAttack = &attack;
    slot.IconUnit = &icon;
    // The slot keeps a pointer to the identity, so the identity must live as long as the card.
    slot.unitIdentity = &identity;
}

} // namespace

void BuildUnitList(const UiBuild& b) {
    // Later look-ups stay below this holder, so a widget of the same name elsewhere on the canvas
    // cannot be picked up.
    const Finder units = b.all.Under("UnitsHolder");
    auto& tabs = units.Object("UnitsPanel").AddComponent<UnitPopUpUI>();
    tabs.hightlight = &units.Get<ui::RectTransform>("TabHighlight");
    tabs.tankCanvas = &units.Get<ui::CanvasGroup>("TankPage");
    tabs.droneCanvas = &units.Get<ui::CanvasGroup>("DronePage");
    // The handlers refer to the component itself and not to a local of this function, so they stay
    // valid after it returns for as long as the component lives.
    units.OnClick("TankTab", [&tabs] { tabs.OnTankTabSelect(); });
    units.OnClick("DroneTab", [&tabs] { tabs.OnDroneTabSelect(); });
    b.out.unitList = &tabs;
    const designer::UiUnitList& list = b.data.ui.unitList;
    for (const auto& [page, ids] :
         {std::pair{"TankPage", &list.tanks}, std::pair{"DronePage", &list.drones}}) {
        GameObject& p = units.Object(page);
        // More levels than the page has rows for: the cards shrink to fit it.
        const int rows = (int(ids->size()) + list.columns - 1) / list.columns;
        // The row count above rounds up, so 7 ids in 3 columns take 3 rows. The max keeps an empty
        // list from counting -1 gaps.
        const float height = float(rows) * list.cell.y + float(std::max(0, rows - 1)) * list.spacing.y;
        const float pageHeight = units.Get<ui::RectTransform>(page).sizeDelta.y;
        // Cards are only ever shrunk: 3 rows of 300 with gaps of 20 need 940, so a page of 800
        // gives about 0.85, while a page of 1000 gives 1.
        const float fit = height > pageHeight && height > 0.f ? pageHeight / height : 1.f;
        // The position comes from the index in the list, so an id the database does not know
        // leaves its cell empty and the later cards keep their places.
        for (size_t i = 0; i < ids->size(); ++i)
            for (const UnitIdentitySO* identity : b.army.database->units)
                if (identity->id == (*ids)[i])
                    BuildUnitCard(b.scene, p, *identity, int(i), list, fit, b.sprites);
    }
}

} // namespace assembly
