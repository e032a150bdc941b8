#include "vorta/system/thread/ReadWriteLock.h"

namespace vorta
{
Result ReadWriteLock::Initialize()
{
    m_initialized.store(1, std::memory_order_release);
    return result::kOk;
}

Result ReadWriteLock::LockShared()
{
    if (m_initialized.load(std::memory_order_acquire) == 0)
        return result::kSyncNeverCreated;
    m_lock.LockShared();
    return result::kOk;
}

Result ReadWriteLock::UnlockShared()
{
    if (m_initialized.load(std::memory_order_acquire) == 0)
        return result::kSyncNeverCreated;
    m_lock.UnlockShared();
    return result::kOk;
}

Result ReadWriteLock::LockExclusive()
{
    if (m_initialized.load(std::memory_order_acquire) == 0)
        return result::kSyncNeverCreated;
    m_lock.LockExclusive();
    return result::kOk;
}

Result ReadWriteLock::UnlockExclusive()
{
    if (m_initialized.load(std::memory_order_acquire) == 0)
        return result::kSyncNeverCreated;
    m_lock.UnlockExclusive();
    return result::kOk;
}

Result ReadWriteLock::TryLockShared()
{
    if (m_initialized.load(std::memory_order_acquire) == 0)
        return result::kSyncNeverCreated;
    return m_lock.TryLockShared() ? result::kOk : result::kSyncNotSignalled;
}

Result ReadWriteLock::TryLockExclusive()
{
    if (m_initialized.load(std::memory_order_acquire) == 0)
        return result::kSyncNeverCreated;
    return m_lock.TryLockExclusive() ? result::kOk : result::kSyncNotSignalled;
}
} // namespace vorta
