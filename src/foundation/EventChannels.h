#pragma once

#include "engine/core/MathUtil.h"
#include "foundation/BaseSO.h"
#include "foundation/EventHandlerList.h"
#include "foundation/FXType.h"
#include "foundation/Team.h"

#include <string>

namespace engine {
class Transform;
} // namespace engine
class Unit;

// Event channels: named broadcast points that components raise and listen to without knowing
// each other. Each channel is an asset created once per name and shared by every field of
// that name (see GameChannels).
//
// Listeners subscribe a (listener object, member function) pair and unsubscribe by naming the
// same pair again:
//     FightStateChannel->Subscribe(this, &CameraController::OnFight);
//     FightStateChannel->Unsubscribe(this, &CameraController::OnFight);
// Handlers run synchronously, in subscription order, on the frame thread.

class EventChannelBaseSO {
public:
    EventChannelBaseSO() = default;
    EventChannelBaseSO(const EventChannelBaseSO&) = delete;
    EventChannelBaseSO& operator=(const EventChannelBaseSO&) = delete;
    virtual ~EventChannelBaseSO() = default;

    // Designer's note; no behaviour.
    std::string description;
};

// Shared part of the family: the handler list and the subscribe pair.
template <class... Args> class EventChannelSO : public EventChannelBaseSO {
public:
    EventHandlerList<Args...> OnEventRaised;

    template <class C, class M> void Subscribe(C* listener, M method) {
        OnEventRaised.Subscribe(listener, method);
    }
    template <class C, class M> void Unsubscribe(C* listener, M method) {
        OnEventRaised.Unsubscribe(listener, method);
    }
    std::size_t ListenerCount() const { return OnEventRaised.Count(); }
};

class VoidEventChannelSO : public EventChannelSO<> {
public:
    void RaiseEvent() { OnEventRaised.Invoke(); }
};

class BoolEventChannelSO : public EventChannelSO<bool> {
public:
    virtual void RaiseEvent(bool value) { OnEventRaised.Invoke(value); }
};

// Remembers the last raised value so readers can ask instead of keeping a copy.
class BoolStateEventChannelSO : public EventChannelSO<bool> {
public:
    // The asset's stored value until the first raise.
    bool CurrentValue = false;

    // Sets CurrentValue even when nobody listens, then notifies.
    virtual void RaiseEvent(bool value) {
        CurrentValue = value;
        OnEventRaised.Invoke(value);
    }
};

class IntEventChannelSO : public EventChannelSO<int> {
public:
    void RaiseEvent(int value) { OnEventRaised.Invoke(value); }
};

class FloatEventChannelSO : public EventChannelSO<float> {
public:
    void RaiseEvent(float value) { OnEventRaised.Invoke(value); }
};

class DoubleEventChannelSO : public EventChannelSO<double> {
public:
    void RaiseEvent(double value) { OnEventRaised.Invoke(value); }
};

class TransformEventChannelSO : public EventChannelSO<engine::Transform*> {
public:
    void RaiseEvent(engine::Transform* value) { OnEventRaised.Invoke(value); }
};

class Vector3EventChannelSO : public EventChannelSO<engine::Vec3> {
public:
    void RaiseEvent(engine::Vec3 value) { OnEventRaised.Invoke(value); }
};

// Two points: from, to.
class V3V3EventChannelSO : public EventChannelSO<engine::Vec3, engine::Vec3> {
public:
    void RaiseEvent(engine::Vec3 from, engine::Vec3 to) { OnEventRaised.Invoke(from, to); }
};

// The unit may be null (for a selection: the selection ended).
class UnitEventChannelSO : public EventChannelSO<Unit*> {
public:
    virtual void RaiseEvent(Unit* unit) { OnEventRaised.Invoke(unit); }
};

class AddUnitEventChannelSO : public EventChannelSO<const std::string&> {
public:
    void RaiseEvent(const std::string& unitID) { OnEventRaised.Invoke(unitID); }
};

class TeamEventChannelSO : public EventChannelSO<Team> {
public:
    virtual void RaiseEvent(Team team) { OnEventRaised.Invoke(team); }
};

// Where the guiding finger taps, and whether the rest of the screen is darkened.
class TapTapEventChannelSO : public EventChannelSO<engine::Vec3, bool> {
public:
    void RaiseEvent(engine::Vec3 position, bool dim) { OnEventRaised.Invoke(position, dim); }
};
