/*
 * Turns the progress and settings records into MS-NRBF bytes and back. Encoding goes straight from
 * the record to a Writer, with the scalar field tables giving the order of the values. Decoding
 * goes through an object graph: Read fills it, the root's class is checked, the binder looks
 * members up by name using specs built from those same tables, and Assign copies the values out.
 * Progress data tries a fast decoder first and falls back to the graph. That graph is shared
 * within a thread, so decoders hold a GraphLease while they use it.
 */
#include "game/save/SaveFormat.h"

#include "engine/nrbf/Bind.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/save/FastGameData.h"
#include "game/save/SaveClasses.h"

#include <array>
#include <cmath>

namespace save {

using namespace engine::nrbf;
using Velmo::Data::GameData;
using Velmo::Data::SlotData;

namespace {

constexpr Expect ExpectOf(FieldType t) {
    switch (t) {
    case FieldType::Int32:
        return Expect::Int32;
    case FieldType::Double:
        return Expect::Double;
    case FieldType::Boolean:
        return Expect::Boolean;
    case FieldType::String:
        return Expect::String;
    }
    return Expect::Reference;
}

template <class R> constexpr MemberSpec SpecOf(const ScalarField<R>& f) {
    return {f.name, ExpectOf(f.type)};
}

// What the binder asks of each member, by name, from the same tables as the writer.
constexpr auto kGameSpec = [] {
    std::array<MemberSpec, 1 + std::size(kGameScalars)> m{};
    // Slots takes entry 0, so scalar i of the table sits at i + 1; BindGameData uses the same
    // shift when it reads the bound values.
    m[0] = {kSlotsMember, Expect::Reference, kSlotArrayType};
    for (std::size_t i = 0; i < std::size(kGameScalars); ++i)
        m[i + 1] = SpecOf(kGameScalars[i]);
    return m;
}();
constexpr auto kSettingsSpec = [] {
    std::array<MemberSpec, std::size(kSettingsScalars)> m{};
    for (std::size_t i = 0; i < std::size(kSettingsScalars); ++i)
        m[i] = SpecOf(kSettingsScalars[i]);
    return m;
}();
constexpr auto kSlotSpec = [] {
    std::array<MemberSpec, std::size(kSlotScalars)> m{};
    for (std::size_t i = 0; i < std::size(kSlotScalars); ++i)
        m[i] = SpecOf(kSlotScalars[i]);
    return m;
}();

// Copies a bound member's value into the record; a string goes into the text already held
// where there is one.
template <class R> void Assign(const Graph& g, const ScalarField<R>& f, const Value& v, R& out) {
    // The spec has already asked the binder for this field's type, so the matching part of the
    // Value is read without another check. Booleans arrive in `integer` too.
    switch (f.type) {
    case FieldType::Int32:
        out.*f.int32 = static_cast<std::int32_t>(v.integer);
        break;
    case FieldType::Double:
        out.*f.real = v.real;
        break;
    case FieldType::Boolean:
        out.*f.boolean = v.integer != 0;
        break;
    case FieldType::String: {
        std::optional<std::string>& text = out.*f.text;
        if (const Object* s = g.Deref(v)) {
            if (text)
                text->assign(s->text);
            else
                text.emplace(s->text);
        } else {
            // A null reference clears the field, which keeps a null string distinct from an empty
            // one when the record is written again.
            text.reset();
        }
        break;
    }
    }
}

// The writer is given no member name, so the order of calls is what ties a value to its member.
// Callers must go through the whole table in order.
template <class R> void Write(Writer& w, const ScalarField<R>& f, const R& data) {
    switch (f.type) {
    case FieldType::Int32:
        w.Int32(data.*f.int32);
        break;
    case FieldType::Double:
        w.Double(data.*f.real);
        break;
    case FieldType::Boolean:
        w.Boolean(data.*f.boolean);
        break;
    case FieldType::String:
        if (const std::optional<std::string>& text = data.*f.text)
            w.String(*text);
        else
            w.Null();
        break;
    }
}

Limits SaveLimits() {
    Limits l;
    l.maxArrayLength = kMaxSlots;
    // A record's tables take about ten times its bytes (slot objects, their values and
    // strings); a file that would take far more is not one of ours.
    l.tableBytesPerInputByte = 24;
    return l;
}

// Wraps the root object as a Value, the form ExpectClass takes. The index comes from pointer
// subtraction, so the root must exist and lie inside g.objects; call this only after Read has
// succeeded.
Value RootValue(const Graph& g) {
    Value v;
    v.kind = Value::Kind::Object;
    v.object = static_cast<std::uint32_t>(g.Root() - g.objects.data());
    v.offset = g.Root()->offset;
    return v;
}

bool BindSlot(const Graph& g, const Value& element, SlotData& out, BindCache& cache, Error* error) {
    std::array<const Value*, kSlotSpec.size()> v{};
    if (!BindObject(g, element, kSlotDataClass, kSlotSpec, v, cache, error))
        return false;
    // kSlotSpec was filled from kSlotScalars in the same order, so one index serves both the bound
    // values and the fields.
    for (std::size_t i = 0; i < std::size(kSlotScalars); ++i)
        Assign(g, kSlotScalars[i], *v[i], out);
    return true;
}

bool BindSlots(const Graph& g, const Value& value, GameData& out, Error* error) {
    const Object* arr = g.Deref(value);
    // A null Slots member is valid input and gives a record without an array, which differs from
    // one with an empty array.
    if (!arr) {
        out.Slots.reset();
        return true;
    }
    // The kind test comes first so that ElementOf is asked only about arrays. A plain object array
    // is accepted as well as a typed one, since BindSlot passes the expected class along for each
    // element it binds.
    const bool classArray = arr->kind == Object::Kind::Array && g.ElementOf(*arr).type == BinaryType::Class &&
                            g.ElementOf(*arr).className == kSlotDataClass;
    if (arr->kind != Object::Kind::Array || (!classArray && g.ElementOf(*arr).type != BinaryType::Object))
        return Fail(error, value.offset, RecordName(static_cast<std::uint8_t>(arr->record)),
                    "Slots is not an array of Velmo.Data.SlotData");
    auto& slots = out.Slots ? *out.Slots : out.Slots.emplace();
    slots.clear();
    // Read ran under SaveLimits, which caps array lengths at kMaxSlots, so the length taken from
    // the file cannot make this reservation huge.
    slots.reserve(arr->length);
    BindCache cache;
    for (const Value& e : g.ValuesOf(*arr)) {
        if (e.kind == Value::Kind::Null) {
            slots.emplace_back();
        } else if (e.kind == Value::Kind::NullRun) {
            // One run stands for several empty slots: with 2 slots so far and a count of 3, the
            // size becomes 5 and the new entries are empty.
            slots.resize(slots.size() + e.count);
        } else if (!BindSlot(g, e, *slots.emplace_back(std::in_place), cache, error)) {
            return false;
        }
    }
    return true;
}

// Scalars are bound before the slots. When this returns false, `out` may already hold some of the
// new values, so callers must not use it.
bool BindGameData(const Graph& g, GameData& out, Error* error) {
    const Value root = RootValue(g);
    const Object* o = g.Root();
    if (!ExpectClass(g, o, kGameDataClass, root, error))
        return false;
    std::array<const Value*, kGameSpec.size()> v{};
    if (!BindMembers(g, *o, kGameSpec, v, error))
        return false;
    for (std::size_t i = 0; i < std::size(kGameScalars); ++i) {
        Assign(g, kGameScalars[i], *v[i + 1], out);
        // A NaN or infinite balance would be played with and saved again: the file is damaged.
        if (kGameScalars[i].type == FieldType::Double && !std::isfinite(out.*kGameScalars[i].real))
            return Fail(error, v[i + 1]->offset, RecordName(static_cast<std::uint8_t>(o->record)),
                        std::string(kGameScalars[i].name) + " is " +
                            (std::isnan(out.*kGameScalars[i].real) ? "NaN" : "infinite") +
                            "; the game keeps only finite amounts");
    }
    return BindSlots(g, *v[0], out, error);
}

bool BindSettings(const Graph& g, SettingsData& out, Error* error) {
    const Value root = RootValue(g);
    const Object* o = g.Root();
    if (!ExpectClass(g, o, kSettingsDataClass, root, error))
        return false;
    std::array<const Value*, kSettingsSpec.size()> v{};
    if (!BindMembers(g, *o, kSettingsSpec, v, error))
        return false;
    for (std::size_t i = 0; i < std::size(kSettingsScalars); ++i)
        Assign(g, kSettingsScalars[i], *v[i], out);
    return true;
}

} // namespace

void EncodeGameData(const GameData& data, std::vector<std::uint8_t>& out, std::string_view library) {
    out.clear();
    Writer w(out);
    w.Header();
    const std::int32_t root = w.NewObjectId();
    const std::int32_t lib = w.Library(library);
    w.BeginClass(root, kGameDef, lib);
    // The root's body holds just a reference to the array, whose own record follows after the
    // root's scalars. Its id therefore has to be taken here and kept.
    std::int32_t arrayId = 0;
    if (data.Slots) {
        arrayId = w.NewObjectId();
        w.Reference(arrayId);
    } else {
        w.Null();
    }
    for (const ScalarField<GameData>& f : kGameScalars)
        Write(w, f, data);
    if (data.Slots) {
        const auto& slots = *data.Slots;
        w.BeginClassArray(arrayId, kSlotDataClass, lib, static_cast<std::int32_t>(slots.size()));
        // Element objects are numbered in element order; new ids are consecutive.
        std::int32_t firstId = 0;
        // Empty slots are counted and written as one run before the next reference. For {A, null,
        // null, B} the calls are NullRun(0), Reference(A), NullRun(2), Reference(B), NullRun(0),
        // so a run of zero is a normal call.
        std::int32_t nulls = 0;
        for (const auto& slot : slots) {
            if (!slot) {
                ++nulls;
                continue;
            }
            w.NullRun(nulls);
            nulls = 0;
            const std::int32_t id = w.NewObjectId();
            if (!firstId)
                firstId = id;
            w.Reference(id);
        }
        w.NullRun(nulls);
        // The second pass counts up from firstId instead of storing the ids. It must skip the same
        // empty slots as the first pass, or the bodies would no longer match their references.
        // With no filled slot firstId stays 0 and nothing is written.
        std::int32_t id = firstId;
        for (const auto& slot : slots) {
            if (!slot)
                continue;
            w.BeginClass(id++, kSlotDef, lib);
            for (const ScalarField<SlotData>& f : kSlotScalars)
                Write(w, f, *slot);
        }
    }
    w.End();
}

void EncodeSettingsData(const SettingsData& data, std::vector<std::uint8_t>& out, std::string_view library) {
    out.clear();
    Writer w(out);
    w.Header();
    const std::int32_t root = w.NewObjectId();
    const std::int32_t lib = w.Library(library);
    w.BeginClass(root, kSettingsDef, lib);
    for (const ScalarField<SettingsData>& f : kSettingsScalars)
        Write(w, f, data);
    w.End();
}

namespace {

// One decoded graph per thread, reused so that a load does not rebuild its tables. The
// decoders below never nest, so one lease at a time is enough.
struct GraphLease {
    GraphLease() : g(Pool()) {}
    // Runs on every return path, after binding is over. Strings have been copied into the record
    // by then, so it keeps nothing that points into the graph.
    ~GraphLease() { TrimGraph(g); }
    GraphLease(const GraphLease&) = delete;
    GraphLease& operator=(const GraphLease&) = delete;
    static Graph& Pool() {
        thread_local Graph graph;
        return graph;
    }
    Graph& g;
};

} // namespace

bool DecodeGameData(std::span<const std::uint8_t> bytes, GameData& out, Error* error) {
    // The fast decoder gets no `error`; a failure is explained by the general one. When that
    // succeeds it sets Slots and each scalar in the table, replacing whatever the first attempt
    // left there.
    return DecodeGameDataFast(bytes, out) || DecodeGameDataGeneral(bytes, out, error);
}

bool DecodeGameDataGeneral(std::span<const std::uint8_t> bytes, GameData& out, Error* error) {
    GraphLease lease;
    return Read(bytes, lease.g, error, SaveLimits()) && BindGameData(lease.g, out, error);
}

bool DecodeSettingsData(std::span<const std::uint8_t> bytes, SettingsData& out, Error* error) {
    GraphLease lease;
    return Read(bytes, lease.g, error, SaveLimits()) && BindSettings(lease.g, out, error);
}

std::optional<AnyRecord> DecodeAnyRecord(std::span<const std::uint8_t> bytes, Error* error) {
    GraphLease lease;
    const Graph& g = lease.g;
    if (!Read(bytes, lease.g, error, SaveLimits()))
        return std::nullopt;
    const Object* root = g.Root();
    // The kind is tested before ClassOf, so a root that is an array or a string is turned down
    // below without being asked for its class.
    const bool settings = root->kind == Object::Kind::Class && g.ClassOf(*root).name == kSettingsDataClass;
    if (!settings && (root->kind != Object::Kind::Class || g.ClassOf(*root).name != kGameDataClass)) {
        Fail(error, root->offset, RecordName(static_cast<std::uint8_t>(root->record)),
             "the root object is neither a Velmo.Data.GameData nor a SettingsData");
        return std::nullopt;
    }
    // Built in place: the records are bound straight into the result.
    std::optional<AnyRecord> record;
    const bool ok =
        settings
            ? BindSettings(g, std::get<SettingsData>(record.emplace(std::in_place_type<SettingsData>)), error)
            : BindGameData(g, std::get<GameData>(record.emplace(std::in_place_type<GameData>)), error);
    // Drops a record whose binding stopped halfway, so the caller sees either a complete record or
    // none.
    if (!ok)
        record.reset();
    return record;
}

} // namespace save
