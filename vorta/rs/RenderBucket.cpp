#include "vorta/rs/RenderBucket.h"

#include "vorta/rs/seam/RenderObjects.h"

namespace vorta
{
namespace rs
{
RenderBucket::~RenderBucket() = default;

RenderBucket::Entries* RenderBucket::GetEntries(std::uint32_t typeId)
{
    auto it = m_classes.find(typeId);
    if (it == m_classes.end())
    {
        it = m_classes.emplace(typeId, Entries()).first;
        it->second.reserve(kInitialCapacity);
    }
    return &it->second;
}

void RenderBucket::GetMeshes(Entries*& entries, Entry*& cursor)
{
    entries = GetEntries(Mesh::StaticTypeId());
    cursor = entries->empty() ? nullptr : entries->data();
    if (cursor == nullptr)
        entries = nullptr;
}

void RenderBucket::Add(std::int32_t tag, const zeb::SharedPtr<RenderEntity>& entity)
{
    if (!entity)
        return;
    GetEntries(entity->GetTypeId())->push_back(Entry{tag, entity});
}

void RenderBucket::AddAll(const RenderEntityCollection& collection)
{
    const std::size_t count = collection.GetEntityCount();
    for (std::size_t i = 0; i < count; ++i)
        Add(kLastingTag, collection.GetEntity(i));
}

void RenderBucket::Remove(const zeb::SharedPtr<RenderEntity>& entity)
{
    if (!entity)
        return;
    const auto it = m_classes.find(entity->GetTypeId());
    if (it == m_classes.end())
        return;
    Entries& entries = it->second;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].entity.Get() == entity.Get())
        {
            entries[i] = entries.back();
            entries.pop_back();
            return;
        }
    }
}

void RenderBucket::RemoveAll(const RenderEntityCollection& collection)
{
    const std::size_t count = collection.GetEntityCount();
    for (std::size_t i = 0; i < count; ++i)
        Remove(collection.GetEntity(i));
}

void RenderBucket::RemoveTagged(std::int32_t tag)
{
    for (auto& [typeId, entries] : m_classes)
    {
        std::size_t p = 0;
        std::size_t end = entries.size();
        while (p != end)
        {
            if (entries[p].tag == tag)
            {
                entries[p] = entries[end - 1];
                --end;
            }
            else
                ++p;
        }
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(end), entries.end());
    }
}

void RenderBucket::Clear()
{
    m_classes.clear();
}

std::vector<std::uint32_t> RenderBucket::GetTypeIds() const
{
    std::vector<std::uint32_t> ids;
    for (const auto& [typeId, entries] : m_classes)
        ids.push_back(typeId);
    return ids;
}
} // namespace rs
} // namespace vorta
