#include "vorta/rs/RenderEntity.h"

#include "zeb/kernel/thread/Thread.h"

#include <map>
#include <new>

namespace vorta
{
namespace rs
{
namespace
{
struct TypeRegistry : RenderAllocated
{
    std::uint32_t nextId = 1;
    std::map<std::uint32_t, RenderEntityType*> records;
};

TypeRegistry* g_registry = nullptr;
} // namespace

SharedObject::~SharedObject() = default;

void SharedObject::Destroy()
{
    DeleteRender(this);
}

bool SharedObject::TryAddRef()
{
    std::int32_t count = m_count.load(std::memory_order_acquire);
    while ((count & ~1) > 0)
    {
        if (m_count.compare_exchange_weak(count, count + 2, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

zeb::SharedPtr<RenderEntity> RenderEntityHandleT::Lock()
{
    zeb::SharedPtr<RenderEntity> out;
    zeb::ScopedSpinLock hold(m_lock);
    // The count is tested and raised in one exchange, so a release racing with this lock either
    // sees the new reference or leaves the entity to its destructor, which waits for this lock.
    if (m_entity != nullptr && m_entity->TryAddRef())
    {
        out.Reset(m_entity);
        m_entity->Release();
    }
    return out;
}

void RenderEntityType::CreateTypeRegistry()
{
    DestroyTypeRegistry();
    g_registry = new TypeRegistry();
}

void RenderEntityType::DestroyTypeRegistry()
{
    DeleteRender(g_registry);
    g_registry = nullptr;
}

bool RenderEntityType::HasTypeRegistry()
{
    return g_registry != nullptr;
}

void RenderEntityType::Register(RenderEntityType& record)
{
    if (g_registry == nullptr)
        return;
    record.id = g_registry->nextId++;
    g_registry->records[record.id] = &record;
}

void RenderEntityType::SetParent(RenderEntityType& record, std::uint32_t parentId)
{
    if (FindType(parentId) != &record)
        record.parentId = parentId;
}

RenderEntityType* RenderEntityType::FindType(std::uint32_t id)
{
    if (g_registry == nullptr)
        return nullptr;
    const auto it = g_registry->records.find(id);
    return it != g_registry->records.end() ? it->second : nullptr;
}

bool RenderEntityType::IsKindOf(const RenderEntityType* record, std::uint32_t id)
{
    if (record == nullptr)
        return false;
    std::uint32_t current = record->id;
    // The chain of parents is bounded by the number of records; a loop cannot be registered, but a
    // bound keeps a corrupted record from spinning here.
    for (std::uint32_t steps = 0; steps <= (g_registry != nullptr ? g_registry->records.size() : 0); ++steps)
    {
        if (current == id)
            return true;
        const RenderEntityType* found = FindType(current);
        if (found == nullptr || found->parentId == 0)
            return false;
        current = found->parentId;
    }
    return false;
}

void RegisterClassType(RenderEntityType& record, const char* name, std::uint32_t size, std::uint32_t parentId,
                       RenderEntityFactory factory)
{
    RenderEntityType::Register(record);
    RenderEntityType::SetName(record, name);
    RenderEntityType::SetSize(record, size);
    if (parentId != 0)
        RenderEntityType::SetParent(record, parentId);
    if (factory != nullptr)
        RenderEntityType::SetFactory(record, factory);
}

void RegisterImplementation(RenderEntityType& ownRecord, const char* name, std::uint32_t size,
                            RenderEntityType& neutralRecord, RenderEntityFactory factory)
{
    ownRecord = RenderEntityType();
    RenderEntityType::Register(ownRecord);
    RenderEntityType::SetName(ownRecord, name);
    RenderEntityType::SetSize(ownRecord, size);
    RenderEntityType::SetFactory(neutralRecord, factory);
}

RenderEntityCreationContext::~RenderEntityCreationContext() = default;

const RenderEntityCreationContext& GetEmptyCreationContext()
{
    static const RenderEntityCreationContext empty;
    return empty;
}

RenderEntityType& RenderEntity::StaticType()
{
    static RenderEntityType record;
    return record;
}

RenderEntity::RenderEntity()
{
    m_handle.Reset(new RenderEntityHandleT(this));
}

RenderEntity::~RenderEntity()
{
    if (RenderEntityHandleT* handle = m_handle.Get())
    {
        zeb::ScopedSpinLock hold(handle->m_lock);
        handle->m_entity = nullptr;
    }
}

bool RenderEntity::SetLoadState(std::int32_t state)
{
    std::int32_t seen = m_loadState.load(std::memory_order_acquire);
    return m_loadState.compare_exchange_strong(seen, state, std::memory_order_acq_rel);
}

void RenderEntity::SetLastError(Result code)
{
    if (code != 0)
        m_lastError.store(code, std::memory_order_release);
}

bool RenderEntity::IsKindOf(std::uint32_t id) const
{
    return RenderEntityType::IsKindOf(RenderEntityType::FindType(GetTypeId()), id);
}

zeb::SharedPtr<RenderEntity> CreateByType(const RenderEntityType* record, const RenderEntityCreationContext& context)
{
    zeb::SharedPtr<RenderEntity> out;
    if (RenderEntityFactory factory = RenderEntityType::GetFactory(record))
    {
        zeb::SharedPtr<RenderEntity> made;
        factory(made, context);
        out = std::move(made);
    }
    return out;
}

Result WaitForLoad(const RenderEntity* entity)
{
    if (entity == nullptr || entity->GetLoadState() == LoadState::None)
        return result::kRenderDependencyFailed;
    while (entity->IsLoading())
    {
        zeb::ErrorCode ignored;
        zeb::Thread::SleepMicro(ignored, 100);
    }
    return result::kOk;
}
} // namespace rs
} // namespace vorta
