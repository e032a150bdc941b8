#pragma once
// Single-element writes into the container storage of an entity's property: set element i of a
// StaticArray or DynamicArray, append to a DynamicArray, set the value of a key in a StringMap. Each
// write of a declared property first asks the property's accessor, which may refuse the write or carry
// it out itself; the entity's own dynamic properties are written unchecked.
//
// One instance exists per element type; an instance given a descriptor of another type does nothing,
// so callers pick the instance by the descriptor's type. Nothing is reported: a descriptor the entity
// does not have, a wrong container kind, an index out of range and a refusal all leave the entity as
// it was.
#include "zeb/entity/Entity.h"
#include "zeb/entity/VisitValueType.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/property/PropertyInfoT.h"
#include "zeb/reflection/value/Value.h"

#include <cstdint>

namespace zeb
{
struct PropertyAccessor;

// Where a property's storage lives for one entity.
struct PropertyStorageTarget
{
    char* base = nullptr;                       // the dynamic-property block or the entity
    const PropertyAccessor* accessor = nullptr; // the accessor of a declared property, else null

    char* Storage(const PropertyInfo& property) const { return base + property.GetOffset(); }
};

// The entity's own dynamic property first (no accessor), then the property its class declares under
// that name when it is this very descriptor. False when the entity does not have the descriptor or the
// property has no storage of its own (handler-only or class-level properties).
bool ResolvePropertyStorage(Entity& entity, const PropertyInfo& property, PropertyStorageTarget& target);

// Asked before a keyed write into a StringMap property with an accessor; true when the caller must not
// write (not writable, or the handler's set hook for a present key, or its insert hook for an absent
// key, did it).
bool MapWriteCheck(Entity& entity, const PropertyInfo& property, const String& key, const Value& value);

namespace impl
{
// The value the accessor's checks see. Descriptors have no tagged form, so their checks see the empty
// value.
template <class T> Value CheckValueOf(const T& value)
{
    return Value(value);
}
template <> inline Value CheckValueOf<PropertyInfo>(const PropertyInfo&)
{
    return Value();
}

template <class T> bool IsPropertyOfType(const PropertyInfo& property)
{
    return property.GetType() == PropertyTypeOf<T>::kType;
}
} // namespace impl

template <class T>
void SetPropertyElement(Entity& entity, const PropertyInfo& property, std::uint32_t index, const T& value,
                        bool force)
{
    PropertyStorageTarget target;
    if (!impl::IsPropertyOfType<T>(property) || !ResolvePropertyStorage(entity, property, target))
    {
        return;
    }
    T* element = nullptr;
    if (property.GetContainer() == PropertyInfo::kStaticArray)
    {
        if (index < property.GetArraySize())
        {
            element = reinterpret_cast<T*>(target.Storage(property)) + index;
        }
    }
    else if (property.GetContainer() == PropertyInfo::kDynamicArray)
    {
        auto& array = *reinterpret_cast<Array<T>*>(target.Storage(property));
        if (index < array.Size())
        {
            element = &array[index];
        }
    }
    if (element == nullptr)
    {
        return;
    }
    if (target.accessor != nullptr &&
        entity.WriteElementCheck(property, index, impl::CheckValueOf(value), force))
    {
        return;
    }
    // Every value type's own assignment: references are taken and dropped, a file pointer keeps its own
    // listener registration and moves it to the new file.
    *element = value;
}

template <class T> void AddPropertyElement(Entity& entity, const PropertyInfo& property, const T& value)
{
    PropertyStorageTarget target;
    if (!impl::IsPropertyOfType<T>(property) || !ResolvePropertyStorage(entity, property, target) ||
        property.GetContainer() != PropertyInfo::kDynamicArray)
    {
        return;
    }
    if (target.accessor != nullptr && entity.AppendCheck(property, impl::CheckValueOf(value)))
    {
        return;
    }
    // Grows two elements at a time; a failed allocation drops the value.
    reinterpret_cast<Array<T>*>(target.Storage(property))->PushBack(value);
}

template <class T>
void SetPropertyMapElement(Entity& entity, const PropertyInfo& property, const String& key, const T& value,
                           bool overwrite)
{
    PropertyStorageTarget target;
    if (!impl::IsPropertyOfType<T>(property) || !ResolvePropertyStorage(entity, property, target) ||
        property.GetContainer() != PropertyInfo::kStringMap)
    {
        return;
    }
    // Asked before looking at the key, so a write that is then skipped is still announced.
    if (target.accessor != nullptr && MapWriteCheck(entity, property, key, impl::CheckValueOf(value)))
    {
        return;
    }
    auto& map = *reinterpret_cast<StringMap<T>*>(target.Storage(property));
    if (!overwrite && !map.Find(key).IsEnd())
    {
        return;
    }
    map.Insert(key, value, true);
}
} // namespace zeb
