#pragma once
// Class information written out for tools outside the game: the version list the data updater reads,
// the "entityClassInfo" description of every script-visible property and function, the serialisation
// description in XML, the enumeration header of property indices for property event handlers, and two
// readable dumps on the debug trace.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/string/StringId.h"

#include <array>
#include <cstdint>

namespace zeb
{
struct EntityInfo;

constexpr ErrorCode kErrorExportNotOpened = static_cast<ErrorCode>(0x84e89006);

// Only when the class set changed since the last export; the flag is cleared after a written list.
void ExportClassVersions(const char* path);
ErrorCode ExportEntityClassInfo(const char* path);
// The class named by the identifier, or every class for the identifier of the empty name; -1 for
// a name that no class has. An empty path gives "tmp/<project>_edb_win32[_<class>].xml".
std::int32_t ExportSerializeInfo(StringId className, const char* path);
std::int32_t ExportPropertyEnum(const char* path, StringId className);
void PrintClassList();
void PrintClassInfo(const EntityInfo& info);

// The element stride of a property type id in the serialisation description.
std::uint32_t GetSerializedStride(std::uint32_t type);
// The 16-byte digest of a class's property map written in the enumeration header: two seeded
// CityHash64 values over the text "<name>:<type>:<container>:<array size>;" of each property the
// class itself declares, in declaration order.
std::array<std::uint8_t, 16> GetPropertyMapDigest(const EntityInfo& info);
} // namespace zeb
