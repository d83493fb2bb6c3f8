#pragma once

// Strict readers for designer data: every field is required, every field must be known,
// and a bad value stops start-up with the path of the field ("units[3].Data.MaxHealth").
#include "app/data/Result.h"
#include "engine/core/MathUtil.h"

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace designer {

using Json = nlohmann::ordered_json;

// A bad field; `path` is the field's place in the file, empty for the whole file.
class DataError : public std::runtime_error {
public:
    DataError(std::string path, const std::string& message)
        : std::runtime_error(message), m_path(std::move(path)) {}
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A JSON value together with where it sits in its file.
class Node {
public:
    Node(const Json& value, std::string path) : m_value(&value), m_path(std::move(path)) {}

    const Json& json() const { return *m_value; }
    const std::string& path() const { return m_path; }
    [[noreturn]] void Fail(const std::string& message) const { throw DataError(m_path, message); }

    // Objects.
    void ExpectObject() const;
    // Fails on the first key (in file order) that is not listed.
    void AllowOnly(std::initializer_list<std::string_view> keys) const;
    bool Has(std::string_view key) const;
    Node operator[](std::string_view key) const; // fails when missing

    // Arrays.
    void ExpectArray() const;
    size_t size() const;
    Node operator[](size_t index) const;

    // Scalars.
    std::string String(bool allowEmpty = false) const;
    bool Bool() const;
    int Int() const;
    int Int(int min, int max) const;
    float Float() const;
    float FloatAtLeast(float min) const;
    float FloatAbove(float min) const;
    // Bounded both ways; a value past either bound (one too large for a float included)
    // is refused naming the bound.
    float FloatIn(float min, float max) const;    // min <= v <= max
    float FloatAbove(float min, float max) const; // min < v <= max
    // [x, y, z] and friends.
    engine::Vec2 Vec2() const;
    engine::Vec3 Vec3() const;
    // [r, g, b, a], each in [0, 1].
    engine::Vec4 Color() const;
    // One of `names`; returns its index.
    int OneOf(std::span<const std::string_view> names) const;
    int OneOf(std::initializer_list<std::string_view> names) const {
        return OneOf(std::span(names.begin(), names.size()));
    }

private:
    const Json* m_value;
    std::string m_path;
};

std::string NumberText(double v);

// Parses a designer file's text; the error ("<displayName>: not valid JSON: ...") covers any
// fault of the text, a number too large for a double included (it threw past the
// parse-error handlers and ended the game without a message).
Result<Json> ParseJson(std::string_view text, const std::string& displayName);

// The bad field as the error of the file shown as `displayName`.
Error ErrorIn(const std::string& displayName, const DataError& e);

namespace detail {
template <class T> struct AsResult { using type = Result<T>; };
template <class T> struct AsResult<Result<T>> { using type = Result<T>; };
} // namespace detail

// Parses the file's text and reads it with `read(root)`, which throws DataError on the first
// bad field: what it returns (a value, or a Result of its own), or the error naming the file
// and the field.
template <class Read>
auto ReadJson(std::string_view text, const std::string& displayName, Read read) ->
    typename detail::AsResult<decltype(read(std::declval<const Node&>()))>::type {
    Result<Json> json = ParseJson(text, displayName);
    if (!json)
        return json.error();
    try {
        return read(Node(*json, ""));
    } catch (const DataError& e) {
        return ErrorIn(displayName, e);
    }
}

// The battlefield is tens of units across; a coordinate or size past this is a typo, and
// would break the physics and the camera long before it made sense.
inline constexpr float kMaxCoordinate = 100000.f;

} // namespace designer
