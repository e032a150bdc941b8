#include "zeb/entity/Entity.h"
#include "zeb/entity/PropertyEventHandler.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/value/Value.h"

#include <new>

namespace zeb
{
namespace
{
PropertyAccessEvent MakeEvent(const PropertyAccessor& accessor, Entity& entity, std::int32_t index,
                              const String& key)
{
    PropertyAccessEvent event;
    event.owner = reinterpret_cast<char*>(&entity) + accessor.handlerOffset;
    event.property = accessor.property;
    event.index = index;
    event.key = key;
    return event;
}
} // namespace

PropertyAccessor::PropertyAccessor(EntityInfo* ownerClass, const char* scriptName,
                                   PropertyEventHandler* eventHandler, std::int32_t offset)
    : name(ConstString::Literal, scriptName != nullptr ? scriptName : ""), owner(ownerClass),
      handler(eventHandler), handlerOffset(offset)
{
}

PropertyAccessor::PropertyAccessor(EntityInfo* ownerClass, const std::string& scriptName,
                                   PropertyEventHandler* eventHandler, std::int32_t offset)
    : name(scriptName.c_str()), owner(ownerClass), handler(eventHandler), handlerOffset(offset)
{
}

PropertyAccessor* PropertyAccessor::CloneWithOffset(EntityInfo* ownerClass, const std::string& scriptName,
                                                    std::int32_t extraOffset) const
{
    return new (std::nothrow) PropertyAccessor(ownerClass, scriptName, handler, handlerOffset + extraOffset);
}

bool PropertyAccessor::CallGet(Entity& entity, Value& value) const
{
    return handler != nullptr && handler->Get(MakeEvent(*this, entity, 0, String()), value);
}

bool PropertyAccessor::CallGetAt(Entity& entity, std::int32_t index, Value& value) const
{
    return handler != nullptr && handler->Get(MakeEvent(*this, entity, index, String()), value);
}

bool PropertyAccessor::CallGetKey(Entity& entity, const String& key, Value& value) const
{
    return handler != nullptr && handler->Get(MakeEvent(*this, entity, -1, key), value);
}

bool PropertyAccessor::CallSet(Entity& entity, const Value& value) const
{
    return handler != nullptr && handler->Set(MakeEvent(*this, entity, 0, String()), value);
}

bool PropertyAccessor::CallSetAt(Entity& entity, std::int32_t index, const Value& value) const
{
    return handler != nullptr && handler->Set(MakeEvent(*this, entity, index, String()), value);
}

bool PropertyAccessor::CallSetKey(Entity& entity, const String& key, const Value& value) const
{
    return handler != nullptr && handler->Set(MakeEvent(*this, entity, -1, key), value);
}

bool PropertyAccessor::CallInsertAt(Entity& entity, std::int32_t index, const Value& value) const
{
    return handler != nullptr && handler->Insert(MakeEvent(*this, entity, index, String()), value);
}

bool PropertyAccessor::CallInsertKey(Entity& entity, const String& key, const Value& value) const
{
    return handler != nullptr && handler->Insert(MakeEvent(*this, entity, -1, key), value);
}

bool PropertyAccessor::CallRemoveAt(Entity& entity, std::int32_t index) const
{
    return handler != nullptr && handler->Remove(MakeEvent(*this, entity, index, String()));
}

bool PropertyAccessor::CallRemoveKey(Entity& entity, const String& key) const
{
    return handler != nullptr && handler->Remove(MakeEvent(*this, entity, -1, key));
}

bool PropertyAccessor::CallSize(Entity& entity, std::uint32_t& count) const
{
    return handler != nullptr && handler->Size(MakeEvent(*this, entity, 0, String()), count);
}
} // namespace zeb
