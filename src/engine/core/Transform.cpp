/*
 * Derives world values from local ones by recursion through the parents, and keeps position,
 * rotation and scale behind separate bits in m_kept. World setters convert into the parent's space
 * and store only local values; Changed then drops the kept values of the whole subtree. SetParent
 * relinks the tree and can recompute the local values so that the world pose stays.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Must not stop early at a transform with no bits set: a child's position is computed without
// filling its parent's, so descendants may still hold kept values.
void Transform::Changed() {
    m_kept = 0;
    ++m_poseVersion;
    for (Transform* c : m_children)
        c->Changed();
}

Vec3 Transform::position() const {
    if (!(m_kept & kPositionKept)) {
        m_position = m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
        m_kept |= kPositionKept;
    }
    return m_position;
}

Quat Transform::rotation() const {
    if (!(m_kept & kRotationKept)) {
        m_rotation = m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
        m_kept |= kRotationKept;
    }
    return m_rotation;
}

// Multiplies per axis and ignores the rotations in between: parent (2,1,1) and child (1,3,1) give
// (2,3,1).
Vec3 Transform::lossyScale() const {
    if (!(m_kept & kScaleKept)) {
        m_lossyScale = m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
        m_kept |= kScaleKept;
    }
    return m_lossyScale;
}

void Transform::SetPosition(Vec3 world) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * world : world);
}

void Transform::LookAt(Vec3 worldPoint, Vec3 upVec) {
    SetRotation(math::LookRotation(worldPoint - position(), upVec));
}

// Scale, then rotation, then offset: with scale 2, no rotation and offset 10, x = 1 becomes 12.
Vec3 Transform::TransformPoint(Vec3 local) const {
    const Vec3 p = m_localPosition + m_localRotation * (m_localScale * local);
    return m_parent ? m_parent->TransformPoint(p) : p;
}

// Undoes the steps in reverse, outermost parent first: 12 becomes (12 - 10) / 2 = 1. An axis
// scaled to zero yields 0 instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = m_parent ? m_parent->InverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(m_localRotation) * (inParent - m_localPosition);
    auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return {safeDiv(unrotated.x, m_localScale.x), safeDiv(unrotated.y, m_localScale.y),
            safeDiv(unrotated.z, m_localScale.z)};
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                  glm::scale(glm::mat4(1.f), m_localScale);
    return m_parent ? m_parent->localToWorldMatrix() * m : m;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent || parent == this)
        return;
    if (parent && parent->IsChildOf(*this)) {
        // Under one of its own descendants the hierarchy would become a loop.
        Log::Warning("transform: '" + m_owner->name() + "' cannot be parented under its own child");
        return;
    }
    // Read while the old parent is still linked; afterwards these would give the new pose.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    const bool wasActive = m_owner->activeInHierarchy();
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(this);
    if (worldPositionStays) {
        // These setters convert through m_parent, so the new parent has to be in place already.
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis gives 0.
        const Vec3 ps = parent ? parent->lossyScale() : Vec3(1.f);
        SetLocalScale({ps.x != 0.f ? worldScale.x / ps.x : 0.f, ps.y != 0.f ? worldScale.y / ps.y : 0.f,
                       ps.z != 0.f ? worldScale.z / ps.z : 0.f});
    }
    // Needed when the local values are kept, since no setter has then marked the subtree.
    Changed();
    m_owner->OnHierarchyActiveMaybeChanged(wasActive);
}

// Looks at direct children only; with duplicate names the first one wins.
Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : m_children)
        if (c->gameObject().name() == childName)
            return c;
    return nullptr;
}

// Also true for the transform itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other)
            return true;
    return false;
}

} // namespace engine
