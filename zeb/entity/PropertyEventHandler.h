#pragma once
// The handler behind a property accessor: it serves, refuses or lets through reads and writes that
// scripts, editors and the typed property access make on a declared property. Every hook answers true
// when it handled the request; the base handles nothing.
#include "zeb/reflection/string/String.h"

#include <cstdint>

namespace zeb
{
class PropertyInfo;
class Value;

// One request to a handler, built for a single hook call.
struct PropertyAccessEvent
{
    void* owner = nullptr;                  // the entity's address plus the accessor's handler offset
    const PropertyInfo* property = nullptr; // the accessor's property
    std::int32_t index = 0;                 // element index; 0 for the whole property; -1 for keyed requests
    String key;                             // the key of keyed requests, else empty
};

class PropertyEventHandler
{
public:
    virtual ~PropertyEventHandler() = default;
    virtual bool Get(const PropertyAccessEvent& /*event*/, Value& /*value*/) { return false; }
    virtual bool Set(const PropertyAccessEvent& /*event*/, const Value& /*value*/) { return false; }
    virtual bool Insert(const PropertyAccessEvent& /*event*/, const Value& /*value*/) { return false; }
    virtual bool Remove(const PropertyAccessEvent& /*event*/) { return false; }
    virtual bool Size(const PropertyAccessEvent& /*event*/, std::uint32_t& /*count*/) { return false; }
};
} // namespace zeb
