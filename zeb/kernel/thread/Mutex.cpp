#include "zeb/kernel/thread/Mutex.h"

namespace zeb
{
ErrorCode Mutex::Lock(ErrorCode& result)
{
    m_section.Enter();
    result = kSuccess;
    return result;
}

ErrorCode Mutex::TryLock(ErrorCode& result)
{
    result = m_section.TryEnter() ? kSuccess : kThreadOperationFailed;
    return result;
}

ErrorCode Mutex::Unlock(ErrorCode& result)
{
    result = m_section.Leave() ? kSuccess : kThreadOperationFailed;
    return result;
}
} // namespace zeb
