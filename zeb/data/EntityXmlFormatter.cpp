#include "zeb/data/EntityXmlFormatter.h"

#include "zeb/data/XmlFiles.h"
#include "zeb/entity/DynamicPropertyTable.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/access/PropertyIteration.h"
#include "zeb/kernel/text/Printf.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/property/VisitPropertyType.h"
#include "zeb/reflection/value/ValueType.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace zeb
{
namespace
{
constexpr std::uint32_t kFlagNotSerialized = 0x1;
constexpr std::uint32_t kTypeCount = 25;

bool IsSerialized(const PropertyInfo& property)
{
    return (property.GetFlags() & kFlagNotSerialized) == 0;
}

std::uint64_t NameHash(const char* name)
{
    return String(name).GetId().value;
}

// Walks the declared properties of an entity's class chain, root base class first.
template <class Visit> void ForEachStaticProperty(const Entity& entity, Visit&& visit)
{
    PropertyIterator it;
    for (BeginProperties(entity, it); !it.IsEnd(); NextProperty(it))
    {
        if (!entity.IsOwnDynamicProperty(it.current))
        {
            visit(*it.current);
        }
    }
}

bool HasAttribute(XmlElement element, const char* name)
{
    return static_cast<bool>(element.FindAttribute(name));
}

std::int32_t FindTypeId(const char* name)
{
    for (std::uint32_t type = 0; type < kTypeCount; ++type)
    {
        if (std::strcmp(PropertyInfo::GetTypeNameOf(type).CStr(), name) == 0)
        {
            return static_cast<std::int32_t>(type);
        }
    }
    return -1;
}

std::int32_t FindContainer(const char* name)
{
    for (std::uint32_t kind = 0; kind < 4; ++kind)
    {
        if (std::strcmp(PropertyInfo::GetContainerName(kind), name) == 0)
        {
            return static_cast<std::int32_t>(kind);
        }
    }
    return -1;
}

void ResolveValue(EntityPtr& value, EntityLoadContext& context)
{
    std::uint64_t written = 0;
    std::memcpy(&written, static_cast<const void*>(&value), sizeof(written));
    std::memset(static_cast<void*>(&value), 0, sizeof(value));
    void* memory = written != 0 ? context.FindEntity(written) : nullptr;
    value.Reset(static_cast<Entity*>(memory));
}

void ResolveValue(EntityHandle& value, EntityLoadContext& context)
{
    impl::HandlerT<Entity>* placeholder = value.GetHandler();
    if (placeholder == nullptr)
    {
        return;
    }
    const auto target = reinterpret_cast<std::uintptr_t>(placeholder->GetTarget());
    // The placeholder's target word is the written address + 1, never an entity.
    placeholder->SetTarget(nullptr);
    impl::HandlerT<Entity>* handler = target != 0 ? context.FindWrittenHandle(target - 1) : nullptr;
    value = handler != nullptr ? EntityHandle(handler) : EntityHandle();
}

void ResolveValue(String& value, EntityLoadContext& context)
{
    value.RestoreFromDictionary(context);
}

void ResolveValue(Path& value, EntityLoadContext& context)
{
    value.RestoreFromDictionary(context);
}

void ResolveValue(EntityLink& value, EntityLoadContext& context)
{
    ResolveValue(value.handle, context);
    ResolveValue(value.packagePath, context);
    ResolveValue(value.archivePath, context);
    ResolveValue(value.nameInArchive, context);
}

template <class T> constexpr bool kHasPlaceholders =
    std::is_same_v<T, EntityPtr> || std::is_same_v<T, EntityHandle> || std::is_same_v<T, String> ||
    std::is_same_v<T, Path> || std::is_same_v<T, EntityLink>;

template <class T> void ResolveStorage(const PropertyInfo& property, void* storage, EntityLoadContext& context)
{
    switch (property.GetContainer())
    {
    case PropertyInfo::kStaticArray:
    {
        T* values = static_cast<T*>(storage);
        for (std::uint32_t i = 0; i < property.GetArraySize(); ++i)
        {
            ResolveValue(values[i], context);
        }
        break;
    }
    case PropertyInfo::kDynamicArray:
    {
        auto& array = *static_cast<Array<T>*>(storage);
        for (std::uint32_t i = 0; i < array.Size(); ++i)
        {
            ResolveValue(array[i], context);
        }
        break;
    }
    case PropertyInfo::kStringMap:
    {
        auto& map = *static_cast<StringMap<T>*>(storage);
        for (auto it = map.Begin(); !it.IsEnd(); ++it)
        {
            ResolveValue(it.Value(), context);
        }
        break;
    }
    case PropertyInfo::kList:
    {
        auto& list = *static_cast<List<T>*>(storage);
        for (auto it = list.Begin(); !it.IsEnd(); ++it)
        {
            ResolveValue(it.Value(), context);
        }
        break;
    }
    default:
        break;
    }
}

// Reads one property element straight into storage that holds a constructed value.
ErrorCode ReadDirect(const PropertyInfo& property, XmlElement element, void* object, EntityLoadContext& context)
{
    property.Destruct(object);
    std::int32_t result = 0;
    property.ReadXml(result, element, object, &context, nullptr);
    ResolveLoadPlaceholders(property, object, context);
    return result < 0 ? ErrorCode(kSerializerXmlStructure) : kSuccess;
}

// The form the property values use for the entities they point at.
void FormatAddress(char* buffer, std::size_t size, const void* address)
{
    zeb::snprintf(buffer, size, "0x%p", address);
}
} // namespace

void ResolveLoadPlaceholders(const PropertyInfo& property, void* object, EntityLoadContext& context)
{
    void* storage = static_cast<char*>(object) + property.GetOffset();
    impl::VisitPropertyType(property.GetType(), [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        if constexpr (kHasPlaceholders<T>)
        {
            ResolveStorage<T>(property, storage, context);
        }
        return 0;
    });
}

// ---- Read phases -------------------------------------------------------------------------------

ErrorCode EntityReadContext::ReadXmlEntities()
{
    XmlElement entities = m_xmlRoot ? m_xmlRoot.FindChild("entities") : XmlElement();
    if (!entities)
    {
        return ErrorCode(kSerializerXmlStructure);
    }
    m_xmlElements.clear();
    ErrorCode result = kSuccess;
    for (XmlElement element = entities.FindChild("entity"); element; element = element.NextSibling("entity"))
    {
        if (!HasAttribute(element, "class"))
        {
            continue;
        }
        std::uint64_t address = 0;
        element.GetAttributeUInt64(address, "addr");
        result = m_creationTable.AllocateEntity(address, NameHash(element.GetAttributeText("class")));
        if (static_cast<std::int32_t>(result) < 0)
        {
            continue;
        }
        m_xmlElements.push_back(element);
        // Every serialised property of the class should have its element; a missing one keeps the
        // value its constructor gives.
        std::set<std::uint64_t> present;
        XmlElement statics = element.FindChild("staticProperties");
        for (XmlElement p = statics ? statics.FindChild("property") : XmlElement(); p; p = p.NextSibling("property"))
        {
            present.insert(NameHash(p.GetAttributeText("name")));
        }
        const EntityInfo* info = m_creationTable.GetClass(m_creationTable.GetCount() - 1);
        for (const EntityInfo* c = info; c != nullptr; c = c->GetSuper())
        {
            const auto& table = c->GetStaticProperties();
            for (std::uint32_t i = 0; i < table.Size(); ++i)
            {
                const PropertyInfo& property = *table.At(i).value;
                if (IsSerialized(property) && present.count(property.GetNameString().GetId().value) == 0)
                {
                    result = ErrorCode(kSerializerXmlMissingProperty);
                }
            }
        }
    }
    if (static_cast<std::int32_t>(result) < 0 && result != kSerializerXmlMissingProperty)
    {
        // Nothing of a failed document stays.
        m_creationTable.SetStatus(-1);
        m_creationTable.Rollback();
        m_xmlElements.clear();
    }
    return result;
}

ErrorCode EntityReadContext::ConstructXmlEntities()
{
    std::vector<Entity*> entities;
    for (std::size_t row = 0; row < m_creationTable.GetCount(); ++row)
    {
        Entity* entity = m_creationTable.GetClass(row)->GetLoadCreateFunc()->Create(m_creationTable.GetMemory(row),
                                                                                     &m_loadContext);
        if (entity == nullptr)
        {
            // The memory stays the table's; the read ends with the others constructed.
            m_creationTable.SetStatus(-1);
            return ErrorCode(kSerializerXmlStructure);
        }
        m_creationTable.MarkConstructed(row);
        m_constructed.emplace_back(entity);
        entities.push_back(entity);
    }
    // Values after every entity exists, so references between them resolve.
    ErrorCode result = kSuccess;
    for (std::size_t row = 0; row < entities.size(); ++row)
    {
        Entity& entity = *entities[row];
        std::map<std::uint64_t, XmlElement> elements;
        XmlElement statics = m_xmlElements[row].FindChild("staticProperties");
        for (XmlElement p = statics ? statics.FindChild("property") : XmlElement(); p; p = p.NextSibling("property"))
        {
            elements.emplace(NameHash(p.GetAttributeText("name")), p);
        }
        ForEachStaticProperty(entity, [&](const PropertyInfo& property) {
            if (!IsSerialized(property))
            {
                return;
            }
            const auto found = elements.find(property.GetNameString().GetId().value);
            if (found != elements.end())
            {
                ReadDirect(property, found->second, &entity, m_loadContext);
            }
        });
    }
    for (std::size_t row = 0; row < entities.size(); ++row)
    {
        const ErrorCode entityResult = ConstructXmlEntity(row);
        if (static_cast<std::int32_t>(entityResult) < 0)
        {
            result = entityResult;
        }
    }
    return result;
}

ErrorCode EntityReadContext::ConstructXmlEntity(std::size_t row)
{
    Entity& entity = *m_constructed[row].Get();
    ErrorCode result = kSuccess;
    XmlElement dynamics = m_xmlElements[row].FindChild("dynamicProperties");
    for (XmlElement p = dynamics ? dynamics.FindChild("property") : XmlElement(); p; p = p.NextSibling("property"))
    {
        if (!HasAttribute(p, "name") || !HasAttribute(p, "type") || !HasAttribute(p, "container"))
        {
            result = ErrorCode(kSerializerXmlStructure);
            continue;
        }
        const std::int32_t type = FindTypeId(p.GetAttributeText("type"));
        const std::int32_t container = FindContainer(p.GetAttributeText("container"));
        std::int32_t arraySize = 1;
        if (HasAttribute(p, "arraySize"))
        {
            p.GetAttributeInt(arraySize, "arraySize");
        }
        const String name(p.GetAttributeText("name"));
        if (type < 0 || container < 0 || arraySize < 0 ||
            entity.AddDynamicProperty(static_cast<std::uint32_t>(type), name, static_cast<std::uint32_t>(arraySize),
                                      static_cast<std::uint32_t>(container)) != kSuccess)
        {
            result = ErrorCode(kSerializerXmlStructure);
            continue;
        }
        const PropertyInfo* property = entity.FindDynamicProperty(name.GetId().value);
        if (property == nullptr ||
            ReadDirect(*property, p, entity.GetDynamicProperties()->GetBlock(), m_loadContext) != kSuccess)
        {
            result = ErrorCode(kSerializerXmlStructure);
        }
    }
    if (result == kSuccess)
    {
        RegisterEntity(entity);
    }
    return result;
}

ErrorCode EntityReadContext::ReadXml()
{
    ErrorCode result = ReadXmlEntities();
    if (static_cast<std::int32_t>(result) < 0 && result != kSerializerXmlMissingProperty)
    {
        return result;
    }
    const ErrorCode constructed = ConstructXmlEntities();
    if (result == kSuccess)
    {
        result = constructed;
    }
    RunFinalizers();
    FinishCallbacks();
    m_constructed.clear();
    return result;
}

// ---- Formatter ---------------------------------------------------------------------------------

EntitySerializationFormatterV2::EntitySerializationFormatterV2(EntitySerializer& serializer, const Path& path,
                                                               EntityReadContext* readContext)
    : EntitySerializationFormatter(serializer, path, readContext)
{
}

EntitySerializationFormatterV2::~EntitySerializationFormatterV2()
{
    XmlDocument::Destroy(m_document);
}

bool EntitySerializationFormatterV2::ParseSource()
{
    if (m_document == nullptr)
    {
        m_document = XmlDocument::Create(XmlDocument::kParseInPlace);
    }
    if (m_document == nullptr || GetSource() == nullptr)
    {
        return false;
    }
    // In place: the owned source buffer ends in a zero byte.
    return m_document->Parse(reinterpret_cast<char*>(const_cast<std::uint8_t*>(GetSource())), GetSourceSize());
}

XmlElement EntitySerializationFormatterV2::FindRoot() const
{
    return m_document != nullptr ? m_document->GetRoot().FindChild("zeb") : XmlElement();
}

ErrorCode EntitySerializationFormatterV2::Read()
{
    EntityReadContext& context = GetReadContext();
    context.SetXmlRoot(m_root);
    return context.ReadXml();
}

ErrorCode EntitySerializationFormatterV2::Write()
{
    std::unique_ptr<XmlFileWriter> writer = XmlFileWriter::Open(GetPath().GetText().GetText());
    if (writer == nullptr)
    {
        return ErrorCode(0xFFFFFFFFu);
    }
    if (!writer->GetRoot())
    {
        return ErrorCode(kSerializerCannotOpenOutput);
    }
    XmlWriter zeb = writer->GetRoot().AddChild("zeb");
    zeb.AddIntegerAttribute("formatVersion", kFormatVersion, 10);
    zeb.AddIntegerAttribute("fileVersion", 0, 10);
    XmlWriter classes = zeb.AddChild("classes");
    XmlWriter entities = zeb.AddChild("entities");
    XmlWriter enums = zeb.AddChild("enums");

    std::set<const EntityInfo*> writtenClasses;
    std::set<const EnumInfo*> enumSet;
    std::vector<const EnumInfo*> enumOrder;
    auto addClass = [&](const EntityInfo* info) {
        if (!writtenClasses.insert(info).second)
        {
            return false;
        }
        XmlWriter element = classes.AddChild("class");
        element.AddAttributeText("name", info->GetName().CStr());
        if (info->GetSuper() != nullptr)
        {
            element.AddAttributeText("super", info->GetSuper()->GetName().CStr());
        }
        element.AddIntegerAttribute("version", info->GetVersion(), 10);
        return true;
    };
    auto noteEnum = [&](const PropertyInfo& property) {
        const EnumInfo* info = property.GetEnumInfo();
        if (info != nullptr && enumSet.insert(info).second)
        {
            enumOrder.push_back(info);
        }
    };

    char buffer[64];
    for (const EntityPtr& held : GetSerializer().GetEntities())
    {
        const Entity& entity = *held.Get();
        const EntityInfo* info = entity.GetClassInfo();
        if (addClass(info))
        {
            for (const EntityInfo* super = info->GetSuper(); super != nullptr && addClass(super);
                 super = super->GetSuper())
            {
            }
        }
        XmlWriter element = entities.AddChild("entity");
        element.AddAttributeText("class", info->GetName().CStr());
        FormatAddress(buffer, sizeof(buffer), &entity);
        element.AddAttributeText("addr", buffer);
        const auto* handler = entity.GetHandle().GetHandler();
        std::snprintf(buffer, sizeof(buffer), "0x%" PRIx64, handler != nullptr ? handler->GetId() : 0);
        element.AddAttributeText("id", buffer);

        XmlWriter statics = element.AddChild("staticProperties");
        ForEachStaticProperty(entity, [&](const PropertyInfo& property) {
            if (IsSerialized(property))
            {
                noteEnum(property);
                property.WriteXml(statics.AddChild("property"), &entity);
            }
        });
        XmlWriter dynamics = element.AddChild("dynamicProperties");
        if (const DynamicPropertyTable* table = entity.GetDynamicProperties())
        {
            for (auto it = table->GetDescriptors().Begin(); !it.IsEnd(); ++it)
            {
                noteEnum(*it.Value());
                it.Value()->WriteXml(dynamics.AddChild("property"), table->GetBlock());
            }
        }
    }
    for (const EnumInfo* info : enumOrder)
    {
        XmlWriter element = enums.AddChild("enum");
        element.AddAttributeText("type", info->GetKind() == EnumInfo::kFlags ? "flags" : "switch");
        element.AddAttributeText("name", info->GetEnumName().CStr());
        XmlWriter values = element.AddChild("values");
        const auto& items = info->GetItems();
        for (std::uint32_t i = 0; i < items.Size(); ++i)
        {
            XmlWriter value = values.AddChild("value");
            value.AddAttributeText("name", items.At(i).name.CStr());
            std::snprintf(buffer, sizeof(buffer), "%u", items.At(i).value);
            value.AddAttributeText("value", buffer);
        }
    }
    writer->Save();
    return kSuccess;
}

ErrorCode EntitySerializationFormatterV2::CheckReferences(std::vector<Path>& stack)
{
    if (!m_root)
    {
        return ErrorCode(kSerializerXmlStructure);
    }
    std::int32_t version = 1;
    m_root.GetAttributeInt(version, "formatVersion");
    if (version != kFormatVersion)
    {
        return ErrorCode(kSerializerXmlFormatVersion);
    }
    XmlElement entities = m_root.FindChild("entities");
    if (!entities)
    {
        return ErrorCode(kSerializerXmlStructure);
    }
    for (XmlElement e = entities.FindChild("entity"); e; e = e.NextSibling("entity"))
    {
        if (std::strcmp(e.GetAttributeText("class"), "DataSetReference") != 0)
        {
            continue;
        }
        XmlElement statics = e.FindChild("staticProperties");
        for (XmlElement p = statics ? statics.FindChild("property") : XmlElement(); p; p = p.NextSibling("property"))
        {
            if (std::strcmp(p.GetAttributeText("name"), "referenceFilePath") != 0)
            {
                continue;
            }
            XmlElement value = p.FindChild("value");
            if (!value || !HasAttribute(value, "path"))
            {
                continue;
            }
            const Path referenced(value.GetAttributeText("path"));
            for (const Path& open : stack)
            {
                if (open == referenced)
                {
                    return ErrorCode(kSerializerReferenceCycle);
                }
            }
            stack.push_back(referenced);
            SharedPtr<EntitySerializer> nested = EntitySerializer::Create(EntitySerializer::Parameters());
            const ErrorCode result = nested->CheckReferences(referenced, stack);
            stack.pop_back();
            if (static_cast<std::int32_t>(result) < 0)
            {
                return result;
            }
        }
    }
    return kSuccess;
}

ErrorCode EntitySerializationFormatterV2::CheckClassVersions(bool)
{
    return kSuccess;
}

ErrorCode EntitySerializationFormatterV2::ReloadUpdated(const Path& resultPath)
{
    WholeFile file = ReadWholeFile(resultPath);
    if (file.data == nullptr)
    {
        return ErrorCode(kSerializerXmlStructure);
    }
    SetSource(file.data, file.size, true);
    m_root = ParseSource() ? FindRoot() : XmlElement();
    return m_root ? kSuccess : ErrorCode(kSerializerXmlStructure);
}

ErrorCode EntitySerializationFormatterV2::CheckUpdate(bool force)
{
    return CheckClassVersions(force);
}

// ---- Choosing a formatter ----------------------------------------------------------------------

EntitySerializationFormatter* EntitySerializationFormatter::Open(EntitySerializer& serializer, const Path& path)
{
    WholeFile file = ReadWholeFile(path);
    return file.data != nullptr ? OpenBytes(serializer, path, file.data, file.size) : nullptr;
}

EntitySerializationFormatter* EntitySerializationFormatter::OpenBytes(EntitySerializer& serializer, const Path& path,
                                                                      std::uint8_t* bytes, std::size_t size)
{
    constexpr std::size_t kMinimumFileSize = 16;
    if (size < kMinimumFileSize || IsBinaryEntityData(bytes, size))
    {
        // The binary form has no reader in this build yet.
        FreeWholeFile(bytes);
        return nullptr;
    }
    auto formatter = std::make_unique<EntitySerializationFormatterV2>(serializer, path);
    formatter->SetSource(bytes, size, true);
    if (!formatter->ParseSource())
    {
        return nullptr;
    }
    XmlElement root = formatter->FindRoot();
    if (!root)
    {
        return nullptr;
    }
    std::int32_t version = 1;
    root.GetAttributeInt(version, "formatVersion");
    if (version != EntitySerializationFormatterV2::kFormatVersion)
    {
        return nullptr;
    }
    formatter->SetRoot(root);
    formatter->CheckUpdate(!HasAttribute(root, "fileVersion"));
    return formatter.release();
}

EntitySerializationFormatter* EntitySerializationFormatter::MakeWriter(EntitySerializer& serializer,
                                                                       const Path& path, bool binary)
{
    if (binary)
    {
        return nullptr;
    }
    return new EntitySerializationFormatterV2(serializer, path);
}

ErrorCode EntitySerializer::Save(const Path& path, bool binary)
{
    EntitySerializationFormatter* formatter = EntitySerializationFormatter::MakeWriter(*this, path, binary);
    SetFormatter(formatter);
    return formatter != nullptr ? formatter->Write() : ErrorCode(kSerializerNoFormatter);
}

ErrorCode EntitySerializer::Load(const Path& path)
{
    ClearEntities();
    m_path = path;
    EntitySerializationFormatter* formatter = EntitySerializationFormatter::Open(*this, path);
    SetFormatter(formatter);
    return formatter != nullptr ? formatter->Read() : ErrorCode(kSerializerNoFormatter);
}

ErrorCode EntitySerializer::LoadBytes(const Path& path, std::uint8_t* bytes, std::size_t size)
{
    ClearEntities();
    m_path = path;
    EntitySerializationFormatter* formatter = EntitySerializationFormatter::OpenBytes(*this, path, bytes, size);
    SetFormatter(formatter);
    return formatter != nullptr ? formatter->Read() : ErrorCode(kSerializerNoFormatter);
}

ErrorCode EntitySerializer::CheckReferences(const Path& path, std::vector<Path>& stack)
{
    EntitySerializationFormatter* formatter = EntitySerializationFormatter::Open(*this, path);
    SetFormatter(formatter);
    return formatter != nullptr ? formatter->CheckReferences(stack) : ErrorCode(kSerializerNoFormatter);
}
} // namespace zeb
