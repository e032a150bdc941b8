#include "vorta/compression/impl/Server.h"

namespace vorta
{
namespace compression
{
namespace impl
{
Server::~Server()
{
    CompressionHandle* pending = nullptr;
    {
        ScopedLock lock(m_lock);
        pending = m_head;
        m_head = nullptr;
        m_tail = &m_head;
    }
    ReleaseRequests(this, pending);
}

void Server::Enqueue(CompressionHandle* handle)
{
    handle->AddRef();
    handle->link = nullptr;
    {
        ScopedLock lock(m_lock);
        if (!m_closed)
        {
            *m_tail = handle;
            m_tail = &handle->link;
            handle = nullptr;
        }
    }
    if (handle != nullptr)
    {
        // The thread has ended: nobody would ever work on it.
        ReleaseRequests(this, handle);
        return;
    }
    m_wake.Signal();
}

void Server::Close()
{
    CompressionHandle* pending = nullptr;
    {
        ScopedLock lock(m_lock);
        m_closed = true;
        pending = m_head;
        m_head = nullptr;
        m_tail = &m_head;
    }
    ReleaseRequests(this, pending);
}

void Server::RequestStop()
{
    m_stop.exchange(1, std::memory_order_acq_rel);
    m_wake.Signal();
}

std::uint64_t Server::Run()
{
    const std::uint64_t exitCode = Serve();
    // What is still queued finishes as cancelled now, not when the last holder lets the server go.
    Close();
    return exitCode;
}

std::uint64_t Server::Serve()
{
    while (!IsStopRequested())
    {
        if (m_wake.Wait() != result::kOk)
            return 1;
        CompressionHandle* request = nullptr;
        {
            ScopedLock lock(m_lock);
            request = m_head;
            m_head = nullptr;
            m_tail = &m_head;
        }
        while (request != nullptr)
        {
            CompressionHandle* const next = request->link;
            if (IsStopRequested())
            {
                ReleaseRequests(this, request);
                return 0;
            }
            request->link = nullptr;
            if (request->IsCancelled())
                request->OnCancelled();
            else if (Work(*request))
            {
                // The same request again; the stop word and its cancel word are looked at first.
                request->link = next;
                continue;
            }
            request->Release();
            request = next;
        }
    }
    return 0;
}

bool JobServer::Work(CompressionHandle& handle)
{
    handle.Step();
    if (handle.IsCallbackPending())
    {
        // The callback server keeps the request; one that has stopped finishes it as cancelled,
        // so a waiter is never left hanging.
        m_callbacks->Enqueue(&handle);
        return false;
    }
    return handle.IsBusy();
}

bool CallbackServer::Work(CompressionHandle& handle)
{
    handle.RunCallback();
    return false;
}
} // namespace impl
} // namespace compression
} // namespace vorta
