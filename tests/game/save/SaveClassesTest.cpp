// The record tables: every member listed (the slot's too) reaches the file, both readers, the JSON of
// save show / save write, and back, each with its own value (a member missed by one of
// them comes back with the default or a neighbour's value).
#include "game/save/SaveClasses.h"

#include "game/save/FastGameData.h"
#include "game/save/SaveFormat.h"
#include "game/save/SaveJson.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Velmo::Data::GameData;

// A distinct, non-default value per member: whole numbers 1000 + i, numbers i + 0.25,
// switches alternating from the default, and strings "text<i>".
template <class R, std::size_t N> R Distinct(const save::ScalarField<R> (&fields)[N]) {
    R r;
    for (std::size_t i = 0; i < N; ++i) {
        const save::ScalarField<R>& f = fields[i];
        switch (f.type) {
        case save::FieldType::Int32:
            r.*f.int32 = std::int32_t(1000 + i);
            break;
        case save::FieldType::Double:
            r.*f.real = double(i) + 0.25;
            break;
        case save::FieldType::Boolean:
            r.*f.boolean = !(r.*f.boolean);
            break;
        case save::FieldType::String:
            r.*f.text = "text" + std::to_string(i);
            break;
        }
    }
    return r;
}

TEST(SaveClasses, EveryProgressMemberRoundTripsThroughBothReadersAndJson) {
    GameData d = Distinct(save::kGameScalars);
    // A slot of distinct values, one with a null id, and a null slot between them.
    Velmo::Data::SlotData nullId = Distinct(save::kSlotScalars);
    nullId.unitID.reset();
    d.Slots = Velmo::Data::SlotArray{Distinct(save::kSlotScalars), std::nullopt, nullId};
    std::vector<std::uint8_t> bytes;
    save::EncodeGameData(d, bytes);

    GameData fast, general;
    ASSERT_TRUE(save::DecodeGameDataFast(bytes, fast));
    ASSERT_TRUE(save::DecodeGameDataGeneral(bytes, general));
    EXPECT_EQ(fast, d);
    EXPECT_EQ(general, d);

    const nlohmann::json j = save::ToJson(d);
    EXPECT_EQ(j.size(), 1 + std::size(save::kGameScalars));
    for (const auto& f : save::kGameScalars) {
        ASSERT_TRUE(j.contains(f.name)) << f.name;
        EXPECT_EQ(j.at(std::string(f.name)), save::FieldJson(d, f)) << f.name;
        EXPECT_EQ(save::GameFieldJson(d, f.name), save::FieldJson(d, f)) << f.name;
    }
    const nlohmann::json& slot = j.at("Slots").at(0);
    EXPECT_EQ(slot.size(), std::size(save::kSlotScalars));
    for (const auto& f : save::kSlotScalars)
        EXPECT_EQ(slot.at(std::string(f.name)), save::FieldJson((*d.Slots)[0].value(), f)) << f.name;
    EXPECT_TRUE(j.at("Slots").at(2).at("unitID").is_null());
    save::AnyRecord back;
    std::string error;
    ASSERT_TRUE(save::FromJson(j, back, error)) << error;
    EXPECT_EQ(std::get<GameData>(back), d);
}

TEST(SaveClasses, EverySettingsMemberRoundTripsThroughTheFileAndJson) {
    const SettingsData s = Distinct(save::kSettingsScalars);
    std::vector<std::uint8_t> bytes;
    save::EncodeSettingsData(s, bytes);
    SettingsData read;
    ASSERT_TRUE(save::DecodeSettingsData(bytes, read));
    EXPECT_EQ(read, s);
    save::AnyRecord back;
    std::string error;
    ASSERT_TRUE(save::FromJson(save::ToJson(s), back, error)) << error;
    EXPECT_EQ(std::get<SettingsData>(back), s);
}

} // namespace
