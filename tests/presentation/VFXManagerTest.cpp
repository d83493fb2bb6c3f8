/*
 * Runs VFXManager against a real scene, object pool and tween system, with a recording backend
 * that logs each effect played. SetUp builds inactive templates, registers them with their prefabs
 * and hands them to the manager before activating it. The tests then call the manager or raise a
 * channel event, and read the backend's log, the pool's spawn state or the popups found in the
 * scene. The random seed set in SetUp is shared state: the coin test replays it to count draws.
 */
#include "presentation/VFXManager.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/fx/EffectBackend.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Prefab.h"
#include "engine/pool/Templates.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "foundation/GameChannels.h"
#include "presentation/DamagePopup.h"
#include "presentation/PoolableParticle.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace engine;

namespace {

// Members are destroyed in reverse order, so the scene goes first, while the channels and prefabs
// its objects were given pointers to still exist.
struct VFXFixture : ::testing::Test {
    GameChannels channels;
    // A deque keeps the addresses of its elements when it grows at the end; a vector could move
    // them and break the pointers passed to RegisterTemplate.
    std::deque<Prefab> prefabs;
    Scene scene;
    RecordingEffectBackend* effects = nullptr;
    ObjectPool* pool = nullptr;
    VFXManager* vfx = nullptr;

    // Builds one instance at once as the template and registers its T component with the stored
    // Prefab. The build function must add a T, since the result of GetComponent is dereferenced
    // unchecked. The scene owns the returned component.
    template <class T> const T* Template(const std::string& name, std::function<GameObject&(Scene&)> build) {
        Prefab& p = prefabs.emplace_back(Prefab{name, std::move(build)});
        GameObject& t = p.build(scene);
        const T* c = t.GetComponent<T>();
        engine::RegisterTemplate(*c, &p);
        return c;
    }
    const ParticleEffect* Effect(const std::string& name) {
        // The name is captured by value because the builder stays in prefabs after this call
        // returns.
        return Template<ParticleEffect>(name, [name](Scene& s) -> GameObject& {
            GameObject& o = s.CreateObject(name);
            // With playOnEnable set, an active template would start playing itself and add to the
            // log; inactive, it leaves the log to spawned copies.
            o.SetActive(false);
            auto& fx = o.AddComponent<ParticleEffect>();
            fx.duration = 0.5f;
            fx.playOnEnable = true;
            o.AddComponent<PoolableParticle>().effect = &fx;
            return o;
        });
    }

    void SetUp() override {
        Random::Seed(3);
        scene.MakeCurrent();
        effects = scene.AddSubsystem<EffectSystem>(std::make_unique<RecordingEffectBackend>())
                      .backendAs<RecordingEffectBackend>();
        pool = &scene.AddSubsystem<ObjectPool>(scene);
        scene.AddSubsystem<tween::TweenManager>();
        auto& go = scene.CreateObject("VFX");
        // Kept inactive until every channel, prefab and confetti is assigned, so activation finds
        // the manager complete.
        go.SetActive(false);
        vfx = &go.AddComponent<VFXManager>();
        vfx->OnWinStateChannel = &channels.OnWinStateChannel;
        vfx->InitializeStateChannel = &channels.InitializeStateChannel;
        vfx->circlePf = Effect("circle");
        // The two lists run in opposite orders, small first for sparks and medium first for
        // explosions, yet the size test expects each call to show the effect of its own name.
        vfx->sparksPf = {Effect("spark_small"), Effect("spark_medium")};
        vfx->explosions = {Effect("explosion_medium"), Effect("explosion_small")};
        vfx->damagePopupPf = Template<DamagePopup>("popup", [](Scene& s) -> GameObject& {
            GameObject& o = s.CreateObject("popup");
            o.SetActive(false);
            auto& label = o.AddComponent<ui::Text>();
            o.AddComponent<DamagePopup>().tmp_text = &label;
            return o;
        });
        for (int i = 0; i < 2; ++i) {
            auto& c = scene.CreateObject("confetti", &go.transform()).AddComponent<ParticleEffect>();
            // Looping confetti does not end by itself, so a stop seen in the tests comes from the
            // manager.
            c.loop = true;
            vfx->Confetties.push_back(&c);
        }
        go.SetActive(true);
    }
    std::string LastEffect() const {
        return effects->log().empty() ? "" : effects->log().back().effect->gameObject().name();
    }
};

TEST_F(VFXFixture, SizesPickTheirVariantsAndUnknownSizesShowNothing) {
    struct Case {
        std::function<void(VFXManager&)> call;
        const char* shown; // "" for nothing
    };
    const Case cases[] = {
        {[](VFXManager& v) {
             v.Explosion({0.f, 0.f, 0.f}, FXType::Small);
         },
         "explosion_small"},
        {[](VFXManager& v) {
             v.Explosion({0.f, 0.f, 0.f}, FXType::Medium);
         },
         "explosion_medium"},
        {[](VFXManager& v) {
             v.Spark({0.f, 0.f, 0.f}, FXType::Small);
         },
         "spark_small"},
        {[](VFXManager& v) {
             v.Spark({0.f, 0.f, 0.f}, FXType::Medium);
         },
         "spark_medium"},
        {[](VFXManager& v) {
             // With two entries in each list, 2 is one past the last index and the -1 below is
             // before the first.
             v.Explosion({0.f, 0.f, 0.f}, static_cast<FXType>(2));
         },
         ""},
        {[](VFXManager& v) {
             v.Spark({0.f, 0.f, 0.f}, static_cast<FXType>(-1));
         },
         ""},
    };
    for (const Case& c : cases) {
        // The count runs on through the whole table, so each case compares with its own starting
        // value.
        const size_t before = effects->totalPlayed();
        c.call(*vfx);
        if (*c.shown) {
            EXPECT_EQ(effects->totalPlayed(), before + 1) << c.shown;
            EXPECT_EQ(LastEffect(), c.shown);
        } else {
            EXPECT_EQ(effects->totalPlayed(), before);
        }
    }
}

TEST_F(VFXFixture, EffectsStandWhereAskedAndReturnToThePoolWhenTheyStop) {
    vfx->Circle({1.f, 0.f, 2.f});
    ASSERT_EQ(effects->log().size(), 1u);
    const ParticleEffect* ring = effects->log()[0].effect;
    EXPECT_EQ(ring->transform().position(), Vec3(1.f, 0.01f, 2.f)); // lifted by UP_PADDING
    EXPECT_TRUE(pool->IsSpawned(ring->gameObject()));
    // The effect lasts 0.5 s, or 15 of these frames; the sixteenth carries it past the end.
    for (int i = 0; i < 16; ++i) // 0.53 s
        scene.Frame(1.f / 30.f);
    EXPECT_FALSE(pool->IsSpawned(ring->gameObject()));
    // The next ring reuses the same instance.
    vfx->Circle({0.f, 0.f, 0.f});
    EXPECT_EQ(effects->log().back().effect, ring);
}

TEST_F(VFXFixture, FloatingTextsScatterAroundAPointAboveTheirSource) {
    vfx->DoFloatingText({0.f, 0.f, 0.f}, "$5");
    vfx->DoFloatingText({0.f, 0.f, 0.f}, "$5");
    // The inactive popup template is not among the results, so two hits give exactly two.
    const std::vector<DamagePopup*> popups = scene.FindObjectsOfType<DamagePopup>();
    ASSERT_EQ(popups.size(), 2u);
    const Vec3 a = popups[0]->transform().position();
    const Vec3 b = popups[1]->transform().position();
    EXPECT_NE(a, b);
    for (const Vec3& p : {a, b}) {
        EXPECT_LE(std::abs(p.x), 0.15f);
        EXPECT_LE(std::abs(p.y - 1.f), 0.15f);
        EXPECT_LE(std::abs(p.z), 0.15f);
    }
    EXPECT_EQ(popups[0]->tmp_text->text(), "$5");
}

// Hits on one spot come faster than their texts rise away: a hit near a coin text that rose
// less than a gathering time ago adds to it; a hit farther off, or later, gets its own text.
// The scatter is drawn for every hit, so the random sequence is that of one text per hit.
TEST_F(VFXFixture, CoinTextsOfQuickHitsOnOneSpotGatherIntoOne) {
    auto live = [&] {
        std::vector<std::string> texts;
        for (const DamagePopup* p : scene.FindObjectsOfType<DamagePopup>())
            texts.push_back(p->tmp_text->text());
        // Sorting removes any dependence on search order. It compares as text, so "$12" comes
        // before "$2".
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    vfx->DoFloatingCoins({0.f, 0.f, 0.f}, 5.0);
    scene.Frame(1.f / 30.f);
    vfx->DoFloatingCoins({0.3f, 0.f, 0.f}, 7.0);
    vfx->DoFloatingCoins({4.f, 0.f, 0.f}, 2.0); // another unit, far off
    EXPECT_EQ(live(), (std::vector<std::string>{"$12", "$2"}));
    // The new hit lands 11 frames, about 0.37 s, after the first one on this spot.
    for (int i = 0; i < 10; ++i) // past the gathering time, the texts still rising
        scene.Frame(1.f / 30.f);
    vfx->DoFloatingCoins({0.f, 0.f, 0.f}, 3.0);
    EXPECT_EQ(live(), (std::vector<std::string>{"$12", "$2", "$3"}));

    // Four hits drew four scatters, as four separate texts do.
    const float next = Random::Range(0.f, 1.f);
    // Replays the sequence from SetUp's seed: four hits times three axes is 12 draws, so the
    // thirteenth must equal next. Had the gathered $7 hit skipped its scatter, the two would be
    // three draws apart.
    Random::Seed(3);
    for (int i = 0; i < 4 * 3; ++i)
        Random::Range(-0.15f, 0.15f);
    EXPECT_EQ(Random::Range(0.f, 1.f), next);
}

TEST_F(VFXFixture, ConfettiPlaysOnWinAndIsClearedAtTheNextSetUp) {
    // The checks follow with no frame in between, so the manager must react during RaiseEvent
    // itself.
    channels.OnWinStateChannel.RaiseEvent();
    for (ParticleEffect* c : vfx->Confetties)
        EXPECT_TRUE(c->isPlaying());
    channels.InitializeStateChannel.RaiseEvent();
    for (ParticleEffect* c : vfx->Confetties) {
        EXPECT_FALSE(c->isPlaying());
        // Stopping alone could leave particles in the air; a zero count shows they were removed
        // too.
        EXPECT_EQ(c->particleCount(), 0);
    }
    // The confetti is already stopped here, so it would play again only if the disabled manager
    // still answered the win event.
    vfx->SetEnabled(false);
    channels.OnWinStateChannel.RaiseEvent();
    EXPECT_FALSE(vfx->Confetties[0]->isPlaying());
}

} // namespace
