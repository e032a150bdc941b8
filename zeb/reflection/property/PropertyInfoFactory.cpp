#include "zeb/reflection/property/PropertyInfoFactory.h"

#include "zeb/entity/EntityErrors.h"
#include "zeb/reflection/property/PropertyInfoT.h"
#include "zeb/reflection/property/VisitPropertyType.h"
#include "zeb/reflection/string/String.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace zeb
{
template class PropertyInfoT<std::int8_t>;
template class PropertyInfoT<std::uint8_t>;
template class PropertyInfoT<std::int16_t>;
template class PropertyInfoT<std::uint16_t>;
template class PropertyInfoT<std::int32_t>;
template class PropertyInfoT<std::uint32_t>;
template class PropertyInfoT<std::int64_t>;
template class PropertyInfoT<std::uint64_t>;
template class PropertyInfoT<float>;
template class PropertyInfoT<double>;
template class PropertyInfoT<bool>;
template class PropertyInfoT<String>;
template class PropertyInfoT<Path>;
template class PropertyInfoT<EntityPtr>;
template class PropertyInfoT<Vectormath::Aos::Vector3>;
template class PropertyInfoT<Vectormath::Aos::Vector4>;
template class PropertyInfoT<Vectormath::Aos::Quat>;
template class PropertyInfoT<Vectormath::Aos::Matrix3>;
template class PropertyInfoT<Vectormath::Aos::Matrix4>;
template class PropertyInfoT<Color>;
template class PropertyInfoT<FilePtr<File>>;
template class PropertyInfoT<EntityHandle>;
template class PropertyInfoT<EntityLink>;
template class PropertyInfoT<PropertyInfo>;
template class PropertyInfoT<math::WideVector3>;

namespace
{
template <class Name>
PropertyInfo* CreateTyped(std::uint32_t type, const Name& name, std::uint32_t offset, std::uint32_t arraySize,
                          std::uint32_t container, std::uint32_t storage, const EntityInfo* pointeeClass,
                          const EnumInfo* enumInfo)
{
    auto make = [&](auto* tag) -> PropertyInfo*
    {
        using T = std::remove_pointer_t<decltype(tag)>;
        return new (std::nothrow)
            PropertyInfoT<T>(name, offset, arraySize, container, storage, pointeeClass, enumInfo);
    };
    return impl::VisitPropertyType(type, make);
}
} // namespace

// ---- Re-binding descriptors held as data -------------------------------------------------------

namespace
{
static_assert(sizeof(PropertyInfoT<std::int32_t>) == sizeof(PropertyInfo) &&
                  sizeof(PropertyInfoT<EntityLink>) == sizeof(PropertyInfo) &&
                  alignof(PropertyInfoT<EntityLink>) == alignof(PropertyInfo),
              "typed descriptors add no data to the base, so one fits where the other was");

// Ends the descriptor's life and builds a D with its fields in the same storage. The fields pass
// through a held copy that takes the owned name and accessor, so nothing is duplicated or freed.
template <class D> PropertyInfo& Rebuild(PropertyInfo& descriptor)
{
    alignas(PropertyInfo) unsigned char held[sizeof(PropertyInfo)];
    PropertyInfo* fields = ::new (held) PropertyInfo(PropertyInfo::TakeFields{}, descriptor);
    void* storage = &descriptor;
    descriptor.~PropertyInfo();
    PropertyInfo* rebuilt = ::new (storage) D(PropertyInfo::TakeFields{}, *fields);
    fields->~PropertyInfo();
    return *rebuilt;
}
} // namespace

PropertyInfo& PropertyInfo::RebindTypeOperations(PropertyInfo& descriptor)
{
    PropertyInfo* rebuilt = impl::VisitPropertyType(descriptor.GetType(),
                                                    [&](auto* tag) -> PropertyInfo*
                                                    {
                                                        using T = std::remove_pointer_t<decltype(tag)>;
                                                        return &Rebuild<PropertyInfoT<T>>(descriptor);
                                                    });
    return rebuilt != nullptr ? *rebuilt : descriptor;
}

PropertyInfo& PropertyInfo::RestoreBaseOperations(PropertyInfo& descriptor)
{
    return Rebuild<PropertyInfo>(descriptor);
}

PropertyInfo* PropertyInfo::Create(std::uint32_t type, const char* literalName, std::uint32_t offset,
                                   std::uint32_t arraySize, std::uint32_t container, std::uint32_t storage,
                                   const EntityInfo* pointeeClass, const EnumInfo* enumInfo)
{
    return CreateTyped(type, literalName, offset, arraySize, container, storage, pointeeClass, enumInfo);
}

PropertyInfo* PropertyInfo::Create(std::uint32_t type, const std::string& name, std::uint32_t offset,
                                   std::uint32_t arraySize, std::uint32_t container, std::uint32_t storage,
                                   const EntityInfo* pointeeClass, const EnumInfo* enumInfo)
{
    return CreateTyped(type, name, offset, arraySize, container, storage, pointeeClass, enumInfo);
}

PropertyInfo* CreatePropertyInfo(std::uint32_t type, const char* name, std::uint32_t offset,
                                 std::uint32_t arraySize, std::uint32_t container, std::uint32_t flags,
                                 const EntityInfo* requiredClass, const EnumInfo* enumInfo)
{
    PropertyInfo* descriptor = CreateTyped(type, name, offset, arraySize, container, PropertyInfo::kInstance,
                                           requiredClass, enumInfo);
    if (descriptor != nullptr)
    {
        descriptor->SetFlags(flags);
    }
    return descriptor;
}

PropertyInfo* CreatePropertyInfo(std::uint32_t type, const std::string& name, std::uint32_t offset,
                                 std::uint32_t arraySize, std::uint32_t container, std::uint32_t flags,
                                 const EntityInfo* requiredClass, const EnumInfo* enumInfo)
{
    PropertyInfo* descriptor = CreateTyped(type, name, offset, arraySize, container, PropertyInfo::kInstance,
                                           requiredClass, enumInfo);
    if (descriptor != nullptr)
    {
        descriptor->SetFlags(flags);
    }
    return descriptor;
}

// ---- Type names --------------------------------------------------------------------------------

PropertyTypeName::PropertyTypeName() : EnumInfo(kSwitch, "zeb::PropertyInfo::Type", 24)
{
    for (std::uint32_t type = 0; type < kPropertyTypeCount; ++type)
    {
        AddItem(type, kPropertyTypeNames[type]);
    }
}

const PropertyTypeName& PropertyTypeName::Get()
{
    static const PropertyTypeName table;
    return table;
}

namespace
{
void ParseTypeHash(ErrorCode& result, std::uint32_t& value, std::uint64_t hash)
{
    if (PropertyTypeName::Get().GetValue(hash, value))
    {
        result = kSuccess;
        return;
    }
    result = kErrorUnknownName;
    value = 0;
}

// Built before the program's entry so the table exists before any declaration needs it.
[[maybe_unused]] const bool g_typeTableBuilt = (PropertyTypeName::Get(), true);
} // namespace

void ParsePropertyType(ErrorCode& result, std::uint32_t& value, const String& name)
{
    ParseTypeHash(result, value, name.GetId().value);
}

void ParsePropertyTypeName(ErrorCode& result, std::uint32_t& value, const char* name)
{
    ParseTypeHash(result, value, HashString64(name != nullptr ? name : ""));
}

// ---- Path segments -----------------------------------------------------------------------------

bool IsParentDirectorySegment(const char* text)
{
    return text != nullptr && (std::strcmp(text, "..") == 0 || std::strcmp(text, "../") == 0);
}

bool IsParentDirectorySegment(const String& text)
{
    return IsParentDirectorySegment(text.CStr());
}

bool IsCurrentDirectorySegment(const char* text)
{
    return text != nullptr && (std::strcmp(text, ".") == 0 || std::strcmp(text, "./") == 0);
}

bool IsCurrentDirectorySegment(const String& text)
{
    return IsCurrentDirectorySegment(text.CStr());
}
} // namespace zeb
