/*
 * Turns JSON text into a tree and reads typed values out of it, throwing DataError at the first
 * value that breaks a rule. ParseJson builds the tree, and a Node points at one value in it. Each
 * operator[] returns a child Node whose path is one step longer, so a reader that fails can name
 * the exact field. Nodes don't own their value, so the parsed Json must outlive them; ReadJson in
 * the header keeps it alive while the reader runs and turns a DataError into an Error through
 * ErrorIn.
 */
#include "app/data/JsonReader.h"

#include "engine/core/CharConv.h"
#include "engine/core/JsonBounds.h"
#include "engine/core/MessageText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace designer {

// Bounds are floats that arrive widened: 0.1f comes in as about 0.10000000149, and narrowing it
// back lets the shortest form print 0.1.
std::string NumberText(double v) {
    char buf[64];
    // Shortest form of the single-precision value: designers write 3.1, not 3.0999999.
    auto [end, ec] = engine::ToChars(buf, buf + sizeof buf, float(v));
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

Error ErrorIn(const std::string& displayName, const DataError& e) {
    return Error{displayName, e.path(), e.what()};
}

Result<Json> ParseJson(std::string_view text, const std::string& displayName) {
    // Nesting is bounded before the document is built: deep nesting costs memory, never meaning.
    if (const std::string deep = engine::json::Exceeded(text, {}); !deep.empty())
        return Error{displayName, {}, deep};
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> from "parse error";
        // "[json.exception.out_of_range.406] number overflow parsing '1E400'" -> from "number".
        std::string what = e.what();
        // Both tests are needed: a message without the library's prefix may still hold "] "
        // further on and must keep its start.
        if (const auto close = what.find("] ");
            what.starts_with("[json.exception.") && close != std::string::npos)
            what.erase(0, close + 2);
        // The text may quote a huge token, or control bytes of the file.
        constexpr std::size_t kMaxMessage = 200;
        // The limit counts raw bytes, before escaping, so 200 unprintable bytes can still show as
        // 800 characters.
        const bool cut = what.size() > kMaxMessage;
        std::string shown;
        for (const char c : std::string_view(what).substr(0, kMaxMessage)) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0x20 && b < 0x7F) {
                shown += c;
            } else {
                // Two hex digits per byte: a newline, 0x0A, becomes \x0a. Bytes from 0x7F up are
                // escaped one by one, so a cut in the middle of a UTF-8 character leaves no broken
                // sequence in the message.
                static constexpr char kHex[] = "0123456789abcdef";
                shown += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
            }
        }
        return Error{displayName, {}, "not valid JSON: " + shown + (cut ? "..." : "")};
    }
}

void Node::ExpectObject() const {
    if (!m_value->is_object())
        Fail("must be an object");
}

void Node::AllowOnly(std::initializer_list<std::string_view> keys) const {
    ExpectObject();
    for (const auto& [key, value] : m_value->items()) {
        bool known = false;
        for (std::string_view k : keys)
            known = known || k == key;
        if (!known) {
            // A key is shown as it is unless it would break the one-line message (control
            // bytes, a newline) or run long; then it is quoted short and escaped.
            const bool plain = key.size() <= 80 && std::all_of(key.begin(), key.end(), [](char c) {
                                   return static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
                               });
            const std::string shown = plain ? key : engine::Quoted(key);
            // The path is empty at the root, so there the key stands alone, without a leading dot.
            throw DataError(m_path.empty() ? shown : m_path + "." + shown, "is not a known field");
        }
    }
}

// Lets a parser treat a field as optional. A key whose value is null counts as present, so the
// typed reader then refuses it instead of the default being kept.
bool Node::Has(std::string_view key) const {
    return m_value->is_object() && m_value->contains(key);
}

Node Node::operator[](std::string_view key) const {
    ExpectObject();
    // Built before the lookup so that a missing field can be named too: "Data" under "units[3]"
    // gives "units[3].Data".
    const std::string path = m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
    auto it = m_value->find(key);
    if (it == m_value->end())
        throw DataError(path, "is missing");
    return Node(*it, path);
}

void Node::ExpectArray() const {
    if (!m_value->is_array())
        Fail("must be an array");
}

size_t Node::size() const {
    ExpectArray();
    return m_value->size();
}

// The index must be below size(): the library's const operator[] does no bounds check of its own.
Node Node::operator[](size_t index) const {
    ExpectArray();
    return Node((*m_value)[index], m_path + "[" + std::to_string(index) + "]");
}

std::string Node::String(bool allowEmpty) const {
    if (!m_value->is_string())
        Fail("must be a string");
    std::string s = m_value->get<std::string>();
    if (!allowEmpty && s.empty())
        Fail("must not be empty");
    return s;
}

bool Node::Bool() const {
    if (!m_value->is_boolean())
        Fail("must be true or false");
    return m_value->get<bool>();
}

// The library stores a whole number without a minus sign as unsigned and a negative one as signed,
// and is_number_integer() is true for both. So 5 is taken by the second test and -5 by the first.
// A number written 3.0 is a float to the library and is refused as not whole.
int Node::Int() const {
    if (m_value->is_number_integer()) {
        const auto v = m_value->get<std::int64_t>();
        // The unsigned case is kept out because reading a value of 2^63 or more as int64 wraps:
        // 2^64 - 1 would come out as -1 and pass as a small number.
        if (v >= INT32_MIN && v <= INT32_MAX && !m_value->is_number_unsigned())
            return int(v);
        if (m_value->is_number_unsigned() && m_value->get<std::uint64_t>() <= std::uint64_t(INT32_MAX))
            return int(m_value->get<std::uint64_t>());
        Fail("must fit in 32 bits");
    }
    Fail("must be a whole number");
}

// With bounds 1 and 256, 5000000000 fails with "must be at most 256" and not with the 32-bit
// message. A value that is no integer passes both branches and is refused by Int().
int Node::Int(int min, int max) const {
    // Compared before narrowing, so a value past 32 bits is refused by the field's own bound.
    if (m_value->is_number_unsigned()) {
        if (m_value->get<std::uint64_t>() > std::uint64_t(std::max(max, 0)))
            Fail("must be at most " + std::to_string(max));
    } else if (m_value->is_number_integer()) {
        const auto v = m_value->get<std::int64_t>();
        if (v < min)
            Fail("must be at least " + std::to_string(min));
        if (v > max)
            Fail("must be at most " + std::to_string(max));
    }
    const int v = Int();
    // The unsigned branch tests only the upper bound, so a 0 where min is 1 is caught here.
    if (v < min)
        Fail("must be at least " + std::to_string(min));
    return v;
}

float Node::Float() const {
    if (!m_value->is_number())
        Fail("must be a number");
    const double d = m_value->get<double>();
    // 1e39 is finite as a double but infinite as a float, so the test is made on the narrowed
    // value.
    if (!std::isfinite(float(d)))
        Fail("must be a number within +-" + NumberText(std::numeric_limits<float>::max()));
    return float(d);
}

float Node::FloatAtLeast(float min) const {
    const float v = Float();
    if (v < min)
        Fail("must be at least " + NumberText(min));
    return v;
}

float Node::FloatAbove(float min) const {
    const float v = Float();
    // The bound itself is refused. With min 0, so is 1e-60, which has already become 0 as a float.
    if (!(v > min))
        Fail("must be greater than " + NumberText(min));
    return v;
}

float Node::FloatIn(float min, float max) const {
    if (!m_value->is_number())
        Fail("must be a number");
    const double d = m_value->get<double>();
    if (d < double(min))
        Fail("must be at least " + NumberText(min));
    if (d > double(max))
        Fail("must be at most " + NumberText(max));
    return float(d);
}

float Node::FloatAbove(float min, float max) const {
    if (!m_value->is_number())
        Fail("must be a number");
    const double d = m_value->get<double>();
    // The lower bound is tested on the float the caller will get, since 1e-60 is above 0 only as a
    // double. The upper bound is tested on the double, so that 1e39 is reported against max.
    if (!(float(d) > min))
        Fail("must be greater than " + NumberText(min));
    if (d > double(max))
        Fail("must be at most " + NumberText(max));
    return float(d);
}

namespace {
// Reads an array of exactly N numbers; `shape` is the wording that every failure message repeats.
template <int N> glm::vec<N, float> ReadVector(const Node& n, const char* shape) {
    if (!n.json().is_array() || n.json().size() != size_t(N))
        n.Fail(std::string("must be ") + shape);
    glm::vec<N, float> out{};
    for (int i = 0; i < N; ++i) {
        const Json& e = n.json()[size_t(i)];
        if (!e.is_number())
            n.Fail(std::string("must be ") + shape);
        // Compared before narrowing: 1e39 would be infinite as a float.
        const double d = e.get<double>();
        out[i] = float(d);
        // The limit itself passes: 100000 is accepted, 100000.5 is not.
        if (!(std::abs(d) <= double(kMaxCoordinate)))
            n.Fail(std::string("must be ") + shape + " with every number within +-" +
                   std::to_string(long(kMaxCoordinate)));
    }
    return out;
}
} // namespace

engine::Vec2 Node::Vec2() const {
    return ReadVector<2>(*this, "[x, z]");
}

engine::Vec3 Node::Vec3() const {
    return ReadVector<3>(*this, "[x, y, z]");
}

engine::Vec4 Node::Color() const {
    // Runs before ReadVector so that a channel such as 200000 is reported as out of [0, 1] and not
    // against the coordinate limit. Entries that are not numbers are left for ReadVector to
    // refuse, and a small negative such as -0.5 for the loop below.
    if (m_value->is_array())
        for (const Json& e : *m_value)
            if (e.is_number() && !(std::abs(e.get<double>()) <= 1.0))
                Fail("must have every channel between 0 and 1");
    const engine::Vec4 c = ReadVector<4>(*this, "[r, g, b, a]");
    for (int i = 0; i < 4; ++i)
        if (c[i] < 0.f || c[i] > 1.f)
            Fail("must have every channel between 0 and 1");
    return c;
}

// The index is the position in `names`, so a caller that casts it to an enum must list the names
// in the enum's order. The match is exact, case included.
int Node::OneOf(std::span<const std::string_view> names) const {
    std::string list;
    for (std::string_view n : names)
        list += (list.empty() ? "" : ", ") + std::string(n);
    if (!m_value->is_string())
        Fail("must be one of " + list);
    const std::string s = m_value->get<std::string>();
    int i = 0;
    for (std::string_view n : names) {
        if (n == s)
            return i;
        ++i;
    }
    Fail("must be one of " + list + ", not " + engine::Quoted(s));
}

} // namespace designer
