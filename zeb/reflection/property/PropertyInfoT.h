#pragma once
// zeb::PropertyInfoT<T>: the descriptor of a property whose value type is T. It adds no data to
// zeb::PropertyInfo; it answers the size questions for T and constructs, destroys, counts, writes and
// reads the storage of each container kind without the caller knowing T.
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/property/PropertyXml.h"
#include "zeb/reflection/value/EntityModel.h"
#include "zeb/reflection/value/MathTypes.h"

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace zeb
{
// The type id of each value type.
template <class T> struct PropertyTypeOf;
#define ZEB_PROPERTY_TYPE_OF(T, id)                                                                          \
    template <> struct PropertyTypeOf<T>                                                                     \
    {                                                                                                        \
        static constexpr std::uint32_t kType = id;                                                           \
    }
ZEB_PROPERTY_TYPE_OF(std::int8_t, kTypeInt8);
ZEB_PROPERTY_TYPE_OF(std::uint8_t, kTypeUInt8);
ZEB_PROPERTY_TYPE_OF(std::int16_t, kTypeInt16);
ZEB_PROPERTY_TYPE_OF(std::uint16_t, kTypeUInt16);
ZEB_PROPERTY_TYPE_OF(std::int32_t, kTypeInt32);
ZEB_PROPERTY_TYPE_OF(std::uint32_t, kTypeUInt32);
ZEB_PROPERTY_TYPE_OF(std::int64_t, kTypeInt64);
ZEB_PROPERTY_TYPE_OF(std::uint64_t, kTypeUInt64);
ZEB_PROPERTY_TYPE_OF(float, kTypeFloat);
ZEB_PROPERTY_TYPE_OF(double, kTypeDouble);
ZEB_PROPERTY_TYPE_OF(bool, kTypeBool);
ZEB_PROPERTY_TYPE_OF(String, kTypeString);
ZEB_PROPERTY_TYPE_OF(Path, kTypePath);
ZEB_PROPERTY_TYPE_OF(EntityPtr, kTypeEntityPtr);
ZEB_PROPERTY_TYPE_OF(Vectormath::Aos::Vector3, kTypeVector3);
ZEB_PROPERTY_TYPE_OF(Vectormath::Aos::Vector4, kTypeVector4);
ZEB_PROPERTY_TYPE_OF(Vectormath::Aos::Quat, kTypeQuat);
ZEB_PROPERTY_TYPE_OF(Vectormath::Aos::Matrix3, kTypeMatrix3);
ZEB_PROPERTY_TYPE_OF(Vectormath::Aos::Matrix4, kTypeMatrix4);
ZEB_PROPERTY_TYPE_OF(Color, kTypeColor);
ZEB_PROPERTY_TYPE_OF(FilePtr<File>, kTypeFilePtr);
ZEB_PROPERTY_TYPE_OF(EntityHandle, kTypeEntityHandle);
ZEB_PROPERTY_TYPE_OF(EntityLink, kTypeEntityLink);
ZEB_PROPERTY_TYPE_OF(PropertyInfo, kTypePropertyInfo);
ZEB_PROPERTY_TYPE_OF(math::WideVector3, kTypeWideVector3);
#undef ZEB_PROPERTY_TYPE_OF

namespace impl
{
// The value a constructed or unread element holds: zero, the empty text or path, null references,
// the identity for quaternions and matrices.
template <class T> T DefaultPropertyValue()
{
    return T();
}
template <> inline Vectormath::Aos::Matrix3 DefaultPropertyValue<Vectormath::Aos::Matrix3>()
{
    return Vectormath::Aos::Matrix3::Identity();
}
template <> inline Vectormath::Aos::Matrix4 DefaultPropertyValue<Vectormath::Aos::Matrix4>()
{
    return Vectormath::Aos::Matrix4::Identity();
}
template <> inline PropertyInfo DefaultPropertyValue<PropertyInfo>()
{
    return PropertyInfo(kTypeInt32, static_cast<const char*>(nullptr), 0, 1, PropertyInfo::kStaticArray,
                        PropertyInfo::kInstance, nullptr, nullptr);
}

// Reading through the entity's element setters (defined with the setters, for every value type).
template <class T>
void ReadXmlThroughSetters(const PropertyInfo& property, XmlElement element, Entity& entity,
                           const XmlValueContext& context);

// Types whose missing StaticArray elements are read from a null element, so that their paths are
// recorded like those of present ones.
template <class T>
constexpr bool kReadsMissingElements =
    std::is_same_v<T, Path> || std::is_same_v<T, FilePtr<File>> || std::is_same_v<T, EntityLink>;
} // namespace impl

template <class T> class PropertyInfoT : public PropertyInfo
{
public:
    static constexpr std::uint32_t kType = PropertyTypeOf<T>::kType;
    // Values of 16 bytes and more sit at 16-byte boundaries in a static array.
    static constexpr std::uint32_t kStaticAlignment = sizeof(T) >= 16 ? 16 : alignof(T);
    static constexpr std::uint32_t kContainerAlignment = 16;

    static_assert(sizeof(Array<T>) == 16 && sizeof(StringMap<T>) == 48 && sizeof(List<T>) == 32,
                  "container storage sizes");

    PropertyInfoT(const char* literalName, std::uint32_t offset, std::uint32_t arraySize,
                  std::uint32_t container, std::uint32_t storage, const EntityInfo* pointeeClass,
                  const EnumInfo* enumInfo)
        : PropertyInfo(kType, literalName, offset, arraySize, container, storage, pointeeClass, enumInfo)
    {
    }
    PropertyInfoT(const std::string& name, std::uint32_t offset, std::uint32_t arraySize,
                  std::uint32_t container, std::uint32_t storage, const EntityInfo* pointeeClass,
                  const EnumInfo* enumInfo)
        : PropertyInfo(kType, name, offset, arraySize, container, storage, pointeeClass, enumInfo)
    {
    }
    PropertyInfoT(TakeFields tag, PropertyInfo& from) : PropertyInfo(tag, from) {}

    ConstString GetTypeName() const override { return GetTypeNameOf(GetType()); }

    // All three read the count in the storage's first word, whatever this descriptor's own kind.
    std::uint32_t GetDynamicArraySize(const void* owner) const override { return FirstWordOf(owner); }
    std::uint32_t GetStringMapSize(const void* owner) const override { return FirstWordOf(owner); }
    std::uint32_t GetListSize(const void* owner) const override { return FirstWordOf(owner); }

    void GetStringMapKeys(const void* owner, Array<String>& keys) const override
    {
        if (GetContainer() != kStringMap)
        {
            return;
        }
        const auto& map = *static_cast<const StringMap<T>*>(StorageOf(owner));
        for (auto it = map.Begin(); it != map.End(); ++it)
        {
            // Grows two slots at a time; a key that finds no room is skipped.
            keys.PushBack(it.Key());
        }
    }

    std::uint32_t GetElementSize() const override { return sizeof(T); }

    std::uint32_t GetStorageSize() const override
    {
        switch (GetContainer())
        {
        case kStaticArray:
        {
            const std::uint64_t bytes = std::uint64_t{GetArraySize()} * sizeof(T);
            return bytes > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(bytes);
        }
        case kDynamicArray:
            return sizeof(Array<T>);
        case kStringMap:
            return sizeof(StringMap<T>);
        case kList:
            return sizeof(List<T>);
        default:
            return 0;
        }
    }

    std::uint32_t GetStorageAlignment() const override
    {
        return GetContainer() == kStaticArray ? kStaticAlignment : kContainerAlignment;
    }

    void Construct(void* owner) const override
    {
        void* storage = StorageOf(owner);
        switch (GetContainer())
        {
        case kStaticArray:
            for (std::uint32_t i = 0; i < GetArraySize(); ++i)
            {
                ::new (static_cast<T*>(storage) + i) T(impl::DefaultPropertyValue<T>());
            }
            break;
        case kDynamicArray:
            ::new (storage) Array<T>();
            static_cast<Array<T>*>(storage)->Reserve(0);
            break;
        case kStringMap:
            ::new (storage) StringMap<T>(0);
            break;
        case kList:
            ::new (storage) List<T>();
            break;
        default:
            break;
        }
    }

    void Destruct(void* owner) const override
    {
        void* storage = StorageOf(owner);
        switch (GetContainer())
        {
        case kStaticArray:
            for (std::uint32_t i = 0; i < GetArraySize(); ++i)
            {
                (static_cast<T*>(storage) + i)->~T();
            }
            break;
        case kDynamicArray:
            static_cast<Array<T>*>(storage)->~Array<T>();
            break;
        case kStringMap:
            static_cast<StringMap<T>*>(storage)->~StringMap<T>();
            break;
        case kList:
            static_cast<List<T>*>(storage)->~List<T>();
            break;
        default:
            break;
        }
    }

    // One value in its XML form, into a fresh "value" element (with this descriptor's enumeration).
    void WriteXmlValue(XmlWriter element, const T& value) const
    {
        impl::WriteXmlValue(element, value, GetEnumInfo());
    }
    // One value as direct reading reads it, into a constructed value: references, strings, paths and
    // files become placeholders whose texts go into the context.
    void ReadXmlValue(XmlElement element, T& value, EntityLoadContext* context,
                      EntityLoadFileCollector* files) const
    {
        impl::ReadXmlValue(element, value, impl::XmlValueContext{GetEnumInfo(), context, files, true});
    }

    std::int32_t WriteXmlValues(std::int32_t& result, XmlWriter element, const void* object) const override
    {
        element.AddAttributeText("container", GetContainerName(GetContainer()));
        const void* storage = StorageOf(object);
        switch (GetContainer())
        {
        case kStaticArray:
        {
            element.AddIntegerAttribute("arraySize", static_cast<std::int32_t>(GetArraySize()), 10);
            const T* values = static_cast<const T*>(storage);
            for (std::uint32_t i = 0; i < GetArraySize(); ++i)
            {
                impl::WriteXmlValue(element.AddChild("value"), values[i], GetEnumInfo());
            }
            break;
        }
        case kDynamicArray:
            for (const T& value : *static_cast<const Array<T>*>(storage))
            {
                impl::WriteXmlValue(element.AddChild("value"), value, GetEnumInfo());
            }
            break;
        case kStringMap:
        {
            const auto& map = *static_cast<const StringMap<T>*>(storage);
            for (auto it = map.Begin(); it != map.End(); ++it)
            {
                XmlWriter child = element.AddChild("value");
                child.AddAttributeText("key", it.Key().CStr());
                impl::WriteXmlValue(child, it.Value(), GetEnumInfo());
            }
            break;
        }
        case kList:
        {
            const auto& list = *static_cast<const List<T>*>(storage);
            for (auto it = list.Begin(); it != list.End(); ++it)
            {
                impl::WriteXmlValue(element.AddChild("value"), it.Value(), GetEnumInfo());
            }
            break;
        }
        default:
            break;
        }
        result = kXmlOk;
        return result;
    }

    std::int32_t ReadXmlValues(std::int32_t& result, XmlElement element, Entity& entity,
                               EntityLoadContext* context, EntityLoadFileCollector* files) const override
    {
        result = kXmlOk;
        if (element)
        {
            impl::ReadXmlThroughSetters<T>(*this, element, entity,
                                           impl::XmlValueContext{GetEnumInfo(), context, files, false});
        }
        return result;
    }

    std::int32_t ReadXml(std::int32_t& result, XmlElement element, void* object, EntityLoadContext* context,
                         EntityLoadFileCollector* files) const override
    {
        result = kXmlOk;
        const impl::XmlValueContext read{GetEnumInfo(), context, files, true};
        void* storage = StorageOf(object);
        switch (GetContainer())
        {
        case kStaticArray:
        {
            T* values = static_cast<T*>(storage);
            std::uint32_t i = 0;
            if (element)
            {
                // Values past the array size are not read.
                for (XmlElement v = impl::FirstXmlValue(element); v && i < GetArraySize();
                     v = impl::NextXmlValue(v), ++i)
                {
                    ::new (values + i) T(impl::DefaultPropertyValue<T>());
                    impl::ReadXmlValue(v, values[i], read);
                }
            }
            for (; i < GetArraySize(); ++i)
            {
                ::new (values + i) T(impl::DefaultPropertyValue<T>());
                if constexpr (impl::kReadsMissingElements<T>)
                {
                    impl::ReadXmlValue(XmlElement(), values[i], read);
                }
            }
            break;
        }
        case kDynamicArray:
        {
            auto& array = *::new (storage) Array<Slot>();
            const std::uint32_t count = impl::CountXmlValues(element);
            if (count > 0)
            {
                array.Reserve(count);
            }
            for (XmlElement v = impl::FirstXmlValue(element); v; v = impl::NextXmlValue(v))
            {
                // Grows two at a time when the first reservation failed; a value that finds no room is
                // dropped.
                ReadSlot(v, read, [&array](const Slot& value) { array.PushBack(value); });
            }
            break;
        }
        case kStringMap:
        {
            auto& map = *::new (storage) StringMap<Slot>();
            const std::uint32_t count = impl::CountXmlValues(element);
            if (count > 0)
            {
                map.Reserve(count);
            }
            for (XmlElement v = impl::FirstXmlValue(element); v; v = impl::NextXmlValue(v))
            {
                // A key met again replaces the value and keeps the place of its first occurrence.
                const String key(v.GetAttributeText("key"));
                ReadSlot(v, read,
                         [&map, &key](const Slot& value)
                         {
                             const auto present = map.Find(key);
                             if (present.IsEnd())
                             {
                                 map.Insert(key, value, false);
                                 return;
                             }
                             if constexpr (!std::is_same_v<T, EntityPtr>)
                             {
                                 // An entity pointer placeholder holds no reference to drop.
                                 present.Value().Get().~T();
                             }
                             present.Value() = value;
                         });
            }
            break;
        }
        case kList:
        {
            auto& list = *::new (storage) List<Slot>();
            const std::uint32_t count = impl::CountXmlValues(element);
            if (count > 0)
            {
                list.Rebuild(count, -1);
            }
            for (XmlElement v = impl::FirstXmlValue(element); v; v = impl::NextXmlValue(v))
            {
                ReadSlot(v, read, [&list](const Slot& value) { list.PushBack(value); });
            }
            break;
        }
        default:
            break;
        }
        return result;
    }

private:
    // Direct reading fills and grows its containers with the values as plain bytes: a placeholder
    // (an entity pointer's written words, a string or path holding only its id) must never be copied
    // or destroyed as a value, which would take or drop references it does not hold, or lose its id.
    using Slot = impl::ValueMem<T>;
    static_assert(sizeof(Slot) == sizeof(T) && alignof(Slot) == alignof(T));

    // Reads one value into a temporary and moves it, as bytes, into the sink.
    template <class Sink> static void ReadSlot(XmlElement v, const impl::XmlValueContext& read, Sink&& sink)
    {
        Slot temporary;
        ::new (temporary.bytes) T(impl::DefaultPropertyValue<T>());
        impl::ReadXmlValue(v, temporary.Get(), read);
        sink(temporary);
    }
};
} // namespace zeb
