#pragma once
// Filling a constant record from a parsed JSON document, by the record's key tree. Every member is
// written: a key that is absent, an index past the end of an array, or a parent that is not an
// object (or array) reads as an absent value, which gives 0, 0.0, false or the empty text.
// Conversions: an int takes an integer (saturated to 32 bits), truncates a real toward zero and
// takes true/false as 1/0; a float takes any number, true/false as 1/0; a bool is true for a
// non-zero number, true, a non-empty text, array or object; a string takes only a text. Anything
// else reads as 0, 0.0, false or the empty text.
//
// Header-only, so that the data tool packs images from the same reading of the same files.
#include <json/value.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace constant
{
namespace json
{
inline std::int32_t ToInt(const Json::Value* v)
{
    if (v == nullptr)
        return 0;
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    switch (v->type())
    {
    case Json::intValue:
    {
        const Json::Int64 i = v->asInt64();
        return i < kLow ? std::numeric_limits<std::int32_t>::min()
                        : i > kHigh ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(i);
    }
    case Json::uintValue:
    {
        const Json::UInt64 u = v->asUInt64();
        return u > static_cast<Json::UInt64>(kHigh) ? std::numeric_limits<std::int32_t>::max()
                                                    : static_cast<std::int32_t>(u);
    }
    case Json::realValue:
    {
        const double d = std::trunc(v->asDouble());
        return d < kLow ? std::numeric_limits<std::int32_t>::min()
                        : d > kHigh ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(d);
    }
    case Json::booleanValue:
        return v->asBool() ? 1 : 0;
    default:
        return 0;
    }
}

inline float ToFloat(const Json::Value* v)
{
    if (v == nullptr)
        return 0.0f;
    switch (v->type())
    {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return static_cast<float>(v->asDouble());
    case Json::booleanValue:
        return v->asBool() ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

inline bool ToBool(const Json::Value* v)
{
    if (v == nullptr)
        return false;
    switch (v->type())
    {
    case Json::intValue:
        return v->asInt64() != 0;
    case Json::uintValue:
        return v->asUInt64() != 0;
    case Json::realValue:
        return v->asDouble() != 0.0;
    case Json::booleanValue:
        return v->asBool();
    case Json::stringValue:
    {
        const char* begin = nullptr;
        const char* end = nullptr;
        return v->getString(&begin, &end) && end != begin;
    }
    case Json::arrayValue:
    case Json::objectValue:
        return v->size() > 0;
    default:
        return false;
    }
}

inline std::string ToString(const Json::Value* v)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (v == nullptr || !v->isString() || !v->getString(&begin, &end))
        return std::string();
    return std::string(begin, end);
}

inline const Json::Value* Member(const Json::Value* parent, const char* key)
{
    if (parent == nullptr || !parent->isObject())
        return nullptr;
    return parent->find(key, key + std::strlen(key));
}

inline const Json::Value* Element(const Json::Value* parent, std::size_t index)
{
    if (parent == nullptr || !parent->isArray() || index >= parent->size())
        return nullptr;
    return &(*parent)[static_cast<Json::ArrayIndex>(index)];
}

class Reader;
inline void ReadValue(const Json::Value* v, std::int32_t& out)
{
    out = ToInt(v);
}
inline void ReadValue(const Json::Value* v, float& out)
{
    out = ToFloat(v);
}
inline void ReadValue(const Json::Value* v, bool& out)
{
    out = ToBool(v);
}
inline void ReadValue(const Json::Value* v, std::string& out)
{
    out = ToString(v);
}
template <class Record> void ReadValue(const Json::Value* v, Record& out);

// The visitor that Visit walks: every member from its key in the current JSON node.
class Reader
{
public:
    explicit Reader(const Json::Value* node) : m_node(node) {}

    template <class T> void operator()(const char* key, T& member) { ReadValue(Member(m_node, key), member); }
    template <class T, std::size_t N> void operator()(const char* key, T (&member)[N])
    {
        const Json::Value* array = Member(m_node, key);
        for (std::size_t i = 0; i < N; ++i)
            ReadValue(Element(array, i), member[i]);
    }
    // Bytes of an image that the record does not read have no key.
    void Skip(std::size_t) {}

private:
    const Json::Value* m_node;
};

template <class Record> void ReadValue(const Json::Value* v, Record& out)
{
    Reader reader(v);
    out.Visit(reader);
}
} // namespace json

// Fills every value of the record from the document root.
template <class Record> void ReadJson(Record& record, const Json::Value& root)
{
    json::ReadValue(&root, record);
}
} // namespace constant
