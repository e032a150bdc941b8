#include "zeb/data/EntitySerializer.h"

#include "zeb/core/AsyncFileRead.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/access/PropertyIteration.h"
#include "zeb/entity/access/TypedPropertyAccess.h"
#include "zeb/data/BlockMemory.h"
#include "zeb/fio/AlignedMemory.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/Value.h"
#include "zeb/reflection/value/ValueType.h"

#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <thread>

namespace zeb
{
namespace
{
// Properties marked so are neither written nor followed (they have no storage of their own).
constexpr std::uint32_t kFlagNotSerialized = 0x1;

// Calls `visit` for every non-null entity pointer the property holds, in container order.
template <class Visit> void ForEachEntityValue(Entity& entity, const PropertyInfo& property, Visit&& visit)
{
    auto visitValue = [&](const Value& value) {
        const EntityPtr target = value.GetEntityPtr();
        if (target.Get() != nullptr)
        {
            visit(*target.Get());
        }
    };
    switch (property.GetContainer())
    {
    case PropertyInfo::kStaticArray:
        for (std::uint32_t i = 0; i < property.GetArraySize(); ++i)
        {
            visitValue(entity.ReadPropertyElement(property, i));
        }
        break;
    case PropertyInfo::kDynamicArray:
        for (std::uint32_t i = 0, count = entity.GetStoredCount(property); i < count; ++i)
        {
            visitValue(entity.ReadPropertyElement(property, i));
        }
        break;
    case PropertyInfo::kStringMap:
    {
        Array<String> keys;
        GetPropertyMapKeys(entity, property, keys);
        for (std::uint32_t i = 0; i < keys.Size(); ++i)
        {
            visitValue(GetPropertyMapValue(entity, property, keys[i]));
        }
        break;
    }
    case PropertyInfo::kList:
        for (std::uint32_t i = 0, count = entity.GetStoredCount(property); i < count; ++i)
        {
            visitValue(entity.GetListElementValue(property, i));
        }
        break;
    default:
        break;
    }
}
} // namespace

// ---- Filter and handler feeder -----------------------------------------------------------------

void EntitySerializerFilter::OnEntity(Entity&) {}
void EntitySerializerFilter::OnProperty(Entity&, const PropertyInfo&) {}

EntitySerializerFilter& EntitySerializerFilter::GetDefault()
{
    static EntitySerializerFilter filter;
    return filter;
}

EntityHandle DefaultEntitySerializationHandlerFeeder::CreateHandle(void*, std::uint64_t, std::uint32_t,
                                                                   StringMap<EntityPtr>*)
{
    return EntityHandle(new impl::HandlerT<Entity>(nullptr));
}

// ---- Creation table ----------------------------------------------------------------------------

ErrorCode EntityCreationTable::AllocateEntity(std::uint64_t fileAddress, std::uint64_t classNameHash)
{
    const EntityInfo* info = EntityInfo::FindClass(classNameHash);
    if (info == nullptr || info->GetLoadCreateFunc() == nullptr || info->GetSize() == 0)
    {
        return ErrorCode(kSerializerXmlStructure);
    }
    const std::size_t size = info->GetSize();
    const std::size_t alignment = info->GetAlignment();
    const std::uint32_t category = info->GetMemoryCategory();
    void* memory = nullptr;
    try
    {
        if (info->GetAllocate() != nullptr)
        {
            memory = info->GetAllocate()(size, alignment, category);
        }
        else if ((m_context.GetSerializer().GetParameters().flags & EntitySerializer::kFlagHeapEntities) != 0)
        {
            memory = memory::AllocateTagged(size, alignment, category);
        }
        else
        {
            memory = AllocateEntityMemory(size, alignment, category);
        }
    }
    catch (const BlockAllocationException&)
    {
        FreeAllMemory();
        throw;
    }
    catch (const std::bad_alloc&)
    {
        memory = nullptr;
    }
    if (memory == nullptr)
    {
        return ErrorCode(kSerializerOutOfMemory);
    }
    // Binary files hold 32-bit addresses; XML files write the writing process's full addresses.
    const std::uint64_t address = fileAddress;
    m_addresses.push_back(address);
    m_classes.push_back(info);
    m_memory.push_back(memory);
    m_handles.emplace_back();
    std::memset(memory, 0, size);

    EntityLoadContext& load = m_context.GetLoadContext();
    load.AddString(info->GetNameString());
    load.SetEntity(address, memory);
    EntityHandle handle = m_context.GetFeeder().CreateHandle(memory, address, 0,
                                                              &m_context.GetSerializer().GetEntityMap());
    m_handles.back() = handle;
    load.ReserveHandle(address, memory, handle.GetHandler());
    return kSuccess;
}

void EntityCreationTable::FreeAllMemory()
{
    for (void*& memory : m_memory)
    {
        FreeEntityMemory(memory);
        memory = nullptr;
    }
}

void EntityCreationTable::Rollback()
{
    if (m_status >= 0)
    {
        return;
    }
    FreeAllMemory();
    m_addresses.clear();
    m_classes.clear();
    m_memory.clear();
    m_handles.clear();
    m_status = 0;
}

// ---- Read context ------------------------------------------------------------------------------

EntityReadContext::EntityReadContext(EntitySerializer& serializer, const Path& path)
    : m_path(path),
      m_serializer(serializer),
      m_loadContext(&serializer, nullptr, serializer.GetParameters().reserved, 0, path.GetText().GetText()),
      m_creationTable(*this)
{
}

EntityReadContext::~EntityReadContext() = default;

EntitySerializationHandlerFeeder& EntityReadContext::GetFeeder()
{
    static DefaultEntitySerializationHandlerFeeder s_default;
    EntitySerializationHandlerFeeder* feeder = m_serializer.GetHandlerFeeder();
    return feeder != nullptr ? *feeder : s_default;
}

void EntityReadContext::RegisterEntity(Entity& entity)
{
    m_serializer.AddEntity(entity);
}

void EntityReadContext::RunFinalizers()
{
    m_loadContext.RunDeferred();
}

void EntityReadContext::RunPendingCallbacks()
{
    double longest = 0.0;
    auto step = [&](const SharedPtr<EntityLoadCallback>& callback) {
        callback->again = false;
        callback->Execute(m_loadContext);
        if (callback->again && callback->wait > longest)
        {
            longest = callback->wait;
        }
        return callback->again;
    };
    std::vector<SharedPtr<EntityLoadCallback>> kept;
    for (const SharedPtr<EntityLoadCallback>& callback : m_callbacks)
    {
        if (step(callback))
        {
            kept.push_back(callback);
        }
    }
    while (SharedPtr<EntityLoadCallback> callback = m_loadContext.PopCallback())
    {
        if (step(callback))
        {
            kept.push_back(callback);
        }
    }
    m_callbacks.swap(kept);
    m_longestWait = longest;
}

void EntityReadContext::FinishCallbacks()
{
    while (!m_callbacks.empty() || m_loadContext.HasCallbacks())
    {
        RunPendingCallbacks();
        if (m_longestWait > 0.0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<std::int64_t>(m_longestWait * 1000.0)));
        }
    }
}

bool EntityReadContext::HasPendingWork() const
{
    return !m_callbacks.empty() || m_loadContext.HasCallbacks() || m_loadContext.GetDeferredCount() != 0;
}

void EntityReadContext::RequestFile(std::uint64_t pathId)
{
    if (m_files.find(pathId) != m_files.end())
    {
        return;
    }
    m_files.emplace(pathId, FilePtr<File>::ForPath(Path::FromId(pathId)));
}

void EntityReadContext::SetBinaryFormatter(std::unique_ptr<EntitySerializationFormatter> formatter)
{
    m_binaryFormatter = std::move(formatter);
}

// ---- Formatter base ----------------------------------------------------------------------------

EntitySerializationFormatter::EntitySerializationFormatter(EntitySerializer& serializer, const Path& path,
                                                           EntityReadContext* readContext)
    : m_serializer(serializer), m_readContext(readContext), m_path(path)
{
    if (m_readContext == nullptr)
    {
        m_ownedReadContext = std::make_unique<EntityReadContext>(serializer, path);
        m_readContext = m_ownedReadContext.get();
    }
}

EntitySerializationFormatter::~EntitySerializationFormatter()
{
    FreeWholeFile(m_ownedSource);
}

ErrorCode EntitySerializationFormatter::CheckReferences(std::vector<Path>&)
{
    return kSuccess;
}

ErrorCode EntitySerializationFormatter::SetSource(const std::uint8_t* bytes, std::size_t size, bool takeOwnership)
{
    if (takeOwnership)
    {
        if (m_ownedSource != bytes)
        {
            FreeWholeFile(m_ownedSource);
        }
        m_ownedSource = const_cast<std::uint8_t*>(bytes);
    }
    m_source = bytes;
    m_sourceSize = size;
    return kSuccess;
}

ErrorCode EntitySerializationFormatter::CheckUpdate(bool)
{
    return kSuccess;
}

// ---- Serializer --------------------------------------------------------------------------------

EntitySerializer::EntitySerializer(const Parameters& parameters) : m_parameters(parameters) {}

EntitySerializer::~EntitySerializer()
{
    m_formatter.reset();
    m_entities.clear();
    m_index.clear();
}

SharedPtr<EntitySerializer> EntitySerializer::Create(const Parameters& parameters)
{
    return SharedPtr<EntitySerializer>(new EntitySerializer(parameters));
}

std::int32_t EntitySerializer::AddEntity(Entity& entity)
{
    const EntityInfo* info = entity.GetClassInfo();
    if (info == nullptr || info->GetLoadCreateFunc() == nullptr)
    {
        return -1;
    }
    if (!m_index.emplace(&entity, static_cast<std::uint32_t>(m_entities.size())).second)
    {
        return -1;
    }
    m_entities.emplace_back(&entity);
    return 0;
}

ErrorCode EntitySerializer::CollectEntities(Entity& root, EntitySerializerFilter* filter)
{
    if (m_state != kIdle)
    {
        return ErrorCode(kSerializerBusy);
    }
    EntitySerializerFilter& used = filter != nullptr ? *filter : EntitySerializerFilter::GetDefault();
    used.OnEntity(root);
    if (AddEntity(root) != 0)
    {
        return kSuccess;
    }
    // Gathered first: a filter or a visited entity must not disturb the walk of this one.
    std::vector<const PropertyInfo*> followed;
    PropertyIterator it;
    for (BeginProperties(root, it); !it.IsEnd(); NextProperty(it))
    {
        const PropertyInfo& property = *it.current;
        if (root.IsOwnDynamicProperty(&property))
        {
            if (property.GetType() == kTypeEntityPtr && property.GetContainer() != PropertyInfo::kList)
            {
                followed.push_back(&property);
            }
            continue;
        }
        used.OnProperty(root, property);
        if ((property.GetFlags() & kFlagNotSerialized) == 0 && property.GetType() == kTypeEntityPtr)
        {
            ForEachEntityValue(root, property, [&](Entity& target) { CollectEntities(target, &used); });
        }
    }
    for (const PropertyInfo* property : followed)
    {
        ForEachEntityValue(root, *property, [&](Entity& target) { CollectEntities(target, &used); });
    }
    return kSuccess;
}

void EntitySerializer::ClearEntities()
{
    m_index.clear();
    m_entities.clear();
}

const Path& EntitySerializer::GetFormatterPath() const
{
    return m_formatter != nullptr ? m_formatter->GetPath() : Path::GetEmpty();
}

void EntitySerializer::SetFormatter(EntitySerializationFormatter* formatter)
{
    if (formatter != m_formatter.get())
    {
        m_formatter.reset(formatter);
    }
}

// ---- Whole files -------------------------------------------------------------------------------

WholeFile ReadWholeFile(const Path& path)
{
    std::string data;
    if (path.IsEmpty() || AsyncFileRead::ReadWhole(path, data) != kSuccess)
    {
        return WholeFile();
    }
    auto* buffer = static_cast<std::uint8_t*>(aligned_malloc(data.size() + 1, 16));
    if (buffer == nullptr)
    {
        return WholeFile();
    }
    std::memcpy(buffer, data.data(), data.size());
    buffer[data.size()] = 0;
    return WholeFile{buffer, data.size()};
}

void FreeWholeFile(std::uint8_t* data)
{
    if (data != nullptr)
    {
        aligned_free(data);
    }
}

bool IsBinaryEntityData(const void* bytes, std::size_t size)
{
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    return bytes != nullptr && size >= 4 && b[0] == 0xF2 && b[1] == 'b' && b[2] == 'o' && b[3] == 'x';
}
} // namespace zeb
