/*
 * Keeps each world's list of live cameras and converts between pixels, world points and the
 * renderer's matrices. Construction and destruction maintain the list that main() searches, and
 * the shared screen size sits beside it in the same struct. The point conversions all go through
 * pixelSize(), aspect() and TanHalfFov(), and use the transform's position and rotation to enter
 * or leave camera space.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace engine {
namespace {

struct Cameras {
    // Every camera alive, in creation order, so that main() does not depend on enable order.
    std::vector<Camera*> all;
    PixelSize screen = Camera::kDefaultScreen;
};

// Looked up through the current world on each call, so a camera must be destroyed while the world
// it was created in is current.
std::vector<Camera*>& Registry() {
    return World::Current().Get<Cameras>().all;
}

PixelSize& ScreenSizeStore() {
    return World::Current().Get<Cameras>().screen;
}

// Keeps a point in the camera's plane finite (mirrored points behind it are the caller's
// business, as in any engine).
float SafeDepth(float z) {
    constexpr float kTiny = 1e-6f;
    if (std::fabs(z) >= kTiny)
        return z;
    return z < 0.f ? -kTiny : kTiny;
}

} // namespace

Camera::Camera() {
    Registry().push_back(this);
}

Camera::~Camera() {
    std::erase(Registry(), this);
}

Camera* Camera::main(const Scene& scene) {
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && c->IsValid() && &c->scene() == &scene &&
            c->gameObject().tag == kMainCameraTag)
            return c;
    return nullptr;
}

Camera* Camera::main() {
    const Scene* s = Scene::current();
    return s ? main(*s) : nullptr;
}

void Camera::SetScreenSize(PixelSize size) {
    ScreenSizeStore() = {std::max(1, size.width), std::max(1, size.height)};
}

PixelSize Camera::screenSize() {
    return ScreenSizeStore();
}

PixelSize Camera::pixelSize() const {
    // SetPixelSize() stores its value unclamped, so the floor of 1 is applied here; aspect()
    // divides by the height.
    const PixelSize s = m_pixelSize.value_or(ScreenSizeStore());
    return {std::max(1, s.width), std::max(1, s.height)};
}

float Camera::aspect() const {
    const PixelSize s = pixelSize();
    return float(s.width) / float(s.height);
}

float Camera::TanHalfFov() const {
    // Half of 180 degrees would send the tangent to infinity; the default 60 gives tan(30°), about
    // 0.577.
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.f);
    return std::tan(glm::radians(fov) * 0.5f);
}

Vec2 Camera::ScreenToNdc(Vec2 screen) const {
    const PixelSize s = pixelSize();
    return {2.f * screen.x / float(s.width) - 1.f, 2.f * screen.y / float(s.height) - 1.f};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Vec2 ndc = ScreenToNdc(screen);
    const float t = TanHalfFov();
    // Left unnormalised with z = 1, so multiplying by nearClipPlane lands on the near plane.
    const Vec3 local(ndc.x * t * aspect(), ndc.y * t, 1.f);
    const Quat r = transform().rotation();
    const Vec3 origin = transform().position() + r * (local * nearClipPlane);
    return Ray(origin, r * local);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float z = SafeDepth(local.z);
    const float t = TanHalfFov();
    const Vec2 ndc(local.x / (z * t * aspect()), local.y / (z * t));
    const PixelSize s = pixelSize();
    // Returns the true depth, not the adjusted z, so zero and negative depths stay visible to the
    // caller.
    return {(ndc.x + 1.f) * 0.5f * float(s.width), (ndc.y + 1.f) * 0.5f * float(s.height), local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec2 ndc = ScreenToNdc(Vec2(screen));
    const float t = TanHalfFov();
    // Multiplying by the depth undoes the perspective divide; depth 0 gives the camera's own
    // position.
    const Vec3 local(ndc.x * t * aspect() * screen.z, ndc.y * t * screen.z, screen.z);
    return transform().position() + transform().rotation() * local;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The mirror applies after the inverse: a point 5 ahead has z = 5 before it and -5 after.
    return glm::scale(glm::mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.f);
    const float nearPlane = std::max(nearClipPlane, 1e-5f);
    // Keeps far strictly beyond near, since the projection divides by their difference.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.0001f);
    return glm::perspective(glm::radians(fov), aspect(), nearPlane, farPlane);
}

} // namespace engine
