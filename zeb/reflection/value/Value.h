#pragma once
// zeb::Value: the reflection system's variant. One value of any property type, tagged with the type
// id, held in place (no heap block of its own). Every getter answers for every kind, converting where
// a conversion exists and giving the type's default (zero, empty, null or identity) where none does.
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/EntityModel.h"
#include "zeb/reflection/value/MathTypes.h"
#include "zeb/reflection/value/ValueType.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace zeb
{
class PropertyInfo;

class Value
{
public:
    static constexpr std::size_t kPayloadSize = 64;

    // The empty value: int32 0.
    Value();
    Value(const Value& other);
    ~Value();

    explicit Value(std::int8_t v) : Value() { SetInt8(v); }
    explicit Value(std::uint8_t v) : Value() { SetUInt8(v); }
    explicit Value(std::int16_t v) : Value() { SetInt16(v); }
    explicit Value(std::uint16_t v) : Value() { SetUInt16(v); }
    explicit Value(std::int32_t v) : Value() { SetInt32(v); }
    explicit Value(std::uint32_t v) : Value() { SetUInt32(v); }
    explicit Value(std::int64_t v) : Value() { SetInt64(v); }
    explicit Value(std::uint64_t v) : Value() { SetUInt64(v); }
    explicit Value(float v) : Value() { SetFloat(v); }
    explicit Value(double v) : Value() { SetDouble(v); }
    explicit Value(bool v) : Value() { SetBool(v); }
    // Raw pointers (an entity, a C text) would otherwise quietly become a bool.
    explicit Value(const void*) = delete;
    explicit Value(const String& v) : Value() { SetString(v); }
    explicit Value(const Path& v) : Value() { SetPath(v); }
    explicit Value(const EntityPtr& v) : Value() { SetEntityPtr(v); }
    explicit Value(const Vectormath::Aos::Vector3& v) : Value() { SetVector3(v); }
    explicit Value(const Vectormath::Aos::Vector4& v) : Value() { SetVector4(v); }
    explicit Value(const Vectormath::Aos::Quat& v) : Value() { SetQuat(v); }
    explicit Value(const Vectormath::Aos::Matrix3& v) : Value() { SetMatrix3(v); }
    explicit Value(const Vectormath::Aos::Matrix4& v) : Value() { SetMatrix4(v); }
    explicit Value(const Color& v) : Value() { SetColor(v); }
    explicit Value(const FilePtr<File>& v) : Value() { SetFilePtr(v); }
    explicit Value(const EntityHandle& v) : Value() { SetEntityHandle(v); }
    explicit Value(const EntityLink& v) : Value() { SetEntityLink(v); }
    explicit Value(const math::WideVector3& v) : Value() { SetWideVector3(v); }
    // A descriptor is not a value a Value can hold: the result is the empty value.
    explicit Value(const PropertyInfo&) : Value() {}
    // The default value of a type id; any other id gives the empty value.
    explicit Value(PropertyType type);

    // Takes the source's kind and a copy of its payload; a source of an unknown kind changes nothing.
    Value& operator=(const Value& other);
    // Values of plain kinds (numbers, vectors, matrices, colours) move as bytes and leave the
    // source empty; the others are copied.
    Value(Value&& other) noexcept;
    Value& operator=(Value&& other) noexcept;

    // Releases whatever the payload holds and becomes the empty value.
    void Clear();

    std::int32_t GetKind() const { return m_kind; }

    void SetInt8(std::int8_t v);
    void SetUInt8(std::uint8_t v);
    void SetInt16(std::int16_t v);
    void SetUInt16(std::uint16_t v);
    void SetInt32(std::int32_t v);
    void SetUInt32(std::uint32_t v);
    void SetInt64(std::int64_t v);
    void SetUInt64(std::uint64_t v);
    void SetFloat(float v);
    void SetDouble(double v);
    void SetBool(bool v);
    void SetString(const String& v);
    void SetPath(const Path& v);
    void SetEntityPtr(const EntityPtr& v);
    void SetVector3(const Vectormath::Aos::Vector3& v);
    void SetVector4(const Vectormath::Aos::Vector4& v);
    void SetQuat(const Vectormath::Aos::Quat& v);
    void SetMatrix3(const Vectormath::Aos::Matrix3& v);
    void SetMatrix4(const Vectormath::Aos::Matrix4& v);
    void SetColor(const Color& v);
    void SetFilePtr(const FilePtr<File>& v);
    void SetEntityHandle(const EntityHandle& v);
    void SetEntityLink(const EntityLink& v);
    void SetWideVector3(const math::WideVector3& v);

    std::int8_t GetInt8() const;
    std::uint8_t GetUInt8() const;
    std::int16_t GetInt16() const;
    std::uint16_t GetUInt16() const;
    std::int32_t GetInt32() const;
    std::uint32_t GetUInt32() const;
    // Also the getter of uint64 values.
    std::int64_t GetInt64() const;
    float GetFloat() const;
    double GetDouble() const;
    bool GetBool() const;
    String GetString() const;
    Path GetPath() const;
    EntityPtr GetEntityPtr() const;
    Vectormath::Aos::Vector3 GetVector3() const;
    Vectormath::Aos::Vector4 GetVector4() const;
    Vectormath::Aos::Quat GetQuat() const;
    Vectormath::Aos::Matrix3 GetMatrix3() const;
    Vectormath::Aos::Matrix4 GetMatrix4() const;
    Color GetColor() const;
    FilePtr<File> GetFilePtr() const;
    EntityHandle GetEntityHandle() const;
    EntityLink GetEntityLink() const;
    math::WideVector3 GetWideVector3() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // The text people read in dumps: fills `output` and returns it.
    String& ToString(String& output) const;
    String ToString() const
    {
        String text;
        return ToString(text);
    }

private:
    template <class T> T& As() { return *std::launder(reinterpret_cast<T*>(m_payload)); }
    template <class T> const T& As() const { return *std::launder(reinterpret_cast<const T*>(m_payload)); }
    template <class T> void Store(PropertyType kind, const T& v);

    // The integer kinds and bool, extended to 64 bits as their signedness says.
    std::int64_t ReadInteger() const;
    // The float and double kinds as a double.
    double ReadReal() const;
    bool IsInteger() const { return m_kind >= 0 && m_kind <= static_cast<std::int32_t>(kTypeUInt64); }
    bool IsReal() const { return m_kind == kTypeFloat || m_kind == kTypeDouble; }
    // Whether the kind's payload holds no resource (it is copied and dropped as bytes).
    static bool IsPlainKind(std::int32_t kind);
    // The empty value's payload: only the bytes an int32 reads are ever looked at.
    void ZeroLeadingPayload() { std::memset(m_payload, 0, 16); }

    std::int32_t m_kind;
    alignas(16) unsigned char m_payload[kPayloadSize];
};

static_assert(sizeof(Value) == 80, "kind word, then a 16-byte aligned 64-byte payload");
} // namespace zeb
