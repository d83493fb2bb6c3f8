#include "army/TeamBase.h"

#include "combat/Unit.h"

#include <algorithm>

void TeamBase::UnitDead(Unit* unit) {
    const auto it = std::find(UnitList.begin(), UnitList.end(), unit);
    if (it != UnitList.end())
        UnitList.erase(it);
}

void TeamBase::UnitTakeDamage(Unit* /*unit*/, int /*damage*/) {}

void TeamBase::Fight(bool state) {
    for (Unit* unit : UnitList)
        unit->SetEnabled(state);
}

void TeamBase::Clear() {
    // Walk a detached list, so that nothing a unit does on its way back to the pool can
    // disturb the walk; both vectors keep their capacity.
    m_clearing.swap(UnitList);
    for (Unit* unit : m_clearing)
        unit->Disable();
    m_clearing.clear();
}

void TeamBase::FlagCaptured() {
    // Each hit kills, and the dead unit leaves the list; walking from the back keeps the
    // indices of the rest valid.
    for (size_t i = UnitList.size(); i-- > 0;) {
        if (i >= UnitList.size())
            continue;
        Unit* unit = UnitList[i];
        unit->TakeDamage(unit->currentHealth);
    }
}
