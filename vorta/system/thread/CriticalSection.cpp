#include "vorta/system/thread/CriticalSection.h"

namespace vorta
{
Result CriticalSection::Initialize()
{
    if (!IsInitialized())
    {
        m_section.SetSpinCount(kSpinCount);
        m_initialized.store(true, std::memory_order_release);
    }
    return result::kOk;
}

void CriticalSection::Finalize()
{
    m_initialized.store(false, std::memory_order_release);
}

Result CriticalSection::TryLock()
{
    if (!IsInitialized())
        return result::kSyncNeverCreated;
    return m_section.TryEnter() ? result::kOk : result::kSyncNotSignalled;
}
} // namespace vorta
