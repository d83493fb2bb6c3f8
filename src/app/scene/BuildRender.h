#pragma once

// The renderer's assets for the game's designer data: every unit's models, the field, the
// slots, the flags' poles and the bases, and the materials they draw with.
#include "app/data/DesignerData.h"
#include "engine/render/RenderStage.h"

#include <memory>

std::unique_ptr<engine::render::RenderAssets> BuildRenderAssets(const designer::DesignerData& data,
                                                                engine::render::ModelStyle style);
