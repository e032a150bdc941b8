#pragma once
// The framework's lock: a recursive critical section that spins 4,000 times before it sleeps, with an
// initialised flag so that use after Finalize (or before Initialize) answers 0x18000003 instead of
// touching a dead lock.
#include "platform/Sync.h"
#include "vorta/system/Result.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
class CriticalSection
{
public:
    static constexpr std::uint32_t kSpinCount = 4000;

    // Ready for use at once; constant-initialised, so sections in static storage work from the
    // first static initialiser on whatever the order of translation units.
    constexpr CriticalSection() : m_section(kSpinCount), m_initialized(true) {}
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection() { Finalize(); }

    // Makes a finalised section usable again. A section that is already initialised is left as it
    // is, so a second call never pulls a held lock from under its owner.
    Result Initialize();
    void Finalize();

    Result Lock()
    {
        if (!IsInitialized())
            return result::kSyncNeverCreated;
        m_section.Enter();
        return result::kOk;
    }
    // Leaving a section this thread does not hold would hand the lock to nobody: 0x18000001.
    Result Unlock()
    {
        if (!IsInitialized())
            return result::kSyncNeverCreated;
        return m_section.Leave() ? result::kOk : result::kSyncWaitFailed;
    }
    // 0 when the section was entered, 0x18000002 when another thread holds it.
    Result TryLock();

    bool IsInitialized() const { return m_initialized.load(std::memory_order_acquire); }

private:
    platform::CriticalSection m_section;
    // Written by the thread that finalises, read by every thread that locks.
    std::atomic<bool> m_initialized;
};

// Holds a section for the length of a scope. A null section, or one that cannot be locked, is
// simply not unlocked at the end.
class ScopedLock
{
public:
    explicit ScopedLock(CriticalSection* section) : m_section(section)
    {
        if (m_section != nullptr && m_section->Lock() != result::kOk)
            m_section = nullptr;
    }
    explicit ScopedLock(CriticalSection& section) : ScopedLock(&section) {}
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    ~ScopedLock()
    {
        if (m_section != nullptr)
            m_section->Unlock();
    }

private:
    CriticalSection* m_section;
};
} // namespace vorta
