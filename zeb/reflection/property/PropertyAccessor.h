#pragma once
// The script accessor a class declaration attaches to a property: the name scripts use, the class
// that declared it, the handler that reads and writes on behalf of scripts and editors, and the
// access flags. The descriptor owns its accessor and frees it with itself.
#include "zeb/reflection/string/ConstString.h"

#include <cstdint>
#include <string>

namespace zeb
{
class Entity;
class PropertyInfo;
class PropertyEventHandler;
class String;
class Value;
struct EntityInfo;

struct PropertyAccessor
{
    static constexpr std::uint32_t kReadable = 0x1;
    static constexpr std::uint32_t kWritable = 0x2;
    static constexpr std::uint32_t kEditorReadable = 0x4;
    static constexpr std::uint32_t kEditorWritable = 0x8;
    static constexpr std::uint32_t kAccessMask = 0xF;

    // Script name = the text itself, not copied (a literal or a text living as long as the class); a
    // null text is the empty name. Property null; flag bits 0 to 5 clear.
    PropertyAccessor(EntityInfo* ownerClass, const char* scriptName, PropertyEventHandler* eventHandler,
                     std::int32_t offset);
    // The same with an own copy of the script name.
    PropertyAccessor(EntityInfo* ownerClass, const std::string& scriptName, PropertyEventHandler* eventHandler,
                     std::int32_t offset);
    PropertyAccessor() = default;
    virtual ~PropertyAccessor() = default;

    // A new accessor with this one's handler and its handler offset plus `extraOffset` (an accessor
    // of a struct member embedded at that offset); its flags start clear. Null when out of memory.
    PropertyAccessor* CloneWithOffset(EntityInfo* ownerClass, const std::string& scriptName,
                                      std::int32_t extraOffset) const;

    ConstString name; // the name scripts use
    PropertyInfo* property = nullptr;
    EntityInfo* owner = nullptr;
    PropertyEventHandler* handler = nullptr; // null: plain storage access
    std::int32_t handlerOffset = 0;          // added to the object address before the handler runs
    std::uint32_t flags = 0;
    // Two reals carried with the accessor for editors; nothing in the engine reads them. They start
    // as an empty range (minimum above maximum).
    double rangeMinimum = 1.0;
    double rangeMaximum = -1.0;

    bool IsReadable() const { return (flags & kReadable) != 0; }
    bool IsWritable() const { return (flags & kWritable) != 0; }

    // Calls of the handler's hooks for an entity (index 0 for the whole property, -1 with a key).
    // Each answers whether the handler handled the request; false without a handler.
    bool CallGet(Entity& entity, Value& value) const;
    bool CallGetAt(Entity& entity, std::int32_t index, Value& value) const;
    bool CallGetKey(Entity& entity, const String& key, Value& value) const;
    bool CallSet(Entity& entity, const Value& value) const;
    bool CallSetAt(Entity& entity, std::int32_t index, const Value& value) const;
    bool CallSetKey(Entity& entity, const String& key, const Value& value) const;
    bool CallInsertAt(Entity& entity, std::int32_t index, const Value& value) const;
    bool CallInsertKey(Entity& entity, const String& key, const Value& value) const;
    bool CallRemoveAt(Entity& entity, std::int32_t index) const;
    bool CallRemoveKey(Entity& entity, const String& key) const;
    bool CallSize(Entity& entity, std::uint32_t& count) const;
};

// Read and write modes of an access string: 'r' read 1, 'R' read 2, 'w' write 1, 'W' write 2; other
// characters are ignored and a later letter overrides an earlier one of its kind. Null is no access.
void ParseAccessString(const char* access, std::int32_t& readMode, std::int32_t& writeMode);
// The accessor flags of the two modes: read 1 readable, read 2 also editor-readable; the same for
// writing.
std::uint32_t AccessFlagsOf(std::int32_t readMode, std::int32_t writeMode);
} // namespace zeb
