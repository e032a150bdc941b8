#include "zeb/reflection/value/EntityModel.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/kernel/system/Atomic.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/thread/SpinLock.h"

#include <algorithm>
#include <mutex>

namespace zeb
{
namespace
{
// Guards the way from a handle to its entity against the entity's destruction: an entity detaches
// from its handler under it, and a lookup counts the entity up under it unless it is being deleted.
SpinLock& HandleLock()
{
    static SpinLock lock;
    return lock;
}

std::recursive_mutex& LinkLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::mutex& FileMutex()
{
    static std::mutex lock;
    return lock;
}

std::atomic<EntityHandle::Resolver>& HandleResolver()
{
    static std::atomic<EntityHandle::Resolver> resolver{nullptr};
    return resolver;
}

std::atomic<EntityLink::Resolver>& LinkResolver()
{
    static std::atomic<EntityLink::Resolver> resolver{nullptr};
    return resolver;
}

std::uint64_t NextHandlerId()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseEntity(Entity* entity, volatile std::int32_t* count)
{
    if (entity == nullptr)
    {
        return;
    }
    if (AtomicDecrement(count) <= 1 && AtomicCompareExchange(count, 0, -1) == 0)
    {
        entity->DeleteThis();
    }
}
} // namespace

namespace impl
{
Handler::Handler(Entity* entity) : m_id(NextHandlerId()), m_entity(entity) {}
} // namespace impl

// ---- Entity pointers ---------------------------------------------------------------------------

void EntityPtr::Reset(Entity* entity)
{
    if (entity != nullptr)
    {
        AtomicIncrement(&entity->m_refCount);
    }
    Entity* old = m_entity.exchange(entity, std::memory_order_acq_rel);
    if (old != nullptr)
    {
        ReleaseEntity(old, &old->m_refCount);
    }
}

void EntityPtr::Adopt(Entity* entity)
{
    Entity* old = m_entity.exchange(entity, std::memory_order_acq_rel);
    if (old != nullptr)
    {
        ReleaseEntity(old, &old->m_refCount);
    }
}

// ---- Handles -----------------------------------------------------------------------------------

const EntityHandle& EntityHandle::GetNull()
{
    static const EntityHandle null;
    return null;
}

EntityHandle EntityHandle::Lookup(const KernelString& text)
{
    const Resolver resolver = HandleResolver().load(std::memory_order_acquire);
    return resolver != nullptr ? resolver(text) : EntityHandle();
}

void EntityHandle::SetResolver(Resolver resolver)
{
    HandleResolver().store(resolver, std::memory_order_release);
}

EntityPtr EntityHandle::ToEntity() const
{
    EntityPtr result;
    impl::Handler* handler = GetHandler();
    if (handler == nullptr)
    {
        return result;
    }
    Entity* counted = nullptr;
    {
        ScopedSpinLock hold(HandleLock());
        Entity* entity = handler->m_entity;
        if (entity != nullptr)
        {
            std::int32_t count = AtomicLoad(&entity->m_refCount);
            while (count != -1)
            {
                const std::int32_t seen = AtomicCompareExchange(&entity->m_refCount, count, count + 1);
                if (seen == count)
                {
                    counted = entity;
                    break;
                }
                count = seen;
            }
        }
    }
    result.Adopt(counted);
    return result;
}

String EntityHandle::ToText() const
{
    // The handler's id names the handle; the second number is kept at zero so that texts do not
    // depend on where objects happen to live.
    const impl::Handler* handler = GetHandler();
    const unsigned long long id = handler != nullptr ? handler->GetId() : 0;
    return String::Format("0x%016llx%016llx", id, 0ULL);
}

// ---- Entities ----------------------------------------------------------------------------------

EntityInfo& Entity::ClassInfo()
{
    static EntityInfo info("Entity", nullptr, sizeof(Entity), 2, 1, 0, new EntityLoadCreateFuncT<Entity>(),
                           nullptr, nullptr, nullptr, nullptr, 0x90001, &PendingClassSet::GetDefault());
    return info;
}

Entity::Entity() : m_handle(new impl::Handler(this)) {}

Entity::Entity(EntityLoadContext* /*context*/) : m_handle(new impl::Handler(this)) {}

Entity::~Entity()
{
    ScopedSpinLock hold(HandleLock());
    if (impl::Handler* handler = m_handle.GetHandler())
    {
        handler->m_entity = nullptr;
    }
}

bool Entity::IsKindOf(const EntityInfo& info) const
{
    const EntityInfo* own = GetClassInfo();
    return own != nullptr && own->IsKindOf(info);
}

// ---- Links -------------------------------------------------------------------------------------

EntityLink EntityLink::FromEntity(const Entity* entity)
{
    EntityLink link;
    if (entity != nullptr)
    {
        link.handle = entity->GetHandle();
    }
    return link;
}

void EntityLink::SetResolver(Resolver resolver)
{
    LinkResolver().store(resolver, std::memory_order_release);
}

EntityPtr EntityLink::ToEntity()
{
    if (handle.IsNull())
    {
        std::lock_guard<std::recursive_mutex> hold(LinkLock());
        const Resolver resolver = LinkResolver().load(std::memory_order_acquire);
        if (handle.IsNull() && resolver != nullptr)
        {
            const EntityPtr found = resolver(*this);
            if (found)
            {
                handle = found->GetHandle();
            }
            return found;
        }
    }
    return handle.ToEntity();
}

// ---- Files -------------------------------------------------------------------------------------

EntityInfo& File::ClassInfo()
{
    static EntityInfo info("File", &Entity::ClassInfo(), sizeof(File), 0, 1, 0, nullptr, nullptr, nullptr,
                           nullptr, nullptr, 0xa0001, &PendingClassSet::GetDefault());
    return info;
}

std::uint64_t File::AddCallback()
{
    std::lock_guard<std::mutex> hold(FileMutex());
    const std::uint64_t key = m_nextKey++;
    m_callbacks.push_back(key);
    return key;
}

void File::RemoveCallback(std::uint64_t key)
{
    std::lock_guard<std::mutex> hold(FileMutex());
    auto found = std::find(m_callbacks.begin(), m_callbacks.end(), key);
    if (found != m_callbacks.end())
    {
        m_callbacks.erase(found);
    }
}

std::size_t File::GetCallbackCount() const
{
    std::lock_guard<std::mutex> hold(FileMutex());
    return m_callbacks.size();
}
} // namespace zeb
