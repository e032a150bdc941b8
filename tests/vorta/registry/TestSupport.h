#pragma once
// Shared fixture: a started registry library and one registry per test.
#include "vorta/registry/Registry.h"
#include "vorta/system/heap/Heap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace vorta::registry::test
{
// A reference object that reports its destruction and the heap current at that moment.
class Block final : public Reference
{
public:
    explicit Block(std::atomic<int>* destroyed, std::uint32_t* heapAtDestruction = nullptr)
        : m_destroyed(destroyed), m_heap(heapAtDestruction)
    {
    }

    int payload = 0;

protected:
    ~Block() override
    {
        if (m_heap != nullptr)
            *m_heap = heap::GetCurrentHeap().id;
        m_destroyed->fetch_add(1);
    }

private:
    std::atomic<int>* m_destroyed;
    std::uint32_t* m_heap;
};

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(result::StartSucceeded(Initialize()));
        ASSERT_EQ(CreateRegistry(&registry), result::kOk);
        ASSERT_NE(registry.Get(), nullptr);
    }
    void TearDown() override
    {
        registry = nullptr;
        EXPECT_EQ(Finalize(), result::kOk);
    }

    // Names of the keys under a key (or the root), in iteration order.
    static std::vector<std::string> KeyNames(std::unique_ptr<KeyIterator> it)
    {
        std::vector<std::string> names;
        for (; it && it->Get() != nullptr; it->Next())
            names.emplace_back(it->GetName());
        return names;
    }
    static std::vector<std::string> ValueNames(std::unique_ptr<ValueIterator> it)
    {
        std::vector<std::string> names;
        for (; it && it->Get() != nullptr; it->Next())
            names.emplace_back(it->GetName());
        return names;
    }

    RefPtr<Registry> registry;
};
} // namespace vorta::registry::test
