#include "presentation/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "foundation/EventChannels.h"

void AudioManager::OnEnable() {
    if (OnLoseStateChannel)
        OnLoseStateChannel->Subscribe(this, &AudioManager::OnLose);
    if (OnWinStateChannel)
        OnWinStateChannel->Subscribe(this, &AudioManager::OnWin);
    if (FightStateChannel)
        FightStateChannel->Subscribe(this, &AudioManager::OnFight);
    if (VolumeStateChannel)
        VolumeStateChannel->Subscribe(this, &AudioManager::OnVolumeStateChange);
}

void AudioManager::OnDisable() {
    if (OnLoseStateChannel)
        OnLoseStateChannel->Unsubscribe(this, &AudioManager::OnLose);
    if (OnWinStateChannel)
        OnWinStateChannel->Unsubscribe(this, &AudioManager::OnWin);
    if (FightStateChannel)
        FightStateChannel->Unsubscribe(this, &AudioManager::OnFight);
    if (VolumeStateChannel)
        VolumeStateChannel->Unsubscribe(this, &AudioManager::OnVolumeStateChange);
}

const engine::AudioClip* AudioManager::BySize(const std::vector<const engine::AudioClip*>& clips,
                                              FXType size) {
    const auto i = static_cast<std::int32_t>(size);
    if (size != FXType::Small && size != FXType::Medium)
        return nullptr;
    return std::size_t(i) < clips.size() ? clips[std::size_t(i)] : nullptr;
}

void AudioManager::Play(const engine::AudioClip* clip) {
    // Without a switch asset there is nothing to say "on".
    if (!VolumeStateChannel || !VolumeStateChannel->CurrentValue)
        return;
    if (sfxSource)
        sfxSource->PlayOneShot(clip);
}

void AudioManager::UIClick() {
    Play(click);
}
void AudioManager::Fail() {
    Play(fail);
}
void AudioManager::Success() {
    Play(success);
}
void AudioManager::Shoot(FXType explosionType) {
    Play(BySize(shoots, explosionType));
}
void AudioManager::Explosion(FXType fxType) {
    Play(BySize(explosions, fxType));
}
void AudioManager::EngineGas() {
    Play(engineGas);
}
void AudioManager::DroneGas() {
    Play(droneGas);
}
