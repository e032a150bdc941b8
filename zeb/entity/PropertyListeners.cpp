#include "zeb/entity/PropertyListeners.h"

#include "zeb/entity/EntityErrors.h"
#include "zeb/entity/EntityInfo.h"

namespace zeb
{
namespace
{
bool HoldsHandler(const List<EntityHandle>& list, const impl::Handler* handler, std::int32_t* at = nullptr)
{
    for (auto it = list.Begin(); it != list.End(); ++it)
    {
        if (it.Value().GetHandler() == handler)
        {
            if (at != nullptr)
            {
                *at = it.Index();
            }
            return true;
        }
    }
    return false;
}
} // namespace

PropertyChangeEvent::PropertyChangeEvent(const EntityPtr& source_, const String& propertyName_,
                                         std::uint32_t index_, const Value& newValue_, const Value& oldValue_)
    : source(source_), propertyName(propertyName_), index(index_), newValue(newValue_), oldValue(oldValue_)
{
}

const String& GetAllPropertiesName()
{
    static const String wildcard("*");
    return wildcard;
}

ErrorCode Entity::AddPropertyListener(const String& propertyName, const Entity& listener)
{
    const EntityInfo* info = GetClassInfo();
    if (!(propertyName == GetAllPropertiesName()) &&
        (info == nullptr || info->FindProperty(propertyName.GetId().value) == nullptr))
    {
        return kErrorNoSuchProperty;
    }
    if (m_listeners == nullptr)
    {
        m_listeners = new PropertyListenerTable;
        m_listeners->owner = this;
    }
    List<EntityHandle>* list = m_listeners->listeners.FindOrInsert(propertyName);
    if (list == nullptr)
    {
        return kErrorOutOfMemory;
    }
    const EntityHandle& handle = listener.GetHandle();
    if (HoldsHandler(*list, handle.GetHandler()))
    {
        return kErrorListenerRegistered;
    }
    return list->PushBack(handle).IsEnd() ? kErrorOutOfMemory : kSuccess;
}

ErrorCode Entity::RemovePropertyListener(const String& propertyName, const Entity& listener)
{
    if (m_listeners == nullptr)
    {
        return kErrorNoSuchListener;
    }
    auto found = m_listeners->listeners.Find(propertyName);
    if (found.IsEnd())
    {
        return kErrorNoSuchListener;
    }
    std::int32_t at = -1;
    if (!HoldsHandler(found.Value(), listener.GetHandle().GetHandler(), &at))
    {
        return kErrorNoSuchListener;
    }
    found.Value().Erase(at);
    return kSuccess;
}

ErrorCode Entity::AddAllPropertiesListener(const Entity& listener)
{
    return AddPropertyListener(GetAllPropertiesName(), listener);
}

ErrorCode Entity::RemoveAllPropertiesListener(const Entity& listener)
{
    return RemovePropertyListener(GetAllPropertiesName(), listener);
}

void Entity::NotifyPropertyChanging(const PropertyChangeEvent& event) const
{
    Notify(event, false);
}

void Entity::NotifyPropertyChanged(const PropertyChangeEvent& event) const
{
    Notify(event, true);
}

void Entity::Notify(const PropertyChangeEvent& event, bool changed) const
{
    if (m_listeners == nullptr)
    {
        return;
    }
    auto call = [&](const EntityHandle& handle)
    {
        const EntityPtr listener = handle.Lock();
        if (!listener)
        {
            return;
        }
        if (changed)
        {
            listener->OnPropertyChanged(event);
        }
        else
        {
            listener->OnPropertyChanging(event);
        }
    };
    // A snapshot: listeners may register or leave during their hooks.
    List<EntityHandle> everything;
    const auto wildcard = m_listeners->listeners.Find(GetAllPropertiesName());
    if (!wildcard.IsEnd())
    {
        everything = wildcard.Value();
    }
    for (auto it = everything.Begin(); it != everything.End(); ++it)
    {
        call(it.Value());
    }
    if (m_listeners == nullptr)
    {
        return;
    }
    const auto named = m_listeners->listeners.Find(event.propertyName);
    if (named.IsEnd())
    {
        return;
    }
    const List<EntityHandle> listeners = named.Value();
    for (auto it = listeners.Begin(); it != listeners.End(); ++it)
    {
        if (!HoldsHandler(everything, it.Value().GetHandler()))
        {
            call(it.Value());
        }
    }
}
} // namespace zeb
