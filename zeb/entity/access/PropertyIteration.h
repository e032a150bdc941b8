#pragma once
// Walking every property of one entity: the properties its class chain declares, root base class first
// and each class in declaration order, then the entity's dynamic properties in the order they were
// added. Every declared property is visited, with or without an accessor: callers that only want
// script-visible properties test the accessor themselves.
//
// An iterator holds positions, not references: it stays valid while no dynamic property is added to
// or removed from the entity, and while the entity lives.
#include "zeb/entity/DynamicPropertyTable.h"
#include "zeb/entity/Entity.h"

#include <cstdint>

namespace zeb
{
class PropertyInfo;
class Value;
struct EntityInfo;

struct PropertyIterator
{
    // Where the walk through the class chain stands: `walked` is the class whose table is read, from
    // the root base class down to the entity's class. Ended at {entity's class, entity's class, end of
    // its table}.
    struct ClassCursor
    {
        const EntityInfo* entityClass = nullptr;
        const EntityInfo* walked = nullptr;
        std::uint32_t position = 0;

        bool operator==(const ClassCursor&) const = default;
    };
    // Where the walk through the dynamic properties stands; index -1 before the first and after the
    // last.
    struct DynamicCursor
    {
        const DynamicPropertyTable* table = nullptr;
        StringMap<PropertyInfo*>::Iterator entry;

        bool operator==(const DynamicCursor& other) const
        {
            return table == other.table && entry.Index() == other.entry.Index();
        }
    };

    const Entity* entity = nullptr;
    PropertyInfo* current = nullptr; // null at the end
    ClassCursor classCursor;
    DynamicCursor dynamicCursor;

    bool IsEnd() const { return current == nullptr; }
    bool operator==(const PropertyIterator&) const = default;
};

// Places the iterator on the entity's first property (the end iterator when it has none) and gives it.
PropertyIterator& BeginProperties(const Entity& entity, PropertyIterator& iterator);
// The end iterator of the entity's walk: what NextProperty reaches after the last property.
PropertyIterator& EndProperties(const Entity& entity, PropertyIterator& iterator);
// Moves to the next property and gives it; null once the walk is over (and on every later call).
PropertyInfo* NextProperty(PropertyIterator& iterator);

// Called for each element value a property walk produces: element number, the value, the caller's
// data. True stops the current property's elements; the walk goes on with the next property.
using PropertyValueCallback = bool (*)(const PropertyInfo& property, std::uint32_t element,
                                       const Value& value, void* userData);

// Walks the entity's properties of type id `typeFilter` (every type for -1) and hands each element to
// the callback: array elements as stored (no get hook runs; a handler's size hook may set the count),
// list elements from the head, map values by key in insertion order. Gives the number of properties
// walked, those without elements included. Properties a callback adds are not walked.
std::uint32_t ForEachPropertyValue(Entity& entity, PropertyValueCallback callback, std::int32_t typeFilter,
                                   void* userData);
} // namespace zeb
