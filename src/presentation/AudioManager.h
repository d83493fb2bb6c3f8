#pragma once

#include "foundation/FXType.h"
#include "foundation/SceneSingleton.h"

#include <vector>

namespace engine {
struct AudioClip;
class AudioSource;
} // namespace engine
class BoolStateEventChannelSO;
class BoolEventChannelSO;
class VoidEventChannelSO;

// One-shot sound effects. Every request reads the sound switch at that moment, so a change
// of the switch applies from the next request on; sounds already playing run to their end.
class AudioManager : public SceneSingleton<AudioManager> {
public:
    BoolStateEventChannelSO* VolumeStateChannel = nullptr;
    VoidEventChannelSO* OnLoseStateChannel = nullptr;
    VoidEventChannelSO* OnWinStateChannel = nullptr;
    BoolEventChannelSO* FightStateChannel = nullptr;

    // Element 0 for FXType::Small, 1 for FXType::Medium.
    std::vector<const engine::AudioClip*> explosions;
    std::vector<const engine::AudioClip*> shoots;
    const engine::AudioClip* click = nullptr;
    const engine::AudioClip* engineGas = nullptr;
    const engine::AudioClip* droneGas = nullptr;
    const engine::AudioClip* fail = nullptr;
    const engine::AudioClip* success = nullptr;
    engine::AudioSource* sfxSource = nullptr;

    void UIClick();
    void Fail();
    void Success();
    void Shoot(FXType explosionType);
    void Explosion(FXType fxType);
    void EngineGas();
    void DroneGas();

    void OnLose() { Fail(); }
    void OnWin() { Success(); }
    void OnFight(bool) {}
    void OnVolumeStateChange(bool) {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Play(const engine::AudioClip* clip);
    static const engine::AudioClip* BySize(const std::vector<const engine::AudioClip*>& clips, FXType size);
};
