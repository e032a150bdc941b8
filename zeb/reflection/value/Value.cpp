#include "zeb/reflection/value/Value.h"

#include "zeb/kernel/text/KernelString.h"

#include <cstring>
#include <limits>
#include <utility>

namespace zeb
{
namespace
{
using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

// Truncation toward zero as the processor's 64-bit conversion does it: anything out of range, and NaN,
// becomes the smallest integer.
std::int64_t TruncateTo64(double d)
{
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
    {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(d);
}

// The same through a 32-bit integer: 0x80000000 for anything outside the signed 32-bit range.
std::int32_t TruncateTo32(double d)
{
    if (!(d > -2147483649.0 && d < 2147483648.0))
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(d);
}

EntityPtr EntityNamedBy(const String& text)
{
    return EntityHandle::Lookup(text.ToKernelString()).ToEntity();
}

FilePtr<File> FileOf(Entity* entity)
{
    if (entity != nullptr && entity->IsKindOf(File::ClassInfo()))
    {
        return FilePtr<File>(static_cast<File*>(entity));
    }
    return FilePtr<File>();
}

// Whether the path is the one of the file pointer; the null file pointer stands for the empty path.
bool PathMatchesFile(const Path& path, const FilePtr<File>& file)
{
    return file.IsNull() ? path.IsEmpty() : file.GetFile()->GetPath() == path;
}
} // namespace

Value::Value() : m_kind(kTypeInt32)
{
    ZeroLeadingPayload();
}

Value::Value(const Value& other) : Value()
{
    *this = other;
}

bool Value::IsPlainKind(std::int32_t kind)
{
    switch (kind)
    {
    case kTypeString:
    case kTypePath:
    case kTypeEntityPtr:
    case kTypeFilePtr:
    case kTypeEntityHandle:
    case kTypeEntityLink:
        return false;
    default:
        return kind >= 0 && kind < static_cast<std::int32_t>(kPropertyTypeCount);
    }
}

Value::Value(Value&& other) noexcept : Value()
{
    *this = std::move(other);
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other)
    {
        return *this;
    }
    if (!IsPlainKind(other.m_kind))
    {
        return *this = static_cast<const Value&>(other);
    }
    Clear();
    std::memcpy(m_payload, other.m_payload, sizeof(m_payload));
    m_kind = other.m_kind;
    other.m_kind = kTypeInt32;
    other.ZeroLeadingPayload();
    return *this;
}

Value::~Value()
{
    Clear();
}

Value::Value(PropertyType type) : Value()
{
    switch (type)
    {
    case kTypeInt8:
    case kTypeUInt8:
    case kTypeInt16:
    case kTypeUInt16:
    case kTypeInt32:
    case kTypeUInt32:
    case kTypeInt64:
    case kTypeUInt64:
    case kTypeFloat:
    case kTypeDouble:
    case kTypeBool:
        m_kind = static_cast<std::int32_t>(type); // the payload is already all zero
        break;
    case kTypeString:
        SetString(String());
        break;
    case kTypePath:
        SetPath(Path());
        break;
    case kTypeEntityPtr:
        SetEntityPtr(EntityPtr());
        break;
    case kTypeVector3:
        SetVector3(Vector3());
        break;
    case kTypeVector4:
        SetVector4(Vector4());
        break;
    case kTypeQuat:
        SetQuat(Quat::Identity());
        break;
    case kTypeMatrix3:
        SetMatrix3(Matrix3::Identity());
        break;
    case kTypeMatrix4:
        SetMatrix4(Matrix4::Identity());
        break;
    case kTypeColor:
        SetColor(Color());
        break;
    case kTypeFilePtr:
        SetFilePtr(FilePtr<File>());
        break;
    case kTypeEntityHandle:
        SetEntityHandle(EntityHandle());
        break;
    case kTypeEntityLink:
        SetEntityLink(EntityLink());
        break;
    case kTypeWideVector3:
        SetWideVector3(math::WideVector3());
        break;
    default:
        break;
    }
}

Value& Value::operator=(const Value& other)
{
    // The payload is copied in its own form: for every stored kind that is what its getter reads.
    switch (other.m_kind)
    {
    case kTypeInt8:
        Store(kTypeInt8, other.As<std::int8_t>());
        break;
    case kTypeUInt8:
        Store(kTypeUInt8, other.As<std::uint8_t>());
        break;
    case kTypeInt16:
        Store(kTypeInt16, other.As<std::int16_t>());
        break;
    case kTypeUInt16:
        Store(kTypeUInt16, other.As<std::uint16_t>());
        break;
    case kTypeInt32:
        Store(kTypeInt32, other.As<std::int32_t>());
        break;
    case kTypeUInt32:
        Store(kTypeUInt32, other.As<std::uint32_t>());
        break;
    case kTypeInt64:
        Store(kTypeInt64, other.As<std::int64_t>());
        break;
    case kTypeUInt64:
        Store(kTypeUInt64, other.As<std::uint64_t>());
        break;
    case kTypeFloat:
        Store(kTypeFloat, other.As<float>());
        break;
    case kTypeDouble:
        Store(kTypeDouble, other.As<double>());
        break;
    case kTypeBool:
        Store(kTypeBool, static_cast<std::uint8_t>(other.As<std::uint8_t>() != 0 ? 1 : 0));
        break;
    case kTypeString:
        Store(kTypeString, other.As<String>());
        break;
    case kTypePath:
        Store(kTypePath, other.As<Path>());
        break;
    case kTypeEntityPtr:
        Store(kTypeEntityPtr, other.As<EntityPtr>());
        break;
    case kTypeVector3:
        Store(kTypeVector3, other.As<Vector3>());
        break;
    case kTypeVector4:
        Store(kTypeVector4, other.As<Vector4>());
        break;
    case kTypeQuat:
        Store(kTypeQuat, other.As<Quat>());
        break;
    case kTypeMatrix3:
        Store(kTypeMatrix3, other.As<Matrix3>());
        break;
    case kTypeMatrix4:
        Store(kTypeMatrix4, other.As<Matrix4>());
        break;
    case kTypeColor:
        Store(kTypeColor, other.As<Color>());
        break;
    case kTypeFilePtr:
        Store(kTypeFilePtr, other.As<FilePtr<File>>());
        break;
    case kTypeEntityHandle:
        Store(kTypeEntityHandle, other.As<EntityHandle>());
        break;
    case kTypeEntityLink:
        Store(kTypeEntityLink, other.As<EntityLink>());
        break;
    case kTypeWideVector3:
        Store(kTypeWideVector3, other.As<math::WideVector3>());
        break;
    default:
        break;
    }
    return *this;
}

void Value::Clear()
{
    switch (m_kind)
    {
    case kTypeString:
        As<String>().~String();
        break;
    case kTypePath:
        As<Path>().~Path();
        break;
    case kTypeEntityPtr:
        As<EntityPtr>().~EntityPtr();
        break;
    case kTypeFilePtr:
        As<FilePtr<File>>().~FilePtr();
        break;
    case kTypeEntityHandle:
        As<EntityHandle>().~EntityHandle();
        break;
    case kTypeEntityLink:
        As<EntityLink>().~EntityLink();
        break;
    default:
        break;
    }
    m_kind = kTypeInt32;
    ZeroLeadingPayload();
}

template <class T> void Value::Store(PropertyType kind, const T& v)
{
    const auto* address = reinterpret_cast<const unsigned char*>(&v);
    if (address >= m_payload && address < m_payload + kPayloadSize)
    {
        // The source lives in this very payload: copied before clearing.
        const T copy(v);
        Clear();
        ::new (static_cast<void*>(m_payload)) T(copy);
    }
    else
    {
        Clear();
        ::new (static_cast<void*>(m_payload)) T(v);
    }
    m_kind = static_cast<std::int32_t>(kind);
}

void Value::SetInt8(std::int8_t v)
{
    Store(kTypeInt8, v);
}
void Value::SetUInt8(std::uint8_t v)
{
    Store(kTypeUInt8, v);
}
void Value::SetInt16(std::int16_t v)
{
    Store(kTypeInt16, v);
}
void Value::SetUInt16(std::uint16_t v)
{
    Store(kTypeUInt16, v);
}
void Value::SetInt32(std::int32_t v)
{
    Store(kTypeInt32, v);
}
void Value::SetUInt32(std::uint32_t v)
{
    Store(kTypeUInt32, v);
}
void Value::SetInt64(std::int64_t v)
{
    Store(kTypeInt64, v);
}
void Value::SetUInt64(std::uint64_t v)
{
    Store(kTypeUInt64, v);
}
void Value::SetFloat(float v)
{
    Store(kTypeFloat, v);
}
void Value::SetDouble(double v)
{
    Store(kTypeDouble, v);
}
void Value::SetBool(bool v)
{
    Store(kTypeBool, static_cast<std::uint8_t>(v ? 1 : 0));
}
void Value::SetString(const String& v)
{
    Store(kTypeString, v);
}
void Value::SetPath(const Path& v)
{
    Store(kTypePath, v);
}
void Value::SetEntityPtr(const EntityPtr& v)
{
    Store(kTypeEntityPtr, v);
}
void Value::SetVector3(const Vector3& v)
{
    Store(kTypeVector3, v);
}
void Value::SetVector4(const Vector4& v)
{
    Store(kTypeVector4, v);
}
void Value::SetQuat(const Quat& v)
{
    Store(kTypeQuat, v);
}
void Value::SetMatrix3(const Matrix3& v)
{
    Store(kTypeMatrix3, v);
}
void Value::SetMatrix4(const Matrix4& v)
{
    Store(kTypeMatrix4, v);
}
void Value::SetColor(const Color& v)
{
    Store(kTypeColor, v);
}
void Value::SetFilePtr(const FilePtr<File>& v)
{
    Store(kTypeFilePtr, v);
}
void Value::SetEntityHandle(const EntityHandle& v)
{
    Store(kTypeEntityHandle, v);
}
void Value::SetEntityLink(const EntityLink& v)
{
    Store(kTypeEntityLink, v);
}
void Value::SetWideVector3(const math::WideVector3& v)
{
    Store(kTypeWideVector3, v);
}

std::int64_t Value::ReadInteger() const
{
    switch (m_kind)
    {
    case kTypeInt8:
        return As<std::int8_t>();
    case kTypeUInt8:
        return As<std::uint8_t>();
    case kTypeInt16:
        return As<std::int16_t>();
    case kTypeUInt16:
        return As<std::uint16_t>();
    case kTypeInt32:
        return As<std::int32_t>();
    case kTypeUInt32:
        return As<std::uint32_t>();
    case kTypeInt64:
        return As<std::int64_t>();
    case kTypeUInt64:
        return static_cast<std::int64_t>(As<std::uint64_t>());
    case kTypeBool:
        return As<std::uint8_t>();
    default:
        return 0;
    }
}

double Value::ReadReal() const
{
    return m_kind == kTypeFloat ? static_cast<double>(As<float>()) : As<double>();
}

// ---- Numeric getters ---------------------------------------------------------------------------
// Integer kinds and bool give their low bits; reals are truncated through 64 bits, except for the
// unsigned 8- and 16-bit getters, which go through 32 bits.

std::int64_t Value::GetInt64() const
{
    if (IsReal())
    {
        return TruncateTo64(ReadReal());
    }
    return ReadInteger();
}

std::int8_t Value::GetInt8() const
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(GetInt64()));
}

std::uint8_t Value::GetUInt8() const
{
    if (IsReal())
    {
        return static_cast<std::uint8_t>(TruncateTo32(ReadReal()));
    }
    return static_cast<std::uint8_t>(ReadInteger());
}

std::int16_t Value::GetInt16() const
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(GetInt64()));
}

std::uint16_t Value::GetUInt16() const
{
    if (IsReal())
    {
        return static_cast<std::uint16_t>(TruncateTo32(ReadReal()));
    }
    return static_cast<std::uint16_t>(ReadInteger());
}

std::int32_t Value::GetInt32() const
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(GetInt64()));
}

std::uint32_t Value::GetUInt32() const
{
    return static_cast<std::uint32_t>(GetInt64());
}

double Value::GetDouble() const
{
    if (IsReal())
    {
        return ReadReal();
    }
    if (m_kind == kTypeUInt64)
    {
        return static_cast<double>(As<std::uint64_t>());
    }
    return static_cast<double>(ReadInteger());
}

float Value::GetFloat() const
{
    if (m_kind == kTypeFloat)
    {
        return As<float>();
    }
    if (m_kind == kTypeUInt64)
    {
        return static_cast<float>(As<std::uint64_t>());
    }
    if (m_kind == kTypeDouble)
    {
        return static_cast<float>(As<double>());
    }
    return static_cast<float>(ReadInteger());
}

bool Value::GetBool() const
{
    if (IsReal())
    {
        return !(ReadReal() == 0.0); // NaN is true
    }
    return ReadInteger() != 0;
}

// ---- Other getters -----------------------------------------------------------------------------

String Value::GetString() const
{
    return m_kind == kTypeString ? As<String>() : String();
}

Path Value::GetPath() const
{
    switch (m_kind)
    {
    case kTypePath:
        return As<Path>();
    case kTypeString:
        return Path(As<String>());
    case kTypeFilePtr:
        return As<FilePtr<File>>().IsNull() ? Path() : As<FilePtr<File>>().GetFile()->GetPath();
    default:
        return Path();
    }
}

EntityPtr Value::GetEntityPtr() const
{
    switch (m_kind)
    {
    case kTypeEntityPtr:
        return As<EntityPtr>();
    case kTypeString:
        return EntityNamedBy(As<String>());
    case kTypeEntityHandle:
        return As<EntityHandle>().ToEntity();
    case kTypeEntityLink:
    {
        EntityLink link(As<EntityLink>());
        return link.ToEntity();
    }
    default:
        return EntityPtr();
    }
}

EntityHandle Value::GetEntityHandle() const
{
    switch (m_kind)
    {
    case kTypeEntityHandle:
        return As<EntityHandle>();
    case kTypeString:
        return EntityHandle::Lookup(As<String>().ToKernelString());
    case kTypeEntityPtr:
    {
        const Entity* entity = As<EntityPtr>().Get();
        return entity != nullptr ? entity->GetHandle() : EntityHandle();
    }
    case kTypeFilePtr:
    {
        const File* file = As<FilePtr<File>>().GetFile();
        return file != nullptr ? file->GetHandle() : EntityHandle();
    }
    case kTypeEntityLink:
    {
        EntityLink link(As<EntityLink>());
        const EntityPtr entity = link.ToEntity();
        return entity ? entity->GetHandle() : EntityHandle();
    }
    default:
        return EntityHandle();
    }
}

EntityLink Value::GetEntityLink() const
{
    switch (m_kind)
    {
    case kTypeEntityLink:
        return As<EntityLink>();
    case kTypeString:
        return EntityLink::FromEntity(EntityNamedBy(As<String>()).Get());
    case kTypeEntityPtr:
        return EntityLink::FromEntity(As<EntityPtr>().Get());
    case kTypeFilePtr:
        return EntityLink::FromEntity(As<FilePtr<File>>().GetFile());
    case kTypeEntityHandle:
        return EntityLink::FromEntity(As<EntityHandle>().ToEntity().Get());
    default:
        return EntityLink();
    }
}

FilePtr<File> Value::GetFilePtr() const
{
    switch (m_kind)
    {
    case kTypeFilePtr:
        return As<FilePtr<File>>();
    case kTypeString:
        return FilePtr<File>::ForPath(Path(As<String>()));
    case kTypePath:
        return FilePtr<File>::ForPath(As<Path>());
    case kTypeEntityPtr:
        return FileOf(As<EntityPtr>().Get());
    case kTypeEntityHandle:
        return FileOf(As<EntityHandle>().ToEntity().Get());
    case kTypeEntityLink:
    {
        EntityLink link(As<EntityLink>());
        return FileOf(link.ToEntity().Get());
    }
    default:
        return FilePtr<File>();
    }
}

Vector3 Value::GetVector3() const
{
    return m_kind == kTypeVector3 ? As<Vector3>() : Vector3();
}

Vector4 Value::GetVector4() const
{
    return m_kind == kTypeVector4 ? As<Vector4>() : Vector4();
}

Quat Value::GetQuat() const
{
    return m_kind == kTypeQuat ? As<Quat>() : Quat::Identity();
}

Matrix3 Value::GetMatrix3() const
{
    return m_kind == kTypeMatrix3 ? As<Matrix3>() : Matrix3::Identity();
}

Matrix4 Value::GetMatrix4() const
{
    return m_kind == kTypeMatrix4 ? As<Matrix4>() : Matrix4::Identity();
}

Color Value::GetColor() const
{
    return m_kind == kTypeColor ? As<Color>() : Color();
}

math::WideVector3 Value::GetWideVector3() const
{
    return m_kind == kTypeWideVector3 ? As<math::WideVector3>() : math::WideVector3();
}

// ---- Equality ----------------------------------------------------------------------------------

bool Value::operator==(const Value& other) const
{
    const std::int32_t kind = m_kind;
    const std::int32_t otherKind = other.m_kind;
    if (IsInteger())
    {
        if (other.IsReal())
        {
            return GetDouble() == other.GetDouble();
        }
        return other.IsInteger() && GetInt64() == other.GetInt64();
    }
    if (IsReal())
    {
        return (other.IsInteger() || other.IsReal()) && GetDouble() == other.GetDouble();
    }
    if (kind == kTypePath && otherKind == kTypeFilePtr)
    {
        return PathMatchesFile(As<Path>(), other.As<FilePtr<File>>());
    }
    if (kind == kTypeFilePtr && otherKind == kTypePath)
    {
        return PathMatchesFile(other.As<Path>(), As<FilePtr<File>>());
    }
    if (kind != otherKind)
    {
        return false;
    }
    switch (kind)
    {
    case kTypeBool:
        return As<std::uint8_t>() == other.As<std::uint8_t>();
    case kTypeString:
        return As<String>() == other.As<String>();
    case kTypePath:
        return As<Path>() == other.As<Path>();
    case kTypeFilePtr:
        return As<FilePtr<File>>().GetFile() == other.As<FilePtr<File>>().GetFile();
    case kTypeEntityPtr:
        return As<EntityPtr>() == other.As<EntityPtr>();
    case kTypeEntityHandle:
        return As<EntityHandle>() == other.As<EntityHandle>();
    case kTypeEntityLink:
        return As<EntityLink>().handle == other.As<EntityLink>().handle;
    case kTypeVector3:
        return As<Vector3>() == other.As<Vector3>();
    case kTypeVector4:
        return As<Vector4>() == other.As<Vector4>();
    case kTypeQuat:
        return As<Quat>() == other.As<Quat>();
    case kTypeColor:
    {
        const Color& a = As<Color>();
        const Color& b = other.As<Color>();
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
    case kTypeMatrix3:
        return As<Matrix3>() == other.As<Matrix3>();
    case kTypeMatrix4:
        return As<Matrix4>() == other.As<Matrix4>();
    case kTypeWideVector3:
    {
        const math::WideVector3& a = As<math::WideVector3>();
        const math::WideVector3& b = other.As<math::WideVector3>();
        return a.x == b.x && a.y == b.y && a.z == b.z && a.x_offset == b.x_offset && a.z_offset == b.z_offset;
    }
    default:
        return false;
    }
}
} // namespace zeb
