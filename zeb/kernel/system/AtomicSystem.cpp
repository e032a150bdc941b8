#include "zeb/kernel/system/AtomicSystem.h"

#include "zeb/kernel/system/Atomic.h"

namespace zeb
{
namespace
{
class AtomicSystemImpl final : public AtomicSystem
{
public:
    std::int32_t Load(const volatile std::int32_t* address) override { return AtomicLoad(address); }
    std::intptr_t Load(const volatile std::intptr_t* address) override { return AtomicLoadPtr(address); }
    std::int32_t Exchange(volatile std::int32_t* address, std::int32_t value) override
    {
        return AtomicExchange(address, value);
    }
    std::intptr_t Exchange(volatile std::intptr_t* address, std::intptr_t value) override
    {
        return AtomicExchangePtr(address, value);
    }
    std::int32_t Increment(volatile std::int32_t* address) override { return AtomicIncrement(address); }
    std::intptr_t Increment(volatile std::intptr_t* address) override { return AtomicAddPtr(address, 1); }
    std::int32_t Decrement(volatile std::int32_t* address) override { return AtomicDecrement(address); }
    std::intptr_t Decrement(volatile std::intptr_t* address) override { return AtomicAddPtr(address, -1); }
    std::int32_t Add(volatile std::int32_t* address, std::int32_t amount) override
    {
        return AtomicAdd(address, amount);
    }
    std::intptr_t Add(volatile std::intptr_t* address, std::intptr_t amount) override
    {
        return AtomicAddPtr(address, amount);
    }
    std::int32_t Subtract(volatile std::int32_t* address, std::int32_t amount) override
    {
        return AtomicSubtract(address, amount);
    }
    std::intptr_t Subtract(volatile std::intptr_t* address, std::intptr_t amount) override
    {
        return AtomicAddPtr(address, -amount);
    }
    std::int32_t CompareExchange(volatile std::int32_t* address, std::int32_t comparand,
                                 std::int32_t value) override
    {
        return AtomicCompareExchange(address, comparand, value);
    }
    std::intptr_t CompareExchange(volatile std::intptr_t* address, std::intptr_t comparand,
                                  std::intptr_t value) override
    {
        return AtomicCompareExchangePtr(address, comparand, value);
    }
};
} // namespace

AtomicSystem& GetAtomicSystem()
{
    // Constant-initialised, so usable from any static initialiser; never destroyed.
    static AtomicSystemImpl instance;
    return instance;
}

namespace impl
{
void RegisterAtomicSystem(void** serviceTable)
{
    if (serviceTable != nullptr)
    {
        serviceTable[kKernelServiceAtomicSystem] = &GetAtomicSystem();
    }
}
} // namespace impl
} // namespace zeb
