#pragma once
// The engine's table of well-known serialisation names: attribute and kind names shared by the
// property descriptors, their XML form and the value type tables.
#include "zeb/reflection/string/String.h"

#include <cstddef>

namespace zeb
{
enum SerializationName : std::size_t
{
    kNameClasses = 0,
    kNameEntities = 1,
    kNameClass = 2,
    kNameEntity = 3,
    kNameVersion = 4,
    kNameName = 5,
    kNameSuper = 6,
    kNamePath = 7,
    kNameType = 8,
    kNameEnumName = 9,
    kNamePackagePath = 10,
    kNameArchivePath = 11,
    kNameNameInArchive = 12,
    kNameValue = 13,
    kNameValues = 14,
    kNameSize = 15,
    kNameKey = 16,
    kNameContainer = 17,
    kNameStaticArray = 18,
    kNameDynamicArray = 19,
    kNameStringMap = 20,
    kNameList = 21,
    kNameStorage = 22,
    kNameInstance = 23,
    kNameClassStorage = 24,
};

constexpr std::size_t kSerializationNameCount = 25;

// The name at an index of the table (literal strings, built on first use); the empty string past
// the end.
const String& GetSerializationName(std::size_t index);
} // namespace zeb
