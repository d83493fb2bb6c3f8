/*
 * Ties a transform, an active state and owned components into one scene node, and offers typed
 * searches over them. AddComponent() builds the component, records which hooks its class overrides
 * and passes it to Attach(), which may run hooks before it returns. The searches walk the
 * component lists and the transform links on each call and keep no cache. They skip components
 * that are no longer valid but do return disabled ones.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Scene;
class Collider;
struct Collision;

// A named node of the scene: a transform, an active flag and a list of components.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    int layer = 0;
    std::string tag;
    // Kept for parity with scene data; this game has one scene, so it changes nothing.
    bool dontDestroyOnLoad = false;

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        // Must come before Attach(), which may register the component with the scene; the default
        // claims all the per-frame hooks.
        ref.Component::m_calls = Component::CallsOf<T>();
        Attach(std::move(owned));
        // OnCreate and OnEnable may already have run here, so values the caller sets on the result
        // come too late for them.
        return ref;
    }
    // The first match in the order of adding wins. The cast also accepts a base class, so asking
    // for Component gives the first valid one of any kind.
    template <class T> T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsValid())
                return t;
        return nullptr;
    }
    // Appends to out without clearing it, which lets GetComponentsInChildren() gather a whole
    // subtree in one vector.
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsValid())
                out.push_back(t);
    }
    // Searches this object first, then each child's whole subtree before the next child. Without
    // includeInactive, an inactive object hides everything below it, and an inactive start gives
    // null.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (const Transform* c : m_transform.children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy)
            return;
        GetComponents(out);
        for (const Transform* c : m_transform.children())
            c->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    // Starts at this object, not its parent, and ignores the active state on the way up.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>())
                return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Contact delivery, called by the physics world during a step.
    void SendTriggerEnter(Collider& other);
    void SendTriggerStay(Collider& other);
    void SendTriggerExit(Collider& other);
    void SendCollisionEnter(const Collision& collision);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    // Takes ownership; the component then lives at a fixed address until its unique_ptr is
    // released.
    void Attach(std::unique_ptr<Component> component);
    // Re-derives activeInHierarchy for this subtree and runs the hooks of what changed.
    void OnHierarchyActiveMaybeChanged(bool wasActive);
    void RefreshActive();
    void RefreshChildren();
    // Runs the farewell hooks and sets the flags for the whole subtree, but frees no memory.
    void MarkDestroyed();

    Scene* m_scene;
    std::string m_name;
    Transform m_transform;
    // Declared after m_transform and so destroyed before it: component destructors still find the
    // transform and the name in place.
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    // Cached result of m_activeSelf and the parent's own cached value. It starts true, which is
    // right for an object without a parent.
    bool m_activeInHierarchy = true;
};

} // namespace engine

namespace engine {
// Defined here because the body needs the complete GameObject, which Component.h only declares.
template <class T> T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
} // namespace engine
