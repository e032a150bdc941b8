// The text forms of values, for people to read in dumps (the saved XML form is a different one).
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/text/Printf.h"
#include "zeb/reflection/value/Value.h"

namespace zeb
{
namespace
{
constexpr std::size_t kIntegerBufferSize = 128;
constexpr std::size_t kFloatBufferSize = 128;
constexpr std::size_t kDoubleBufferSize = 256;

// The printer leaves the buffer zero-terminated even when it cuts the output, so the text is whatever
// fitted.
String FromBuffer(const char* buffer, int written)
{
    return written >= 0 ? String(buffer, static_cast<std::size_t>(written)) : String(buffer);
}

String SignedText(long long v)
{
    char buffer[kIntegerBufferSize];
    return FromBuffer(buffer, zeb::snprintf(buffer, sizeof(buffer), "%lld", v));
}

String UnsignedText(unsigned long long v)
{
    char buffer[kIntegerBufferSize];
    return FromBuffer(buffer, zeb::snprintf(buffer, sizeof(buffer), "%llu", v));
}

template <std::size_t Size> String RealText(double v)
{
    char buffer[Size];
    return FromBuffer(buffer, zeb::snprintf(buffer, sizeof(buffer), "%f", v));
}

String Quoted(const char* text)
{
    return String::Format("\"%s\"", text);
}

double D(float v)
{
    return static_cast<double>(v);
}
} // namespace

String& Value::ToString(String& output) const
{
    using namespace Vectormath::Aos;
    switch (m_kind)
    {
    case kTypeInt8:
    case kTypeInt16:
    case kTypeInt32:
    case kTypeInt64:
        output = SignedText(ReadInteger());
        break;
    case kTypeUInt8:
    case kTypeUInt16:
    case kTypeUInt32:
    case kTypeUInt64:
        output = UnsignedText(static_cast<std::uint64_t>(ReadInteger()));
        break;
    case kTypeFloat:
        output = RealText<kFloatBufferSize>(D(As<float>()));
        break;
    case kTypeDouble:
        output = RealText<kDoubleBufferSize>(As<double>());
        break;
    case kTypeBool:
        output = As<std::uint8_t>() != 0 ? "true" : "false";
        break;
    case kTypeString:
        output = Quoted(As<String>().CStr());
        break;
    case kTypePath:
        output = Quoted(As<Path>().ToString().CStr());
        break;
    case kTypeEntityPtr:
    {
        const Entity* entity = As<EntityPtr>().Get();
        const EntityHandle handle = entity != nullptr ? entity->GetHandle() : EntityHandle::GetNull();
        output = Quoted(handle.ToText().CStr());
        break;
    }
    case kTypeVector3:
    {
        const Vector3& v = As<Vector3>();
        output = String::Format("Vector3( %f, %f, %f )", D(v.x), D(v.y), D(v.z));
        break;
    }
    case kTypeVector4:
    {
        const Vector4& v = As<Vector4>();
        output = String::Format("Vector4( %f, %f, %f, %f )", D(v.x), D(v.y), D(v.z), D(v.w));
        break;
    }
    case kTypeQuat:
    {
        const Quat& q = As<Quat>();
        output = String::Format("Quat( %f, %f, %f, %f )", D(q.x), D(q.y), D(q.z), D(q.w));
        break;
    }
    case kTypeMatrix3:
    {
        const Matrix3& m = As<Matrix3>();
        output = String::Format("Matrix3( %f, %f, %f, %f, %f, %f, %f, %f, %f )", D(m.col[0].x), D(m.col[0].y),
                                D(m.col[0].z), D(m.col[1].x), D(m.col[1].y), D(m.col[1].z), D(m.col[2].x),
                                D(m.col[2].y), D(m.col[2].z));
        break;
    }
    case kTypeMatrix4:
    {
        const Matrix4& m = As<Matrix4>();
        output = String::Format("Matrix4( %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f )",
                                D(m.col[0].x), D(m.col[0].y), D(m.col[0].z), D(m.col[0].w), D(m.col[1].x),
                                D(m.col[1].y), D(m.col[1].z), D(m.col[1].w), D(m.col[2].x), D(m.col[2].y),
                                D(m.col[2].z), D(m.col[2].w), D(m.col[3].x), D(m.col[3].y), D(m.col[3].z),
                                D(m.col[3].w));
        break;
    }
    case kTypeColor:
    {
        const Color& c = As<Color>();
        output = String::Format("Color( %f, %f, %f, %f )", D(c.r), D(c.g), D(c.b), D(c.a));
        break;
    }
    case kTypeFilePtr:
    {
        const File* file = As<FilePtr<File>>().GetFile();
        output = file != nullptr ? Quoted(file->GetPath().ToString().CStr()) : Quoted("Null File");
        break;
    }
    case kTypeEntityHandle:
        output = Quoted(As<EntityHandle>().ToText().CStr());
        break;
    case kTypeEntityLink:
        output = Quoted(As<EntityLink>().handle.ToText().CStr());
        break;
    case kTypeWideVector3:
    {
        // The name is spelt as the dumps have always spelt it.
        const math::WideVector3& w = As<math::WideVector3>();
        output = String::Format("WideVecotr3( %f, %f, %f, %hd, %hd )", D(w.x), D(w.y), D(w.z),
                                static_cast<int>(w.x_offset), static_cast<int>(w.z_offset));
        break;
    }
    default:
        output = "0";
        break;
    }
    return output;
}
} // namespace zeb
