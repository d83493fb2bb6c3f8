/*
 * Keeps a scene object's active state and passes it, along with destruction and contacts, to its
 * components and children. A change of the object's own flag ends in RefreshActive, which combines
 * it with the parent's state, switches the components and then descends into the children. Hooks
 * run in the middle of these loops and may change the very state being walked, so flags are read
 * again before the next step.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {
    Join(*scene.m_table);
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_gameObject = this;
    c.Join(*m_scene->m_table);
    m_components.push_back(std::move(component));
    if (m_activeInHierarchy && IsValid()) {
        c.Create();
        // Create runs hook code that may disable or destroy the component or deactivate the
        // object, so all three are checked again.
        if (c.m_enabled && c.IsValid() && m_activeInHierarchy)
            c.GoLive();
    }
}

void GameObject::SetActive(bool active) {
    if (active == m_activeSelf)
        return;
    const bool was = m_activeInHierarchy;
    m_activeSelf = active;
    OnHierarchyActiveMaybeChanged(was);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool /*wasActive*/) {
    RefreshActive();
}

void GameObject::RefreshActive() {
    if (!IsValid())
        return;
    const Transform* p = m_transform.parent();
    // Reads the parent's cached state, so a parent must be refreshed before its children: an
    // object active itself under an inactive parent gives false.
    const bool now = m_activeSelf && (!p || p->gameObject().m_activeInHierarchy);
    if (now == m_activeInHierarchy) {
        // Children may still differ if only their parent link changed.
        RefreshChildren();
        return;
    }
    m_activeInHierarchy = now;
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (!c.IsValid())
            continue;
        if (now) {
            if (!c.m_created)
                c.Create();
            if (c.m_enabled && c.IsValid() && m_activeInHierarchy)
                c.GoLive();
        } else {
            c.GoDead();
        }
    }
    RefreshChildren();
}

void GameObject::RefreshChildren() {
    // Index loop rather than a copy: pooled objects with children are (de)activated during
    // fights, which must not allocate. A hook that reparents a sibling only shifts the list.
    const auto& children = m_transform.children();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->gameObject().RefreshActive();
}

void GameObject::MarkDestroyed() {
    if (m_destroyRequested)
        return;
    // Walks a copy, as hooks run by the nested calls may change the child list.
    for (Transform* c : std::vector<Transform*>(m_transform.children()))
        c->gameObject().MarkDestroyed();
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (c.m_destroyRequested)
            continue;
        c.GoDead();
        // Set between the two steps: the component still counts as valid in GoDead, but a Ref to
        // it reads null by the time OnDestroy runs.
        c.m_destroyRequested = true;
        if (c.m_created)
            c.OnDestroy();
    }
    // Set last, so the object itself still counts as valid while the hooks of its children and
    // components run.
    m_destroyRequested = true;
}

// m_live is read at each component's turn, so one switched off by an earlier component's hook gets
// no contact.
void GameObject::SendTriggerEnter(Collider& other) {
    for (size_t i = 0; i < m_components.size(); ++i)
        if (Component& c = *m_components[i]; c.m_live)
            c.OnTriggerEnter(other);
}
void GameObject::SendTriggerStay(Collider& other) {
    for (size_t i = 0; i < m_components.size(); ++i)
        if (Component& c = *m_components[i]; c.m_live)
            c.OnTriggerStay(other);
}
void GameObject::SendTriggerExit(Collider& other) {
    for (size_t i = 0; i < m_components.size(); ++i)
        if (Component& c = *m_components[i]; c.m_live)
            c.OnTriggerExit(other);
}
void GameObject::SendCollisionEnter(const Collision& collision) {
    for (size_t i = 0; i < m_components.size(); ++i)
        if (Component& c = *m_components[i]; c.m_live)
            c.OnCollisionEnter(collision);
}

} // namespace engine
