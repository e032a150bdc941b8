#pragma once
// A render bucket: what a render context draws, grouped by the render-entity class (type id), in
// ascending type id. Passes ask for the entries of the class they draw. Lasting entries stay until
// removed; one-frame entries are dropped when the context has finished its frame. Removal moves the
// class's last entry into the freed place; the bucket never sorts.
#include "vorta/rs/RenderEntity.h"
#include "vorta/system/base/HeapAllocator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace vorta
{
namespace rs
{
// Anything that answers its element count and its i-th element as an entity holder.
class RenderEntityCollection
{
public:
    virtual ~RenderEntityCollection() = default;
    virtual std::size_t GetEntityCount() const = 0;
    virtual zeb::SharedPtr<RenderEntity> GetEntity(std::size_t index) const = 0;
};

class RenderBucket : public RenderAllocated
{
public:
    static constexpr std::int32_t kLastingTag = -1;
    static constexpr std::int32_t kOneFrameTag = static_cast<std::int32_t>(0x80000000u);
    static constexpr std::size_t kInitialCapacity = 256;

    struct Entry
    {
        std::int32_t tag = 0;
        zeb::SharedPtr<RenderEntity> entity;
    };
    using Entries = std::vector<Entry, base::impl::HeapAllocator<Entry, 2>>;

    RenderBucket() = default;
    virtual ~RenderBucket();
    RenderBucket(const RenderBucket&) = delete;
    RenderBucket& operator=(const RenderBucket&) = delete;

    // Never null: a class seen for the first time gets an empty vector with room for 256 entries.
    Entries* GetEntries(std::uint32_t typeId);
    // The mesh class's entries and a cursor at the first of them (null and null when none).
    void GetMeshes(Entries*& entries, Entry*& cursor);
    // An empty holder is ignored.
    void Add(std::int32_t tag, const zeb::SharedPtr<RenderEntity>& entity);
    void AddLasting(const zeb::SharedPtr<RenderEntity>& entity) { Add(kLastingTag, entity); }
    void AddForOneFrame(const zeb::SharedPtr<RenderEntity>& entity) { Add(kOneFrameTag, entity); }
    void AddAll(const RenderEntityCollection& collection);
    // The first entry of the entity's class holding it; the class's last entry takes its place.
    void Remove(const zeb::SharedPtr<RenderEntity>& entity);
    void RemoveAll(const RenderEntityCollection& collection);
    // Every entry with the tag, in every class.
    void RemoveTagged(std::int32_t tag);
    void Clear();

    // Type ids in ascending order.
    std::vector<std::uint32_t> GetTypeIds() const;

private:
    using Map = std::map<std::uint32_t, Entries, std::less<std::uint32_t>,
                         base::impl::HeapAllocator<std::pair<const std::uint32_t, Entries>, 2>>;
    Map m_classes;
};
} // namespace rs
} // namespace vorta
