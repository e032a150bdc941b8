#pragma once
// The objects the registry keeps under names in its keys (the game's shared data blocks). The
// registry only counts holders and deletes the object when the last one lets go.
#include <atomic>
#include <cstdint>

namespace vorta::registry
{
class Reference
{
public:
    // A new object has one holder: its creator.
    Reference() = default;
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
    // Drops one holder; the holder that takes the count from 1 to 0 deletes the object, with heap 6
    // as the thread's current heap. True when it did.
    bool Release();
    // Holders.
    std::int32_t GetRefCount() const { return m_count.load(std::memory_order_relaxed); }

protected:
    virtual ~Reference();

private:
    std::atomic<std::int32_t> m_count{1};
};
} // namespace vorta::registry
