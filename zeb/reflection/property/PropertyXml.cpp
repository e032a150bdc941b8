#include "zeb/reflection/property/PropertyXml.h"

#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/text/Printf.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/string/LoadDictionary.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <type_traits>

namespace zeb::impl
{
namespace
{
constexpr std::size_t kTextBufferSize = 256;

template <class T> void WriteInteger(XmlWriter value, T v, const EnumInfo* enumInfo)
{
    if (enumInfo == nullptr)
    {
        char buffer[kTextBufferSize];
        if constexpr (std::is_signed_v<T>)
        {
            zeb::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(v));
        }
        else
        {
            zeb::snprintf(buffer, sizeof(buffer), "%llu", static_cast<unsigned long long>(v));
        }
        value.SetValue(buffer);
        return;
    }
    if (enumInfo->GetKind() == EnumInfo::kSwitch)
    {
        // 64-bit values are named by their low 32 bits.
        value.SetValue(enumInfo->GetName(static_cast<std::uint32_t>(v)).CStr());
        return;
    }
    if (enumInfo->GetKind() != EnumInfo::kFlags)
    {
        return;
    }
    for (std::uint32_t i = 0; i < enumInfo->GetItemCount(); ++i)
    {
        bool set;
        if constexpr (sizeof(T) <= 4)
        {
            // Narrow values are widened to 32 bits with their sign.
            const auto wide = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
            set = ((wide >> (i % 32)) & 1u) != 0;
        }
        else
        {
            set = i < 64 && ((static_cast<std::uint64_t>(v) >> i) & 1u) != 0;
        }
        const ConstString& name = enumInfo->GetItemName(i);
        if (set && name.CStr()[0] != '\0')
        {
            value.AddChild("flag", name.CStr());
        }
    }
}

template <class T> void ReadInteger(XmlElement value, T& v, const XmlValueContext& context)
{
    const EnumInfo* enumInfo = context.enumInfo;
    if (enumInfo == nullptr)
    {
        // Base detection as in C: "0x" hexadecimal, a leading 0 octal; negative texts wrap as in C.
        v = static_cast<T>(value.GetTextUInt64(0));
        return;
    }
    std::uint32_t position = 0;
    if (enumInfo->GetKind() == EnumInfo::kSwitch)
    {
        v = enumInfo->FindPosition(value.GetText(), position) ? static_cast<T>(position) : T(0);
        return;
    }
    std::uint64_t bits = 0;
    if (enumInfo->GetKind() == EnumInfo::kFlags)
    {
        for (XmlElement flag = value.FindChild("flag"); flag; flag = flag.NextSibling("flag"))
        {
            if (enumInfo->FindPosition(flag.GetText(), position) && position < 8 * sizeof(T))
            {
                bits |= std::uint64_t{1} << position;
            }
        }
    }
    v = static_cast<T>(bits);
}

void WriteReal(XmlWriter value, double v)
{
    char buffer[kTextBufferSize];
    zeb::snprintf(buffer, sizeof(buffer), "%f", v);
    value.SetValue(buffer);
}

void AddReal(XmlWriter element, const char* name, float v)
{
    element.AddFloatAttribute(name, v);
}

// A missing attribute reads as 0.
float ReadReal(XmlElement element, const char* name)
{
    double v = 0.0;
    element.GetAttributeDouble(v, name);
    return static_cast<float>(v);
}

const char* ChildName(int column)
{
    static const char* const names[] = {"col0", "col1", "col2", "col3"};
    return names[column];
}

void AddPointerText(XmlWriter value, const void* pointer)
{
    char buffer[kTextBufferSize];
    zeb::snprintf(buffer, sizeof(buffer), "0x%p", pointer);
    value.SetValue(buffer);
}

std::uint32_t TypeIdOfName(const char* name)
{
    for (std::uint32_t i = 0; i < kPropertyTypeCount && name != nullptr; ++i)
    {
        if (std::strcmp(name, kPropertyTypeNames[i]) == 0)
        {
            return i;
        }
    }
    return kPropertyTypeCount; // no such type: the descriptor keeps the id and answers like the base
}

std::uint32_t ContainerOfName(const char* name)
{
    for (std::uint32_t i = 0; i < 4 && name != nullptr; ++i)
    {
        if (std::strcmp(name, PropertyInfo::GetContainerName(i)) == 0)
        {
            return i;
        }
    }
    return PropertyInfo::kStaticArray;
}
} // namespace

void WriteXmlValue(XmlWriter value, std::int8_t v, const EnumInfo* e)
{
    WriteInteger(value, v, e);
}
void WriteXmlValue(XmlWriter value, std::uint8_t v, const EnumInfo* e)
{
    WriteInteger(value, v, e);
}
void WriteXmlValue(XmlWriter value, std::int16_t v, const EnumInfo* e)
{
    WriteInteger(value, v, e);
}
void WriteXmlValue(XmlWriter value, std::uint16_t v, const EnumInfo* e)
{
    WriteInteger(value, v, e);
}
void WriteXmlValue(XmlWriter value, std::int32_t v, const EnumInfo* e)
{
    WriteInteger(value, v, e);
}
void WriteXmlValue(XmlWriter value, std::uint32_t v, const EnumInfo* e)
{
    WriteInteger(value, v, e);
}
void WriteXmlValue(XmlWriter value, std::int64_t v, const EnumInfo* e)
{
    WriteInteger(value, v, e);
}
void WriteXmlValue(XmlWriter value, std::uint64_t v, const EnumInfo* e)
{
    WriteInteger(value, v, e);
}
void WriteXmlValue(XmlWriter value, float v, const EnumInfo*)
{
    WriteReal(value, v);
}
void WriteXmlValue(XmlWriter value, double v, const EnumInfo*)
{
    WriteReal(value, v);
}
void WriteXmlValue(XmlWriter value, bool v, const EnumInfo*)
{
    value.SetValue(v ? "true" : "false");
}
void WriteXmlValue(XmlWriter value, const String& v, const EnumInfo*)
{
    value.SetValue(v.CStr());
}
void WriteXmlValue(XmlWriter value, const Path& v, const EnumInfo*)
{
    value.SetValue(v.GetText().GetText());
}
void WriteXmlValue(XmlWriter value, const EntityPtr& v, const EnumInfo*)
{
    AddPointerText(value, v.Get());
}
void WriteXmlValue(XmlWriter value, const Vectormath::Aos::Vector3& v, const EnumInfo*)
{
    AddReal(value, "x", v.x);
    AddReal(value, "y", v.y);
    AddReal(value, "z", v.z);
}
void WriteXmlValue(XmlWriter value, const Vectormath::Aos::Vector4& v, const EnumInfo*)
{
    AddReal(value, "x", v.x);
    AddReal(value, "y", v.y);
    AddReal(value, "z", v.z);
    AddReal(value, "w", v.w);
}
void WriteXmlValue(XmlWriter value, const Vectormath::Aos::Quat& v, const EnumInfo*)
{
    AddReal(value, "x", v.x);
    AddReal(value, "y", v.y);
    AddReal(value, "z", v.z);
    AddReal(value, "w", v.w);
}
void WriteXmlValue(XmlWriter value, const Vectormath::Aos::Matrix3& v, const EnumInfo* e)
{
    for (int c = 0; c < 3; ++c)
    {
        WriteXmlValue(value.AddChild(ChildName(c)), v.col[c], e);
    }
}
void WriteXmlValue(XmlWriter value, const Vectormath::Aos::Matrix4& v, const EnumInfo* e)
{
    for (int c = 0; c < 4; ++c)
    {
        WriteXmlValue(value.AddChild(ChildName(c)), v.col[c], e);
    }
}
void WriteXmlValue(XmlWriter value, const Color& v, const EnumInfo*)
{
    AddReal(value, "r", v.r);
    AddReal(value, "g", v.g);
    AddReal(value, "b", v.b);
    AddReal(value, "a", v.a);
}
void WriteXmlValue(XmlWriter value, const FilePtr<File>& v, const EnumInfo*)
{
    value.AddAttributeText("path", v.GetPath().GetText().GetText());
}
void WriteXmlValue(XmlWriter value, const EntityHandle& v, const EnumInfo*)
{
    AddPointerText(value, v.ToEntity().Get());
}
void WriteXmlValue(XmlWriter value, const EntityLink& v, const EnumInfo*)
{
    value.AddAttributeText("packagePath", v.packagePath.GetText().GetText());
    value.AddAttributeText("archivePath", v.archivePath.GetText().GetText());
    value.AddAttributeText("nameInArchive", v.nameInArchive.CStr());
    // Writing never resolves the link: only an entity the handle already leads to is named.
    AddPointerText(value, v.handle.ToEntity().Get());
}
void WriteXmlValue(XmlWriter value, const PropertyInfo& v, const EnumInfo*)
{
    value.AddAttributeText("name", v.GetName().CStr());
    value.AddAttributeText("type", PropertyInfo::GetTypeNameOf(v.GetType()).CStr());
    value.AddAttributeText("container", PropertyInfo::GetContainerName(v.GetContainer()));
    value.AddAttributeText("storage", PropertyInfo::GetStorageName(v.GetStorage()));
    char buffer[32];
    zeb::snprintf(buffer, sizeof(buffer), "%u", v.GetArraySize());
    value.AddAttributeText("arraySize", buffer);
    zeb::snprintf(buffer, sizeof(buffer), "%u", v.GetOffset());
    value.AddAttributeText("offset", buffer);
}
void WriteXmlValue(XmlWriter value, const math::WideVector3& v, const EnumInfo*)
{
    AddReal(value, "x", v.x);
    AddReal(value, "y", v.y);
    AddReal(value, "z", v.z);
    value.AddIntegerAttribute("x_offset", v.x_offset, 10);
    value.AddIntegerAttribute("y_offset", 0, 10);
    value.AddIntegerAttribute("z_offset", v.z_offset, 10);
}

void ReadXmlValue(XmlElement value, std::int8_t& v, const XmlValueContext& c)
{
    ReadInteger(value, v, c);
}
void ReadXmlValue(XmlElement value, std::uint8_t& v, const XmlValueContext& c)
{
    ReadInteger(value, v, c);
}
void ReadXmlValue(XmlElement value, std::int16_t& v, const XmlValueContext& c)
{
    ReadInteger(value, v, c);
}
void ReadXmlValue(XmlElement value, std::uint16_t& v, const XmlValueContext& c)
{
    ReadInteger(value, v, c);
}
void ReadXmlValue(XmlElement value, std::int32_t& v, const XmlValueContext& c)
{
    ReadInteger(value, v, c);
}
void ReadXmlValue(XmlElement value, std::uint32_t& v, const XmlValueContext& c)
{
    ReadInteger(value, v, c);
}
void ReadXmlValue(XmlElement value, std::int64_t& v, const XmlValueContext& c)
{
    ReadInteger(value, v, c);
}
void ReadXmlValue(XmlElement value, std::uint64_t& v, const XmlValueContext& c)
{
    ReadInteger(value, v, c);
}
void ReadXmlValue(XmlElement value, float& v, const XmlValueContext&)
{
    v = static_cast<float>(value.GetTextDouble());
}
void ReadXmlValue(XmlElement value, double& v, const XmlValueContext&)
{
    v = value.GetTextDouble();
}
void ReadXmlValue(XmlElement value, bool& v, const XmlValueContext&)
{
    const char* text = value.GetText();
    if (strcasecmp(text, "true") == 0)
    {
        v = true;
    }
    else if (strcasecmp(text, "false") == 0)
    {
        v = false;
    }
    else
    {
        v = value.GetTextUInt64(0) != 0;
    }
}
void ReadXmlValue(XmlElement value, String& v, const XmlValueContext& c)
{
    const String text(value.GetText(), value.GetTextLength());
    if (c.dictionary != nullptr)
    {
        c.dictionary->AddString(text);
        if (c.bareStrings)
        {
            v.StoreBareId(text.GetId().value & kStringIdMask);
            return;
        }
    }
    v = text;
}
void ReadXmlValue(XmlElement value, Path& v, const XmlValueContext& c)
{
    const Path path(value.GetText());
    if (c.dictionary != nullptr)
    {
        c.dictionary->AddPathText(path.GetId(), path.GetText());
        if (c.bareStrings)
        {
            v.StoreBareId(path.GetId());
            return;
        }
    }
    v = path;
}
void ReadXmlValue(XmlElement, EntityPtr& v, const XmlValueContext&)
{
    // The text names an entity of the file being read; only the serialiser can map it to a live
    // entity, so the pointer is left null rather than holding an address that was never counted.
    v.Reset(nullptr);
}
void ReadXmlValue(XmlElement value, Vectormath::Aos::Vector3& v, const XmlValueContext&)
{
    v = Vectormath::Aos::Vector3(ReadReal(value, "x"), ReadReal(value, "y"), ReadReal(value, "z"));
}
void ReadXmlValue(XmlElement value, Vectormath::Aos::Vector4& v, const XmlValueContext&)
{
    v = Vectormath::Aos::Vector4(ReadReal(value, "x"), ReadReal(value, "y"), ReadReal(value, "z"),
                                 ReadReal(value, "w"));
}
void ReadXmlValue(XmlElement value, Vectormath::Aos::Quat& v, const XmlValueContext&)
{
    v = Vectormath::Aos::Quat(ReadReal(value, "x"), ReadReal(value, "y"), ReadReal(value, "z"),
                              ReadReal(value, "w"));
}
void ReadXmlValue(XmlElement value, Vectormath::Aos::Matrix3& v, const XmlValueContext& c)
{
    for (int i = 0; i < 3; ++i)
    {
        // A missing column keeps what the target held.
        if (XmlElement column = value.FindChild(ChildName(i)))
        {
            ReadXmlValue(column, v.col[i], c);
        }
    }
}
void ReadXmlValue(XmlElement value, Vectormath::Aos::Matrix4& v, const XmlValueContext& c)
{
    for (int i = 0; i < 4; ++i)
    {
        if (XmlElement column = value.FindChild(ChildName(i)))
        {
            ReadXmlValue(column, v.col[i], c);
        }
    }
}
void ReadXmlValue(XmlElement value, Color& v, const XmlValueContext&)
{
    v = Color(ReadReal(value, "r"), ReadReal(value, "g"), ReadReal(value, "b"), ReadReal(value, "a"));
}
void ReadXmlValue(XmlElement value, FilePtr<File>& v, const XmlValueContext&)
{
    const char* text = value.GetAttributeText("path");
    v = FilePtr<File>::ForPath(Path(text != nullptr ? text : ""));
}
void ReadXmlValue(XmlElement value, EntityHandle& v, const XmlValueContext&)
{
    v = EntityHandle::Lookup(KernelString(value.GetText()));
}
void ReadXmlValue(XmlElement value, EntityLink& v, const XmlValueContext& c)
{
    const char* packagePath = value.GetAttributeText("packagePath");
    const char* archivePath = value.GetAttributeText("archivePath");
    const char* nameInArchive = value.GetAttributeText("nameInArchive");
    v.packagePath = Path(packagePath != nullptr ? packagePath : "");
    v.archivePath = Path(archivePath != nullptr ? archivePath : "");
    v.nameInArchive = String(nameInArchive != nullptr ? nameInArchive : "");
    if (c.dictionary != nullptr)
    {
        c.dictionary->AddString(v.nameInArchive);
    }
    v.handle = EntityHandle::Lookup(KernelString(value.GetText()));
}
void ReadXmlValue(XmlElement value, PropertyInfo& v, const XmlValueContext&)
{
    const char* name = value.GetAttributeText("name");
    std::uint32_t arraySize = 0;
    std::uint32_t offset = 0;
    value.GetAttributeUInt(arraySize, "arraySize");
    value.GetAttributeUInt(offset, "offset");
    const char* storage = value.GetAttributeText("storage");
    v = PropertyInfo(TypeIdOfName(value.GetAttributeText("type")), std::string(name != nullptr ? name : ""),
                     offset, arraySize, ContainerOfName(value.GetAttributeText("container")),
                     storage != nullptr && std::strcmp(storage, "Class") == 0 ? PropertyInfo::kClass
                                                                              : PropertyInfo::kInstance,
                     nullptr, nullptr);
}
void ReadXmlValue(XmlElement value, math::WideVector3& v, const XmlValueContext&)
{
    std::int32_t xOffset = 0;
    std::int32_t zOffset = 0;
    value.GetAttributeInt(xOffset, "x_offset");
    value.GetAttributeInt(zOffset, "z_offset");
    // "y_offset" is always 0 and is not kept.
    v = math::WideVector3(ReadReal(value, "x"), ReadReal(value, "y"), ReadReal(value, "z"),
                          static_cast<std::int16_t>(xOffset), static_cast<std::int16_t>(zOffset));
}
} // namespace zeb::impl
