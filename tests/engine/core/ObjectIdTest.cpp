#include "Destroyer.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 30.f;

class Marker : public Component {
public:
    int value = 0;
};

using enginetest::Destroyer;

// What a reference and an id read at each point of an object's end, for each way it ends.
TEST(ObjectId, StopsResolvingWhenTheObjectGoesAndStaysStaleWhenItsSlotIsReused) {
    enum class End { DestroyObject, DestroyComponent, DestroyParent, DestroyDuringFrame };
    for (End end : {End::DestroyObject, End::DestroyComponent, End::DestroyParent, End::DestroyDuringFrame}) {
        SCOPED_TRACE(int(end));
        Scene scene;
        auto& killer = scene.CreateObject("killer").AddComponent<Destroyer>();
        GameObject& parent = scene.CreateObject("parent");
        GameObject& go = scene.CreateObject("go", &parent.transform());
        Marker& m = go.AddComponent<Marker>();
        Ref<Marker> ref(&m);
        const ObjectId id = m.id();
        ASSERT_EQ(ref.get(), &m);
        ASSERT_EQ(id.Resolve(), &m);

        switch (end) {
        case End::DestroyObject:
            scene.Destroy(go);
            break;
        case End::DestroyComponent:
            scene.Destroy(m);
            break;
        case End::DestroyParent:
            scene.Destroy(parent);
            break;
        case End::DestroyDuringFrame:
            killer.victim = &m;
            scene.Frame(kFrame); // the component is destroyed and removed in this frame
            break;
        }
        // A reference stops at Destroy(); the id names the object until its memory goes at
        // the end of the frame.
        EXPECT_FALSE(ref);
        if (end != End::DestroyDuringFrame) {
            EXPECT_EQ(id.Resolve(), &m);
        }
        scene.Frame(kFrame);
        EXPECT_FALSE(id.Exists());
        EXPECT_EQ(ref.get(), nullptr);

        // A later component takes the freed slot under a new generation: the old names must
        // not read it, though they name the same slot (and perhaps the same address). Freed
        // slots go first, so one of the next few components takes it.
        Marker* taker = nullptr;
        ObjectId nextId;
        for (int i = 0; i < 4 && !(taker && nextId.slot() == id.slot()); ++i) {
            taker = &killer.gameObject().AddComponent<Marker>();
            nextId = taker->id();
        }
        Marker& next = *taker;
        ASSERT_EQ(nextId.slot(), id.slot());
        EXPECT_NE(nextId.generation(), id.generation());
        EXPECT_EQ(nextId.Resolve(), &next);
        EXPECT_FALSE(id.Exists());
        EXPECT_FALSE(ref);
        EXPECT_FALSE(ref == &next);
        EXPECT_EQ(Ref<Marker>(&next).get(), &next);
    }
}

TEST(ObjectId, ReferencesKeptPastTheirSceneReadNull) {
    std::optional<Scene> scene(std::in_place);
    GameObject& go = scene->CreateObject("go");
    Marker& m = go.AddComponent<Marker>();
    Ref<Marker> ref(&m);
    Ref<GameObject> objectRef(&go);
    ObjectId id = m.id();
    Ref<Marker> copy = ref;
    scene.reset();
    // The scene's table outlives it while names into it are held: these read it, not freed
    // memory (the sanitizer build would stop here otherwise).
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(id.Exists());

    // A scene built afterwards, perhaps at the same address, is not reached through them.
    scene.emplace();
    Marker& other = scene->CreateObject("go").AddComponent<Marker>();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(ref == &other);
    EXPECT_FALSE(id.Exists());
    ref = &other;
    EXPECT_EQ(ref.get(), &other);
}

// Objects made and destroyed over and over reuse their slots: the table keeps its size,
// so a pooled game whose objects come and go never grows it.
TEST(ObjectId, SlotsAreReusedSoTheTableDoesNotGrow) {
    Scene scene;
    const size_t capacity = scene.objectTable().capacity();
    std::vector<Ref<GameObject>> stale;
    for (size_t i = 0; i < capacity + 100; ++i) {
        GameObject& go = scene.CreateObject("temp");
        go.AddComponent<Marker>();
        if (i % 500 == 0)
            stale.emplace_back(&go);
        scene.Destroy(go);
        scene.Frame(kFrame);
    }
    EXPECT_EQ(scene.objectTable().capacity(), capacity);
    EXPECT_EQ(scene.objectTable().liveCount(), 0u);
    for (const Ref<GameObject>& r : stale)
        EXPECT_FALSE(r);
}

} // namespace
