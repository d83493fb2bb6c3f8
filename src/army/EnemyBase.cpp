/*
 * Builds a stage from a template and fills it with enemy units, then turns damage to those units
 * into coins. Instantiate copies only the layout and the team, so the new base has no units until
 * Initialization is called on it.
 */
#include "army/EnemyBase.h"

#include "army/UnitDatabase.h"
#include "combat/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/pool/Templates.h"
#include "game/EconomyManager.h"
#include "presentation/VFXManager.h"


EnemyBase& EnemyBase::Instantiate(engine::Scene& scene, engine::Vec3 position) const {
    engine::GameObject& object = scene.CreateObject(gameObject().name());
    object.transform().SetPositionAndRotation(position, engine::math::Identity());
    EnemyBase& base = object.AddComponent<EnemyBase>();
    base.EnemyData = EnemyData;
    base.team = team;
    return base;
}

void EnemyBase::Initialization() {
    // Clearing first lets the same stage be set up again without doubling its army.
    Clear();
    UnitDatabase* database = UnitDatabase::Instance();
    const engine::Quat facing = engine::math::Euler(0.f, 180.f, 0.f);
    for (const EnemyUnitData& entry : EnemyData) {
        Unit* unitRef = database->GetUnitReference(entry.unitID);
        if (!unitRef)
            continue; // an id the catalogue no longer knows
        Unit* unit = engine::Spawn<Unit>(unitRef, {entry.PositionX, 0.f, entry.PositionZ}, facing);
        // The back pointer links the unit to this stage instance, not to the template.
        unit->TeamBase = this;
        unit->team = Team::Enemy;
        UnitList.push_back(unit);
    }
}

void EnemyBase::UnitDead(Unit* unit) {
    TeamBase::UnitDead(unit);
}

void EnemyBase::UnitTakeDamage(Unit* unit, int damage) {
    EconomyManager* economy = EconomyManager::Instance();
    // The converted amount is both paid and displayed, so the text matches the balance change; the
    // payment does not depend on the effects manager.
    const double amount = economy->CalcDamage(damage);
    economy->AddCoin(amount);
    if (VFXManager* vfx = VFXManager::Instance()) {
        const engine::Vec3 at =
            unit->targetPoint ? unit->targetPoint->position() : unit->transform().position();
        vfx->DoFloatingCoins(at, amount);
    }
}
