#include "zeb/reflection/value/TypeTables.h"

#include "zeb/reflection/value/SerializationNames.h"

namespace zeb::property
{
namespace
{
constexpr std::uint32_t kTypeSizes[kPropertyTypeCount] = {1, 1,  2,  2,  4,  4,  8,  8,  4, 8,  1,  16, 16,
                                                          8, 16, 16, 16, 48, 64, 16, 32, 8, 64, 64, 16};
} // namespace

std::uint32_t GetTypeSize(std::uint32_t type)
{
    return type < kPropertyTypeCount ? kTypeSizes[type] : 0;
}

const String& GetContainerName(std::int32_t container)
{
    if (container >= 1 && container <= 3)
    {
        return GetSerializationName(kNameStaticArray + static_cast<std::size_t>(container));
    }
    return GetSerializationName(kNameStaticArray);
}

ErrorCode GetContainerKind(const String& name, std::int32_t& container)
{
    container = 0;
    for (std::int32_t kind = 0; kind < 4; ++kind)
    {
        if (name == GetSerializationName(kNameStaticArray + static_cast<std::size_t>(kind)))
        {
            container = kind;
            break;
        }
    }
    return kSuccess;
}

const String& GetStorageName(std::int32_t storage)
{
    return GetSerializationName(storage == 1 ? kNameClassStorage : kNameInstance);
}
} // namespace zeb::property
