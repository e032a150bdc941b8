#pragma once
// Property change listeners: a watched entity keeps, per property name or the wildcard "*", the
// handles of the entities that want to hear about changes. Notifiers call the entity twice per change,
// before and after the new value is stored; listeners are held weakly and a dead one is skipped.
#include "zeb/entity/Entity.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/value/Value.h"

#include <cstdint>

namespace zeb
{
struct PropertyChangeEvent
{
    PropertyChangeEvent(const EntityPtr& source, const String& propertyName, std::uint32_t index,
                        const Value& newValue, const Value& oldValue);

    EntityPtr source;
    String propertyName;
    std::uint32_t reserved = 0;
    Value index;
    Value newValue;
    Value oldValue;
};

struct PropertyListenerTable
{
    StringMap<List<EntityHandle>> listeners;
    Entity* owner = nullptr;
};

// The wildcard name that registers a listener for every property: "*".
const String& GetAllPropertiesName();
} // namespace zeb
