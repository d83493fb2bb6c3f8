#include "app/scene/BuildUi.h"

#include "app/GameContext.h"
#include "app/scene/BuildArmy.h"
#include "app/scene/SceneParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "foundation/GameChannels.h"
#include "ui/WarStateUI.h"

namespace {

// Owns the widgets the interface's components draw into, for as long as the scene lives.
class UiStore : public engine::Component {
public:
    SlicedFillImage battleFill;
};

} // namespace

UiObjects BuildUi(GameContext& ctx, const designer::DesignerData& /*data*/, const GameFlowObjects& /*flow*/,
                  const ArmyObjects& army, const PresentationObjects& /*presentation*/) {
    UiObjects out;
    engine::GameObject& o = assembly::InactiveObject(*ctx.scene, "WarStateUI");
    WarStateUI& bar = o.AddComponent<WarStateUI>();
    bar.fill = &o.AddComponent<UiStore>().battleFill;
    bar.playerBase = army.playerBase;
    bar.enemyController = army.enemyController;
    bar.FightStateChannel = &ctx.channels->FightStateChannel;
    o.SetActive(true);
    out.battleBar = &bar;
    return out;
}
