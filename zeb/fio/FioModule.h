#pragma once
// The low-level file layer's module, "Fio". It has nothing to start; its end lets go of the mount
// registry, which nothing in this program fills.
#include "zeb/kernel/module/Module.h"

#include <atomic>

namespace zeb::fio
{
class FioModule final : public Module
{
public:
    static constexpr const char* kName = "Fio";

    static FioModule& GetInstance();

    void Start() override;
    void End() override;

    bool HasStarted() const { return m_started.load(std::memory_order_acquire); }
    // Older callers ask under this name whether the module has been started.
    bool HasReported() const { return HasStarted(); }

private:
    FioModule();

    std::atomic<bool> m_started{false};
};
} // namespace zeb::fio

namespace zeb
{
using fio::FioModule;
}
