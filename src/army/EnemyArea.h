#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class Renderer;
}
class Unit;
class UnitEventChannelSO;

// The enemy's half of the field, faded in while the player holds a unit.
class EnemyArea : public engine::Component {
public:
    static constexpr float kShownAlpha = 0.4f;
    static constexpr float kFadeSeconds = 0.5f;

    UnitEventChannelSO* UnitSelectedChannel = nullptr;
    engine::Renderer* meshRenderer = nullptr;
    // The area's colour; its alpha is what fades ("_Color" in the renderer's block).
    engine::Vec4 material{1.f, 0.f, 0.f, 0.f};

    void OnUnitSelected(Unit* unit);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void SetAlpha(float a);

    engine::MaterialPropertyBlock m_block;
};
