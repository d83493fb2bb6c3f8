/*
 * Moves and scales a range circle, then switches its graphic on or off; without a graphic only the
 * position changes.
 */
#include "army/AttackCircle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void AttackCircle::Show(float range, engine::Vec3 pos) {
    transform().SetPosition(pos);
    if (gfx)
        gfx->SetLocalScale({2.f * range, 2.f * range, 1.f});
    Show();
}

void AttackCircle::Show() {
    if (gfx)
        gfx->gameObject().SetActive(true);
}

void AttackCircle::Hide() {
    if (gfx)
        gfx->gameObject().SetActive(false);
}
