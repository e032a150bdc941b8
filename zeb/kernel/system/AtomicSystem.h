#pragma once
// The atomic operations offered to engine modules through one interface object in the kernel's
// service table. Every operation returns the value the word held before; all but Load are full
// barriers.
#include <cstdint>

namespace zeb
{
class AtomicSystem
{
public:
    virtual std::int32_t Load(const volatile std::int32_t* address) = 0;
    virtual std::intptr_t Load(const volatile std::intptr_t* address) = 0;
    virtual std::int32_t Exchange(volatile std::int32_t* address, std::int32_t value) = 0;
    virtual std::intptr_t Exchange(volatile std::intptr_t* address, std::intptr_t value) = 0;
    virtual std::int32_t Increment(volatile std::int32_t* address) = 0;
    virtual std::intptr_t Increment(volatile std::intptr_t* address) = 0;
    virtual std::int32_t Decrement(volatile std::int32_t* address) = 0;
    virtual std::intptr_t Decrement(volatile std::intptr_t* address) = 0;
    virtual std::int32_t Add(volatile std::int32_t* address, std::int32_t amount) = 0;
    virtual std::intptr_t Add(volatile std::intptr_t* address, std::intptr_t amount) = 0;
    virtual std::int32_t Subtract(volatile std::int32_t* address, std::int32_t amount) = 0;
    virtual std::intptr_t Subtract(volatile std::intptr_t* address, std::intptr_t amount) = 0;
    // Stores value only when the word equals comparand.
    virtual std::int32_t CompareExchange(volatile std::int32_t* address, std::int32_t comparand,
                                         std::int32_t value) = 0;
    virtual std::intptr_t CompareExchange(volatile std::intptr_t* address, std::intptr_t comparand,
                                          std::intptr_t value) = 0;
    virtual ~AtomicSystem() = default;
};

// Index of the atomic system in the kernel's service table.
constexpr int kKernelServiceAtomicSystem = 3;

// The one process-wide implementation; lives for the whole process.
AtomicSystem& GetAtomicSystem();

namespace impl
{
// Stores the atomic system at its index of the kernel's service table (done at kernel start).
void RegisterAtomicSystem(void** serviceTable);
} // namespace impl
} // namespace zeb
