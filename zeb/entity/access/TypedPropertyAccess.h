#pragma once
// Reading and writing one property of one entity with tagged values: the value is converted to the
// property's element type and handed to the typed element writes, keyed map values are written,
// removed, read and walked in insertion order, and a write can be announced to the entity's change
// listeners before and after it happens.
//
// Nothing here reports an error: a descriptor the entity does not have, a container of another kind
// or a refusing accessor leave the entity unchanged, and readers then give the default value of the
// property's type.
#include "zeb/entity/access/PropertyElementAccess.h"
#include "zeb/reflection/property/PropertyAccessor.h"

#include <cstdint>

namespace zeb
{
namespace impl
{
// The element a tagged value converts to.
template <class T> T ValueAs(const Value& value);

// The value of an absent key: zero in every part, also for quaternions and matrices.
template <class T> T ZeroValue()
{
    return T();
}
template <> inline Vectormath::Aos::Quat ZeroValue<Vectormath::Aos::Quat>()
{
    return Vectormath::Aos::Quat(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace impl

// ---- Writes ----
// Converts the value to the property's element type and writes the element at the index; an entity
// pointer whose class is not the property's required class (nor derived from it) is not written.
void SetPropertyValue(Entity& entity, const PropertyInfo& property, std::uint32_t index, const Value& value,
                      bool force);
// The write at the index (0 in the first form), forced, between the before-change notification (with
// the requested value) and the after-change one (with the value read back).
void SetPropertyValueNotify(Entity& entity, const PropertyInfo& property, const Value& value);
void SetPropertyValueNotify(Entity& entity, const PropertyInfo& property, std::uint32_t index,
                            const Value& value);

// Writes the key of a StringMap property, replacing a present key's value; a declared property's
// accessor is asked with the keyed write check.
template <class T>
void WritePropertyMapElement(Entity& entity, const PropertyInfo& property, const String& key, const T& value,
                             bool force)
{
    PropertyStorageTarget target;
    if (!impl::IsPropertyOfType<T>(property) || property.GetContainer() != PropertyInfo::kStringMap ||
        !ResolvePropertyStorage(entity, property, target))
    {
        return;
    }
    if (target.accessor != nullptr && entity.WriteKeyCheck(property, key, impl::CheckValueOf(value), force))
    {
        return;
    }
    reinterpret_cast<StringMap<T>*>(target.Storage(property))->Insert(key, value, true);
}
// The same with a tagged value (and the required-class check of SetPropertyValue).
void WritePropertyMapValue(Entity& entity, const PropertyInfo& property, const String& key,
                           const Value& value, bool force);
// The map write of the element writes, with a tagged value: overwrite false keeps a present key's value.
void SetPropertyMapValue(Entity& entity, const PropertyInfo& property, const String& key, const Value& value,
                         bool overwrite);

// Removes the key from a StringMap property. A declared property's accessor must be writable, and a
// handler whose remove hook answers has done the removal itself. An absent key changes nothing.
template <class T>
void RemovePropertyMapElement(Entity& entity, const PropertyInfo& property, const String& key)
{
    PropertyStorageTarget target;
    if (!impl::IsPropertyOfType<T>(property) || property.GetContainer() != PropertyInfo::kStringMap ||
        !ResolvePropertyStorage(entity, property, target))
    {
        return;
    }
    if (target.accessor != nullptr &&
        (!target.accessor->IsWritable() || target.accessor->CallRemoveKey(entity, key)))
    {
        return;
    }
    reinterpret_cast<StringMap<T>*>(target.Storage(property))->Remove(key);
}
// Picks the member by the property's type; nothing for "PropertyInfo".
void RemovePropertyMapValue(Entity& entity, const PropertyInfo& property, const String& key);

// ---- Reads ----
// The key after `key` in insertion order; the empty key starts the walk and the empty key ends it. No
// accessor is asked.
String GetNextPropertyMapKey(Entity& entity, const PropertyInfo& property, const String& key);
// The stored value of the key, the type's zero value for an absent key; the default value of the type
// for anything that is not a StringMap property of this entity.
Value GetPropertyMapValue(Entity& entity, const PropertyInfo& property, const String& key);
// The keyed read with the accessor taking part: an unreadable accessor gives the default value, a
// handler's get hook may answer; a handler-only property it does not answer gives the empty value.
Value ReadPropertyMapValue(Entity& entity, const PropertyInfo& property, const String& key);
// An array element at the position as an integer, a map value at the position as a key; the empty
// value for lists and unknown kinds.
Value GetPropertyElementValue(Entity& entity, const PropertyInfo& property, const Value& position);
// The keys of a StringMap property in insertion order (replacing what `keys` held).
void GetPropertyMapKeys(Entity& entity, const PropertyInfo& property, Array<String>& keys);
// The positions of an array property as uint32 values, or the keys of a map as String values.
void GetPropertyElementKeys(Entity& entity, const PropertyInfo& property, Array<Value>& keys);

// ---- Copies ----
// Gives the destination a dynamic property for each of the source's, in insertion order, with the same
// name, array size and kind, and copies the values of arrays and maps (lists stay empty). Entity
// pointers become handles, so a copy never keeps the source's entities alive. A property that cannot be
// added is skipped; `result` and the answer are the code of the last such failure, else 0.
ErrorCode CopyDynamicProperties(ErrorCode& result, Entity& destination, Entity& source);
} // namespace zeb
