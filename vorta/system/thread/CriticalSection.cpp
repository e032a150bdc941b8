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

Result CriticalSection::TryLock()
{
    if (!m_initialized)
        return result::kSyncNeverCreated;
    return m_section.TryEnter() ? result::kOk : result::kSyncNotSignalled;
}
} // namespace vorta
