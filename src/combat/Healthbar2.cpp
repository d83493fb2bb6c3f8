/*
 * Draws a unit's health through shader properties, keeps the bar above its target facing the
 * camera, and fades it out when health stops changing. SetHealth restarts the wait and the fade
 * and switches the component on again; OnLateUpdate places the bar, then advances the timers until
 * the component switches itself off. All values live in one property block, and a change shows
 * only once the block is handed to the renderer.
 */
#include "combat/Healthbar2.h"

#include "combat/TeamFixedDataSO.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "game/GameManager.h"

#include <algorithm>
#include <cstring>

const int Healthbar2::HEALTH_ID = engine::Shader::PropertyToID("_Health");
const int Healthbar2::ALPHA_ID = engine::Shader::PropertyToID("_Alpha");
const int Healthbar2::HEALTH_COLOR_ID = engine::Shader::PropertyToID("_HealthColor");
const int Healthbar2::BACKGROUND_COLOR_ID = engine::Shader::PropertyToID("_BackgroundColor");

void Healthbar2::OnCreate() {
    // Looked up, not asked for: a scene without a game manager (a tool's, a test's) must not
    // get one made for it here.
    if (!cam)
        if (const auto* game = scene().FindObjectOfType<GameManager>(true); game && game->MainCamera)
            cam = &game->MainCamera->transform();
    // Follows its unit by position only, so it is neither turned nor scaled with it.
    transform().SetParent(nullptr, true);
    // Set once: later updates send the same block, so the colours go along with them.
    if (unitColors) {
        materialPropertyBlock.SetColor(HEALTH_COLOR_ID, unitColors->HealthbarColor);
        materialPropertyBlock.SetColor(BACKGROUND_COLOR_ID, unitColors->BackgroundColor);
    }
    if (_renderer)
        _renderer->SetPropertyBlock(materialPropertyBlock);
}

void Healthbar2::SetHealth(float health) {
    // Both timers restart, so a hit in the middle of a fade brings the bar back to full alpha for
    // the whole wait.
    timer = 0.f;
    lerpTimer = 0.f;
    materialPropertyBlock.SetFloat(HEALTH_ID, health);
    // Comes after the health value because SetAlpha hands the block over, which sends both in one
    // go.
    SetAlpha(1.f);
    if (!enabled()) {
        if (_renderer)
            _renderer->SetEnabled(true);
        SetEnabled(true);
    }
}

void Healthbar2::SetAlpha(float a) {
    materialPropertyBlock.SetFloat(ALPHA_ID, a);
    if (_renderer)
        _renderer->SetPropertyBlock(materialPropertyBlock);
}

// Hides the bar at once, without the fade; the next SetHealth brings it back.
void Healthbar2::Disable() {
    SetAlpha(0.f);
    if (_renderer)
        _renderer->SetEnabled(false);
    SetEnabled(false);
}

float Healthbar2::alpha() const {
    // Reads 1 until an alpha has been written.
    return materialPropertyBlock.GetFloat(ALPHA_ID).value_or(1.f);
}

float Healthbar2::health() const {
    return materialPropertyBlock.GetFloat(HEALTH_ID).value_or(1.f);
}

void Healthbar2::OnLateUpdate() {
    // Unparented (see OnCreate), so its pose is its local values.
    if (target && cam && !transform().parent()) {
        const engine::Vec3 at = target->position() + offset;
        const engine::Vec3 eye = cam->position();
        const engine::Vec3 right = cam->right();
        const engine::Vec3 position = transform().localPosition();
        const engine::Quat rotation = transform().localRotation();
        // Bits, not values: -0 and 0 may turn out differently.
        const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        // The pose is worked out again only if the target, the camera or the bar itself has moved.
        // Comparing the bar's own pose catches a move made by other code.
        if (!(m_placed.valid && same(m_placed.at, at) && same(m_placed.eye, eye) &&
              same(m_placed.right, right) && same(m_placed.position, position) &&
              same(m_placed.rotation, rotation))) {
            // Must precede the direction, which is measured from the camera to the new position.
            transform().SetPosition(at);
            const engine::Vec3 dir = engine::math::Normalize(transform().position() - eye);
            // The up vector is perpendicular to both the view direction and the camera's right,
            // which keeps the bar from rolling against the screen.
            transform().SetRotation(engine::math::LookRotation(dir, glm::cross(dir, right)));
            // The pose is read back after setting, since the next frame compares with what the
            // transform returns.
            m_placed = {at, eye, right, transform().localPosition(), transform().localRotation(), true};
        }
    } else if (target) {
        transform().SetPosition(target->position() + offset);
    } else if (cam) {
        const engine::Vec3 dir = engine::math::Normalize(transform().position() - cam->position());
        transform().SetRotation(engine::math::LookRotation(dir, glm::cross(dir, cam->right())));
    }
    const float dt = time().deltaTime();
    if (timer < lerpStartDuration) {
        timer += dt;
    } else if (lerpTimer < lerpDuration) {
        // Halfway through lerpDuration the alpha is midway between startValue and endValue.
        SetAlpha(startValue + std::clamp(lerpTimer / lerpDuration, 0.f, 1.f) * (endValue - startValue));
        lerpTimer += dt;
    } else {
        // The last fade step falls short of the full duration, so the exact end value is written
        // here.
        SetAlpha(endValue);
        SetEnabled(false);
    }
}
