#pragma once

#include "engine/core/MathUtil.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent. World values are
// derived on demand by walking up the (shallow) hierarchy and kept until this transform or
// an ancestor changes: every change marks the subtree below it, so a kept value is always
// the one the walk would give now, bit for bit.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    void SetLocalPosition(Vec3 p) {
        m_localPosition = p;
        Changed();
    }
    void SetLocalRotation(Quat q) {
        m_localRotation = q;
        Changed();
    }
    void SetLocalScale(Vec3 s) {
        m_localScale = s;
        Changed();
    }
    Vec3 localEulerAngles() const { return math::EulerAngles(m_localRotation); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(math::Euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(Vec3 e) { SetRotation(math::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }
    // Points +Z at `worldPoint`.
    void LookAt(Vec3 worldPoint, Vec3 up = math::kUp);
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDegrees) { SetLocalRotation(m_localRotation * math::Euler(eulerDegrees)); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
    glm::mat4 localToWorldMatrix() const;

    Transform* parent() const { return m_parent; }
    // Keeps the world pose when worldPositionStays, else keeps the local values. Refused
    // (and logged) when `parent` is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return m_children; }
    int childCount() const { return int(m_children.size()); }
    Transform* GetChild(int i) const { return m_children.at(size_t(i)); }
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform& other) const;

    // Grows with every change of the world pose (this transform's or an ancestor's local
    // values, or its parent): equal counts mean the world pose has not changed in between.
    std::uint32_t poseVersion() const { return m_poseVersion; }

private:
    friend class Scene;
    // This transform and everything below it: the kept world values are stale.
    void Changed();
    enum : std::uint8_t { kPositionKept = 1, kRotationKept = 2, kScaleKept = 4 };
    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{0.f};
    Quat m_localRotation = math::Identity();
    Vec3 m_localScale{1.f};
    std::uint32_t m_poseVersion = 0;
    mutable std::uint8_t m_kept = 0;
    mutable Vec3 m_position{0.f};
    mutable Quat m_rotation = math::Identity();
    mutable Vec3 m_lossyScale{1.f};
};

} // namespace engine
