#pragma once

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ray.h"

#include <glm/mat4x4.hpp>
#include <optional>

namespace engine {

class Scene;

struct PixelSize {
    int width = 0;
    int height = 0;
};

// A perspective camera looking along its object's +Z with +Y up (scale is ignored). Screen
// points are pixels from the bottom-left corner of the viewport, y growing upwards; a
// world-to-screen point carries the depth in front of the camera in z.
class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";
    // A phone held upright: the viewport of headless runs.
    static constexpr PixelSize kDefaultScreen{1080, 1920};

    Camera();
    ~Camera() override;

    float fieldOfView = 60.f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;

    // The enabled camera tagged "MainCamera" on an active object of the scene, oldest first.
    static Camera* main(const Scene& scene);
    // Of the current scene.
    static Camera* main();

    // The window's size in pixels, shared by every camera that has no size of its own.
    static void SetScreenSize(PixelSize size);
    static PixelSize screenSize();
    void SetPixelSize(PixelSize size) { m_pixelSize = size; }
    void UseScreenSize() { m_pixelSize.reset(); }
    PixelSize pixelSize() const;
    int pixelWidth() const { return pixelSize().width; }
    int pixelHeight() const { return pixelSize().height; }
    float aspect() const;

    // From the near plane through the screen point.
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ScreenPointToRay(Vec3 screen) const { return ScreenPointToRay(Vec2(screen)); }
    // x, y in pixels from the bottom-left; z = distance in front of the camera (negative behind).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The inverse: the world point at depth screen.z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    // For the renderer, in the graphics library's convention: the view space looks down −Z
    // and the projection maps depth to [−1, 1].
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

private:
    Vec2 ScreenToNdc(Vec2 screen) const;
    float TanHalfFov() const;

    std::optional<PixelSize> m_pixelSize;
};

} // namespace engine
