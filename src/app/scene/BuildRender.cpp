/*
 * Turns the designer data into what the renderer draws. BuildRenderAssets makes the meshes, the
 * materials and the fixed scenery; CreateGameRenderer loads the model style and the font, then
 * passes the assets and the font to the GL render system. A failure in the models or in GL is
 * returned as an error, while a font failure is only recorded.
 */
#include "app/scene/BuildRender.h"

#include "app/data/ModelsData.h"
#include "combat/Flag.h"
#include "engine/render/gl/RenderSystem.h"
#include "engine/text/Font.h"
#include "presentation/models/GameModels.h"

#include <algorithm>

std::unique_ptr<engine::render::RenderAssets> BuildRenderAssets(const designer::DesignerData& data,
                                                                models::ModelStyle style) {
    using engine::render::RenderAssets;
    using engine::render::SceneryItem;
    auto assets = std::make_unique<RenderAssets>();
    std::vector<models::UnitModelDef> units;
    // Kind and side shrink to flags, so a new unit kind would be treated as not being a drone.
    for (const designer::UnitEntry& e : data.units)
        units.push_back({e.id, e.kind == UnitType::Drone, e.side == Team::Enemy, e.Data.Level, e.bodySize});
    assets->meshes = models::BuildMeshes(style, units, data.field.groundSize, data.base.slotSize);
    assets->materials = models::BuildMaterials(style);
    assets->properties = models::PropertyBindings();

    // A pole under each flag's holder; the cloth slides down it when the flag is captured.
    for (Team team : {Team::Enemy, Team::Player}) {
        const designer::FlagEntry& f = data.Flag(team);
        SceneryItem pole;
        pole.mesh = data.visuals.scenery.flagPole;
        pole.material = "unit";
        // The pole stands 0.04 to the lower-x side of the flag, with its foot at height 0 whatever
        // the flag's own y is.
        pole.position = {f.position.x - 0.04f, 0.f, f.position.z};
        // Stretches the model so the pole ends 0.05 above the flag's top position. With a top of
        // 1.95 and a model 1 high the factor is 2. style.poleHeight must not be zero.
        pole.scale = {1.f, (Flag::FLAG_TOP_POSITION + 0.05f) / style.poleHeight, 1.f};
        assets->scenery.push_back(pole);
    }
    // The player's base: a plate under the slot grid.
    if (!data.base.slots.empty()) {
        // Starts as an inside-out box so the first slot replaces both corners. The check for empty
        // slots above keeps that starting box from being used as a size.
        engine::Vec3 lo(1e9f), hi(-1e9f);
        for (const designer::SlotEntry& s : data.base.slots) {
            lo = glm::min(lo, s.position);
            hi = glm::max(hi, s.position);
        }
        // Slot positions are centres, so half a slot is added to reach the outer edge, plus a 0.18
        // border. Slots at x = -1 and 1 that are 0.8 wide give a pad of 0.58 and a plate 3.16
        // wide.
        const engine::Vec3 pad = data.base.slotSize * 0.5f + engine::Vec3(0.18f);
        SceneryItem plate;
        plate.mesh = data.visuals.scenery.basePlate;
        plate.material = "unit";
        plate.position = {0.5f * (lo.x + hi.x), 0.f, 0.5f * (lo.z + hi.z)};
        // The scale is the wanted size itself, which fits a plate mesh one unit across.
        plate.scale = {hi.x - lo.x + 2.f * pad.x, 1.f, hi.z - lo.z + 2.f * pad.z};
        assets->scenery.push_back(plate);
        // The enemy's ground mirrors it in the enemy's colour.
        SceneryItem enemy = plate;
        enemy.position = {data.field.enemyAreaCenter.x, 0.f, data.field.enemyAreaCenter.z};
        enemy.scale = {data.field.enemyAreaSize.x, 1.f, data.field.enemyAreaSize.z};
        enemy.color = {1.f, 0.86f, 0.84f, 1.f};
        assets->scenery.push_back(enemy);
    }
    // The style is this function's own copy, so its stage can be moved out, but only after the
    // meshes, materials and pole height have been read.
    assets->look = std::move(style.stage);
    return assets;
}

// Defined here because the unique_ptr members need the complete Font and RenderSystem types, which
// the header only declares.
GameRenderer::GameRenderer() = default;
GameRenderer::~GameRenderer() = default;

designer::Result<std::unique_ptr<GameRenderer>> CreateGameRenderer(const designer::DesignerData& data,
                                                                   const std::filesystem::path& dataDir) {
    designer::Result<models::ModelStyle> models = designer::LoadModels(dataDir, data);
    if (!models)
        return models.error();
    auto out = std::make_unique<GameRenderer>();
    engine::text::FontDef fontDef;
    fontDef.path = engine::text::Font::DefaultPath();
    // On failure out->font stays null, the reason is left in fontError, and the renderer is
    // created without a font.
    if (std::optional<engine::text::Font> font = engine::text::Font::Load(fontDef, &out->fontError))
        out->font = std::make_unique<engine::text::Font>(std::move(*font));
    std::string error;
    // The system gets a plain pointer to the font. GameRenderer declares the font before the
    // system, so the system is destroyed first, while the font still exists.
    out->system = engine::render::RenderSystem::CreateGl(BuildRenderAssets(data, std::move(*models)),
                                                         out->font.get(), error);
    if (!out->system)
        return designer::Error{{}, {}, error};
    return out;
}
