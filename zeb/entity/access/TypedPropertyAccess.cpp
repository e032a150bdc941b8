#include "zeb/entity/access/TypedPropertyAccess.h"

#include "zeb/entity/DynamicPropertyTable.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/PropertyListeners.h"

#include <type_traits>
#include <vector>

namespace zeb
{
namespace impl
{
#define ZEB_VALUE_AS(T, getter)                                                                              \
    template <> T ValueAs<T>(const Value& value)                                                             \
    {                                                                                                        \
        return static_cast<T>(value.getter());                                                               \
    }
ZEB_VALUE_AS(std::int8_t, GetInt8)
ZEB_VALUE_AS(std::uint8_t, GetUInt8)
ZEB_VALUE_AS(std::int16_t, GetInt16)
ZEB_VALUE_AS(std::uint16_t, GetUInt16)
ZEB_VALUE_AS(std::int32_t, GetInt32)
ZEB_VALUE_AS(std::uint32_t, GetUInt32)
ZEB_VALUE_AS(std::int64_t, GetInt64)
ZEB_VALUE_AS(std::uint64_t, GetInt64)
ZEB_VALUE_AS(float, GetFloat)
ZEB_VALUE_AS(double, GetDouble)
ZEB_VALUE_AS(bool, GetBool)
ZEB_VALUE_AS(String, GetString)
ZEB_VALUE_AS(Path, GetPath)
ZEB_VALUE_AS(EntityPtr, GetEntityPtr)
ZEB_VALUE_AS(Vectormath::Aos::Vector3, GetVector3)
ZEB_VALUE_AS(Vectormath::Aos::Vector4, GetVector4)
ZEB_VALUE_AS(Vectormath::Aos::Quat, GetQuat)
ZEB_VALUE_AS(Vectormath::Aos::Matrix3, GetMatrix3)
ZEB_VALUE_AS(Vectormath::Aos::Matrix4, GetMatrix4)
ZEB_VALUE_AS(Color, GetColor)
ZEB_VALUE_AS(FilePtr<File>, GetFilePtr)
ZEB_VALUE_AS(EntityHandle, GetEntityHandle)
ZEB_VALUE_AS(EntityLink, GetEntityLink)
ZEB_VALUE_AS(math::WideVector3, GetWideVector3)
#undef ZEB_VALUE_AS
} // namespace impl

namespace
{
Value DefaultValueOf(const PropertyInfo& property)
{
    return property.GetType() < kPropertyTypeCount && property.GetType() != kTypePropertyInfo
               ? Value(static_cast<PropertyType>(property.GetType()))
               : Value();
}

// An entity pointer may only be stored into a property that requires a class when it is null or of
// that class.
bool IsAcceptableEntity(const PropertyInfo& property, const Value& value)
{
    if (property.GetType() != kTypeEntityPtr || property.GetPointeeClass() == nullptr)
    {
        return true;
    }
    const EntityPtr entity = value.GetEntityPtr();
    return !entity || entity->IsKindOf(*property.GetPointeeClass());
}

// The StringMap storage of a property this entity has, or null.
template <class T> StringMap<T>* MapOf(Entity& entity, const PropertyInfo& property)
{
    PropertyStorageTarget target;
    if (property.GetContainer() != PropertyInfo::kStringMap ||
        !ResolvePropertyStorage(entity, property, target))
    {
        return nullptr;
    }
    return reinterpret_cast<StringMap<T>*>(target.Storage(property));
}

template <class T> using ElementOf = std::remove_pointer_t<T>;
} // namespace

void SetPropertyValue(Entity& entity, const PropertyInfo& property, std::uint32_t index, const Value& value,
                      bool force)
{
    if (!IsAcceptableEntity(property, value))
    {
        return;
    }
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = ElementOf<decltype(tag)>;
                             SetPropertyElement(entity, property, index, impl::ValueAs<T>(value), force);
                         });
}

void SetPropertyValueNotify(Entity& entity, const PropertyInfo& property, const Value& value)
{
    SetPropertyValueNotify(entity, property, 0, value);
}

void SetPropertyValueNotify(Entity& entity, const PropertyInfo& property, std::uint32_t index,
                            const Value& value)
{
    const EntityPtr source(&entity);
    const String name = property.GetNameString();
    const Value old = entity.GetPropertyValue(property, index);
    {
        const PropertyChangeEvent changing(source, name, index, value, old);
        entity.NotifyPropertyChanging(changing);
    }
    SetPropertyValue(entity, property, index, value, true);
    const PropertyChangeEvent changed(source, name, index, entity.GetPropertyValue(property, index), old);
    entity.NotifyPropertyChanged(changed);
}

void WritePropertyMapValue(Entity& entity, const PropertyInfo& property, const String& key,
                           const Value& value, bool force)
{
    if (!IsAcceptableEntity(property, value))
    {
        return;
    }
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = ElementOf<decltype(tag)>;
                             WritePropertyMapElement(entity, property, key, impl::ValueAs<T>(value), force);
                         });
}

void SetPropertyMapValue(Entity& entity, const PropertyInfo& property, const String& key, const Value& value,
                         bool overwrite)
{
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = ElementOf<decltype(tag)>;
                             SetPropertyMapElement(entity, property, key, impl::ValueAs<T>(value), overwrite);
                         });
}

void RemovePropertyMapValue(Entity& entity, const PropertyInfo& property, const String& key)
{
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = ElementOf<decltype(tag)>;
                             RemovePropertyMapElement<T>(entity, property, key);
                         });
}

String GetNextPropertyMapKey(Entity& entity, const PropertyInfo& property, const String& key)
{
    String next;
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = ElementOf<decltype(tag)>;
                             const StringMap<T>* map = MapOf<T>(entity, property);
                             if (map == nullptr)
                             {
                                 return;
                             }
                             auto it = map->Begin();
                             if (!(key.GetId() == String().GetId()))
                             {
                                 it = map->Find(key);
                                 if (it.IsEnd())
                                 {
                                     return;
                                 }
                                 ++it;
                             }
                             if (!it.IsEnd())
                             {
                                 next = it.Key();
                             }
                         });
    return next;
}

Value GetPropertyMapValue(Entity& entity, const PropertyInfo& property, const String& key)
{
    Value result = DefaultValueOf(property);
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = ElementOf<decltype(tag)>;
                             const StringMap<T>* map = MapOf<T>(entity, property);
                             if (map == nullptr)
                             {
                                 return;
                             }
                             result = Value(map->GetOrDefault(key, impl::ZeroValue<T>()));
                         });
    return result;
}

Value ReadPropertyMapValue(Entity& entity, const PropertyInfo& property, const String& key)
{
    if (property.GetContainer() != PropertyInfo::kStringMap)
    {
        return DefaultValueOf(property);
    }
    const bool dynamic = entity.GetDynamicProperties() != nullptr && entity.IsOwnDynamicProperty(&property);
    if (dynamic || !entity.IsDeclaredProperty(property))
    {
        return GetPropertyMapValue(entity, property, key);
    }
    Value value;
    if (entity.ReadKeyCheck(property, key, value))
    {
        return value;
    }
    if ((property.GetFlags() & PropertyInfo::kFlagAccessorOnly) != 0)
    {
        return Value();
    }
    return GetPropertyMapValue(entity, property, key);
}

Value GetPropertyElementValue(Entity& entity, const PropertyInfo& property, const Value& position)
{
    switch (property.GetContainer())
    {
    case PropertyInfo::kStaticArray:
    case PropertyInfo::kDynamicArray:
        return entity.GetPropertyValue(property, position.GetUInt32());
    case PropertyInfo::kStringMap:
        return ReadPropertyMapValue(entity, property, position.GetString());
    default:
        return Value();
    }
}

void GetPropertyMapKeys(Entity& entity, const PropertyInfo& property, Array<String>& keys)
{
    keys.Clear();
    PropertyStorageTarget target;
    if (property.GetContainer() == PropertyInfo::kStringMap &&
        ResolvePropertyStorage(entity, property, target))
    {
        property.GetStringMapKeys(target.base, keys);
    }
}

void GetPropertyElementKeys(Entity& entity, const PropertyInfo& property, Array<Value>& keys)
{
    keys.Clear();
    const bool dynamic = entity.GetDynamicProperties() != nullptr && entity.IsOwnDynamicProperty(&property);
    if (!dynamic && !entity.IsDeclaredProperty(property))
    {
        return;
    }
    switch (property.GetContainer())
    {
    case PropertyInfo::kStaticArray:
    case PropertyInfo::kDynamicArray:
    {
        const std::uint32_t count = entity.GetPropertyElementCount(property);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            keys.PushBack(Value(i));
        }
        break;
    }
    case PropertyInfo::kStringMap:
    {
        Array<String> names;
        GetPropertyMapKeys(entity, property, names);
        for (const String& name : names)
        {
            keys.PushBack(Value(name));
        }
        break;
    }
    default:
        break;
    }
}

namespace
{
Value AsHandleValue(const Value& value)
{
    const EntityPtr entity = value.GetEntityPtr();
    return Value(entity ? entity->GetHandle() : EntityHandle::GetNull());
}
} // namespace

ErrorCode CopyDynamicProperties(ErrorCode& result, Entity& destination, Entity& source)
{
    result = kSuccess;
    const DynamicPropertyTable* table = source.GetDynamicProperties();
    if (table == nullptr)
    {
        return result;
    }
    // Taken first: adding to the destination must not disturb the walk when both are one entity.
    std::vector<const PropertyInfo*> properties;
    for (auto it = table->GetDescriptors().Begin(); it != table->GetDescriptors().End(); ++it)
    {
        properties.push_back(it.Value());
    }
    for (const PropertyInfo* from : properties)
    {
        const bool pointer = from->GetType() == kTypeEntityPtr;
        const std::uint32_t type = pointer ? kTypeEntityHandle : from->GetType();
        const String name = from->GetNameString();
        const ErrorCode added =
            destination.AddDynamicProperty(type, name, from->GetArraySize(), from->GetContainer());
        if (added != kSuccess)
        {
            result = added;
            continue;
        }
        const PropertyInfo* to = destination.FindDynamicProperty(name.GetId().value);
        if (to == nullptr)
        {
            continue;
        }
        auto convert = [pointer](const Value& value) { return pointer ? AsHandleValue(value) : value; };
        switch (from->GetContainer())
        {
        case PropertyInfo::kStaticArray:
            for (std::uint32_t i = 0; i < from->GetArraySize(); ++i)
            {
                SetPropertyValue(destination, *to, i, convert(source.GetPropertyValue(*from, i)), true);
            }
            break;
        case PropertyInfo::kDynamicArray:
        {
            const std::uint32_t count = source.GetPropertyElementCount(*from);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const Value value = convert(source.GetPropertyValue(*from, i));
                impl::VisitValueType(type,
                                     [&](auto* tag)
                                     {
                                         using T = ElementOf<decltype(tag)>;
                                         AddPropertyElement(destination, *to, impl::ValueAs<T>(value));
                                     });
            }
            break;
        }
        case PropertyInfo::kStringMap:
        {
            Array<String> keys;
            GetPropertyMapKeys(source, *from, keys);
            for (const String& key : keys)
            {
                SetPropertyMapValue(destination, *to, key, convert(ReadPropertyMapValue(source, *from, key)),
                                    false);
            }
            break;
        }
        default:
            break;
        }
    }
    return result;
}
} // namespace zeb
