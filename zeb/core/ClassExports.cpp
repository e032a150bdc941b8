#include "zeb/core/ClassExports.h"

#include "platform/File.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/fs/file/File.h"
#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/kernel/module/Framework.h"
#include "zeb/kernel/string/CityHash.h"
#include "zeb/kernel/text/Printf.h"
#include "zeb/kernel/xml/XmlDocument.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfo.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace zeb
{
namespace
{
// Every property of a class as the property walk gives them: root class first, each class's
// instance properties in declaration order, with the class that declares each.
struct WalkedProperty
{
    const EntityInfo* declaredBy;
    const PropertyInfo* property;
};

std::vector<WalkedProperty> WalkProperties(const EntityInfo& info)
{
    std::vector<const EntityInfo*> chain;
    for (const EntityInfo* c = &info; c != nullptr; c = c->GetSuper())
        chain.insert(chain.begin(), c);
    std::vector<WalkedProperty> walked;
    for (const EntityInfo* c : chain)
    {
        for (const auto& entry : c->GetStaticProperties())
            walked.push_back({c, entry.value});
    }
    return walked;
}

std::vector<const EntityInfo*> RegisteredClasses()
{
    std::vector<const EntityInfo*> classes;
    for (const auto& entry : EntityInfo::GetRegistry())
    {
        if (entry.value != nullptr)
            classes.push_back(entry.value);
    }
    return classes;
}

// The class of an identifier, the whole registry for the empty name, or false for an unknown name.
bool ClassSet(StringId className, std::vector<const EntityInfo*>& classes)
{
    if (className == StringId(HashString64("")))
    {
        classes = RegisteredClasses();
        return true;
    }
    const EntityInfo* info = EntityInfo::FindClass(className.value);
    if (info == nullptr)
        return false;
    classes.push_back(info);
    return true;
}

std::string NativePath(const char* path)
{
    fs::File file(path != nullptr ? path : "", 0);
    return platform::file::ToSystemPath(file.GetResolved().CStr());
}

const char* SuperName(const EntityInfo& info)
{
    return info.GetSuper() != nullptr ? info.GetSuper()->GetName().CStr() : "";
}

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

const char* ReadMark(const PropertyAccessor* accessor)
{
    if (accessor == nullptr)
        return " ";
    if ((accessor->flags & PropertyAccessor::kEditorReadable) != 0)
        return "R";
    return accessor->IsReadable() ? "r" : " ";
}

const char* WriteMark(const PropertyAccessor* accessor)
{
    if (accessor == nullptr)
        return " ";
    if ((accessor->flags & PropertyAccessor::kEditorWritable) != 0)
        return "W";
    return accessor->IsWritable() ? "w" : " ";
}

// Lines of the "entityClassInfo" text at their depth of tabs.
class IndentedText
{
public:
    explicit IndentedText(std::ostream& out) : m_out(out) {}
    void Line(const std::string& text, bool indent = true)
    {
        if (indent)
            m_out << std::string(static_cast<std::size_t>(m_depth), '\t');
        m_out << text << '\n';
    }
    void In() { ++m_depth; }
    void Out() { --m_depth; }

private:
    std::ostream& m_out;
    int m_depth = 1;
};

std::string Quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

std::string Hex(const std::array<std::uint8_t, 16>& digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest)
    {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

std::string IndexLine(const EntityInfo& info, const PropertyInfo& property)
{
    std::string identifier = std::string(info.GetName().CStr()) + "_";
    if (property.GetStorage() == PropertyInfo::kClass)
        identifier += "CLASS_";
    if ((property.GetFlags() & PropertyInfo::kFlagAccessorOnly) != 0)
        identifier += "ACCESSOR_";
    identifier += "PROP_";
    identifier += property.GetName().CStr();
    std::transform(identifier.begin(), identifier.end(), identifier.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    std::string line = "\t" + identifier + " = " + std::to_string(static_cast<std::uint32_t>(property.GetIndex())) + ", ";
    if (identifier.size() < 38)
        line += std::string((38 - identifier.size()) / 4, '\t');
    line += "// ";
    line += property.GetName().CStr();
    line += " ";
    line += PropertyInfo::GetContainerName(property.GetContainer());
    line += "<";
    line += PropertyInfo::GetTypeNameOf(property.GetType()).CStr();
    line += ">";
    return line;
}

void AddText(XmlWriter parent, const char* name, const std::string& text)
{
    parent.AddChild(name).SetValue(text.c_str(), text.size(), true);
}

XmlWriter WriteProperty(XmlWriter parent, const PropertyInfo& property)
{
    XmlWriter element = parent.AddChild("property");
    const PropertyAccessor* accessor = property.GetAccessor();
    AddText(element, "name", property.GetName().CStr());
    AddText(element, "exportname", accessor != nullptr ? accessor->name.CStr() : property.GetName().CStr());
    AddText(element, "storage", PropertyInfo::GetStorageName(property.GetStorage()));
    AddText(element, "type", PropertyInfo::GetTypeNameOf(property.GetType()).CStr());
    AddText(element, "ptrtype", property.GetType() == kTypeEntityPtr && property.GetPointeeClass() != nullptr
                                    ? property.GetPointeeClass()->GetName().CStr()
                                    : "");
    AddText(element, "offset", std::to_string(property.GetOffset()));
    AddText(element, "container", PropertyInfo::GetContainerName(property.GetContainer()));
    AddText(element, "arraysize", std::to_string(property.GetArraySize()));
    AddText(element, "valueformat", "value");
    if (const EnumInfo* enumeration = property.GetEnumInfo())
    {
        XmlWriter info = element.AddChild("enuminfo");
        info.AddAttributeText("type", enumeration->GetKind() == EnumInfo::kFlags ? "flags" : "switch");
        info.AddAttributeText("name", enumeration->GetEnumName().CStr());
        XmlWriter values = info.AddChild("values");
        for (const auto& item : enumeration->GetItems())
        {
            XmlWriter value = values.AddChild("value");
            value.AddAttributeText("key", item.name.CStr());
            std::uint32_t number = 0;
            enumeration->GetValue(item.name.GetHash(), number);
            value.AddAttributeText("value", std::to_string(number).c_str());
        }
    }
    return element;
}

void WriteClass(XmlWriter parent, const EntityInfo& info)
{
    XmlWriter entity = parent.AddChild("entity");
    AddText(entity, "name", info.GetName().CStr());
    AddText(entity, "super", SuperName(info));
    AddText(entity, "version", std::to_string(info.GetVersion()));
    AddText(entity, "category", info.GetCategory().CStr() != nullptr ? info.GetCategory().CStr() : "");
    AddText(entity, "size", std::to_string(info.GetSize()));
    AddText(entity, "align", std::to_string(info.GetAlignment()));
    AddText(entity, "block", info.IsBlock() ? "true" : "false");
    AddText(entity, "loadble", info.GetLoadCreateFunc() != nullptr ? "true" : "false");
    AddText(entity, "creatable", info.GetCreateFunction() != nullptr ? "true" : "false");
    XmlWriter statics = entity.AddChild("staticProperties");
    for (const WalkedProperty& walked : WalkProperties(info))
    {
        if ((walked.property->GetFlags() & PropertyInfo::kFlagAccessorOnly) == 0)
            WriteProperty(statics, *walked.property);
    }
    if (!info.GetClassProperties().IsEmpty())
    {
        XmlWriter classes = entity.AddChild("classProperties");
        for (const auto& entry : info.GetClassProperties())
        {
            XmlWriter values = WriteProperty(classes, *entry.value).AddChild("values");
            EntityInfo::WriteClassPropertyValues(*entry.value, values, info);
        }
    }
}
} // namespace

std::uint32_t GetSerializedStride(std::uint32_t type)
{
    switch (type)
    {
    case kTypeInt8:
    case kTypeUInt8:
    case kTypeBool:
        return 1;
    case kTypeInt16:
    case kTypeUInt16:
        return 2;
    case kTypeInt32:
    case kTypeUInt32:
    case kTypeFloat:
        return 4;
    case kTypeInt64:
    case kTypeUInt64:
    case kTypeDouble:
    case kTypeEntityPtr:
    case kTypeEntityHandle:
        return 8;
    case kTypeMatrix3:
        return 48;
    case kTypeMatrix4:
    case kTypeEntityLink:
    case kTypePropertyInfo:
        return 64;
    case kTypeFilePtr:
        return 32;
    default:
        return 16;
    }
}

std::array<std::uint8_t, 16> GetPropertyMapDigest(const EntityInfo& info)
{
    std::string text;
    for (const auto& entry : info.GetStaticProperties())
    {
        const PropertyInfo& property = *entry.value;
        text += property.GetName().CStr();
        text += ':' + std::to_string(property.GetType()) + ':' + std::to_string(property.GetContainer()) + ':' +
                std::to_string(property.GetArraySize()) + ';';
    }
    const std::uint64_t low = CityHash64WithSeed(text.data(), text.size(), 0x70726f70u);
    const std::uint64_t high = CityHash64WithSeed(text.data(), text.size(), 0x6d617073u);
    std::array<std::uint8_t, 16> digest{};
    for (int i = 0; i < 8; ++i)
    {
        digest[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(low >> (8 * i));
        digest[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(high >> (8 * i));
    }
    return digest;
}

void ExportClassVersions(const char* path)
{
    if (!EntityInfo::IsClassSetChanged())
        return;
    std::vector<const EntityInfo*> classes = RegisteredClasses();
    std::sort(classes.begin(), classes.end(), [](const EntityInfo* a, const EntityInfo* b) {
        return std::strcmp(a->GetName().CStr(), b->GetName().CStr()) < 0;
    });
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    if (!out)
        return;
    char line[1024];
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<versions>\n";
    for (const EntityInfo* info : classes)
    {
        zeb::snprintf(line, sizeof(line), "<ver class=\"%s\" super=\"%s\">%u</ver>\n", info->GetName().CStr(),
                      SuperName(*info), static_cast<unsigned>(info->GetVersion()));
        out << line;
    }
    out << "</versions>\n";
    out.close();
    if (out)
        EntityInfo::ResetClassSetChanged();
}

ErrorCode ExportEntityClassInfo(const char* path)
{
    std::ofstream out(NativePath(path), std::ios::trunc);
    if (!out)
        return kErrorExportNotOpened;
    IndentedText text(out);
    text.Line("entityClassInfo = {", false);
    for (const EntityInfo* info : RegisteredClasses())
    {
        text.Line(Quoted(info->GetName().CStr()) + " : {");
        text.In();
        if (info->GetSuper() != nullptr)
            text.Line("\"super\" : " + Quoted(info->GetSuper()->GetName().CStr()) + ",");
        text.Line("\"staticProperties\" : {");
        text.In();
        for (const WalkedProperty& walked : WalkProperties(*info))
        {
            const PropertyAccessor* accessor = walked.property->GetAccessor();
            if (accessor == nullptr)
                continue;
            text.Line(Quoted(accessor->name.CStr()) + " : {");
            text.In();
            text.Line("\"declaredAt\" : " + Quoted(walked.declaredBy->GetName().CStr()) + ",");
            text.Line("\"type\" : " + Quoted(PropertyInfo::GetTypeNameOf(walked.property->GetType()).CStr()) + ",");
            text.Line("\"container\" : " + Quoted(PropertyInfo::GetContainerName(walked.property->GetContainer())) +
                      ",");
            if (walked.property->GetContainer() == PropertyInfo::kStaticArray)
                text.Line("\"arraySize\" : " + std::to_string(walked.property->GetArraySize()) + ",");
            text.Line(std::string("\"readable\" : ") + TrueFalse(accessor->IsReadable()) + ",");
            text.Line(std::string("\"writable\" : ") + TrueFalse(accessor->IsWritable()) + ",");
            text.Line(std::string("\"readableInEditor\" : ") +
                      TrueFalse((accessor->flags & PropertyAccessor::kEditorReadable) != 0) + ",");
            text.Line(std::string("\"writableInEditor\" : ") +
                      TrueFalse((accessor->flags & PropertyAccessor::kEditorWritable) != 0) + ",");
            text.Out();
            text.Line("},");
        }
        text.Out();
        text.Line("},");
        text.Line("\"functions\" : {");
        text.In();
        for (const EntityInfo* c = info; c != nullptr; c = c->GetSuper())
        {
            for (const auto& entry : const_cast<EntityInfo*>(c)->GetFunctions())
            {
                text.Line(Quoted(entry.value.name.CStr()) + " : {");
                text.In();
                text.Line("\"declaredAt\" : " + Quoted(c->GetName().CStr()) + ",");
                text.Line(std::string("\"type\" : ") + Quoted(entry.value.member ? "member" : "class") + ",");
                text.Out();
                text.Line("},");
            }
        }
        text.Out();
        text.Line("},");
        text.Out();
        text.Line("},");
    }
    text.Line("}", false);
    return out ? kSuccess : kErrorExportNotOpened;
}

std::int32_t ExportSerializeInfo(StringId className, const char* path)
{
    std::vector<const EntityInfo*> classes;
    if (!ClassSet(className, classes))
        return -1;
    std::string file;
    if (path != nullptr && path[0] != '\0')
    {
        file = path;
    }
    else
    {
        const Framework* framework = Framework::GetCurrent();
        char name[512];
        zeb::snprintf(name, sizeof(name), "%s_edb_%s", framework != nullptr ? framework->GetName().GetText() : "",
                      "win32");
        file = std::string("tmp/") + name;
        if (classes.size() == 1 && !(className == StringId(HashString64(""))))
            file += std::string("_") + classes.front()->GetName().CStr();
        file += ".xml";
    }
    XmlDocument* document = XmlDocument::Create(XmlDocument::kParseNonDestructive);
    if (document == nullptr)
        return static_cast<std::int32_t>(kErrorExportNotOpened);
    XmlWriter root = document->GetWriter().AddChild("entityinfo");
    XmlWriter platform = root.AddChild("platforminfo");
    AddText(platform, "platform", "win32");
    AddText(platform, "endian", "little");
    AddText(platform, "datamodel", "32bit");
    AddText(platform, "binformat", "242");
    AddText(platform, "hashver", "0");
    XmlWriter types = root.AddChild("typeinfo");
    for (std::uint32_t type = 0; type <= kTypeWideVector3; ++type)
    {
        XmlWriter element = types.AddChild("type");
        AddText(element, "name", PropertyInfo::GetTypeNameOf(type).CStr());
        AddText(element, "typeid", std::to_string(type));
        AddText(element, "stride", std::to_string(GetSerializedStride(type)));
    }
    XmlWriter classesElement = root.AddChild("classes");
    XmlWriter subentities = classesElement.AddChild("subentities");
    XmlWriter entities = classesElement.AddChild("entities");
    for (const EntityInfo* info : classes)
        WriteClass(info->KeepsDeclarationOrder() ? subentities : entities, *info);

    std::ofstream out(NativePath(file.c_str()), std::ios::trunc);
    const bool written = out && document->Write(out) && out;
    XmlDocument::Destroy(document);
    return written ? 0 : static_cast<std::int32_t>(kErrorExportNotOpened);
}

std::int32_t ExportPropertyEnum(const char* path, StringId className)
{
    std::vector<const EntityInfo*> classes;
    const bool all = className == StringId(HashString64(""));
    const bool known = ClassSet(className, classes);
    std::ofstream out(NativePath(path), std::ios::trunc);
    if (!out)
        return static_cast<std::int32_t>(kErrorExportNotOpened);
    if (!known)
        return -1;
    if (all)
        out << "/* registerd entities' class specific property index enumeration for property event handler */\n";
    for (const EntityInfo* info : classes)
    {
        if (all)
            out << "\n";
        out << "enum // " << info->GetName().CStr() << " private property index\n";
        out << "{\n";
        const std::string digest = Hex(GetPropertyMapDigest(*info));
        if (all)
            out << "\t// Property map hash:'" << digest << "'\n";
        else
            out << "\t// Property map hash:" << digest << "\n";
        for (const auto& entry : info->GetStaticProperties())
            out << IndexLine(*info, *entry.value) << "\n";
        out << "\tPRIVATE_PROPERTY_COUNT = " << info->GetStaticProperties().Size() << ",\n";
        if (!info->GetClassProperties().IsEmpty())
        {
            out << "\t\n";
            for (const auto& entry : info->GetClassProperties())
                out << IndexLine(*info, *entry.value) << "\n";
            out << "\tPRIVATE_CLASS_PROPERTY_COUNT = " << info->GetClassProperties().Size() << ",\n";
        }
        out << "};\n";
    }
    return 0;
}

void PrintClassList()
{
    const std::vector<const EntityInfo*> classes = RegisteredClasses();
    DebugTrace("= Zeb Classes =\n");
    for (const EntityInfo* info : classes)
        DebugTrace("%-15s : %-15s\n", info->GetName().CStr(), SuperName(*info));
    DebugTrace("Class Count: %d\n", static_cast<int>(classes.size()));
}

void PrintClassInfo(const EntityInfo& info)
{
    DebugTrace("= Class Info =\n");
    DebugTrace("class name :\n");
    DebugTrace("%s\n", info.GetName().CStr());
    DebugTrace("basic information:\n");
    DebugTrace("size    : %d\n", static_cast<int>(info.GetSize()));
    DebugTrace("category: %s\n", info.GetCategory().CStr() != nullptr ? info.GetCategory().CStr() : "");
    if (info.GetSuper() != nullptr)
    {
        DebugTrace("super class :\n");
        DebugTrace("%s\n", info.GetSuper()->GetName().CStr());
    }
    DebugTrace("properties :\n");
    for (const WalkedProperty& walked : WalkProperties(info))
    {
        const PropertyInfo& property = *walked.property;
        DebugTrace("%3d/%3d %s%s : %-15s : %-15s : %-15s : %4d @ %s\n", static_cast<int>(property.GetOffset()),
                   static_cast<int>(property.GetStorageSize()), ReadMark(property.GetAccessor()),
                   WriteMark(property.GetAccessor()), PropertyInfo::GetTypeNameOf(property.GetType()).CStr(),
                   property.GetName().CStr(), PropertyInfo::GetContainerName(property.GetContainer()),
                   static_cast<int>(property.GetArraySize()), walked.declaredBy->GetName().CStr());
    }
    DebugTrace("functions :\n");
    for (const EntityInfo* c = &info; c != nullptr; c = c->GetSuper())
    {
        for (const auto& entry : const_cast<EntityInfo*>(c)->GetFunctions())
            DebugTrace("%s : %-15s @ %-15s\n", entry.value.member ? "m" : "c", entry.value.name.CStr(),
                       c->GetName().CStr());
    }
}
} // namespace zeb
