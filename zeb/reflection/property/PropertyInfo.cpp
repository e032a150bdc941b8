#include "zeb/reflection/property/PropertyInfo.h"

#include "zeb/kernel/text/Printf.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/value/TypeTables.h"
#include "zeb/reflection/value/Value.h"

#include <cstring>
#include <utility>

namespace zeb
{
namespace
{
const ConstString& TypeNameConst(std::uint32_t type)
{
    // Built once from the literal table; the names live as long as the process.
    static const ConstString* const names = []
    {
        auto* table = new ConstString[kPropertyTypeCount];
        for (std::uint32_t i = 0; i < kPropertyTypeCount; ++i)
        {
            table[i] = ConstString(ConstString::Literal, kPropertyTypeNames[i]);
        }
        return table;
    }();
    return type < kPropertyTypeCount ? names[type] : ConstString::GetEmpty();
}
} // namespace

PropertyInfo::PropertyInfo(std::uint32_t type, const char* literalName, std::uint32_t offset,
                           std::uint32_t arraySize, std::uint32_t container, std::uint32_t storage,
                           const EntityInfo* pointeeClass, const EnumInfo* enumInfo)
    : type_(type),
      name_(literalName != nullptr ? ConstString(ConstString::Literal, literalName) : ConstString()),
      offset_(offset), arraySize_(arraySize), container_(container), storage_(storage),
      pointeeClass_(pointeeClass), enumInfo_(enumInfo)
{
}

PropertyInfo::PropertyInfo(std::uint32_t type, const std::string& name, std::uint32_t offset,
                           std::uint32_t arraySize, std::uint32_t container, std::uint32_t storage,
                           const EntityInfo* pointeeClass, const EnumInfo* enumInfo)
    : type_(type), name_(name.c_str()), offset_(offset), arraySize_(arraySize), container_(container),
      storage_(storage), pointeeClass_(pointeeClass), enumInfo_(enumInfo)
{
}

PropertyInfo::PropertyInfo(const PropertyInfo& other)
    : type_(other.type_), index_(other.index_), secondIndex_(other.secondIndex_), name_(other.name_),
      offset_(other.offset_), arraySize_(other.arraySize_), container_(other.container_),
      storage_(other.storage_), flags_(other.flags_ & kFlagMask), pointeeClass_(other.pointeeClass_),
      enumInfo_(other.enumInfo_), accessor_(other.accessor_), ownsAccessor_(false)
{
}

PropertyInfo::PropertyInfo(TakeFields, PropertyInfo& from)
    : type_(from.type_), index_(from.index_), secondIndex_(from.secondIndex_), name_(std::move(from.name_)),
      offset_(from.offset_), arraySize_(from.arraySize_), container_(from.container_),
      storage_(from.storage_), flags_(from.flags_ & kFlagMask), pointeeClass_(from.pointeeClass_),
      enumInfo_(from.enumInfo_), accessor_(from.accessor_), ownsAccessor_(from.ownsAccessor_)
{
    from.ownsAccessor_ = false;
}

PropertyInfo& PropertyInfo::operator=(const PropertyInfo& other)
{
    if (this == &other)
    {
        return *this;
    }
    if (ownsAccessor_)
    {
        delete accessor_;
    }
    type_ = other.type_;
    index_ = other.index_;
    secondIndex_ = other.secondIndex_;
    name_ = other.name_;
    offset_ = other.offset_;
    arraySize_ = other.arraySize_;
    container_ = other.container_;
    storage_ = other.storage_;
    flags_ = other.flags_ & kFlagMask;
    pointeeClass_ = other.pointeeClass_;
    enumInfo_ = other.enumInfo_;
    accessor_ = other.accessor_;
    ownsAccessor_ = false;
    return *this;
}

PropertyInfo::~PropertyInfo()
{
    if (ownsAccessor_)
    {
        delete accessor_;
    }
}

ConstString PropertyInfo::GetTypeName() const
{
    return ConstString(ConstString::Literal, "None");
}

std::uint32_t PropertyInfo::GetDynamicArraySize(const void*) const
{
    return 0;
}

std::uint32_t PropertyInfo::GetStringMapSize(const void*) const
{
    return 0;
}

std::uint32_t PropertyInfo::GetListSize(const void*) const
{
    return 0;
}

void PropertyInfo::GetStringMapKeys(const void*, Array<String>&) const {}

std::uint32_t PropertyInfo::GetElementSize() const
{
    return 0;
}

std::uint32_t PropertyInfo::GetStorageSize() const
{
    return 0;
}

std::uint32_t PropertyInfo::GetStorageAlignment() const
{
    return 8;
}

void PropertyInfo::Construct(void*) const {}

void PropertyInfo::Destruct(void*) const {}

std::int32_t PropertyInfo::ReadXmlValues(std::int32_t& result, XmlElement, Entity&, EntityLoadContext*,
                                         EntityLoadFileCollector*) const
{
    result = kXmlNotSupported;
    return result;
}

std::int32_t PropertyInfo::WriteXmlValues(std::int32_t& result, XmlWriter, const void*) const
{
    result = kXmlNotSupported;
    return result;
}

std::int32_t PropertyInfo::ReadXml(std::int32_t& result, XmlElement, void*, EntityLoadContext*,
                                   EntityLoadFileCollector*) const
{
    result = kXmlNotSupported;
    return result;
}

void PropertyInfo::SetValueFields(std::uint32_t type, const char* name, std::uint32_t offset,
                                  std::uint32_t arraySize, std::uint32_t container)
{
    type_ = type;
    name_ = ConstString(name != nullptr ? name : "");
    offset_ = offset;
    arraySize_ = arraySize;
    container_ = container;
}

void PropertyInfo::ClearDeclaration()
{
    if (ownsAccessor_)
    {
        delete accessor_;
    }
    accessor_ = nullptr;
    ownsAccessor_ = false;
    flags_ &= ~kFlagMask;
    pointeeClass_ = nullptr;
    enumInfo_ = nullptr;
}

std::uint32_t PropertyInfo::FirstWordOf(const void* owner) const
{
    std::uint32_t word;
    std::memcpy(&word, StorageOf(owner), sizeof(word));
    return word;
}

std::uint32_t PropertyInfo::GetElementCount(const void* owner) const
{
    switch (container_)
    {
    case kStaticArray:
        return arraySize_;
    case kDynamicArray:
        return GetDynamicArraySize(owner);
    case kStringMap:
        return GetStringMapSize(owner);
    case kList:
        return GetListSize(owner);
    default:
        return 0;
    }
}

String PropertyInfo::GetNameString() const
{
    return String(name_.CStr());
}

const ConstString& PropertyInfo::GetExportName() const
{
    return accessor_ != nullptr ? accessor_->name : name_;
}

void PropertyInfo::AttachAccessor(PropertyAccessor* accessor)
{
    if (accessor == nullptr)
    {
        return;
    }
    if (ownsAccessor_ && accessor_ != accessor)
    {
        delete accessor_;
    }
    accessor_ = accessor;
    ownsAccessor_ = true;
    accessor->property = this;
}

const ConstString& PropertyInfo::GetTypeNameOf(std::uint32_t type)
{
    return TypeNameConst(type);
}

const char* PropertyInfo::GetContainerName(std::uint32_t container)
{
    return property::GetContainerName(static_cast<std::int32_t>(container)).CStr();
}

const char* PropertyInfo::GetStorageName(std::uint32_t storage)
{
    return property::GetStorageName(static_cast<std::int32_t>(storage)).CStr();
}

void PropertyInfo::WriteValueText(XmlWriter element, const PropertyInfo& descriptor, const Value& value)
{
    char buffer[256];
    switch (descriptor.GetType())
    {
    case kTypeInt8:
    case kTypeInt16:
    case kTypeInt32:
        zeb::snprintf(buffer, sizeof(buffer), "%d", value.GetInt32());
        break;
    case kTypeUInt8:
    case kTypeUInt16:
    case kTypeUInt32:
        zeb::snprintf(buffer, sizeof(buffer), "%u", value.GetUInt32());
        break;
    case kTypeInt64:
        zeb::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(value.GetInt64()));
        break;
    case kTypeUInt64:
        zeb::snprintf(buffer, sizeof(buffer), "%llu", static_cast<unsigned long long>(value.GetInt64()));
        break;
    case kTypeFloat:
    case kTypeDouble:
        zeb::snprintf(buffer, sizeof(buffer), "%f", value.GetDouble());
        break;
    case kTypeBool:
        zeb::snprintf(buffer, sizeof(buffer), "%d", value.GetBool() ? 1 : 0);
        break;
    case kTypeString:
        element.SetValue(value.GetString().CStr());
        return;
    case kTypePath:
        element.SetValue(value.GetPath().GetText().GetText());
        return;
    default:
        return;
    }
    element.SetValue(buffer);
}

std::int32_t PropertyInfo::WriteXml(XmlWriter element, const void* object) const
{
    element.AddAttributeText("name", name_.CStr());
    element.AddAttributeText("type", GetTypeName().CStr());
    if (enumInfo_ != nullptr)
    {
        element.AddAttributeText("enumName", enumInfo_->GetEnumName().CStr());
    }
    std::int32_t result = kXmlOk;
    return WriteXmlValues(result, element, object);
}

std::int32_t PropertyInfo::ReadXmlElement(XmlElement element, void* object, EntityLoadContext* context,
                                          EntityLoadFileCollector* files) const
{
    // A file written for another type or kind is still read with this descriptor's own; the
    // attributes are only compared so that a tool could report the mismatch.
    if (element)
    {
        const char* typeText = element.GetAttributeText("type");
        const char* containerText = element.GetAttributeText("container");
        [[maybe_unused]] const bool sameType =
            typeText != nullptr && StringId(HashString64(typeText)) == StringId(GetTypeName().GetHash());
        [[maybe_unused]] const bool sameContainer =
            containerText != nullptr && std::strcmp(containerText, GetContainerName(container_)) == 0;
    }
    std::int32_t result = kXmlOk;
    return ReadXml(result, element, object, context, files);
}
} // namespace zeb
