#include "zeb/entity/access/PropertyIteration.h"

#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/access/TypedPropertyAccess.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/Value.h"

#include <vector>

namespace zeb
{
namespace
{
using ClassCursor = PropertyIterator::ClassCursor;

std::uint32_t TableSize(const EntityInfo* info)
{
    return info != nullptr ? info->GetStaticProperties().Size() : 0;
}

bool ClassWalkEnded(const ClassCursor& cursor)
{
    return cursor.walked == cursor.entityClass && cursor.position >= TableSize(cursor.entityClass);
}

// The class directly derived from `base` on the way from the root down to the entity's class.
const EntityInfo* DerivedFrom(const EntityInfo* base, const EntityInfo* entityClass)
{
    const EntityInfo* c = entityClass;
    while (c != nullptr && c->GetSuper() != base)
    {
        c = c->GetSuper();
    }
    return c;
}

// Moves past exhausted tables (and classes declaring nothing) down the chain; stops on an entry or at
// the end of the entity's own class.
void SettleClassCursor(ClassCursor& cursor)
{
    while (!ClassWalkEnded(cursor) && cursor.position >= TableSize(cursor.walked))
    {
        const EntityInfo* next = DerivedFrom(cursor.walked, cursor.entityClass);
        if (next == nullptr)
        {
            // Not on the entity's chain (cannot happen for a chain walked up from it): end the walk.
            cursor.walked = cursor.entityClass;
            cursor.position = TableSize(cursor.entityClass);
            return;
        }
        cursor.walked = next;
        cursor.position = 0;
    }
}

PropertyInfo* ClassEntry(const ClassCursor& cursor)
{
    return cursor.walked->GetStaticProperties().At(cursor.position).value;
}

PropertyInfo* PlaceOnFirstDynamic(PropertyIterator& iterator)
{
    PropertyIterator::DynamicCursor& cursor = iterator.dynamicCursor;
    cursor.entry = cursor.table != nullptr ? cursor.table->GetDescriptors().Begin()
                                           : StringMap<PropertyInfo*>::Iterator();
    iterator.current = cursor.entry.IsEnd() ? nullptr : cursor.entry.Value();
    return iterator.current;
}

void StartIterator(const Entity& entity, PropertyIterator& iterator)
{
    iterator = PropertyIterator();
    iterator.entity = &entity;
    const EntityInfo* info = entity.GetClassInfo();
    iterator.classCursor.entityClass = info;
    iterator.classCursor.walked = info;
    iterator.dynamicCursor.table = entity.GetDynamicProperties();
}
} // namespace

PropertyIterator& BeginProperties(const Entity& entity, PropertyIterator& iterator)
{
    StartIterator(entity, iterator);
    ClassCursor& cursor = iterator.classCursor;
    const EntityInfo* root = cursor.entityClass;
    while (root != nullptr && root->GetSuper() != nullptr)
    {
        root = root->GetSuper();
    }
    cursor.walked = root;
    cursor.position = 0;
    SettleClassCursor(cursor);
    if (!ClassWalkEnded(cursor))
    {
        iterator.current = ClassEntry(cursor);
    }
    else
    {
        PlaceOnFirstDynamic(iterator);
    }
    return iterator;
}

PropertyIterator& EndProperties(const Entity& entity, PropertyIterator& iterator)
{
    StartIterator(entity, iterator);
    iterator.classCursor.position = TableSize(iterator.classCursor.entityClass);
    return iterator;
}

PropertyInfo* NextProperty(PropertyIterator& iterator)
{
    ClassCursor& cursor = iterator.classCursor;
    if (!ClassWalkEnded(cursor))
    {
        ++cursor.position;
        SettleClassCursor(cursor);
        if (!ClassWalkEnded(cursor))
        {
            iterator.current = ClassEntry(cursor);
            return iterator.current;
        }
        return PlaceOnFirstDynamic(iterator);
    }
    StringMap<PropertyInfo*>::Iterator& entry = iterator.dynamicCursor.entry;
    if (!entry.IsEnd())
    {
        ++entry;
    }
    iterator.current = entry.IsEnd() ? nullptr : entry.Value();
    return iterator.current;
}

std::uint32_t ForEachPropertyValue(Entity& entity, PropertyValueCallback callback, std::int32_t typeFilter,
                                   void* userData)
{
    // The walk is taken first: a callback may add dynamic properties, which would move the table an
    // iterator stands in. Descriptors live as long as the entity, so the list stays good.
    std::vector<const PropertyInfo*> properties;
    PropertyIterator it;
    for (BeginProperties(entity, it); !it.IsEnd(); NextProperty(it))
    {
        if (typeFilter == -1 || static_cast<std::int64_t>(it.current->GetType()) == typeFilter)
        {
            properties.push_back(it.current);
        }
    }
    if (callback == nullptr)
    {
        return static_cast<std::uint32_t>(properties.size());
    }
    Value scratch;
    std::uint32_t count = 0;
    for (const PropertyInfo* walked : properties)
    {
        const PropertyInfo& property = *walked;
        switch (property.GetContainer())
        {
        case PropertyInfo::kStringMap:
        {
            Array<String> keys;
            GetPropertyMapKeys(entity, property, keys);
            for (std::uint32_t j = 0; j < keys.Size(); ++j)
            {
                scratch = GetPropertyMapValue(entity, property, keys[j]);
                if (callback(property, j, scratch, userData))
                {
                    break;
                }
            }
            break;
        }
        case PropertyInfo::kStaticArray:
        case PropertyInfo::kDynamicArray:
        {
            const std::uint32_t elements = entity.GetPropertyElementCount(property);
            for (std::uint32_t i = 0; i < elements; ++i)
            {
                scratch = entity.ReadPropertyElement(property, i);
                if (callback(property, i, scratch, userData))
                {
                    break;
                }
            }
            break;
        }
        case PropertyInfo::kList:
        {
            const std::uint32_t elements = entity.GetPropertyElementCount(property);
            for (std::uint32_t i = 0; i < elements; ++i)
            {
                scratch = entity.GetListElementValue(property, i);
                if (callback(property, i, scratch, userData))
                {
                    break;
                }
            }
            break;
        }
        default:
            break;
        }
        ++count;
    }
    return count;
}
} // namespace zeb
