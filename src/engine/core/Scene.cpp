/*
 * Runs a scene from frame to frame and frees what it has destroyed. Frame advances the clock, then
 * drives subsystem stages and component hooks in a fixed order, with physics steps catching up to
 * game time in between. Components sit in one call list per hook, by raw pointer, while the
 * objects own them. Destroying something mid-frame therefore only marks and queues it; EndOfFrame
 * clears the pointers to it, frees it and closes the gaps in the lists.
 */
#include "engine/core/Scene.h"

#include "engine/core/Component.h"

#include <algorithm>
#include <atomic>

namespace engine {

// The first serial is 1, so 0 can stand for no scene. Relaxed order is enough because just the
// uniqueness of the number matters, not what other memory a thread sees.
std::uint64_t Scene::NextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Scene::Scene() {
    m_objects.reserve(256);
    for (CallList& l : m_calls)
        l.items.reserve(512);
    m_pendingStart.reserve(256);
    m_startBatch.reserve(256);
    m_destroyedComponents.reserve(32);
    // A scene made while another one drives the world does not displace it; it takes over at
    // MakeCurrent, which Frame calls.
    if (!m_world.scene())
        m_world.SetScene(this);
}

Scene::~Scene() {
    const WorldScope scope(m_world);
    m_shuttingDown = true;
    for (size_t i = 0; i < m_subsystems.size(); ++i)
        m_subsystems[i].system->OnSceneShutdown(*this);
    // Only roots are marked here; MarkDestroyed is relied on to reach their children.
    for (auto& o : m_objects)
        if (!o->transform().parent())
            o->MarkDestroyed();
    // Destroying a suspended routine runs the destructors of its locals, so this comes while the
    // components they may refer to still exist.
    m_scheduler.Clear();
    // Components go before subsystems, which they may still reach in their destructors.
    m_pendingStart.clear();
    for (CallList& l : m_calls)
        l.items.clear();
    m_objects.clear();
    m_subsystems.clear();
    // Another scene may have become the world's scene meanwhile, and must stay so.
    if (m_world.scene() == this)
        m_world.SetScene(nullptr);
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *m_objects.back();
    if (parent) {
        o.transform().SetParent(parent, false);
    }
    return o;
}

// Linear search in creation order: among active objects of the same name the oldest wins.
GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : m_objects)
        if (o->IsValid() && o->activeInHierarchy() && o->name() == name)
            return o.get();
    return nullptr;
}

void Scene::Destroy(GameObject& object) {
    if (object.m_destroyRequested)
        return;
    object.MarkDestroyed();
    m_destroyedObjects = true;
}

void Scene::Destroy(Component& component) {
    if (component.m_destroyRequested)
        return;
    // The component goes dead before OnDestroy runs, and OnDestroy is skipped for one that was
    // never created. Its memory stays until EndOfFrame, so pointers held by a running pass remain
    // usable.
    component.GoDead();
    component.m_destroyRequested = true;
    if (component.m_created)
        component.OnDestroy();
    m_destroyedComponents.push_back(&component);
}

// Bit k of the component's m_calls selects list k: a mask of 5 enters it in lists 0 and 2. The
// position is kept in m_callIndex so that Unregister needs no search.
void Scene::Register(Component& c) {
    for (int k = 0; k < Component::kCallKinds; ++k) {
        if (!(c.m_calls & (1u << k)))
            continue;
        std::vector<Component*>& items = m_calls[size_t(k)].items;
        c.m_callIndex[size_t(k)] = int(items.size());
        items.push_back(&c);
    }
}

void Scene::Unregister(Component& c) {
    for (int k = 0; k < Component::kCallKinds; ++k) {
        int& index = c.m_callIndex[size_t(k)];
        if (index < 0)
            continue;
        // A hole rather than an erase: ForEachLive may be walking this list, and a shift would
        // make it skip a component.
        m_calls[size_t(k)].items[size_t(index)] = nullptr;
        index = -1;
        ++m_calls[size_t(k)].holes;
    }
}

// Closes the holes in order and renumbers: [A, null, B] becomes [A, B], with B's index going from
// 2 to 1. It must not run during ForEachLive, which counts on the size it read at its start.
void Scene::CompactCallLists() {
    for (int k = 0; k < Component::kCallKinds; ++k) {
        CallList& list = m_calls[size_t(k)];
        if (list.holes == 0)
            continue;
        size_t w = 0;
        for (size_t r = 0; r < list.items.size(); ++r) {
            if (Component* c = list.items[r]) {
                c->m_callIndex[size_t(k)] = int(w);
                list.items[w++] = c;
            }
        }
        list.items.resize(w);
        list.holes = 0;
    }
}

void Scene::RunStarts() {
    // Starts queued while starting wait for the next frame.
    m_startBatch.swap(m_pendingStart);
    for (Component* c : m_startBatch) {
        // EndOfFrame nulls the entries of components freed while they waited.
        if (!c)
            continue;
        c->m_startPending = false;
        if (c->m_started || !c->m_live || !c->IsValid())
            continue;
        // Set before the hook, since ForEachLive passes over components that are not started.
        c->m_started = true;
        c->OnStart();
    }
    m_startBatch.clear();
}

void Scene::RunPhysicsSteps() {
    const double step = m_time.fixedDeltaTime;
    // With a step of 0.02, fixed time 0.10 and game time 0.15, this runs the steps for 0.12 and
    // 0.14 and leaves the rest for a later frame. The small tolerance keeps rounding from delaying
    // a step that is due. fixedDeltaTime must be positive, or the loop would not end.
    while (m_time.m_fixedTime + step <= m_time.m_time + 1e-7) {
        m_time.m_fixedTime += step;
        m_time.m_inFixedStep = true;
        ForEachLive(Component::kPhysicsStepCall, [](Component& c) { c.OnPhysicsStep(); });
        for (size_t i = 0; i < m_subsystems.size(); ++i)
            m_subsystems[i].system->OnSimulate(*this, float(step));
        for (size_t i = 0; i < m_subsystems.size(); ++i)
            m_subsystems[i].system->OnContacts(*this);
        m_time.m_inFixedStep = false;
    }
}

void Scene::Frame(float dt) {
    // A frame runs in the scene's own world, whichever world the caller has current.
    const WorldScope scope(m_world);
    MakeCurrent();
    // Real time takes the whole dt, game time the clamped and scaled one: 2 s at timeScale 0.5
    // adds 2 s to real time but 1/6 s to game time.
    const float clamped = std::clamp(dt, 0.f, Time::kMaximumDeltaTime);
    m_time.m_unscaledDeltaTime = clamped;
    m_time.m_deltaTime = clamped * m_time.timeScale;
    m_time.m_time += m_time.m_deltaTime;
    m_time.m_realtime += dt;
    m_time.m_inFrame = true;

    for (size_t i = 0; i < m_subsystems.size(); ++i)
        m_subsystems[i].system->OnInputStage(*this);
    // Starts come before physics and updates, so a component queued before this point has had
    // OnStart when its first hooks run.
    RunStarts();
    RunPhysicsSteps();
    ForEachLive(Component::kUpdateCall, [](Component& c) { c.OnUpdate(); });
    m_scheduler.TickRoutines(m_time);
    m_scheduler.TickTimers(m_time);
    for (size_t i = 0; i < m_subsystems.size(); ++i)
        m_subsystems[i].system->OnTweenStage(*this);
    ForEachLive(Component::kLateUpdateCall, [](Component& c) { c.OnLateUpdate(); });
    for (size_t i = 0; i < m_subsystems.size(); ++i)
        m_subsystems[i].system->OnRenderStage(*this);
    EndOfFrame();
    // Counted last, so all work in the frame sees one number, and work between frames already sees
    // the next one; Scheduler::Resume builds on this.
    ++m_time.m_frameCount;
    m_time.m_inFrame = false;
}

void Scene::SendPause(bool paused) {
    const WorldScope scope(m_world);
    // Sizes are read again on each turn because OnPause may add objects or components. Unlike the
    // frame hooks, this also reaches components that have not started.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject& o = *m_objects[i];
        if (!o.IsValid() || !o.activeInHierarchy())
            continue;
        for (size_t k = 0; k < o.m_components.size(); ++k)
            if (Component& c = *o.m_components[k]; c.m_created && c.IsValid())
                c.OnPause(paused);
    }
}

void Scene::EndOfFrame() {
    // Components go before objects: a queued component may belong to an object that is freed
    // below, and its m_gameObject is needed here.
    if (!m_destroyedComponents.empty()) {
        // Taken out of the member first, so that a Destroy made from a destructor queues for the
        // next frame's end instead of changing the list being walked.
        auto batch = std::move(m_destroyedComponents);
        m_destroyedComponents.clear();
        for (Component* c : batch) {
            std::replace(m_pendingStart.begin(), m_pendingStart.end(), c, static_cast<Component*>(nullptr));
            auto& list = c->m_gameObject->m_components;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
    if (m_destroyedObjects) {
        m_destroyedObjects = false;
        // Detach dead subtrees from live parents, then drop every dead object.
        for (auto& o : m_objects) {
            if (!o->m_destroyRequested)
                continue;
            for (auto& c : o->m_components)
                std::replace(m_pendingStart.begin(), m_pendingStart.end(), c.get(),
                             static_cast<Component*>(nullptr));
            Transform* p = o->transform().parent();
            // Only the top of a dead subtree needs detaching; below it, parent and child are both
            // dropped.
            if (p && !p->gameObject().m_destroyRequested) {
                auto& siblings = p->m_children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), &o->transform()),
                               siblings.end());
                o->transform().m_parent = nullptr;
                o->transform().Changed();
            }
        }
        std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& o) { return o->m_destroyRequested; });
    }
    CompactCallLists();
}

} // namespace engine
