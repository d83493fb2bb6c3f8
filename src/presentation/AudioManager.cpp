/*
 * Turns requests for a sound effect into one-shot plays on a single audio source. Direct calls and
 * the win and lose events all end in Play, which checks the sound switch first. The subscriptions
 * last from OnEnable to OnDisable, and both use one table, so what is added is also what is
 * removed.
 */
#include "presentation/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "foundation/EventChannels.h"
#include "foundation/Listeners.h"

namespace {
// The channels AudioManager listens to, each with its handler.
constexpr auto kListeners =
    Listen(&AudioManager::OnLoseStateChannel, &AudioManager::OnLose, &AudioManager::OnWinStateChannel,
           &AudioManager::OnWin, &AudioManager::FightStateChannel, &AudioManager::OnFight,
           &AudioManager::VolumeStateChannel, &AudioManager::OnVolumeStateChange);
} // namespace

void AudioManager::OnEnable() {
    SubscribeAll(this, kListeners);
}

void AudioManager::OnDisable() {
    UnsubscribeAll(this, kListeners);
}

// Uses the enum's number as the index into the list. A size other than Small or Medium, or a list
// too short for it, gives null instead of reading past the end.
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
