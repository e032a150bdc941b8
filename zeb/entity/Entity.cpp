#include "zeb/entity/Entity.h"

#include "zeb/entity/DynamicPropertyTable.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityErrors.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityLoadContext.h"
#include "zeb/entity/PropertyListeners.h"
#include "zeb/entity/VisitValueType.h"
#include "zeb/kernel/system/Atomic.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/thread/SpinLock.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/MathTypes.h"
#include "zeb/reflection/value/Value.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>

namespace zeb
{
namespace
{
// Serialises link resolutions that consult packages.
SpinLock& LinkLock()
{
    static SpinLock lock;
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

std::atomic<EntityLink::IdentifierResolver>& IdentifierResolverSlot()
{
    static std::atomic<EntityLink::IdentifierResolver> resolver{nullptr};
    return resolver;
}

std::atomic<HandlerManagerInterface*> g_handlerManager{nullptr};

// Ids start at 1 so that no live handler shares the null handle's text.
std::atomic<std::uint64_t> g_nextHandlerId{1};

std::uint32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return static_cast<std::uint32_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f')
    {
        return static_cast<std::uint32_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F')
    {
        return static_cast<std::uint32_t>(c - 'A' + 10);
    }
    return 0;
}

// The engine's registry: an ordered map under a spin lock. Handlers are listed by id; the address
// half of a key, when given, must name the same handler.
class HandlerList final : public HandlerManagerInterface
{
public:
    impl::Handler* Find(const impl::HandlerKey& key) override
    {
        ScopedSpinLock hold(m_lock);
        return FindLocked(key);
    }

    void Add(impl::Handler* handler) override
    {
        ScopedSpinLock hold(m_lock);
        m_handlers.emplace(handler->GetId(), handler);
    }

    bool Remove(impl::Handler* handler) override
    {
        ScopedSpinLock hold(m_lock);
        const auto found = m_handlers.find(handler->GetId());
        if (found == m_handlers.end() || found->second != handler)
        {
            return false;
        }
        m_handlers.erase(found);
        return true;
    }

    // The handle of a listed handler that some holder still keeps; taken under the lock so that the
    // handler cannot finish dying meanwhile.
    EntityHandle FindHandle(const impl::HandlerKey& key)
    {
        ScopedSpinLock hold(m_lock);
        impl::Handler* handler = FindLocked(key);
        if (handler == nullptr || !handler->TryAddRef())
        {
            return EntityHandle();
        }
        EntityHandle handle(static_cast<impl::HandlerT<Entity>*>(handler));
        handler->Release(); // the handle holds its own reference now
        return handle;
    }

private:
    impl::Handler* FindLocked(const impl::HandlerKey& key) const
    {
        const auto found = m_handlers.find(key.id);
        if (found == m_handlers.end())
        {
            return nullptr;
        }
        const auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(found->second));
        if (key.address != 0 && key.address != address)
        {
            return nullptr;
        }
        return found->second;
    }

    SpinLock m_lock;
    std::map<std::uint64_t, impl::Handler*> m_handlers;
};
} // namespace

// ---- Handlers ----------------------------------------------------------------------------------

namespace impl
{
Handler::Handler() : m_id(g_nextHandlerId.fetch_add(1, std::memory_order_relaxed))
{
    if (HandlerManagerInterface* manager = g_handlerManager.load(std::memory_order_acquire))
    {
        manager->Add(this);
    }
}

Handler::~Handler()
{
    if (HandlerManagerInterface* manager = g_handlerManager.load(std::memory_order_acquire))
    {
        manager->Remove(this);
    }
}

void Handler::GetText(String& text) const
{
    // The second number stays 0: texts must not depend on where objects live.
    text = String::Format("0x%016llx%016llx", static_cast<unsigned long long>(m_id), 0ULL);
}

HandlerT<Entity>::HandlerT(Entity* target) : m_target(target), m_state(target == nullptr ? kDead : 0) {}

void HandlerT<Entity>::SetTarget(Entity* entity)
{
    if (entity != nullptr)
    {
        Entity* previous = m_target.exchange(entity, std::memory_order_acq_rel);
        if (previous == nullptr)
        {
            m_state.fetch_and(0x7fffffff, std::memory_order_acq_rel);
        }
        return;
    }
    if (m_target.load(std::memory_order_acquire) == nullptr)
    {
        return;
    }
    // Wait until no reader is inside, then mark the handler dead for good.
    for (;;)
    {
        std::int32_t expected = 0;
        if (m_state.compare_exchange_weak(expected, kDead, std::memory_order_acq_rel))
        {
            break;
        }
        if (expected < 0)
        {
            break; // already dead
        }
        std::this_thread::yield();
    }
    m_target.store(nullptr, std::memory_order_release);
}

Entity* HandlerT<Entity>::Lock()
{
    Entity* result = nullptr;
    if (m_state.fetch_add(1, std::memory_order_acq_rel) >= 0)
    {
        Entity* target = m_target.load(std::memory_order_acquire);
        if (target != nullptr && Entity::TryAddReference(target))
        {
            result = target;
        }
    }
    m_state.fetch_sub(1, std::memory_order_acq_rel);
    return result;
}

HandlerKey ParseHandlerKey(const char* text)
{
    HandlerKey key;
    if (text == nullptr || text[0] != '0' || text[1] != 'x')
    {
        return key;
    }
    for (int i = 0; i < 34; ++i)
    {
        if (text[i] == '\0')
        {
            return key; // shorter than 34 characters
        }
    }
    for (int i = 2; i < 18; ++i)
    {
        key.id = (key.id << 4) | HexDigit(text[i]);
    }
    for (int i = 18; i < 34; ++i)
    {
        key.address = (key.address << 4) | HexDigit(text[i]);
    }
    key.address &= 0xFFFFFFFFULL;
    return key;
}

EntityHandle FindHandler(const char* text)
{
    HandlerManagerInterface* manager = g_handlerManager.load(std::memory_order_acquire);
    if (manager == nullptr)
    {
        return EntityHandle();
    }
    const HandlerKey key = ParseHandlerKey(text);
    if (key.id == 0)
    {
        return EntityHandle(); // ids start at 1: the null text and unparsable texts name nothing
    }
    if (auto* list = dynamic_cast<HandlerList*>(manager))
    {
        return list->FindHandle(key);
    }
    // Another registry: trust it to keep the handler alive while it is found.
    Handler* handler = manager->Find(key);
    return handler != nullptr ? EntityHandle(static_cast<HandlerT<Entity>*>(handler)) : EntityHandle();
}

void GetNullHandlerText(String& text)
{
    text = String::Format("0x%016llx%016llx", 0ULL, 0ULL);
}

void CreateHandlerManager()
{
    HandlerManagerInterface* manager = new (std::nothrow) HandlerList;
    if (manager == nullptr)
    {
        return;
    }
    SetHandlerManager(manager);
}

void SetHandlerManager(HandlerManagerInterface* manager)
{
    HandlerManagerInterface* previous = g_handlerManager.exchange(manager, std::memory_order_acq_rel);
    if (previous != nullptr && previous != manager)
    {
        previous->Release();
    }
}

HandlerManagerInterface* GetHandlerManager()
{
    return g_handlerManager.load(std::memory_order_acquire);
}
} // namespace impl

// ---- Entity pointers ---------------------------------------------------------------------------

void Entity::AddReference(Entity* entity)
{
    if (entity != nullptr)
    {
        AtomicIncrement(&entity->m_refCount);
    }
}

void Entity::DropReference(Entity* entity)
{
    if (entity == nullptr)
    {
        return;
    }
    if (AtomicDecrement(&entity->m_refCount) <= 1 && AtomicCompareExchange(&entity->m_refCount, 0, -1) == 0)
    {
        entity->DeleteThis();
    }
}

void Entity::DropReferenceKeepingEntity(Entity* entity)
{
    if (entity != nullptr)
    {
        AtomicDecrement(&entity->m_refCount);
    }
}

bool Entity::TryAddReference(Entity* entity)
{
    // Never touches a negative count: incrementing -1 and decrementing again would open a moment in
    // which the count reads 0 and a second reader could revive an entity already being deleted.
    std::int32_t count = AtomicLoad(&entity->m_refCount);
    while (count >= 0)
    {
        const std::int32_t seen = AtomicCompareExchange(&entity->m_refCount, count, count + 1);
        if (seen == count)
        {
            return true;
        }
        count = seen;
    }
    return false;
}

void EntityPtr::Reset(Entity* entity)
{
    Entity::AddReference(entity);
    Entity* old = m_entity.exchange(entity, std::memory_order_acq_rel);
    Entity::DropReference(old);
}

void EntityPtr::Adopt(Entity* entity)
{
    Entity* old = m_entity.exchange(entity, std::memory_order_acq_rel);
    Entity::DropReference(old);
}

// ---- Handles -----------------------------------------------------------------------------------

EntityHandle EntityHandle::Create(Entity* entity)
{
    return EntityHandle(new impl::HandlerT<Entity>(entity));
}

const EntityHandle& EntityHandle::GetNull()
{
    static const EntityHandle null;
    return null;
}

EntityHandle EntityHandle::Lookup(const KernelString& text)
{
    const Resolver resolver = HandleResolver().load(std::memory_order_acquire);
    if (resolver != nullptr)
    {
        return resolver(text);
    }
    return impl::FindHandler(text.GetText());
}

void EntityHandle::SetResolver(Resolver resolver)
{
    HandleResolver().store(resolver, std::memory_order_release);
}

EntityPtr EntityHandle::Lock() const
{
    EntityPtr result;
    if (impl::HandlerT<Entity>* handler = GetHandler())
    {
        result.Adopt(handler->Lock());
    }
    return result;
}

String EntityHandle::ToText() const
{
    String text;
    if (const impl::HandlerT<Entity>* handler = GetHandler())
    {
        handler->GetText(text);
    }
    else
    {
        impl::GetNullHandlerText(text);
    }
    return text;
}

// ---- Entities ----------------------------------------------------------------------------------

EntityInfo& Entity::ClassInfo()
{
    static EntityInfo info("Entity", nullptr, sizeof(Entity), 2, 1, 0, new EntityLoadCreateFuncT<Entity>(),
                           &Entity::RegisterScriptFunctions, nullptr, nullptr, &Entity::BindScriptClassInState,
                           0x90001, &PendingClassSet::GetDefault());
    return info;
}

Entity::Entity() : m_handle(EntityHandle::Create(this)) {}

Entity::Entity(EntityLoadContext* context)
{
    if (context == nullptr)
    {
        m_handle = EntityHandle::Create(this);
        return;
    }
    impl::HandlerT<Entity>* reserved = context->FindHandle(this);
    if (reserved == nullptr)
    {
        return;
    }
    Entity* target = reserved->GetTarget();
    if (target != nullptr && target != this)
    {
        // A handler the load reserved twice must not end up naming two entities.
        m_handle = EntityHandle::Create(this);
        return;
    }
    m_handle = EntityHandle(reserved);
    if (target == nullptr)
    {
        reserved->SetTarget(this);
    }
}

Entity::Entity(EntityHandle& handleSlot)
{
    impl::HandlerT<Entity>* reserved = handleSlot.GetHandler();
    if (reserved == nullptr || reserved->GetTarget() != nullptr)
    {
        m_handle = EntityHandle::Create(this);
    }
    else
    {
        m_handle = handleSlot;
        reserved->SetTarget(this);
    }
    handleSlot = m_handle;
}

Entity::~Entity()
{
    delete m_listeners;
    m_listeners = nullptr;
    DeleteDynamicPropertyTable(m_dynamicProperties);
    m_dynamicProperties = nullptr;
    impl::HandlerT<Entity>* handler = m_handle.GetHandler();
    if (handler != nullptr && handler->GetTarget() == this)
    {
        handler->SetTarget(nullptr);
    }
}

namespace
{
Value DefaultValueOf(const PropertyInfo& property)
{
    return property.GetType() < kPropertyTypeCount && property.GetType() != kTypePropertyInfo
               ? Value(static_cast<PropertyType>(property.GetType()))
               : Value();
}
} // namespace

PropertyInfo* Entity::FindProperty(std::uint64_t nameHash) const
{
    const EntityInfo* info = GetClassInfo();
    if (PropertyInfo* declared = info != nullptr ? info->FindProperty(nameHash) : nullptr)
    {
        return declared;
    }
    return FindDynamicProperty(nameHash);
}

PropertyInfo* Entity::FindScriptProperty(std::uint64_t scriptNameHash) const
{
    if (PropertyInfo* dynamic = FindDynamicProperty(scriptNameHash))
    {
        return dynamic;
    }
    const EntityInfo* info = GetClassInfo();
    PropertyInfo* property = info != nullptr ? info->FindScriptProperty(scriptNameHash) : nullptr;
    return property != nullptr && property->GetAccessor() != nullptr ? property : nullptr;
}

bool Entity::IsDeclaredProperty(const PropertyInfo& property) const
{
    const EntityInfo* info = GetClassInfo();
    return info != nullptr && info->FindProperty(property.GetName().GetHash()) == &property;
}

bool Entity::IsOwnDynamicProperty(const PropertyInfo* property) const
{
    if (m_dynamicProperties == nullptr)
    {
        return property == nullptr;
    }
    return property != nullptr &&
           m_dynamicProperties->Find(StringId(property->GetName().GetHash())) == property;
}

PropertyInfo* Entity::FindDynamicProperty(std::uint64_t nameHash) const
{
    return m_dynamicProperties != nullptr ? m_dynamicProperties->Find(StringId(nameHash)) : nullptr;
}

PropertyInfo* DynamicPropertyIterator::operator*() const
{
    return m_table != nullptr && m_index >= 0 ? m_table->DescriptorAt(m_index) : nullptr;
}

DynamicPropertyIterator& DynamicPropertyIterator::operator++()
{
    if (m_table != nullptr && m_index >= 0)
        m_index = m_table->NextIndex(m_index);
    return *this;
}

DynamicPropertyIterator Entity::BeginDynamicProperties() const
{
    return {m_dynamicProperties, m_dynamicProperties != nullptr ? m_dynamicProperties->FirstIndex() : -1};
}

DynamicPropertyIterator Entity::EndDynamicProperties() const
{
    return {m_dynamicProperties, -1};
}

bool Entity::HasPropertyMapKey(const PropertyInfo& property, const String& key) const
{
    if (property.GetContainer() != PropertyInfo::kStringMap)
        return false;
    const char* base = StorageBaseOf(property);
    if (base == nullptr)
        return false;
    bool found = false;
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = std::remove_pointer_t<decltype(tag)>;
                             const auto* map = reinterpret_cast<const StringMap<T>*>(base + property.GetOffset());
                             found = !map->Find(key).IsEnd();
                         });
    return found;
}

ErrorCode Entity::AddDynamicProperty(std::uint32_t type, const String& name, std::uint32_t arraySize,
                                     std::uint32_t container)
{
    const std::uint64_t hash = name.GetId().value;
    const EntityInfo* info = GetClassInfo();
    const PropertyInfo* scripted = info != nullptr ? info->FindScriptProperty(hash) : nullptr;
    if (FindDynamicProperty(hash) != nullptr || (scripted != nullptr && scripted->GetAccessor() != nullptr) ||
        (info != nullptr && info->FindProperty(hash) != nullptr))
    {
        return kErrorPropertyNameTaken;
    }
    if (m_dynamicProperties == nullptr)
    {
        m_dynamicProperties = new (std::nothrow) DynamicPropertyTable;
        if (m_dynamicProperties == nullptr)
        {
            return kErrorOutOfMemory;
        }
    }
    return m_dynamicProperties->AddProperty(type, name, arraySize, container);
}

const char* Entity::StorageBaseOf(const PropertyInfo& property) const
{
    // Declared first: the common case, and a dynamic descriptor is never the class's.
    if (IsDeclaredProperty(property))
    {
        const bool hasMember = property.GetStorage() == PropertyInfo::kInstance &&
                               (property.GetFlags() & PropertyInfo::kFlagAccessorOnly) == 0;
        return hasMember ? reinterpret_cast<const char*>(this) : nullptr;
    }
    if (m_dynamicProperties != nullptr && IsOwnDynamicProperty(&property))
    {
        return static_cast<const char*>(m_dynamicProperties->GetBlock());
    }
    return nullptr;
}

namespace
{
// The element at the index of a StaticArray or DynamicArray whose storage is at base + offset; the
// default value of the type for a missing base, another container kind or an index out of range.
Value ReadStoredElement(const char* base, const PropertyInfo& property, std::uint32_t index)
{
    if (base != nullptr)
    {
        const char* storage = base + property.GetOffset();
        Value result;
        bool read = false;
        impl::VisitValueType(property.GetType(),
                             [&](auto* tag)
                             {
                                 using T = std::remove_pointer_t<decltype(tag)>;
                                 if (property.GetContainer() == PropertyInfo::kStaticArray)
                                 {
                                     if (index < property.GetArraySize())
                                     {
                                         result = Value(reinterpret_cast<const T*>(storage)[index]);
                                         read = true;
                                     }
                                 }
                                 else if (property.GetContainer() == PropertyInfo::kDynamicArray)
                                 {
                                     const auto& array = *reinterpret_cast<const Array<T>*>(storage);
                                     if (index < array.Size())
                                     {
                                         result = Value(array[index]);
                                         read = true;
                                     }
                                 }
                             });
        if (read)
        {
            return result;
        }
    }
    return DefaultValueOf(property);
}
} // namespace

Value Entity::GetPropertyValue(const PropertyInfo& property, std::uint32_t index)
{
    // A dynamic property never shares a declared one's name or descriptor, so asking the class first
    // answers the same and spares declared reads the dynamic table's lookup.
    if (IsDeclaredProperty(property))
    {
        const bool handlerOnly = (property.GetFlags() & PropertyInfo::kFlagAccessorOnly) != 0;
        const PropertyAccessor* accessor = property.GetAccessor();
        // Only a handler or an unreadable accessor can answer instead of the storage.
        if (handlerOnly ||
            (accessor != nullptr && (!accessor->IsReadable() || accessor->handler != nullptr)))
        {
            Value value{std::int32_t{0}};
            if (ReadElementCheck(property, index, value) || handlerOnly)
            {
                return value;
            }
        }
        const bool hasMember = property.GetStorage() == PropertyInfo::kInstance && !handlerOnly;
        return ReadStoredElement(hasMember ? reinterpret_cast<const char*>(this) : nullptr, property, index);
    }
    return ReadPropertyElement(property, index);
}

Value Entity::ReadPropertyElement(const PropertyInfo& property, std::uint32_t index) const
{
    return ReadStoredElement(StorageBaseOf(property), property, index);
}

Value Entity::GetListElementValue(const PropertyInfo& property, std::uint32_t position) const
{
    Value result = DefaultValueOf(property);
    const char* base = StorageBaseOf(property);
    if (property.GetContainer() != PropertyInfo::kList || base == nullptr)
    {
        return result;
    }
    const char* storage = base + property.GetOffset();
    impl::VisitValueType(property.GetType(),
                         [&](auto* tag)
                         {
                             using T = std::remove_pointer_t<decltype(tag)>;
                             const auto& list = *reinterpret_cast<const List<T>*>(storage);
                             std::uint32_t at = 0;
                             for (auto it = list.Begin(); it != list.End(); ++it, ++at)
                             {
                                 if (at == position)
                                 {
                                     result = Value(it.Value());
                                     break;
                                 }
                             }
                         });
    return result;
}

std::uint32_t Entity::GetStoredCount(const PropertyInfo& property) const
{
    const char* base = StorageBaseOf(property);
    if (property.GetType() >= kPropertyTypeCount || property.GetType() == kTypePropertyInfo ||
        base == nullptr)
    {
        return 0;
    }
    std::uint32_t count = 0;
    std::memcpy(&count, base + property.GetOffset(), sizeof(count));
    return count;
}

std::uint32_t Entity::GetPropertyElementCount(const PropertyInfo& property)
{
    const bool dynamic = m_dynamicProperties != nullptr && IsOwnDynamicProperty(&property);
    const bool declared = !dynamic && IsDeclaredProperty(property);
    if (!dynamic && !declared)
    {
        return 0;
    }
    if (declared && property.GetAccessor() != nullptr && property.GetAccessor()->handler != nullptr)
    {
        std::uint32_t count = 0;
        if (property.GetAccessor()->CallSize(*this, count))
        {
            return count;
        }
    }
    if (property.GetContainer() == PropertyInfo::kStaticArray)
    {
        return property.GetArraySize();
    }
    const char* base = StorageBaseOf(property);
    return base != nullptr ? property.GetElementCount(base) : 0;
}

// ---- Accessor checks ---------------------------------------------------------------------------

bool Entity::ReadElementCheck(const PropertyInfo& property, std::uint32_t index, Value& value)
{
    const PropertyAccessor* accessor = property.GetAccessor();
    if (accessor == nullptr)
    {
        return false;
    }
    if (!accessor->IsReadable())
    {
        value = DefaultValueOf(property);
        return true;
    }
    if (accessor->CallGetAt(*this, static_cast<std::int32_t>(index), value))
    {
        return true;
    }
    return index == 0 && accessor->CallGet(*this, value);
}

bool Entity::ReadKeyCheck(const PropertyInfo& property, const String& key, Value& value)
{
    const PropertyAccessor* accessor = property.GetAccessor();
    if (accessor == nullptr)
    {
        return false;
    }
    if (!accessor->IsReadable())
    {
        value = DefaultValueOf(property);
        return true;
    }
    return accessor->CallGetKey(*this, key, value);
}

bool Entity::WriteElementCheck(const PropertyInfo& property, std::uint32_t index, const Value& value,
                               bool /*force*/)
{
    const PropertyAccessor* accessor = property.GetAccessor();
    if (accessor == nullptr)
    {
        return false;
    }
    if (!accessor->IsWritable())
    {
        return true;
    }
    if (accessor->CallSetAt(*this, static_cast<std::int32_t>(index), value))
    {
        return true;
    }
    return index == 0 && accessor->CallSet(*this, value);
}

bool Entity::WriteKeyCheck(const PropertyInfo& property, const String& key, const Value& value,
                           bool /*force*/)
{
    const PropertyAccessor* accessor = property.GetAccessor();
    if (accessor == nullptr)
    {
        return false;
    }
    if (!accessor->IsWritable())
    {
        return true;
    }
    return accessor->CallSetKey(*this, key, value);
}

bool Entity::AppendCheck(const PropertyInfo& property, const Value& value)
{
    const PropertyAccessor* accessor = property.GetAccessor();
    if (accessor == nullptr)
    {
        return false;
    }
    if (!accessor->IsWritable())
    {
        return true;
    }
    if (accessor->handler == nullptr)
    {
        return false;
    }
    std::uint32_t count = 0;
    if ((property.GetFlags() & PropertyInfo::kFlagAccessorOnly) != 0)
    {
        if (!accessor->CallSize(*this, count))
        {
            return false;
        }
    }
    else
    {
        count = GetStoredCount(property);
    }
    return accessor->CallInsertAt(*this, static_cast<std::int32_t>(count), value);
}

bool Entity::IsKindOf(const EntityInfo& info) const
{
    const EntityInfo* own = GetClassInfo();
    return own != nullptr && own->IsKindOf(info);
}

// ---- Links -------------------------------------------------------------------------------------

EntityLink::EntityLink(const Entity* entity)
{
    SetEntity(entity);
}

EntityLink::EntityLink(const Entity* entity, const Path& packagePath_, const Path& archivePath_,
                       const String& nameInArchive_)
    : packagePath(packagePath_), archivePath(archivePath_), nameInArchive(nameInArchive_)
{
    SetEntity(entity);
}

EntityLink::EntityLink(void* owner, const Entity* entity, const Path& packagePath_, const Path& archivePath_,
                       const String& nameInArchive_)
    : context(owner), packagePath(packagePath_), archivePath(archivePath_), nameInArchive(nameInArchive_)
{
    SetEntity(entity);
}

void EntityLink::SetResolver(Resolver resolver)
{
    LinkResolver().store(resolver, std::memory_order_release);
}

void EntityLink::SetIdentifierResolver(IdentifierResolver resolver)
{
    IdentifierResolverSlot().store(resolver, std::memory_order_release);
}

const String& EntityLink::GetDataIdentifierMarker()
{
    static const String marker("DATA_IDENTIFIER");
    return marker;
}

void EntityLink::SetEntity(const Entity* entity)
{
    handle = entity != nullptr ? entity->GetHandle() : EntityHandle();
}

EntityPtr EntityLink::Resolve()
{
    const bool identifier = packagePath.ToString() == GetDataIdentifierMarker();
    if (handle.IsNull())
    {
        ScopedSpinLock hold(LinkLock());
        EntityPtr found;
        if (identifier)
        {
            if (const IdentifierResolver resolver = IdentifierResolverSlot().load(std::memory_order_acquire))
            {
                // Names keep "|" as "$" in stored data.
                std::string name(nameInArchive.CStr());
                std::replace(name.begin(), name.end(), '$', '|');
                found = resolver(archivePath, String(name.c_str()));
            }
        }
        else if (const Resolver resolver = LinkResolver().load(std::memory_order_acquire))
        {
            found = resolver(*this);
        }
        if (found)
        {
            handle = found->GetHandle();
        }
    }
    EntityPtr entity = handle.Lock();
    if (entity || context == nullptr || identifier)
    {
        return entity;
    }
    // The handle went stale: the owner's package may have the entity again.
    ScopedSpinLock hold(LinkLock());
    if (const Resolver resolver = LinkResolver().load(std::memory_order_acquire))
    {
        EntityPtr found = resolver(*this);
        if (found)
        {
            handle = found->GetHandle();
            return found;
        }
    }
    return EntityPtr();
}

} // namespace zeb
