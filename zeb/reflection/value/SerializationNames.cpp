#include "zeb/reflection/value/SerializationNames.h"

#include <array>

namespace zeb
{
namespace
{
constexpr const char* kTexts[kSerializationNameCount] = {
    "classes", "entities", "class",    "entity",      "version",     "name",          "super",
    "path",    "type",     "enumName", "packagePath", "archivePath", "nameInArchive", "value",
    "values",  "size",     "key",      "container",   "StaticArray", "DynamicArray",  "StringMap",
    "List",    "storage",  "Instance", "Class"};

struct Table
{
    std::array<String, kSerializationNameCount> names;
    Table()
    {
        for (std::size_t i = 0; i < kSerializationNameCount; ++i)
        {
            names[i] = String::MakeLiteral(kTexts[i]);
        }
    }
};
} // namespace

const String& GetSerializationName(std::size_t index)
{
    static const Table table;
    return index < kSerializationNameCount ? table.names[index] : String::GetEmpty();
}
} // namespace zeb
