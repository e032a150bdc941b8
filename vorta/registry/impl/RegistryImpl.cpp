#include "vorta/registry/impl/RegistryImpl.h"

#include "vorta/registry/impl/Iterators.h"
#include "vorta/system/base/ServiceStart.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/RegistryHeap.h"

#include <mutex>
#include <new>

namespace vorta::registry
{
namespace
{
constexpr std::uint8_t kElementSizes[kValueTypeCount] = {0, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 1,
                                                         1, 2, 2, 4, 4, 8, 8, 4, 8, 1, 1};
constexpr std::size_t kPageSize = 16384;

std::mutex g_startLock;
std::int32_t g_startCount = 0;
} // namespace

std::uint32_t GetValueElementSize(std::uint8_t type)
{
    return type < kValueTypeCount ? kElementSizes[type] : 0;
}

std::size_t Value::ByteSize(std::uint8_t type, std::uint32_t count)
{
    if (type >= kValueTypeCount)
        return 0;
    if (type < kFirstArrayType)
        return kElementSizes[type];
    return static_cast<std::size_t>(kElementSizes[type]) * (count + (type == kTerminatedArrayType ? 1u : 0u));
}

void* Value::GetWriteData(std::uint32_t count)
{
    const std::uint8_t flags = GetFlags();
    if ((flags & kResizable) == 0)
        return (flags & kHeapBuffers) != 0 ? m_write.pointer : static_cast<void*>(m_write.bytes);
    if (count > 0xFFFF)
        return nullptr;
    const std::size_t size = ByteSize(m_type, count);
    if (size == 0)
    {
        heap::Free(heap::kRegistryHeap, m_write.pointer);
        m_write.pointer = nullptr;
    }
    else if (size != ByteSize(m_type, m_writeCount) || m_write.pointer == nullptr)
    {
        void* fresh = heap::Reallocate(heap::kRegistryHeap, m_write.pointer, size);
        if (fresh == nullptr)
            return nullptr;
        m_write.pointer = fresh;
    }
    m_writeCount = static_cast<std::uint16_t>(count);
    return m_write.pointer;
}

void Value::RequestCommit()
{
    if ((m_flags.fetch_or(kQueued, std::memory_order_acq_rel) & kQueued) != 0)
        return;
    m_registry->PushPending(this);
}

bool Value::CopyFrom(const Value& source)
{
    void* destination = GetWriteData(source.m_readCount);
    if (destination == nullptr && GetWriteSize() != 0)
        return false;
    const void* data = source.GetReadData();
    std::size_t size = source.GetReadSize();
    if (size > GetWriteSize())
        size = GetWriteSize();
    if (size != 0 && data != nullptr && destination != nullptr)
        std::memcpy(destination, data, size);
    RequestCommit();
    return true;
}

void* KeyIterator::operator new(std::size_t size) noexcept
{
    return heap::Allocate(heap::kDefaultHeap, size);
}

void KeyIterator::operator delete(void* block)
{
    heap::Free(heap::kAnyHeap, block);
}

void* ValueIterator::operator new(std::size_t size) noexcept
{
    return heap::Allocate(heap::kDefaultHeap, size);
}

void ValueIterator::operator delete(void* block)
{
    heap::Free(heap::kAnyHeap, block);
}

Result Initialize()
{
    std::lock_guard<std::mutex> guard(g_startLock);
    if (g_startCount++ != 0)
        return result::kAlreadyStarted;
    const Result started = system::Initialize();
    if (!result::StartSucceeded(started))
    {
        g_startCount = 0;
        return started;
    }
    return heap::SetUpRegistryHeap();
}

Result Finalize()
{
    std::lock_guard<std::mutex> guard(g_startLock);
    if (g_startCount == 0)
        return result::kNotStarted;
    if (--g_startCount != 0)
        return result::kOk;
    return system::Finalize();
}

Result CreateRegistry(RefPtr<Registry>* out)
{
    if (out == nullptr)
        return result::kRegistryNullHolder;
    auto* registry = new impl::RegistryImpl();
    if (registry == nullptr)
        return result::kRegistryOutOfMemory;
    if (!registry->Build())
    {
        registry->Delete();
        return result::kRegistryOutOfMemory;
    }
    *out = RefPtr<Registry>(registry);
    return result::kOk;
}
} // namespace vorta::registry

namespace vorta::registry::impl
{
void* RegistryImpl::operator new(std::size_t size) noexcept
{
    return heap::Allocate(heap::kDefaultHeap, size);
}

void RegistryImpl::operator delete(void* block)
{
    heap::Free(heap::kAnyHeap, block);
}

RegistryImpl::RegistryImpl()
    : m_valueAllocator(heap::GetGroupAllocator(heap::kRegistryHeap), sizeof(Value), kPageSize),
      m_keyAllocator(heap::GetGroupAllocator(heap::kRegistryHeap), sizeof(Key), kPageSize)
{
}

bool RegistryImpl::Build()
{
    Name name;
    if (!m_names.Intern("/", &name))
        return false;
    m_root = NewKey(name);
    if (m_root == nullptr)
        return false;
    m_root->m_flags = Key::kRoot;
    return true;
}

RegistryImpl::~RegistryImpl()
{
    // Nothing queued is carried out: values stop being pending, requests are destroyed unapplied.
    for (Value* v = m_pending.exchange(nullptr, std::memory_order_acq_rel); v != nullptr;)
    {
        Value* next = v->m_pendingNext;
        if ((v->m_flags.fetch_and(static_cast<std::uint8_t>(~Value::kQueued), std::memory_order_acq_rel) &
             Value::kReleased) != 0)
            FreeValueNow(v);
        v = next;
    }
    for (RequestList* list : {&m_structure, &m_values, &m_releases})
    {
        while (!list->empty())
        {
            RequestList batch;
            batch.swap(*list);
            for (Request& r : batch)
                DestroyRequest(r);
        }
    }
    for (Operation** list : {&m_calls, &m_copies, &m_swaps, &m_freeOperations})
    {
        for (Operation* op = *list; op != nullptr;)
        {
            Operation* next = op->next;
            heap::Free(heap::kAnyHeap, op);
            op = next;
        }
        *list = nullptr;
    }
    if (m_root != nullptr)
    {
        // Links can close holder loops (a key linked to one of its ancestors); cut them all first.
        std::vector<Key*, base::impl::HeapAllocator<Key*, 2>> stack;
        try
        {
            stack.push_back(m_root);
            while (!stack.empty())
            {
                Key* k = stack.back();
                stack.pop_back();
                if (k->m_link != nullptr)
                {
                    k->m_link->Release();
                    k->m_link = nullptr;
                }
                for (KeyTree::Node* n = k->m_children.First(); n != nullptr; n = KeyTree::Next(n))
                    stack.push_back(n->payload);
            }
        }
        catch (const std::bad_alloc&)
        {
        }
        m_root->Release();
        m_root = nullptr;
    }
    // Keys still held outside the tree at this point would outlive their memory; none should be.
    m_keyAllocator.FreeAll();
    m_valueAllocator.FreeAll();
}

void* RegistryImpl::AllocateMemory(std::size_t size, std::size_t alignment)
{
    return heap::Allocate(heap::kRegistryHeap, size, alignment);
}

void RegistryImpl::FreeMemory(void* block)
{
    heap::Free(heap::kRegistryHeap, block);
}

// ---- memory of keys and values ----

Key* RegistryImpl::NewKey(const Name& name)
{
    void* block = m_keyAllocator.Allocate(sizeof(Key), alignof(Key));
    if (block == nullptr)
        return nullptr;
    return new (block) Key(this, name);
}

void RegistryImpl::FreeKeyBlock(Key* key)
{
    m_keyAllocator.Free(key);
}

Value* RegistryImpl::NewValue(std::uint8_t type, std::uint32_t count)
{
    if (type >= kValueTypeCount || count > 0xFFFF)
        return nullptr;
    void* block = m_valueAllocator.Allocate(sizeof(Value), alignof(Value));
    if (block == nullptr)
        return nullptr;
    Value* v = new (block) Value();
    v->m_registry = this;
    v->m_type = type;
    std::uint8_t flags = 0;
    if (type >= kFirstArrayType && count == 0)
    {
        flags = Value::kStoragePresent | Value::kResizable | Value::kHeapBuffers;
    }
    else
    {
        const std::size_t size = Value::ByteSize(type, count);
        if (size > Value::kInlineBytes)
        {
            flags = Value::kHeapBuffers;
            v->m_read.pointer = heap::Allocate(heap::kRegistryHeap, size);
            v->m_write.pointer = heap::Allocate(heap::kRegistryHeap, size);
            if (v->m_read.pointer != nullptr && v->m_write.pointer != nullptr)
            {
                std::memset(v->m_read.pointer, 0, size);
                std::memset(v->m_write.pointer, 0, size);
                flags |= Value::kStoragePresent;
            }
        }
        else
        {
            flags = Value::kStoragePresent;
        }
    }
    v->m_flags.store(flags, std::memory_order_release);
    v->m_readCount = static_cast<std::uint16_t>(count);
    v->m_writeCount = static_cast<std::uint16_t>(count);
    if ((flags & Value::kStoragePresent) == 0)
    {
        FreeValue(v);
        return nullptr;
    }
    return v;
}

Value* RegistryImpl::CloneValue(const Value& source)
{
    const bool resizable = (source.GetFlags() & Value::kResizable) != 0;
    Value* v = NewValue(source.m_type, resizable ? 0 : source.m_readCount);
    if (v == nullptr)
        return nullptr;
    if (resizable)
    {
        // Both copies, each at its own count.
        for (int copy = 0; copy < 2; ++copy)
        {
            const Value::Word& from = copy == 0 ? source.m_read : source.m_write;
            Value::Word& to = copy == 0 ? v->m_read : v->m_write;
            const std::uint16_t count = copy == 0 ? source.m_readCount : source.m_writeCount;
            const std::size_t size = Value::ByteSize(source.m_type, count);
            if (size != 0 && from.pointer != nullptr)
            {
                to.pointer = heap::Allocate(heap::kRegistryHeap, size);
                if (to.pointer == nullptr)
                {
                    FreeValue(v);
                    return nullptr;
                }
                std::memcpy(to.pointer, from.pointer, size);
            }
            (copy == 0 ? v->m_readCount : v->m_writeCount) = count;
        }
        return v;
    }
    const std::size_t size = source.GetReadSize();
    if ((source.GetFlags() & Value::kHeapBuffers) != 0)
    {
        std::memcpy(v->m_read.pointer, source.m_read.pointer, size);
        std::memcpy(v->m_write.pointer, source.m_write.pointer, size);
    }
    else
    {
        v->m_read = source.m_read;
        v->m_write = source.m_write;
    }
    return v;
}

void RegistryImpl::FreeValue(Value* value)
{
    if (value == nullptr)
        return;
    // A value queued after this commit's publish step sits in the pending list; freeing it now
    // would leave the next commit a dangling record.
    if ((value->m_flags.fetch_or(Value::kReleased, std::memory_order_acq_rel) & Value::kQueued) != 0)
        return;
    FreeValueNow(value);
}

void RegistryImpl::FreeValueNow(Value* value)
{
    if ((value->GetFlags() & Value::kHeapBuffers) != 0)
    {
        heap::Free(heap::kRegistryHeap, value->m_read.pointer);
        heap::Free(heap::kRegistryHeap, value->m_write.pointer);
    }
    value->~Value();
    m_valueAllocator.Free(value);
}

Key* RegistryImpl::CloneKey(Key* source, const Name& name)
{
    Key* copy = NewKey(name);
    if (copy == nullptr)
        return nullptr;
    bool ok = true;
    if (source->m_link != nullptr)
    {
        source->m_link->AddRef();
        copy->m_link = source->m_link;
    }
    for (ValueTree::Node* n = source->m_values.First(); ok && n != nullptr; n = ValueTree::Next(n))
    {
        Value* v = CloneValue(*n->payload);
        if (v == nullptr)
        {
            ok = false;
            break;
        }
        auto [node, inserted] = copy->m_values.Insert(n->key,
                                                      [&](ValueTree::Node* fresh)
                                                      {
                                                          new (&fresh->key) Name(n->key);
                                                          fresh->payload = v;
                                                          return true;
                                                      });
        if (!inserted)
        {
            FreeValue(v);
            ok = node != nullptr;
        }
    }
    for (KeyTree::Node* n = source->m_children.First(); ok && n != nullptr; n = KeyTree::Next(n))
    {
        Key* child = CloneKey(n->payload, n->key);
        if (child == nullptr)
        {
            ok = false;
            break;
        }
        child->m_parent = copy;
        auto [node, inserted] = copy->m_children.Insert(n->key,
                                                        [&](KeyTree::Node* fresh)
                                                        {
                                                            new (&fresh->key) Name(n->key);
                                                            fresh->payload = child;
                                                            return true;
                                                        });
        if (!inserted)
        {
            child->Release();
            ok = node != nullptr;
        }
    }
    for (ReferenceTree::Node* n = source->m_references.First(); ok && n != nullptr;
         n = ReferenceTree::Next(n))
    {
        auto [node, inserted] = copy->m_references.Insert(n->key,
                                                          [&](ReferenceTree::Node* fresh)
                                                          {
                                                              new (&fresh->key) Name(n->key);
                                                              fresh->payload = n->payload;
                                                              return true;
                                                          });
        if (inserted)
            n->payload->AddRef();
        else
            ok = node != nullptr;
    }
    if (!ok)
    {
        copy->Release();
        return nullptr;
    }
    return copy;
}

// ---- requests ----

char* RegistryImpl::CopyText(std::string_view text)
{
    if (text.size() >= 0xFFFFFFFFu)
        return nullptr;
    auto* copy = static_cast<char*>(heap::Allocate(heap::kDefaultHeap, text.size() + 1, 1));
    if (copy == nullptr)
        return nullptr;
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    return copy;
}

bool RegistryImpl::Queue(RequestList& list, Request&& request)
{
    ScopedLock lock(m_lock);
    try
    {
        list.push_back(request);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        // Not queued: whatever it holds goes now, as if it had never been made.
        DestroyRequest(request);
        return false;
    }
    catch (const std::length_error&)
    {
        DestroyRequest(request);
        return false;
    }
}

void RegistryImpl::DestroyRequest(Request& r)
{
    switch (r.type)
    {
    case kKeyValue:
    case kPathValue:
        if (!r.taken)
            FreeValue(r.value);
        break;
    case kInsertKey:
        if (r.key != nullptr)
        {
            // Unapplied, the key also loses the creator's reference the tree would have taken.
            if (!r.taken)
                r.key->Release();
            r.key->Release();
        }
        break;
    case kKeyReference:
    case kPathReference:
        if (!r.taken && r.reference != nullptr)
            r.reference->Release();
        break;
    case kReleaseKey:
        if (r.key != nullptr)
            r.key->Release();
        r.key = nullptr;
        break;
    case kReleaseReference:
        if (r.reference != nullptr)
            r.reference->Release();
        break;
    default:
        break;
    }
    if (r.type != kReleaseKey && r.key != nullptr && r.type != kInsertKey)
        r.key->Release();
    if (r.parent != nullptr)
        r.parent->Release();
    if (r.text != nullptr)
        heap::Free(heap::kAnyHeap, r.text);
    if (r.text2 != nullptr)
        heap::Free(heap::kAnyHeap, r.text2);
    r = Request();
}

void RegistryImpl::Apply(Request& r)
{
    const std::string_view text(r.text != nullptr ? r.text : "", r.textLength);
    const std::string_view text2(r.text2 != nullptr ? r.text2 : "", r.text2Length);
    switch (r.type)
    {
    case kKeyValue:
        r.taken = SetValueIn(r.key, text, r.value);
        break;
    case kPathValue:
        if (Key* key = FindOrCreateKeyAt(text2))
            r.taken = SetValueIn(key, text, r.value);
        break;
    case kInsertKey:
        r.taken = InsertKeyAt(r.parent != nullptr ? r.parent : m_root, text, r.key);
        break;
    case kRemoveKey:
        RemoveKeyAt(text);
        break;
    case kLink:
        ApplyLink(text, text2);
        break;
    case kUnlink:
        ApplyUnlink(text);
        break;
    case kKeyReference:
        r.taken = SetReferenceIn(r.key, text, r.reference);
        break;
    case kPathReference:
        if (Key* key = FindOrCreateKeyAt(text2))
            r.taken = SetReferenceIn(key, text, r.reference);
        break;
    default:
        break;
    }
}

RegistryImpl::Operation* RegistryImpl::TakeOperation()
{
    if (Operation* op = m_freeOperations)
    {
        m_freeOperations = op->next;
        return op;
    }
    return static_cast<Operation*>(heap::Allocate(heap::kDefaultHeap, sizeof(Operation), alignof(Operation)));
}

// ---- tree changes (commit only) ----

bool RegistryImpl::InsertKeyAt(Key* start, std::string_view path, Key* key)
{
    Key* k = start->ChainEnd();
    for (;;)
    {
        const std::size_t slash = path.find('/');
        if (slash == std::string_view::npos)
            break;
        const std::string_view name = path.substr(0, slash);
        path = path.substr(slash + 1);
        KeyTree::Node* node = k->m_children.Find(NameProbe(name));
        if (node == nullptr)
        {
            Name interned;
            if (!m_names.Intern(name, &interned))
                return false;
            Key* fresh = NewKey(interned);
            if (fresh == nullptr)
                return false;
            auto [added, inserted] = k->m_children.Insert(NameProbe(name),
                                                          [&](KeyTree::Node* n)
                                                          {
                                                              new (&n->key) Name(interned);
                                                              n->payload = fresh;
                                                              return true;
                                                          });
            if (!inserted)
            {
                fresh->Release();
                return false;
            }
            fresh->m_parent = k;
            if (k == m_root)
                fresh->m_flags |= Key::kUnderRoot;
            node = added;
        }
        k = node->payload->ChainEnd();
    }
    auto [node, inserted] = k->m_children.Insert(NameProbe(path),
                                                 [&](KeyTree::Node* n)
                                                 {
                                                     new (&n->key) Name(key->m_name);
                                                     n->payload = key;
                                                     return true;
                                                 });
    if (node == nullptr)
        return false;
    if (!inserted)
    {
        if (node->payload == key)
            return true;
        ReleaseAtEnd(kReleaseKey, node->payload, nullptr);
        node->payload = key;
    }
    key->m_parent = k;
    key->m_flags = (key->m_flags & ~static_cast<std::uint32_t>(Key::kUnderRoot)) |
                   (k == m_root ? static_cast<std::uint32_t>(Key::kUnderRoot) : 0u);
    return true;
}

void RegistryImpl::RemoveKeyAt(std::string_view path)
{
    Key* k = m_root;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos)
    {
        k = m_root->Lookup(path.substr(0, slash), true);
        if (k == nullptr)
            return;
        path = path.substr(slash + 1);
    }
    KeyTree::Node* node = k->m_children.Find(NameProbe(path));
    if (node == nullptr)
        return;
    Key* removed = node->payload;
    k->m_children.Unlink(node);
    node->key.~Name();
    k->m_children.FreeNode(node);
    ReleaseAtEnd(kReleaseKey, removed, nullptr);
}

Key* RegistryImpl::FindOrCreateKeyAt(std::string_view path)
{
    if (Key* found = m_root->Lookup(path, true))
        return found;
    const std::size_t slash = path.rfind('/');
    Name name;
    if (!m_names.Intern(slash == std::string_view::npos ? path : path.substr(slash + 1), &name))
        return nullptr;
    Key* key = NewKey(name);
    if (key == nullptr)
        return nullptr;
    if (!InsertKeyAt(m_root, path, key))
    {
        key->Release();
        return nullptr;
    }
    return key;
}

template <class Tree, class Payload>
std::pair<typename Tree::Node*, bool> RegistryImpl::InsertNamed(Tree& tree, std::string_view name,
                                                                Payload* payload)
{
    Name interned;
    if (!m_names.Intern(name, &interned))
        return {nullptr, false};
    return tree.Insert(NameProbe(name),
                       [&](typename Tree::Node* n)
                       {
                           new (&n->key) Name(interned);
                           n->payload = payload;
                           return true;
                       });
}

bool RegistryImpl::SetValueIn(Key* key, std::string_view name, Value* value)
{
    auto [node, inserted] = InsertNamed(key->m_values, name, value);
    if (node == nullptr)
        return false;
    if (!inserted && node->payload != value)
    {
        FreeValue(node->payload);
        node->payload = value;
    }
    return true;
}

bool RegistryImpl::SetReferenceIn(Key* key, std::string_view name, Reference* reference)
{
    auto [node, inserted] = InsertNamed(key->m_references, name, reference);
    if (node == nullptr)
        return false;
    if (!inserted)
    {
        // The old object keeps its count until the end of this commit.
        ReleaseAtEnd(kReleaseReference, nullptr, node->payload);
        node->payload = reference;
    }
    return true;
}

void RegistryImpl::ApplyLink(std::string_view path, std::string_view target)
{
    Key* key = m_root->Lookup(path, false);
    Key* to = m_root->Lookup(target, false);
    if (key == nullptr || to == nullptr)
        return;
    // A chain that comes back to the key would send every lookup through it round for ever.
    for (Key* k = to; k != nullptr; k = k->m_link)
    {
        if (k == key)
            return;
    }
    to->AddRef();
    Key* old = key->m_link;
    key->m_link = to;
    if (old != nullptr)
        ReleaseAtEnd(kReleaseKey, old, nullptr);
}

void RegistryImpl::ApplyUnlink(std::string_view path)
{
    Key* key = m_root->Lookup(path, false);
    if (key == nullptr || key->m_link == nullptr)
        return;
    ReleaseAtEnd(kReleaseKey, key->m_link, nullptr);
    key->m_link = nullptr;
}

void RegistryImpl::ReleaseAtEnd(std::uint32_t type, Key* key, Reference* reference)
{
    Request r;
    r.type = type;
    r.key = key;
    r.reference = reference;
    try
    {
        m_releases.push_back(r);
    }
    catch (const std::exception&)
    {
        // No room to defer: release at once (nothing reads the tree's old entry any more).
        DestroyRequest(r);
    }
}

// ---- values ----

void RegistryImpl::PushPending(Value* value)
{
    Value* head = m_pending.load(std::memory_order_relaxed);
    do
    {
        value->m_pendingNext = head;
    } while (
        !m_pending.compare_exchange_weak(head, value, std::memory_order_release, std::memory_order_relaxed));
}

void RegistryImpl::PublishValues()
{
    Value* v = m_pending.exchange(nullptr, std::memory_order_acq_rel);
    while (v != nullptr)
    {
        // Read the link first: once the queued bit is clear another thread may queue the value again.
        Value* next = v->m_pendingNext;
        v->m_pendingNext = nullptr;
        if ((v->GetFlags() & Value::kReleased) != 0)
        {
            FreeValueNow(v);
            v = next;
            continue;
        }
        std::swap(v->m_read, v->m_write);
        // The counts go with their buffers, so each copy's count always describes its own buffer.
        std::swap(v->m_readCount, v->m_writeCount);
        v->m_flags.fetch_and(static_cast<std::uint8_t>(~Value::kQueued), std::memory_order_acq_rel);
        v = next;
    }
}

// ---- the registry's operations ----

Result RegistryImpl::Commit()
{
    ScopedLock lock(m_lock);
    PublishValues();
    {
        ScopedLock commitLock(m_commitLock);
        for (Operation** list : {&m_swaps, &m_calls, &m_copies})
        {
            Operation* op = *list;
            *list = nullptr;
            Operation* last = nullptr;
            for (Operation* o = op; o != nullptr; o = o->next)
            {
                if (o->marker != nullptr)
                    o->marker->store(0, std::memory_order_release);
                if (list == &m_swaps)
                    std::swap(o->pair[0], o->pair[1]);
                else if (list == &m_calls)
                    o->function(o->data);
                else if (o->length != 0)
                    std::memmove(o->destination, o->source, o->length);
                last = o;
            }
            if (last != nullptr)
            {
                last->next = m_freeOperations;
                m_freeOperations = op;
            }
        }
    }
    for (RequestList* list : {&m_structure, &m_values})
    {
        RequestList batch;
        batch.swap(*list);
        for (Request& r : batch)
        {
            Apply(r);
            DestroyRequest(r);
        }
    }
    while (!m_releases.empty())
    {
        RequestList batch;
        batch.swap(m_releases);
        for (Request& r : batch)
            DestroyRequest(r);
    }
    return result::kOk;
}

RegistryKey* RegistryImpl::FindKey(std::string_view path)
{
    return m_root->Lookup(path, true);
}

Value* RegistryImpl::GetValue(std::string_view path, std::string_view name)
{
    Key* key = m_root->Lookup(path, true);
    return key != nullptr ? key->GetValue(name) : nullptr;
}

Value* RegistryImpl::CreateValue(std::string_view path, std::string_view name, std::uint8_t type,
                                 std::uint32_t count)
{
    Value* value = NewValue(type, count);
    if (value == nullptr)
        return nullptr;
    Request r;
    r.type = kPathValue;
    r.value = value;
    r.text = CopyText(name);
    r.textLength = static_cast<std::uint32_t>(name.size());
    r.text2 = CopyText(path);
    r.text2Length = static_cast<std::uint32_t>(path.size());
    if (r.text == nullptr || r.text2 == nullptr)
    {
        DestroyRequest(r);
        return nullptr;
    }
    return Queue(m_values, std::move(r)) ? value : nullptr;
}

RegistryKey* RegistryImpl::CreateKey(std::string_view path)
{
    Name name;
    const std::size_t slash = path.rfind('/');
    if (!m_names.Intern(slash == std::string_view::npos ? path : path.substr(slash + 1), &name))
        return nullptr;
    Key* key = NewKey(name);
    if (key == nullptr)
        return nullptr;
    Request r;
    r.type = kInsertKey;
    r.text = CopyText(path);
    r.textLength = static_cast<std::uint32_t>(path.size());
    if (r.text == nullptr)
    {
        key->Release();
        return nullptr;
    }
    key->AddRef();
    r.key = key;
    return Queue(m_structure, std::move(r)) ? key : nullptr;
}

Result RegistryImpl::RemoveKey(std::string_view path)
{
    Request r;
    r.type = kRemoveKey;
    r.text = CopyText(path);
    r.textLength = static_cast<std::uint32_t>(path.size());
    if (r.text == nullptr)
        return result::kRegistryOutOfMemory;
    return Queue(m_structure, std::move(r)) ? result::kOk : result::kRegistryOutOfMemory;
}

std::uint32_t RegistryImpl::GetKeyCount()
{
    return m_root->m_children.Count();
}

std::unique_ptr<KeyIterator> RegistryImpl::EnumerateKeys()
{
    return std::unique_ptr<KeyIterator>(new KeyIteratorImpl(&m_root->m_children));
}

RegistryKey* RegistryImpl::CopyKey(std::string_view source, std::string_view destination)
{
    // Held through the copy so that a commit on another thread cannot change the source under it.
    ScopedLock lock(m_lock);
    Key* from = m_root->Lookup(source, true);
    if (from == nullptr)
        return nullptr;
    if (RemoveKey(destination) != result::kOk)
        return nullptr;
    Name name;
    const std::size_t slash = destination.rfind('/');
    if (!m_names.Intern(slash == std::string_view::npos ? destination : destination.substr(slash + 1), &name))
        return nullptr;
    Key* copy = CloneKey(from, name);
    if (copy == nullptr)
        return nullptr;
    Request r;
    r.type = kInsertKey;
    r.text = CopyText(destination);
    r.textLength = static_cast<std::uint32_t>(destination.size());
    if (r.text == nullptr)
    {
        copy->Release();
        return nullptr;
    }
    copy->AddRef();
    r.key = copy;
    return Queue(m_structure, std::move(r)) ? copy : nullptr;
}

Result RegistryImpl::Link(std::string_view path, std::string_view target)
{
    Request r;
    r.type = kLink;
    r.text = CopyText(path);
    r.textLength = static_cast<std::uint32_t>(path.size());
    r.text2 = CopyText(target);
    r.text2Length = static_cast<std::uint32_t>(target.size());
    if (r.text == nullptr || r.text2 == nullptr)
    {
        DestroyRequest(r);
        return result::kRegistryOutOfMemory;
    }
    return Queue(m_structure, std::move(r)) ? result::kOk : result::kRegistryOutOfMemory;
}

Result RegistryImpl::Unlink(std::string_view path)
{
    Request r;
    r.type = kUnlink;
    r.text = CopyText(path);
    r.textLength = static_cast<std::uint32_t>(path.size());
    if (r.text == nullptr)
        return result::kRegistryOutOfMemory;
    return Queue(m_structure, std::move(r)) ? result::kOk : result::kRegistryOutOfMemory;
}

Result RegistryImpl::SetReference(std::string_view path, std::string_view name, Reference* reference)
{
    if (reference == nullptr)
        return result::kRegistryNullHolder;
    Request r;
    r.type = kPathReference;
    r.text = CopyText(name);
    r.textLength = static_cast<std::uint32_t>(name.size());
    r.text2 = CopyText(path);
    r.text2Length = static_cast<std::uint32_t>(path.size());
    if (r.text == nullptr || r.text2 == nullptr)
    {
        DestroyRequest(r);
        return result::kRegistryOutOfMemory;
    }
    reference->AddRef();
    r.reference = reference;
    return Queue(m_values, std::move(r)) ? result::kOk : result::kRegistryOutOfMemory;
}

Reference* RegistryImpl::GetReference(std::string_view path, std::string_view name)
{
    Key* key = m_root->Lookup(path, true);
    return key != nullptr ? key->GetReference(name) : nullptr;
}

Result RegistryImpl::ReleaseLater(Reference* reference)
{
    if (reference == nullptr)
        return result::kRegistryNullHolder;
    Request r;
    r.type = kReleaseReference;
    r.reference = reference;
    if (Queue(m_releases, std::move(r)))
        return result::kOk;
    return result::kRegistryOutOfMemory;
}

Result RegistryImpl::QueueCopy(void* destination, const void* source, std::size_t length,
                               CommitMarker* marker)
{
    if (length != 0 && (destination == nullptr || source == nullptr))
        return result::kRegistryNullHolder;
    ScopedLock lock(m_commitLock);
    Operation* op = TakeOperation();
    if (op == nullptr)
        return result::kRegistryOutOfMemory;
    *op = Operation{nullptr, nullptr, destination, source, length, nullptr, marker, m_copies};
    m_copies = op;
    return result::kOk;
}

Result RegistryImpl::QueueCall(void* data, CallFunction function, CommitMarker* marker)
{
    if (function == nullptr)
        return result::kRegistryNullHolder;
    ScopedLock lock(m_commitLock);
    Operation* op = TakeOperation();
    if (op == nullptr)
        return result::kRegistryOutOfMemory;
    *op = Operation{data, function, nullptr, nullptr, 0, nullptr, marker, m_calls};
    m_calls = op;
    return result::kOk;
}

Result RegistryImpl::QueueSwap(void** pair, CommitMarker* marker)
{
    if (pair == nullptr)
        return result::kRegistryNullHolder;
    ScopedLock lock(m_commitLock);
    Operation* op = TakeOperation();
    if (op == nullptr)
        return result::kRegistryOutOfMemory;
    *op = Operation{nullptr, nullptr, nullptr, nullptr, 0, pair, marker, m_swaps};
    m_swaps = op;
    return result::kOk;
}
} // namespace vorta::registry::impl
