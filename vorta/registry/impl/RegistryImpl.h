#pragma once
// The registry's implementation: keys, the registry object with its request lists and commit.
#include "vorta/registry/Registry.h"
#include "vorta/registry/impl/NamePool.h"
#include "vorta/system/base/HeapAllocator.h"
#include "vorta/system/heap/FixedSizeAllocator.h"
#include "vorta/system/thread/CriticalSection.h"

#include <utility>
#include <vector>

namespace vorta::registry::impl
{
class RegistryImpl;
class Key;

using KeyTree = util::avl::AVLTree<Name, Key*, NameCompare>;
using ValueTree = util::avl::AVLTree<Name, Value*, NameCompare>;
using ReferenceTree = util::avl::AVLTree<Name, Reference*, NameCompare>;

class Key final : public RegistryKey
{
public:
    enum Flags : std::uint32_t
    {
        kUnderRoot = 0x10,
        kRoot = 0x20,
    };

    Key(RegistryImpl* registry, const Name& name);
    ~Key() override;
    // Gives the block back to the registry's key allocator.
    void Delete() override;

    RegistryKey* CreateKey(std::string_view path) override;
    RegistryKey* FindKey(std::string_view path) override;
    std::uint32_t GetKeyCount() override;
    std::unique_ptr<KeyIterator> EnumerateKeys() override;
    Value* CreateValue(std::string_view name, std::uint8_t type, std::uint32_t count) override;
    Value* GetValue(std::string_view name) override;
    std::uint32_t GetValueCount() override;
    std::unique_ptr<ValueIterator> EnumerateValues() override;
    const char* GetName() override;
    RegistryKey* GetParent() override;
    Result SetReference(std::string_view name, Reference* reference) override;
    Reference* GetReference(std::string_view name) override;
    Result ReleaseLater(Reference* reference) override;

    // The end of the link chain (the key itself when it is no link).
    Key* ChainEnd();
    // Lookup from this key (not its chain end); `followLast` follows a link at the end.
    Key* Lookup(std::string_view path, bool followLast);

private:
    friend class RegistryImpl;

    RegistryImpl* m_registry;
    Key* m_parent = nullptr;
    Key* m_link = nullptr; // one reference
    Name m_name;
    KeyTree m_children;
    ValueTree m_values;
    ReferenceTree m_references;
    std::uint32_t m_flags = 0;
};

class RegistryImpl final : public Registry
{
public:
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block);

    RegistryImpl();
    ~RegistryImpl() override;
    // Builds the root; false when it cannot be made.
    bool Build();

    Result Commit() override;
    RegistryKey* FindKey(std::string_view path) override;
    Value* GetValue(std::string_view path, std::string_view name) override;
    Value* CreateValue(std::string_view path, std::string_view name, std::uint8_t type,
                       std::uint32_t count) override;
    RegistryKey* CreateKey(std::string_view path) override;
    Result RemoveKey(std::string_view path) override;
    std::uint32_t GetKeyCount() override;
    std::unique_ptr<KeyIterator> EnumerateKeys() override;
    RegistryKey* CopyKey(std::string_view source, std::string_view destination) override;
    Result Link(std::string_view path, std::string_view target) override;
    Result Unlink(std::string_view path) override;
    Result SetReference(std::string_view path, std::string_view name, Reference* reference) override;
    Reference* GetReference(std::string_view path, std::string_view name) override;
    Result ReleaseLater(Reference* reference) override;
    Result QueueCopy(void* destination, const void* source, std::size_t length,
                     CommitMarker* marker) override;
    Result QueueCall(void* data, CallFunction function, CommitMarker* marker) override;
    Result QueueSwap(void** pair, CommitMarker* marker) override;
    void Reserved() override {}
    std::uint64_t GetReservedWord() override { return m_reservedWord; }
    void Destroy() override { Delete(); }

    void* AllocateMemory(std::size_t size, std::size_t alignment);
    void FreeMemory(void* block);

    // For tests.
    NamePool& GetNamePool() { return m_names; }
    Key* GetRoot() { return m_root; }

private:
    friend class Key;
    friend class registry::Value;

    enum RequestType : std::uint32_t
    {
        kKeyValue = 1,
        kPathValue = 2,
        kInsertKey = 3,
        kRemoveKey = 4,
        kReleaseKey = 5,
        kLink = 6,
        kUnlink = 7,
        kKeyReference = 8,
        kPathReference = 9,
        kReleaseReference = 10,
    };
    struct Request
    {
        std::uint32_t type = 0;
        bool taken = false; // the tree took what the request carried
        Value* value = nullptr;
        Key* key = nullptr;
        Key* parent = nullptr;
        Reference* reference = nullptr;
        char* text = nullptr; // heap-1 copies with a terminating zero
        std::uint32_t textLength = 0;
        char* text2 = nullptr;
        std::uint32_t text2Length = 0;
    };
    using RequestList = std::vector<Request, base::impl::HeapAllocator<Request, 2>>;

    struct Operation
    {
        void* data;
        CallFunction function;
        void* destination;
        const void* source;
        std::size_t length;
        void** pair;
        CommitMarker* marker;
        Operation* next;
    };

    // Memory of keys and value records.
    Key* NewKey(const Name& name);
    void FreeKeyBlock(Key* key);
    Value* NewValue(std::uint8_t type, std::uint32_t count);
    Value* CloneValue(const Value& source);
    void FreeValue(Value* value);
    void FreeValueNow(Value* value);
    Key* CloneKey(Key* source, const Name& name);

    // Requests.
    static char* CopyText(std::string_view text);
    bool Queue(RequestList& list, Request&& request);
    void Apply(Request& request);
    void DestroyRequest(Request& request);
    Operation* TakeOperation();

    // Tree changes, all at commit.
    bool InsertKeyAt(Key* start, std::string_view path, Key* key);
    void RemoveKeyAt(std::string_view path);
    Key* FindOrCreateKeyAt(std::string_view path);
    // Inserts `payload` under `name` in a key's value or reference tree; the node (null when out of
    // memory) and whether it is new. An existing node keeps its old payload for the caller to replace.
    template <class Tree, class Payload>
    std::pair<typename Tree::Node*, bool> InsertNamed(Tree& tree, std::string_view name, Payload* payload);
    bool SetValueIn(Key* key, std::string_view name, Value* value);
    bool SetReferenceIn(Key* key, std::string_view name, Reference* reference);
    void ApplyLink(std::string_view path, std::string_view target);
    void ApplyUnlink(std::string_view path);
    void ReleaseAtEnd(std::uint32_t type, Key* key, Reference* reference);
    void PushPending(Value* value);
    void PublishValues();

    Key* m_root = nullptr;
    CriticalSection m_lock;
    heap::FixedSizeAllocator m_valueAllocator;
    heap::FixedSizeAllocator m_keyAllocator;
    NamePool m_names;
    RequestList m_structure;
    RequestList m_values;
    RequestList m_releases;
    std::atomic<Value*> m_pending{nullptr};
    CriticalSection m_commitLock;
    Operation* m_calls = nullptr;
    Operation* m_copies = nullptr;
    Operation* m_swaps = nullptr;
    Operation* m_freeOperations = nullptr;
    std::uint64_t m_reservedWord = 0;
};
} // namespace vorta::registry::impl
