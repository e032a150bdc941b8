// Script values for the value tests: a value that releases itself, makers for every kind, and a
// fixture with an ActionScript 1/2 and an ActionScript 3 layer to run conversions under.
#pragma once

#include "sdk/win_lib/tfl/TflTestSupport.h"
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include <cstring>
#include <functional>
#include <string>

namespace tfltest
{

struct Value
{
    tfl_variant v;
    Value() { tfl_variant_init(&v); }
    ~Value() { tfl_variant_free(&v); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    tfl_variant* operator->() { return &v; }
    tfl_variant* get() { return &v; }
};

using Maker = std::function<void(tfl_variant*)>;

inline Maker Undefined()
{
    return [](tfl_variant* v) { tfl_variant_set_undefined(v); };
}
inline Maker Null()
{
    return [](tfl_variant* v) { tfl_variant_set_null(v); };
}
inline Maker Nan()
{
    return [](tfl_variant* v) { tfl_variant_set_nan(v); };
}
inline Maker Bool(bool b)
{
    return [b](tfl_variant* v) { tfl_variant_set_boolean(v, b); };
}
inline Maker Integer(std::int32_t n)
{
    return [n](tfl_variant* v) { tfl_variant_set_integer(v, n); };
}
inline Maker Int(std::int32_t n)
{
    return [n](tfl_variant* v) { tfl_variant_set_int(v, n); };
}
inline Maker Uint(std::uint32_t n)
{
    return [n](tfl_variant* v) { tfl_variant_set_uint(v, n); };
}
inline Maker Index(std::int32_t n)
{
    return [n](tfl_variant* v) {
        tfl_variant_set_integer(v, n);
        v->type = TFL_VARIANT_ARRAY_INDEX;
    };
}
inline Maker S64(std::int64_t n)
{
    return [n](tfl_variant* v) { tfl_variant_set_s64(v, n); };
}
// A float stored as it stands (set_float would turn the special patterns into NaN or Infinity).
inline Maker Float(float f)
{
    return [f](tfl_variant* v) {
        tfl_variant_set_integer(v, 0);
        v->type = TFL_VARIANT_FLOAT;
        v->value.f = f;
    };
}
inline Maker Double(double d)
{
    return [d](tfl_variant* v) { tfl_variant_set_double(v, d); };
}
inline Maker Text(const char* t)
{
    return [t](tfl_variant* v) { tfl_variant_set_string(v, t); };
}
inline Maker Const(std::uint16_t id, const char* t = nullptr)
{
    return [id, t](tfl_variant* v) { tfl_variant_set_const_string(v, id, t); };
}
inline Maker Inf(std::int32_t sign)
{
    return [sign](tfl_variant* v) { tfl_variant_set_infinity(v, sign); };
}
inline Maker Raw(std::int16_t type, std::int16_t subtype, std::uint32_t value)
{
    return [=](tfl_variant* v) {
        tfl_variant_set_undefined(v);
        v->type = type;
        v->subtype = subtype;
        v->value.u = value;
    };
}
// A String, Boolean or Number object holding the primitive that inner makes (a pointer value: the
// object lives until the player shuts down).
inline Maker Boxed(std::int16_t object_type, Maker inner)
{
    return [object_type, inner](tfl_variant* v) {
        Value primitive;
        inner(primitive.get());
        tfl_variant_set_pointer(v, object_type, tfl_primitive_object_new(object_type, primitive.get()));
    };
}

inline float Bits(std::uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
inline std::uint32_t BitsOf(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
inline std::uint64_t BitsOf(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}

class ValueTest : public MovieLayerTest
{
protected:
    void SetUp() override
    {
        MovieLayerTest::SetUp();
        as2_ = static_cast<std::uint32_t>(tfl_layer_create(StreamOf("movie two\nframe\n", "two"), "two", nullptr, nullptr));
        as3_ = static_cast<std::uint32_t>(
            tfl_layer_create(StreamOf("movie three\nscript as3\nframe\n", "three"), "three", nullptr, nullptr));
        Generation(2);
    }
    // Makes the layer of that script generation the current one.
    void Generation(int g) { tfl_set_current_layer(g == 3 ? as3_ : as2_); }

    std::uint32_t as2_ = 0;
    std::uint32_t as3_ = 0;
};

} // namespace tfltest
