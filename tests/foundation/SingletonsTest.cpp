/*
 * Exercises the three singleton bases against real scenes, worlds and asset lists: where an
 * instance comes from, when a stored one is dropped, and when a request yields null. Scene-bound
 * managers are found by searching the current scene or created on a fallback object, keepers claim
 * their slot as they are created, and assets are only ever looked up among the loaded ones. The
 * tests share state that outlives single calls, namely the current scene, the asset list and each
 * type's stored instance. Scenes are therefore locals that end with their test, and the asset
 * fixture unloads everything afterwards.
 */
#include "engine/core/Scene.h"
#include "foundation/AssetSingleton.h"
#include "foundation/DDOLSingleton.h"
#include "foundation/SceneSingleton.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Scene;

// At global scope like the game's managers, so the fallback object gets the bare name.
class TestManager : public SceneSingleton<TestManager> {};

namespace {

class OtherManager : public SceneSingleton<OtherManager> {};

// Asks for a manager while its own object is torn down.
class LateAsker : public engine::Component {
public:
    // Points at a variable of the test, which must outlive the scene because the write happens
    // during the scene's teardown.
    OtherManager** answer = nullptr;

protected:
    void OnDestroy() override { *answer = OtherManager::Instance(); }
};

} // namespace

namespace tools {
// The two bases name their fallback objects differently: this one keeps the qualifier,
// "tools::NamespacedManager", while the keeper below becomes plain "NamespacedKeeper".
class NamespacedManager : public SceneSingleton<NamespacedManager> {};
class NamespacedKeeper : public DDOLSingleton<NamespacedKeeper> {};
} // namespace tools

namespace {

TEST(SceneSingleton, FirstRequestSearchesAndLaterOnesDoNot) {
    Scene scene;
    GameObject& first = scene.CreateObject("first");
    TestManager& manager = first.AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), &manager);

    // A re-search would now skip the inactive first object and find the second.
    first.SetActive(false);
    scene.CreateObject("second").AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), &manager);
    // Still the two objects made here, so neither request fell back to creating one.
    EXPECT_EQ(scene.objectCount(), 2u);
}

TEST(SceneSingleton, SearchTakesTheFirstActiveComponent) {
    Scene scene;
    GameObject& hidden = scene.CreateObject("hidden");
    // Three candidates exist in creation order: inactive, active, active. Expecting the middle one
    // rules out both a search that ignores the active state and one that takes the newest.
    hidden.SetActive(false);
    hidden.AddComponent<TestManager>();
    TestManager& visible = scene.CreateObject("visible").AddComponent<TestManager>();
    scene.CreateObject("later").AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), &visible);
}

TEST(SceneSingleton, MissingManagerIsCreatedOnAnObjectNamedAfterTheType) {
    Scene scene;
    TestManager* created = TestManager::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject().name(), "TestManager");
    EXPECT_EQ(scene.Find("TestManager"), &created->gameObject());
    EXPECT_EQ(TestManager::Instance(), created);
    EXPECT_EQ(scene.objectCount(), 1u);

    tools::NamespacedManager* named = tools::NamespacedManager::Instance();
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->gameObject().name(), "tools::NamespacedManager");
}

TEST(SceneSingleton, TypesKeepSeparateInstances) {
    Scene scene;
    TestManager& test = scene.CreateObject("test").AddComponent<TestManager>();
    OtherManager& other = scene.CreateObject("other").AddComponent<OtherManager>();
    EXPECT_EQ(TestManager::Instance(), &test);
    EXPECT_EQ(OtherManager::Instance(), &other);
}

TEST(SceneSingleton, ANewSceneStartsOverAndNeverGetsTheOldComponent) {
    {
        Scene first;
        first.CreateObject("a").AddComponent<TestManager>();
        ASSERT_NE(TestManager::Instance(), nullptr);
    }
    // Likely built at the same address as the first one.
    Scene second;
    TestManager& fresh = second.CreateObject("b").AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), &fresh);
}

TEST(SceneSingleton, DestroyedComponentIsNotHandedOutNorReplaced) {
    Scene scene;
    GameObject& object = scene.CreateObject("m");
    object.AddComponent<TestManager>();
    ASSERT_NE(TestManager::Instance(), nullptr);
    scene.Destroy(object);
    // The object is still awaiting removal, yet its component already counts as gone. The null
    // also holds after the frame has removed it: this scene had its manager, so no fallback is
    // created, unlike the keeper in CreatesAnObjectWhenNoneIsLeft.
    EXPECT_EQ(TestManager::Instance(), nullptr);
    scene.Frame(1.f / 30.f);
    EXPECT_EQ(TestManager::Instance(), nullptr);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST(SceneSingleton, RequestDuringSceneTeardownCreatesNothing) {
    // A non-null marker that is never dereferenced. Null at the end then proves that OnDestroy ran
    // and was given null, not that nobody wrote.
    OtherManager* answer = reinterpret_cast<OtherManager*>(1);
    {
        Scene scene;
        scene.CreateObject("asker").AddComponent<LateAsker>().answer = &answer;
    }
    EXPECT_EQ(answer, nullptr);
}

TEST(SceneSingleton, NoSceneNoInstance) {
    // Holds only if each earlier scene stopped being current when it was destroyed.
    ASSERT_EQ(Scene::current(), nullptr);
    EXPECT_EQ(TestManager::Instance(), nullptr);
}

class Keeper : public DDOLSingleton<Keeper> {};

TEST(DDOLSingleton, SecondComponentDestroysItsOwnObject) {
    Scene scene;
    GameObject& firstObject = scene.CreateObject("first");
    Keeper& first = firstObject.AddComponent<Keeper>();
    EXPECT_TRUE(firstObject.dontDestroyOnLoad);

    GameObject& secondObject = scene.CreateObject("second");
    // An unrelated component on the same object shows that the duplicate takes down its whole
    // object, not just itself.
    TestManager& bystander = secondObject.AddComponent<TestManager>();
    secondObject.AddComponent<Keeper>();
    // Both are invalid as soon as AddComponent returns, but the object leaves the scene's count
    // only with the next frame. The reference AddComponent returns for a duplicate is thus already
    // to a destroyed component.
    EXPECT_FALSE(secondObject.IsValid());
    EXPECT_FALSE(bystander.IsValid());
    EXPECT_TRUE(first.IsValid());
    EXPECT_EQ(Keeper::Instance(), &first);
    scene.Frame(1.f / 30.f);
    EXPECT_EQ(scene.objectCount(), 1u);
}

// Replaces the creation step without claiming the slot, so only a search finds it.
class LazyKeeper : public DDOLSingleton<LazyKeeper> {
protected:
    void OnCreate() override {}
};

TEST(DDOLSingleton, SearchesAgainOnceTheStoredInstanceIsGone) {
    Scene scene;
    GameObject& firstObject = scene.CreateObject("first");
    LazyKeeper& first = firstObject.AddComponent<LazyKeeper>();
    // This request fills the slot by searching, so the destruction below leaves a stored instance
    // that has to be noticed as gone.
    ASSERT_EQ(LazyKeeper::Instance(), &first);

    scene.Destroy(firstObject);
    scene.Frame(1.f / 30.f);
    LazyKeeper& second = scene.CreateObject("second").AddComponent<LazyKeeper>();
    EXPECT_EQ(LazyKeeper::Instance(), &second);
    // One object means the second keeper was found, not a fallback created beside it.
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST(DDOLSingleton, CreatesAnObjectWhenNoneIsLeft) {
    Scene scene;
    GameObject& firstObject = scene.CreateObject("first");
    Keeper& first = firstObject.AddComponent<Keeper>();
    ASSERT_EQ(Keeper::Instance(), &first);
    scene.Destroy(firstObject);
    scene.Frame(1.f / 30.f);

    Keeper* created = Keeper::Instance();
    ASSERT_NE(created, nullptr);
    // The new component may well sit where the destroyed one did, so it is told apart by
    // its object, not by its address.
    EXPECT_EQ(scene.Find("first"), nullptr);
    EXPECT_EQ(scene.Find("Keeper"), &created->gameObject());
    EXPECT_EQ(created->gameObject().name(), "Keeper");
    EXPECT_TRUE(created->gameObject().dontDestroyOnLoad);
    EXPECT_EQ(Keeper::Instance(), created);
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST(DDOLSingleton, FallbackObjectTakesTheShortTypeName) {
    Scene scene;
    tools::NamespacedKeeper* keeper = tools::NamespacedKeeper::Instance();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->gameObject().name(), "NamespacedKeeper");
}

class Catalogue : public AssetSingleton<Catalogue> {
public:
    explicit Catalogue(int id) : id(id) {}
    int id;
};

class AssetSingletonTest : public ::testing::Test {
protected:
    // Loaded assets outlast a test body, and the next test may expect an empty list, as the first
    // one here does.
    void TearDown() override { foundation::Assets::UnloadAll(); }
};

TEST_F(AssetSingletonTest, FindsTheFirstLoadedAssetAndSearchesAgainWhileThereIsNone) {
    // The null answer must not be remembered, or the assets loaded next would stay unseen.
    EXPECT_EQ(Catalogue::Instance(), nullptr);
    foundation::Assets::Load<Catalogue>(1);
    foundation::Assets::Load<Catalogue>(2);
    ASSERT_NE(Catalogue::Instance(), nullptr);
    EXPECT_EQ(Catalogue::Instance()->id, 1);
}

TEST_F(AssetSingletonTest, UnloadedAssetIsReplacedByTheNextLoadedOne) {
    foundation::Assets::Load<Catalogue>(1);
    foundation::Assets::Load<Catalogue>(2);
    Catalogue* first = Catalogue::Instance();
    ASSERT_NE(first, nullptr);
    foundation::Assets::Unload(*first);
    ASSERT_NE(Catalogue::Instance(), nullptr);
    // Compared by id, since the pointer to the first asset is dangling after Unload.
    EXPECT_EQ(Catalogue::Instance()->id, 2);
    foundation::Assets::UnloadAll();
    EXPECT_EQ(Catalogue::Instance(), nullptr);
}

// Every kind of once-only object is kept per world: two worlds alive at once, each with its
// own scene and assets, never hand out each other's.
TEST(Singletons, EachWorldHasItsOwn) {
    // The world is declared first so that it is destroyed last, after the scene that lives in it,
    // even when an assertion leaves the test early.
    struct Side {
        engine::World world;
        std::unique_ptr<Scene> scene;
        TestManager* manager = nullptr;
        tools::NamespacedKeeper* keeper = nullptr;
        Catalogue* catalogue = nullptr;
    };
    Side sides[2];
    for (int i = 0; i < 2; ++i) {
        // The scene, the asset and all three requests below land in this side's world, and only
        // while the scope lasts.
        const engine::WorldScope in(sides[i].world);
        sides[i].scene = std::make_unique<Scene>();
        foundation::Assets::Load<Catalogue>(i + 1);
        sides[i].manager = TestManager::Instance();
        sides[i].keeper = tools::NamespacedKeeper::Instance();
        sides[i].catalogue = Catalogue::Instance();
    }
    EXPECT_NE(sides[0].manager, sides[1].manager);
    EXPECT_NE(sides[0].keeper, sides[1].keeper);
    for (int i = 0; i < 2; ++i) {
        const engine::WorldScope in(sides[i].world);
        // Side 0 is asked again after side 1 filled its own slots, so a slot shared between worlds
        // would return side 1's manager here.
        EXPECT_EQ(TestManager::Instance(), sides[i].manager);
        EXPECT_EQ(&sides[i].manager->scene(), sides[i].scene.get());
        EXPECT_EQ(tools::NamespacedKeeper::Instance(), sides[i].keeper);
        ASSERT_NE(Catalogue::Instance(), nullptr);
        EXPECT_EQ(Catalogue::Instance()->id, i + 1);
        sides[i].scene.reset();
        // Empties this world's list only: after side 0 unloads, side 1 must still find its
        // catalogue with id 2.
        foundation::Assets::UnloadAll();
    }
    EXPECT_EQ(TestManager::Instance(), nullptr) << "the test's own world has no scene";
}

} // namespace
