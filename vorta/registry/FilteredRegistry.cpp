#include "vorta/registry/FilteredRegistry.h"

#include "vorta/system/base/HeapAllocator.h"

#include <new>
#include <vector>

namespace vorta::registry
{
namespace
{
using RuleList = std::vector<base::impl::HeapString, base::impl::HeapAllocator<base::impl::HeapString, 2>>;

template <typename Rules> std::string Rewrite(std::string_view path, const Rules& rules)
{
    for (std::size_t i = 0; i + 1 < rules.size(); i += 2)
    {
        const std::string_view prefix(rules[i].data(), rules[i].size());
        const std::string_view replacement(rules[i + 1].data(), rules[i + 1].size());
        if (path.size() < prefix.size() || path.substr(0, prefix.size()) != prefix)
            continue;
        if (path.size() == prefix.size())
            return std::string(replacement);
        if (path[prefix.size()] != '/')
            continue;
        std::string out(replacement);
        out.append(path.substr(prefix.size()));
        return out;
    }
    return std::string(path);
}

class FilteredRegistryImpl final : public Registry
{
public:
    static void* operator new(std::size_t size) noexcept { return heap::Allocate(heap::kDefaultHeap, size); }
    static void operator delete(void* block) { heap::Free(heap::kAnyHeap, block); }

    FilteredRegistryImpl(RefPtr<Registry> registry, RuleList&& rules)
        : m_registry(std::move(registry)), m_rules(std::move(rules))
    {
    }

    Result Commit() override { return m_registry->Commit(); }
    RegistryKey* FindKey(std::string_view path) override { return m_registry->FindKey(Map(path)); }
    Value* GetValue(std::string_view path, std::string_view name) override
    {
        return m_registry->GetValue(Map(path), name);
    }
    Value* CreateValue(std::string_view path, std::string_view name, std::uint8_t type,
                       std::uint32_t count) override
    {
        return m_registry->CreateValue(Map(path), name, type, count);
    }
    RegistryKey* CreateKey(std::string_view path) override { return m_registry->CreateKey(Map(path)); }
    Result RemoveKey(std::string_view path) override { return m_registry->RemoveKey(Map(path)); }
    std::uint32_t GetKeyCount() override { return m_registry->GetKeyCount(); }
    std::unique_ptr<KeyIterator> EnumerateKeys() override { return m_registry->EnumerateKeys(); }
    RegistryKey* CopyKey(std::string_view source, std::string_view destination) override
    {
        return m_registry->CopyKey(Map(source), Map(destination));
    }
    Result Link(std::string_view path, std::string_view target) override
    {
        return m_registry->Link(Map(path), Map(target));
    }
    Result Unlink(std::string_view path) override { return m_registry->Unlink(Map(path)); }
    // Reference paths reach the underlying registry unchanged, as the blocks bound through a view
    // are shared with everyone who names them directly.
    Result SetReference(std::string_view path, std::string_view name, Reference* reference) override
    {
        return m_registry->SetReference(path, name, reference);
    }
    Reference* GetReference(std::string_view path, std::string_view name) override
    {
        return m_registry->GetReference(path, name);
    }
    Result ReleaseLater(Reference* reference) override { return m_registry->ReleaseLater(reference); }
    Result QueueCopy(void* destination, const void* source, std::size_t length, CommitMarker* marker) override
    {
        return m_registry->QueueCopy(destination, source, length, marker);
    }
    Result QueueCall(void* data, CallFunction function, CommitMarker* marker) override
    {
        return m_registry->QueueCall(data, function, marker);
    }
    Result QueueSwap(void** pair, CommitMarker* marker) override
    {
        return m_registry->QueueSwap(pair, marker);
    }
    void Reserved() override { m_registry->Reserved(); }
    std::uint64_t GetReservedWord() override { return m_registry->GetReservedWord(); }
    void Destroy() override { Delete(); }

private:
    std::string Map(std::string_view path) const { return Rewrite(path, m_rules); }

    RefPtr<Registry> m_registry;
    RuleList m_rules;
};
} // namespace

std::string RewritePath(std::string_view path, std::span<const std::string> rules)
{
    return Rewrite(path, rules);
}

Result CreateFilteredRegistry(RefPtr<Registry>* out, Registry* registry, std::span<const std::string> rules)
{
    if (out == nullptr)
        return result::kRegistryNullHolder;
    if (registry == nullptr)
    {
        out->Reset();
        return result::kRegistryNullHolder;
    }
    RuleList list;
    try
    {
        list.reserve(rules.size());
        for (const std::string& rule : rules)
            list.emplace_back(rule.data(), rule.size());
    }
    catch (const std::exception&)
    {
        return result::kRegistryOutOfMemory;
    }
    auto* view = new FilteredRegistryImpl(RefPtr<Registry>::Share(registry), std::move(list));
    if (view == nullptr)
        return result::kRegistryOutOfMemory;
    *out = RefPtr<Registry>(view);
    return result::kOk;
}

Result CreateFilteredRegistry(RefPtr<Registry>* out, RefPtr<Registry> registry,
                              std::span<const std::string> rules)
{
    return CreateFilteredRegistry(out, registry.Get(), rules);
}
} // namespace vorta::registry
