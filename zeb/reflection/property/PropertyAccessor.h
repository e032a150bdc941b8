#pragma once
// The script accessor record a class declaration may attach to a property. Only what the descriptor
// needs lives here: the export name and the back pointer; the script binding extends the record.
#include "zeb/reflection/string/ConstString.h"

#include <cstdint>

namespace zeb
{
class PropertyInfo;

struct PropertyAccessor
{
    ConstString name; // the property's export name
    PropertyInfo* property = nullptr;
    std::uint32_t marks = 0;

    virtual ~PropertyAccessor() = default;
};
} // namespace zeb
