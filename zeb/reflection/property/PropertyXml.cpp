#include "zeb/reflection/property/PropertyXml.h"

#include "zeb/entity/EntityLoadContext.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/text/Printf.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/property/PropertyInfoFactory.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace zeb::impl
{
namespace
{
constexpr std::size_t kTextBufferSize = 256;

// The element's text, the empty text for a null element or one without text.
const char* TextOf(XmlElement element)
{
    const char* text = element ? element.GetText() : nullptr;
    return text != nullptr ? text : "";
}

// An attribute's text, the empty text when it (or the element) is missing.
const char* AttributeOf(XmlElement element, const char* name)
{
    const char* text = element ? element.GetAttributeText(name) : nullptr;
    return text != nullptr ? text : "";
}

std::uint64_t UnsignedOf(const char* text)
{
    return std::strtoull(text, nullptr, 0);
}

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
        // Values below 0 or past the items have the empty name.
        const bool inRange = v >= 0 && static_cast<std::uint64_t>(v) < enumInfo->GetItemCount();
        value.SetValue(inRange ? enumInfo->GetItemName(static_cast<std::uint32_t>(v)).CStr() : "");
        return;
    }
    if (enumInfo->GetKind() != EnumInfo::kFlags)
    {
        return;
    }
    using Bits = std::make_unsigned_t<T>;
    const auto bits = static_cast<Bits>(v);
    for (std::uint32_t i = 0; i < enumInfo->GetItemCount(); ++i)
    {
        // Narrow types count the bit modulo 32 and never match past their own width.
        const std::uint32_t bit = sizeof(T) <= 4 ? i % 32 : i;
        const bool set = bit < 8 * sizeof(T) && ((bits >> bit) & 1u) != 0;
        const ConstString& name = enumInfo->GetItemName(i);
        if (set && name.CStr()[0] != '\0')
        {
            value.AddChild("flag", name.CStr());
        }
    }
}

template <class T> void ReadEnum(XmlElement value, T& v, const EnumInfo& enumInfo)
{
    if (enumInfo.GetKind() == EnumInfo::kSwitch)
    {
        // Widened with its sign, then cut to the width.
        v = static_cast<T>(static_cast<std::int64_t>(enumInfo.GetValue(TextOf(value))));
        return;
    }
    if (enumInfo.GetKind() != EnumInfo::kFlags)
    {
        return;
    }
    std::uint64_t bits = 0;
    for (XmlElement flag = value ? value.FindChild("flag") : XmlElement(); flag;
         flag = flag.NextSibling("flag"))
    {
        const auto* item = enumInfo.FindItem(TextOf(flag));
        if (item == nullptr)
        {
            continue;
        }
        if constexpr (sizeof(T) <= 4)
        {
            bits |= std::uint64_t{1u << (item->value & 31)};
        }
        else if (item->value < 64)
        {
            bits |= std::uint64_t{1} << item->value;
        }
    }
    v = static_cast<T>(bits);
}

template <class T> void ReadInteger(XmlElement value, T& v, const XmlValueContext& context)
{
    if (context.enumInfo != nullptr)
    {
        ReadEnum(value, v, *context.enumInfo);
        return;
    }
    // Base 0: "0x" hexadecimal, a leading 0 octal; the 64-bit conversion saturates, then the value
    // is cut to the width.
    if constexpr (std::is_signed_v<T>)
    {
        v = static_cast<T>(std::strtoll(TextOf(value), nullptr, 0));
    }
    else
    {
        v = static_cast<T>(std::strtoull(TextOf(value), nullptr, 0));
    }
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

// atof of the attribute; a missing attribute reads as 0.
float ReadReal(XmlElement element, const char* name)
{
    return static_cast<float>(std::atof(AttributeOf(element, name)));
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

const void* TargetOf(const EntityHandle& handle)
{
    const auto* handler = handle.GetHandler();
    return handler != nullptr ? static_cast<const void*>(handler->GetTarget()) : nullptr;
}

// The handle placeholder of direct reading: a new handler whose target word is the written number
// + 1 (dead from the start when that wraps to 0).
EntityHandle HandlePlaceholder(std::uint64_t written)
{
    const std::uint64_t target = written + 1;
    return EntityHandle(
        new impl::HandlerT<Entity>(reinterpret_cast<Entity*>(static_cast<std::uintptr_t>(target))));
}

// The handle the load made for a written entity address, or the null handle.
EntityHandle ResolveHandle(std::uint64_t written, const EntityLoadContext* context)
{
    impl::HandlerT<Entity>* handler = context != nullptr ? context->FindWrittenHandle(written) : nullptr;
    return handler != nullptr ? EntityHandle(handler) : EntityHandle();
}

// Records the path text under its id and gives `path` that id, without an interned entry (direct),
// or the path restored from the dictionary (through the setters, or whole without a context).
void ReadPath(const char* text, Path& path, const XmlValueContext& c)
{
    const Path whole(text);
    if (c.context == nullptr)
    {
        path = whole;
        return;
    }
    c.context->AddPath(whole.GetId(), KernelString(text));
    path.StoreBareId(whole.GetId());
    if (!c.direct)
    {
        path.RestoreFromDictionary(*c.context);
    }
}

// Records the string in the dictionary and keeps only its id (direct), or the dictionary's string.
void ReadString(const char* text, std::size_t length, String& string, const XmlValueContext& c, bool bare)
{
    const String whole(text, length);
    if (c.context == nullptr)
    {
        string = whole;
        return;
    }
    c.context->AddString(whole);
    if (bare && c.direct)
    {
        string.StoreBareId(whole.GetId().value & kStringIdMask);
        return;
    }
    string = c.context->FindString(whole.GetId());
}

std::uint32_t ContainerOfName(const char* name)
{
    const StringId id(HashString64(name));
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        if (StringId(HashString64(PropertyInfo::GetContainerName(i))) == id)
        {
            return i;
        }
    }
    return PropertyInfo::kStaticArray;
}
} // namespace

XmlElement FirstXmlValue(XmlElement property)
{
    return property ? property.FindChild("value") : XmlElement();
}

XmlElement NextXmlValue(XmlElement value)
{
    // Only elements count: text between them and other node kinds have no name.
    XmlElement next = value.NextSibling();
    while (next && next.GetNameLength() == 0)
    {
        next = next.NextSibling();
    }
    return next;
}

std::uint32_t CountXmlValues(XmlElement property)
{
    std::uint32_t count = 0;
    for (XmlElement v = FirstXmlValue(property); v; v = NextXmlValue(v))
    {
        ++count;
    }
    return count;
}

void ReadXmlEnumValue(XmlElement value, std::int8_t& v, const EnumInfo& e)
{
    ReadEnum(value, v, e);
}
void ReadXmlEnumValue(XmlElement value, std::uint8_t& v, const EnumInfo& e)
{
    ReadEnum(value, v, e);
}
void ReadXmlEnumValue(XmlElement value, std::int16_t& v, const EnumInfo& e)
{
    ReadEnum(value, v, e);
}
void ReadXmlEnumValue(XmlElement value, std::uint16_t& v, const EnumInfo& e)
{
    ReadEnum(value, v, e);
}
void ReadXmlEnumValue(XmlElement value, std::int32_t& v, const EnumInfo& e)
{
    ReadEnum(value, v, e);
}
void ReadXmlEnumValue(XmlElement value, std::uint32_t& v, const EnumInfo& e)
{
    ReadEnum(value, v, e);
}
void ReadXmlEnumValue(XmlElement value, std::int64_t& v, const EnumInfo& e)
{
    ReadEnum(value, v, e);
}
void ReadXmlEnumValue(XmlElement value, std::uint64_t& v, const EnumInfo& e)
{
    ReadEnum(value, v, e);
}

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
    // The target word as it stands: writing never resolves (nor locks) the handle.
    AddPointerText(value, TargetOf(v));
}
void WriteXmlValue(XmlWriter value, const EntityLink& v, const EnumInfo*)
{
    value.AddAttributeText("packagePath", v.packagePath.GetText().GetText());
    value.AddAttributeText("archivePath", v.archivePath.GetText().GetText());
    value.AddAttributeText("nameInArchive", v.nameInArchive.CStr());
    AddPointerText(value, TargetOf(v.handle));
}
void WriteXmlValue(XmlWriter value, const PropertyInfo& v, const EnumInfo*)
{
    // The name is written as its text, so that a document names its descriptors in any process.
    const std::uint32_t type = v.GetType();
    value.AddChild("type").AddAttributeText("value", type < kPropertyTypeCount ? kPropertyTypeNames[type]
                                                                               : v.GetTypeName().CStr());
    value.AddChild("name").AddAttributeText("value", v.GetName().CStr());
    value.AddChild("offset").AddIntegerAttribute("value", static_cast<std::int32_t>(v.GetOffset()), 10);
    value.AddChild("arraySize").AddIntegerAttribute("value", static_cast<std::int32_t>(v.GetArraySize()), 10);
    value.AddChild("container").AddAttributeText("value", PropertyInfo::GetContainerName(v.GetContainer()));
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
    v = static_cast<float>(std::atof(TextOf(value)));
}
void ReadXmlValue(XmlElement value, double& v, const XmlValueContext&)
{
    v = std::atof(TextOf(value));
}
void ReadXmlValue(XmlElement value, bool& v, const XmlValueContext&)
{
    // The first four characters decide, case-sensitively.
    v = std::strncmp(TextOf(value), "true", 4) == 0;
}
void ReadXmlValue(XmlElement value, String& v, const XmlValueContext& c)
{
    ReadString(TextOf(value), value ? value.GetTextLength() : 0, v, c, true);
}
void ReadXmlValue(XmlElement value, Path& v, const XmlValueContext& c)
{
    ReadPath(TextOf(value), v, c);
}
void ReadXmlValue(XmlElement value, EntityPtr& v, const XmlValueContext& c)
{
    const std::uint64_t written = value ? UnsignedOf(TextOf(value)) : 0;
    if (c.direct)
    {
        // The written number as plain words over the null pointer: no reference is taken, and the
        // document reader replaces it before the entity is used.
        static_assert(sizeof(EntityPtr) == sizeof(written));
        std::memcpy(static_cast<void*>(&v), &written, sizeof(written));
        return;
    }
    void* memory = c.context != nullptr && written != 0 ? c.context->FindEntity(written) : nullptr;
    v.Reset(static_cast<Entity*>(memory));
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
        // A missing column keeps what the value held.
        if (XmlElement column = value ? value.FindChild(ChildName(i)) : XmlElement())
        {
            ReadXmlValue(column, v.col[i], c);
        }
    }
}
void ReadXmlValue(XmlElement value, Vectormath::Aos::Matrix4& v, const XmlValueContext& c)
{
    for (int i = 0; i < 4; ++i)
    {
        if (XmlElement column = value ? value.FindChild(ChildName(i)) : XmlElement())
        {
            ReadXmlValue(column, v.col[i], c);
        }
    }
}
void ReadXmlValue(XmlElement value, Color& v, const XmlValueContext&)
{
    v = Color(ReadReal(value, "r"), ReadReal(value, "g"), ReadReal(value, "b"), ReadReal(value, "a"));
}
void ReadXmlValue(XmlElement value, FilePtr<File>& v, const XmlValueContext& c)
{
    const char* text = AttributeOf(value, "path");
    v = FilePtr<File>();
    if (c.files != nullptr)
    {
        c.files->Add(Path(text));
    }
    if (c.direct)
    {
        // The pointer's own path member takes the placeholder id; the file is bound by the loader.
        ReadPath(text, const_cast<Path&>(v.GetPath()), c);
        return;
    }
    Path path;
    ReadPath(text, path, c);
    if (!path.IsEmpty())
    {
        v = FilePtr<File>::ForPath(path);
    }
}
void ReadXmlValue(XmlElement value, EntityHandle& v, const XmlValueContext& c)
{
    if (!value)
    {
        v = EntityHandle();
        return;
    }
    const std::uint64_t written = UnsignedOf(TextOf(value));
    v = c.direct ? HandlePlaceholder(written) : ResolveHandle(written, c.context);
}
void ReadXmlValue(XmlElement value, EntityLink& v, const XmlValueContext& c)
{
    v = EntityLink();
    ReadPath(AttributeOf(value, "packagePath"), v.packagePath, c);
    ReadPath(AttributeOf(value, "archivePath"), v.archivePath, c);
    const char* name = AttributeOf(value, "nameInArchive");
    // The link's name is whole even when read directly.
    ReadString(name, std::strlen(name), v.nameInArchive, c, false);
    if (value)
    {
        const std::uint64_t written = UnsignedOf(TextOf(value));
        v.handle = c.direct ? HandlePlaceholder(written) : ResolveHandle(written, c.context);
    }
}
void ReadXmlValue(XmlElement value, PropertyInfo& v, const XmlValueContext& c)
{
    std::uint32_t type = kTypeInt32;
    std::uint32_t offset = 0;
    std::uint32_t arraySize = 1;
    std::uint32_t container = PropertyInfo::kStaticArray;
    String name;
    // Each field comes from the "value" attribute of the first child of its name; a missing child
    // leaves the constructed value, a missing attribute reads as 0 (or the empty name).
    if (XmlElement child = value ? value.FindChild("type") : XmlElement())
    {
        type = static_cast<std::uint32_t>(PropertyTypeName::Get().GetValue(AttributeOf(child, "value")));
    }
    if (XmlElement child = value ? value.FindChild("name") : XmlElement())
    {
        const char* text = AttributeOf(child, "value");
        ReadString(text, std::strlen(text), name, c, false);
    }
    if (XmlElement child = value ? value.FindChild("offset") : XmlElement())
    {
        offset = static_cast<std::uint32_t>(UnsignedOf(AttributeOf(child, "value")));
    }
    if (XmlElement child = value ? value.FindChild("arraySize") : XmlElement())
    {
        arraySize = static_cast<std::uint32_t>(std::strtoul(AttributeOf(child, "value"), nullptr, 0));
    }
    if (XmlElement child = value ? value.FindChild("container") : XmlElement())
    {
        container = ContainerOfName(AttributeOf(child, "value"));
    }
    v.ClearDeclaration();
    v.SetValueFields(type, name.CStr(), offset, arraySize, container);
}
void ReadXmlValue(XmlElement value, math::WideVector3& v, const XmlValueContext&)
{
    // "y_offset" is always 0 and is not kept.
    const auto xOffset = static_cast<std::int16_t>(std::strtol(AttributeOf(value, "x_offset"), nullptr, 0));
    const auto zOffset = static_cast<std::int16_t>(std::strtol(AttributeOf(value, "z_offset"), nullptr, 0));
    v = math::WideVector3(ReadReal(value, "x"), ReadReal(value, "y"), ReadReal(value, "z"), xOffset, zOffset);
}
} // namespace zeb::impl
