#include "zeb/entity/access/PropertyElementAccess.h"

#include "zeb/entity/DynamicPropertyTable.h"
#include "zeb/reflection/property/PropertyAccessor.h"

namespace zeb
{
bool ResolvePropertyStorage(Entity& entity, const PropertyInfo& property, PropertyStorageTarget& target)
{
    target = PropertyStorageTarget();
    // Declared first (a dynamic descriptor is never the class's), so declared writes skip the dynamic
    // table's lookup.
    if (entity.IsDeclaredProperty(property))
    {
        // A handler-only property sits at offset 0 with no member behind it, and a class-level one has
        // no storage in the instance: writing either through the entity would overwrite the object's
        // header.
        if (property.GetStorage() != PropertyInfo::kInstance ||
            (property.GetFlags() & PropertyInfo::kFlagAccessorOnly) != 0)
        {
            return false;
        }
        target.base = reinterpret_cast<char*>(&entity);
        target.accessor = property.GetAccessor();
        return true;
    }
    DynamicPropertyTable* dynamic = entity.GetDynamicProperties();
    if (dynamic != nullptr && entity.IsOwnDynamicProperty(&property))
    {
        target.base = static_cast<char*>(dynamic->GetBlock());
        return target.base != nullptr;
    }
    return false;
}

bool MapWriteCheck(Entity& entity, const PropertyInfo& property, const String& key, const Value& value)
{
    const PropertyAccessor* accessor = property.GetAccessor();
    if (accessor == nullptr)
    {
        return false;
    }
    if (!accessor->IsWritable())
    {
        return true;
    }
    if (accessor->handler == nullptr)
    {
        return false;
    }
    bool present = false;
    PropertyStorageTarget target;
    if (property.GetContainer() == PropertyInfo::kStringMap &&
        ResolvePropertyStorage(entity, property, target))
    {
        impl::VisitValueType(property.GetType(),
                             [&](auto* tag)
                             {
                                 using T = std::remove_pointer_t<decltype(tag)>;
                                 const auto& map =
                                     *reinterpret_cast<const StringMap<T>*>(target.Storage(property));
                                 present = !map.Find(key).IsEnd();
                             });
    }
    return present ? accessor->CallSetKey(entity, key, value) : accessor->CallInsertKey(entity, key, value);
}
} // namespace zeb
