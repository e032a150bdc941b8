#pragma once
// Handlers the core dispatcher calls for the records of each kind. A dispatcher owns the
// handlers installed in it and releases each one when it is replaced and when the dispatcher
// goes; the built-in handlers below are static objects whose Release does nothing.
#include "vorta/system/heap/Heap.h"

#include <cstdint>

namespace vorta
{
namespace core
{
class CmdHandler
{
public:
    CmdHandler() = default;
    CmdHandler(const CmdHandler&) = delete;
    CmdHandler& operator=(const CmdHandler&) = delete;
    virtual ~CmdHandler() = default;
    // Deletes the handler with heap 1 current.
    virtual void Release()
    {
        heap::ScopedHeap scope(heap::kDefaultHeap);
        delete this;
    }
};

// Key records (once per packet) and last-key records (every update for the current packet).
class KeyHandler : public CmdHandler
{
public:
    virtual std::int32_t Handle(void* record) = 0;
};

// Records with an object key: the record, its match in the next packet (the record itself when
// there is none) and the playback times, the low 32 bits of microsecond stamps.
class InterpolateHandler : public CmdHandler
{
public:
    virtual std::int32_t Handle(void* record, void* next, std::uint32_t from, std::uint32_t to,
                                std::uint32_t at) = 0;
};

// Every record of a packet when the packet is retired.
class DestructHandler : public CmdHandler
{
public:
    virtual std::int32_t Handle(void* record) = 0;
};

// The built-in handlers: the Nop forms answer 0, the End forms (the defaults of the packet end
// kind) answer 1. The dispatcher does not use the answers.
class KeyNop final : public KeyHandler
{
public:
    static KeyNop* Get();
    void Release() override {}
    std::int32_t Handle(void*) override { return 0; }
};
class KeyEnd final : public KeyHandler
{
public:
    static KeyEnd* Get();
    void Release() override {}
    std::int32_t Handle(void*) override { return 1; }
};
class InterNop final : public InterpolateHandler
{
public:
    static InterNop* Get();
    void Release() override {}
    std::int32_t Handle(void*, void*, std::uint32_t, std::uint32_t, std::uint32_t) override { return 0; }
};
class InterEnd final : public InterpolateHandler
{
public:
    static InterEnd* Get();
    void Release() override {}
    std::int32_t Handle(void*, void*, std::uint32_t, std::uint32_t, std::uint32_t) override { return 1; }
};
class DelNop final : public DestructHandler
{
public:
    static DelNop* Get();
    void Release() override {}
    std::int32_t Handle(void*) override { return 0; }
};
class DelEnd final : public DestructHandler
{
public:
    static DelEnd* Get();
    void Release() override {}
    std::int32_t Handle(void*) override { return 1; }
};
} // namespace core
} // namespace vorta
