// The name-indexed store behind the mesh and material libraries.
#include "engine/render/NamedStore.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Item {
    std::string name;
    int value = 0;
};

TEST(NamedStore, IdsFollowTheOrderOfAddingAndAReAddReplacesInPlace) {
    engine::render::NamedStore<Item> store;
    const auto ground = store.Add({"ground", 1});
    const auto sky = store.Add({"sky", 2});
    EXPECT_EQ(ground, 0);
    EXPECT_EQ(sky, 1);

    EXPECT_EQ(store.Add({"ground", 3}), ground) << "the id found before still names the entry";
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.Get(ground).value, 3);
    // Ids double as positions in items(): sky received id 1, so items()[1] must still hold its
    // value 2 after ground was replaced.
    EXPECT_EQ(store.items()[1].value, 2);

    const std::string text = "sky_dome";
    // The view covers the first three characters of "sky_dome" with no terminator after them, so
    // Find has to respect the length.
    EXPECT_EQ(store.Find(std::string_view(text).substr(0, 3)), sky);
    EXPECT_EQ(store.Find("sky_dome"), store.kNone);
    EXPECT_EQ(store.Find(""), store.kNone);
}

} // namespace
