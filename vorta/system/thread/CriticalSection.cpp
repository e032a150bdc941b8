#include "vorta/system/thread/CriticalSection.h"

namespace vorta
{
Result CriticalSection::Initialize()
{
    if (!m_initialized)
    {
        m_section.SetSpinCount(kSpinCount);
        m_initialized = true;
    }
    return result::kOk;
}

void CriticalSection::Finalize()
{
    m_initialized = false;
}

Result CriticalSection::Lock()
{
    if (!m_initialized)
        return result::kSyncNeverCreated;
    m_section.Enter();
    return result::kOk;
}

Result CriticalSection::Unlock()
{
    if (!m_initialized)
        return result::kSyncNeverCreated;
    // Leaving a section this thread does not hold would hand the lock to nobody.
    return m_section.Leave() ? result::kOk : result::kSyncWaitFailed;
}

Result CriticalSection::TryLock()
{
    if (!m_initialized)
        return result::kSyncNeverCreated;
    return m_section.TryEnter() ? result::kOk : result::kSyncNotSignalled;
}
} // namespace vorta
