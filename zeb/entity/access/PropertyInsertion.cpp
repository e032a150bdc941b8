#include "zeb/entity/access/PropertyInsertion.h"

#include "zeb/entity/EntityInfo.h"
#include "zeb/reflection/property/PropertyAccessor.h"

#include <type_traits>

namespace zeb
{
namespace impl
{
void EnsurePropertyCapacity(Entity& entity, const PropertyInfo& property, std::uint32_t n)
{
    PropertyStorageTarget target;
    if (property.GetContainer() != PropertyInfo::kDynamicArray ||
        !ResolvePropertyStorage(entity, property, target))
    {
        return;
    }
    VisitValueType(property.GetType(),
                   [&](auto* tag)
                   {
                       using T = std::remove_pointer_t<decltype(tag)>;
                       reinterpret_cast<Array<T>*>(target.Storage(property))->EnsureCapacity(n);
                   });
}
} // namespace impl

bool InsertCheck(Entity& entity, const PropertyInfo& property, std::uint32_t pos, const Value& value)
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
    if (accessor->handler == nullptr || pos > impl::kMaxInsertPosition)
    {
        return false;
    }
    const bool handlerOnly = (property.GetFlags() & PropertyInfo::kFlagAccessorOnly) != 0;
    std::uint32_t count = 0;
    if (handlerOnly)
    {
        if (!accessor->CallSize(entity, count))
        {
            return false;
        }
    }
    else
    {
        count = entity.GetStoredCount(property);
    }
    if (pos > count)
    {
        if (!handlerOnly)
        {
            // Room for the whole run up front, should the handler store the elements it is given.
            impl::EnsurePropertyCapacity(entity, property, pos + 1);
        }
        const Value filler =
            property.GetType() < kPropertyTypeCount && property.GetType() != kTypePropertyInfo
                ? Value(static_cast<PropertyType>(property.GetType()))
                : Value();
        for (std::uint32_t i = count; i < pos; ++i)
        {
            accessor->CallInsertAt(entity, static_cast<std::int32_t>(i), filler);
        }
    }
    // The handler's answer decides, as for appends: a handler that only watches leaves the insertion
    // to the storage.
    return accessor->CallInsertAt(entity, static_cast<std::int32_t>(pos), value);
}

void InsertPropertyValue(Entity& entity, const PropertyInfo& property, std::uint32_t pos, const Value& value)
{
    if (property.GetType() == kTypeEntityPtr && property.GetPointeeClass() != nullptr)
    {
        const EntityPtr pointee = value.GetEntityPtr();
        if (pointee && !pointee->IsKindOf(*property.GetPointeeClass()))
        {
            return;
        }
    }
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = std::remove_pointer_t<decltype(tag)>;
                             InsertPropertyElement(entity, property, pos, impl::ValueAs<T>(value));
                         });
}
} // namespace zeb
