#pragma once
// Insertion of one element at a position of an entity's DynamicArray property. A position past the
// end first fills the gap with the type's default element (zero, empty, null; identity quaternions and
// matrices), so a script can assign at or beyond the size and get an array that reaches that far.
// A declared property with an accessor is asked first through the insert check; the entity's own
// dynamic properties are written unchecked.
//
// Nothing is reported: another element type, a property the entity does not have, a container of
// another kind, a refusal and a failed allocation leave the array as it was (default elements already
// appended stay).
#include "zeb/entity/access/TypedPropertyAccess.h"

#include <cstdint>

namespace zeb
{
namespace impl
{
// The element that fills a gap: the value-initialised element, except that matrices start as the
// identity (a quaternion's own default is the identity already).
template <class T> T DefaultElement()
{
    return T();
}
template <> inline Vectormath::Aos::Matrix3 DefaultElement<Vectormath::Aos::Matrix3>()
{
    return Vectormath::Aos::Matrix3::Identity();
}
template <> inline Vectormath::Aos::Matrix4 DefaultElement<Vectormath::Aos::Matrix4>()
{
    return Vectormath::Aos::Matrix4::Identity();
}

// Raises the capacity of the DynamicArray storage of a property the entity has, whatever its type.
void EnsurePropertyCapacity(Entity& entity, const PropertyInfo& property, std::uint32_t n);

// Positions the accessor hooks can name (their index is signed 32-bit).
constexpr std::uint32_t kMaxInsertPosition = 0x7FFFFFFFu;
} // namespace impl

// Asked before inserting into a declared DynamicArray property that has an accessor. True when the
// caller must not touch the storage: the accessor is not writable, or the handler's insert hook took
// the element. Before that hook sees the element at pos, a position past the present size (the size
// hook's answer for a handler-only property, else the stored count) is bridged by one insert call per
// missing position with the type's default value.
bool InsertCheck(Entity& entity, const PropertyInfo& property, std::uint32_t pos, const Value& value);

// Inserts the element before position pos of a DynamicArray property, filling any gap up to pos with
// default elements. Capacity grows two slots at a time.
template <class T>
void InsertPropertyElement(Entity& entity, const PropertyInfo& property, std::uint32_t pos, const T& value)
{
    if (!impl::IsPropertyOfType<T>(property) || property.GetContainer() != PropertyInfo::kDynamicArray ||
        pos > impl::kMaxInsertPosition)
    {
        return;
    }
    PropertyStorageTarget target;
    if (!ResolvePropertyStorage(entity, property, target))
    {
        // A handler-only property has no storage, but its handler may still take the element.
        if (entity.IsDeclaredProperty(property) && property.GetAccessor() != nullptr &&
            (property.GetFlags() & PropertyInfo::kFlagAccessorOnly) != 0)
        {
            InsertCheck(entity, property, pos, impl::CheckValueOf(value));
        }
        return;
    }
    if (target.accessor != nullptr && InsertCheck(entity, property, pos, impl::CheckValueOf(value)))
    {
        return;
    }
    auto& array = *reinterpret_cast<Array<T>*>(target.Storage(property));
    if (pos > array.Size())
    {
        // Taken before the block grows: the element may be one of the array's own.
        const T element(value);
        if (!array.EnsureCapacity(pos + 1))
        {
            return;
        }
        const T filler = impl::DefaultElement<T>();
        while (array.Size() < pos)
        {
            if (!array.PushBack(filler))
            {
                return;
            }
        }
        array.InsertAt(pos, element);
        return;
    }
    array.InsertAt(pos, value);
}

// Converts the value to the property's element type and inserts it; nothing for "PropertyInfo" and
// unknown type ids. An entity pointer whose class is not the property's required class (nor derived
// from it) is not inserted.
void InsertPropertyValue(Entity& entity, const PropertyInfo& property, std::uint32_t pos, const Value& value);
} // namespace zeb
