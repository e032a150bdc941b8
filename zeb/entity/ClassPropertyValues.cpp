// Class-level property values: one value per class, in storage the declaration supplies, read and
// written as tagged values under the property's accessor flags.
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/VisitValueType.h"
#include "zeb/entity/access/TypedPropertyAccess.h"
#include "zeb/kernel/xml/XmlDocument.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/property/PropertyXml.h"
#include "zeb/reflection/value/Value.h"

#include <type_traits>

namespace zeb
{
namespace
{
template <class T> using ElementOf = std::remove_pointer_t<T>;

bool IsReadable(const PropertyInfo& property)
{
    return property.GetAccessor() != nullptr && property.GetAccessor()->IsReadable();
}

bool IsWritable(const PropertyInfo& property)
{
    return property.GetAccessor() != nullptr && property.GetAccessor()->IsWritable();
}

// The default value of the property's type; the empty value for "PropertyInfo" and unknown ids.
Value DefaultOf(const PropertyInfo& property)
{
    return property.GetType() < kPropertyTypeCount && property.GetType() != kTypePropertyInfo
               ? Value(static_cast<PropertyType>(property.GetType()))
               : Value();
}

// The element at the index of a StaticArray or Array storage, or null when out of range or of
// another container.
template <class T> T* IndexedElement(const PropertyInfo& property, void* storage, std::uint32_t index)
{
    switch (property.GetContainer())
    {
    case PropertyInfo::kStaticArray:
        return index < property.GetArraySize() ? static_cast<T*>(storage) + index : nullptr;
    case PropertyInfo::kDynamicArray:
    {
        auto& array = *static_cast<Array<T>*>(storage);
        return index < array.Size() ? &array[index] : nullptr;
    }
    default:
        return nullptr;
    }
}

// Only null or an entity of the required class (or derived from it) goes into an entity pointer
// property that names one.
bool IsAcceptableEntity(const PropertyInfo& property, const Value& value)
{
    if (property.GetType() != kTypeEntityPtr || property.GetPointeeClass() == nullptr)
    {
        return true;
    }
    const EntityPtr entity = value.GetEntityPtr();
    return !entity || entity->IsKindOf(*property.GetPointeeClass());
}

template <class T> void WriteValueElement(XmlWriter child, const PropertyInfo& property, const Value& value)
{
    impl::WriteXmlValue(child, impl::ValueAs<T>(value), property.GetEnumInfo());
}
} // namespace

// ---- Declaration ----

EntityInfo& EntityInfo::AddClassProperty(std::uint32_t type, const char* name, void* storage,
                                         std::uint32_t arraySize, std::uint32_t container, EntityInfo* target,
                                         const char* scriptName, const char* access)
{
    PropertyInfo* descriptor =
        PropertyInfo::Create(type, name, 0, arraySize, container, PropertyInfo::kClass, target, nullptr);
    if (descriptor == nullptr)
    {
        return *this;
    }
    descriptor->SetIndex(static_cast<std::int16_t>(classProperties_.Size()));
    if (!classProperties_.Insert(descriptor->GetName(), descriptor))
    {
        // The first declaration of a name stays, with its storage.
        delete descriptor;
        return *this;
    }
    classStorage_.FindOrInsert(descriptor->GetName()) = storage;
    std::int32_t readMode = 0;
    std::int32_t writeMode = 0;
    ParseAccessString(access, readMode, writeMode);
    if (readMode > 0 || writeMode > 0)
    {
        AddAccessor(descriptor,
                    ConstString(ConstString::Literal,
                                scriptName != nullptr ? scriptName : descriptor->GetName().CStr()),
                    readMode, writeMode, nullptr);
    }
    return *this;
}

void EntityInfo::SetClassPropertyStorage(const char* name, void* base)
{
    classStorage_.FindOrInsert(ConstString(name)) = base;
}

void* EntityInfo::GetClassPropertyStorage(const PropertyInfo& property) const
{
    if (property.GetStorage() != PropertyInfo::kClass)
    {
        return nullptr;
    }
    const std::uint64_t hash = property.GetName().GetHash();
    for (const EntityInfo* c = this; c != nullptr; c = c->super_)
    {
        PropertyInfo* const* declared = c->classProperties_.FindValue(hash);
        if (declared == nullptr || *declared != &property)
        {
            continue;
        }
        void* const* base = c->classStorage_.FindValue(hash);
        if (base == nullptr || *base == nullptr)
        {
            return nullptr;
        }
        return static_cast<char*>(*base) + property.GetOffset();
    }
    return nullptr;
}

PropertyInfo* EntityInfo::FindClassProperty(std::uint64_t nameHash) const
{
    for (const EntityInfo* c = this; c != nullptr; c = c->super_)
    {
        if (PropertyInfo* const* found = c->classProperties_.FindValue(nameHash))
        {
            return *found;
        }
    }
    return nullptr;
}

PropertyInfo* EntityInfo::FindClassProperty(const char* name) const
{
    return FindClassProperty(HashString64(name != nullptr ? name : ""));
}

// ---- Reads ----

Value EntityInfo::GetClassPropertyValue(const PropertyInfo& property) const
{
    return GetClassPropertyElement(property, 0);
}

Value EntityInfo::GetClassPropertyElement(const PropertyInfo& property, std::uint32_t index) const
{
    Value result = DefaultOf(property);
    void* storage = IsReadable(property) ? GetClassPropertyStorage(property) : nullptr;
    if (storage == nullptr)
    {
        return result;
    }
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = ElementOf<decltype(tag)>;
                             if (const T* element = IndexedElement<T>(property, storage, index))
                             {
                                 result = Value(*element);
                             }
                         });
    return result;
}

Value EntityInfo::GetClassPropertyMapElement(const PropertyInfo& property, const String& key) const
{
    Value result = DefaultOf(property);
    void* storage = IsReadable(property) && property.GetContainer() == PropertyInfo::kStringMap
                        ? GetClassPropertyStorage(property)
                        : nullptr;
    if (storage == nullptr)
    {
        return result;
    }
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = ElementOf<decltype(tag)>;
                             const auto& map = *static_cast<const StringMap<T>*>(storage);
                             const auto found = map.Find(key);
                             if (!found.IsEnd())
                             {
                                 result = Value(found.Value());
                             }
                         });
    return result;
}

std::uint32_t EntityInfo::GetClassPropertyElementCount(const PropertyInfo& property,
                                                       Array<String>* keys) const
{
    if (property.GetType() == kTypePropertyInfo)
    {
        return 0;
    }
    if (property.GetContainer() == PropertyInfo::kStaticArray)
    {
        return property.GetArraySize();
    }
    const void* storage = GetClassPropertyStorage(property);
    switch (property.GetContainer())
    {
    case PropertyInfo::kDynamicArray:
        return storage != nullptr ? property.GetDynamicArraySize(storage) : 0;
    case PropertyInfo::kList:
        return storage != nullptr ? property.GetListSize(storage) : 0;
    case PropertyInfo::kStringMap:
        if (keys != nullptr)
        {
            keys->Clear();
            if (storage != nullptr)
            {
                property.GetStringMapKeys(storage, *keys);
            }
        }
        return storage != nullptr ? property.GetStringMapSize(storage) : 0;
    default:
        return 0;
    }
}

// ---- Writes ----

void EntityInfo::SetClassPropertyValue(const PropertyInfo& property, const Value& value) const
{
    SetClassPropertyElement(property, 0, value);
}

void EntityInfo::SetClassPropertyElement(const PropertyInfo& property, std::uint32_t index,
                                         const Value& value) const
{
    if (!IsWritable(property) || !IsAcceptableEntity(property, value))
    {
        return;
    }
    void* storage = GetClassPropertyStorage(property);
    if (storage == nullptr)
    {
        return;
    }
    // A FilePtr element takes the file reference the value converts to, with its own registration.
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = ElementOf<decltype(tag)>;
                             if (T* element = IndexedElement<T>(property, storage, index))
                             {
                                 *element = impl::ValueAs<T>(value);
                             }
                         });
}

// ---- Export ----

std::uint32_t EntityInfo::WriteClassPropertyValues(const PropertyInfo& property, XmlWriter element,
                                                   const EntityInfo& info)
{
    if (property.GetStorage() != PropertyInfo::kClass || !element)
    {
        return 0;
    }
    std::uint32_t written = 0;
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = ElementOf<decltype(tag)>;
                             switch (property.GetContainer())
                             {
                             case PropertyInfo::kStaticArray:
                             case PropertyInfo::kDynamicArray:
                             {
                                 const std::uint32_t count = info.GetClassPropertyElementCount(property);
                                 for (std::uint32_t i = 0; i < count; ++i, ++written)
                                 {
                                     WriteValueElement<T>(element.AddChild("value"), property,
                                                          info.GetClassPropertyElement(property, i));
                                 }
                                 break;
                             }
                             case PropertyInfo::kStringMap:
                             {
                                 Array<String> keys;
                                 info.GetClassPropertyElementCount(property, &keys);
                                 for (const String& key : keys)
                                 {
                                     XmlWriter child = element.AddChild("value");
                                     child.AddAttributeText("key", key.CStr());
                                     WriteValueElement<T>(child, property,
                                                          info.GetClassPropertyMapElement(property, key));
                                     ++written;
                                 }
                                 break;
                             }
                             case PropertyInfo::kList:
                             {
                                 // Lists are not read by position; their elements go out in list order, as
                                 // defaults when the accessor does not allow reading.
                                 const void* storage = info.GetClassPropertyStorage(property);
                                 if (storage == nullptr)
                                 {
                                     break;
                                 }
                                 const bool readable = IsReadable(property);
                                 const Value fallback = DefaultOf(property);
                                 const auto& list = *static_cast<const List<T>*>(storage);
                                 for (auto it = list.Begin(); it != list.End(); ++it, ++written)
                                 {
                                     WriteValueElement<T>(element.AddChild("value"), property,
                                                          readable ? Value(it.Value()) : fallback);
                                 }
                                 break;
                             }
                             default:
                                 break;
                             }
                         });
    return written;
}

// ---- Declaration flags ----

void EntityInfo::MarkPointerProperty(const char* name)
{
    if (PropertyInfo* const* found = staticProperties_.FindValue(HashString64(name != nullptr ? name : "")))
    {
        (*found)->SetFlags((*found)->GetFlags() | 0x2);
    }
}

void EntityInfo::MarkPropertyBit3(const char* name)
{
    if (PropertyInfo* const* found = staticProperties_.FindValue(HashString64(name != nullptr ? name : "")))
    {
        (*found)->SetFlags((*found)->GetFlags() | 0x8);
    }
}
} // namespace zeb
