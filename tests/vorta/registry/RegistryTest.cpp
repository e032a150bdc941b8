#include "TestSupport.h"
#include "vorta/registry/impl/RegistryImpl.h"

#include <cstring>

namespace vorta::registry::test
{
namespace
{
TEST(RegistryNameTest, HashIsWeightedSumOfSignedBytes)
{
    struct Case
    {
        const char* name;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 97 + 98},
        {"abc", 97 + 98 + 2 * 99},
        {"\xff", 0xFFFFFFFFu},        // bytes are signed
        {"a\xff", 97u + 0xFFFFFFFFu}, // wraps
        {"MATCH", 'M' + 1 * 'A' + 2 * 'T' + 3 * 'C' + 4 * 'H'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashName(c.name), c.hash) << c.name;
}

// Outside any fixture the library is not started.
TEST(RegistryLibraryTest, StartAndEndAreCounted)
{
    EXPECT_EQ(Finalize(), result::kNotStarted);
    EXPECT_EQ(Initialize(), result::kOk);
    EXPECT_EQ(Initialize(), result::kAlreadyStarted);
    EXPECT_EQ(Finalize(), result::kOk);
    EXPECT_EQ(Finalize(), result::kOk);
    EXPECT_EQ(Finalize(), result::kNotStarted);
    // The registry heap stays installed after the last end.
    EXPECT_NE(heap::GetHeapSlot(heap::kRegistryHeap), nullptr);
}

TEST_F(RegistryTest, LibraryStartIsCountedAndErrorsAreReported)
{
    EXPECT_EQ(Initialize(), result::kAlreadyStarted);
    EXPECT_EQ(Finalize(), result::kOk);
    EXPECT_NE(heap::GetHeapSlot(heap::kRegistryHeap), nullptr);
    EXPECT_EQ(CreateRegistry(nullptr), result::kRegistryNullHolder);

    // A new registry replaces the one the holder had.
    RefPtr<Registry> other;
    ASSERT_EQ(CreateRegistry(&other), result::kOk);
    Registry* first = other.Get();
    first->AddRef();
    ASSERT_EQ(CreateRegistry(&other), result::kOk);
    EXPECT_NE(other.Get(), first);
    EXPECT_EQ(first->RefCount(), 0);
    first->Release();

    EXPECT_EQ(registry->SetReference("A", "x", nullptr), result::kRegistryNullHolder);
    EXPECT_EQ(registry->ReleaseLater(nullptr), result::kRegistryNullHolder);
    EXPECT_EQ(registry->QueueCall(nullptr, nullptr, nullptr), result::kRegistryNullHolder);
    EXPECT_EQ(registry->QueueSwap(nullptr, nullptr), result::kRegistryNullHolder);
    EXPECT_EQ(registry->CreateValue("A", "v", kValueTypeCount, 1), nullptr);
    EXPECT_EQ(registry->CreateValue("A", "v", 16, 0x10000), nullptr);
    EXPECT_EQ(registry->GetReservedWord(), 0u);
    registry->Reserved();
}

TEST_F(RegistryTest, KeysAppearAtCommitWithIntermediateKeys)
{
    RegistryKey* b = registry->CreateKey("A/B");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetName(), "B");
    EXPECT_EQ(registry->FindKey("A/B"), nullptr);
    EXPECT_EQ(registry->FindKey("A"), nullptr);
    EXPECT_EQ(registry->GetKeyCount(), 0u);

    ASSERT_EQ(registry->Commit(), result::kOk);
    EXPECT_EQ(registry->FindKey("A/B"), b);
    RegistryKey* a = registry->FindKey("A");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->GetName(), "A");
    EXPECT_EQ(a->FindKey("B"), b);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(a->GetParent(), nullptr); // directly under the root
    EXPECT_EQ(registry->GetKeyCount(), 1u);
    EXPECT_EQ(a->GetKeyCount(), 1u);

    // Paths with empty parts or unknown names find nothing.
    for (const char* path : {"/A", "A/", "A//B", "", "A/C", "a", "A/B/C"})
        EXPECT_EQ(registry->FindKey(path), nullptr) << path;

    // A key created under a key, by a relative path.
    RegistryKey* c = b->CreateKey("C/D");
    ASSERT_NE(c, nullptr);
    registry->Commit();
    EXPECT_EQ(registry->FindKey("A/B/C/D"), c);
    EXPECT_STREQ(c->GetParent()->GetName(), "C");
}

TEST_F(RegistryTest, CreatingAnExistingPathReplacesTheKey)
{
    ASSERT_NE(registry->CreateValue("A/B", "v", 5, 1), nullptr);
    registry->Commit();
    RegistryKey* old = registry->FindKey("A/B");
    ASSERT_NE(old, nullptr);
    ASSERT_NE(registry->GetValue("A/B", "v"), nullptr);

    RegistryKey* fresh = registry->CreateKey("A/B");
    registry->Commit();
    EXPECT_EQ(registry->FindKey("A/B"), fresh);
    EXPECT_EQ(registry->GetValue("A/B", "v"), nullptr);
    EXPECT_EQ(registry->FindKey("A")->GetKeyCount(), 1u);
}

TEST_F(RegistryTest, EnumerationRunsInHashOrder)
{
    for (const char* name : {"b", "ab", "a", "ba"})
        registry->CreateKey(name);
    registry->Commit();
    // a (97), b (98), then ab (195) and ba (98 + 97 = 195) tie on hash and length: bytes decide.
    EXPECT_EQ(KeyNames(registry->EnumerateKeys()), (std::vector<std::string>{"a", "b", "ab", "ba"}));

    RegistryKey* a = registry->FindKey("a");
    for (const char* name : {"zz", "y", "x"})
        a->CreateValue(name, 5, 1);
    registry->Commit();
    EXPECT_EQ(a->GetValueCount(), 3u);
    EXPECT_EQ(ValueNames(a->EnumerateValues()), (std::vector<std::string>{"x", "y", "zz"}));

    // An empty key enumerates nothing, and the iterator stays at its end.
    auto it = registry->FindKey("b")->EnumerateKeys();
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->Get(), nullptr);
    EXPECT_EQ(it->GetName(), nullptr);
    it->Next();
    EXPECT_EQ(it->Get(), nullptr);
}

TEST_F(RegistryTest, ValueStorageFollowsTypeAndCount)
{
    struct Case
    {
        std::uint8_t type;
        std::uint32_t count;
        std::uint8_t flags;
        std::size_t bytes;
    };
    const Case cases[] = {
        {5, 1, Value::kStoragePresent, 4}, // inside the record
        {1, 1, Value::kStoragePresent, 1},
        {7, 1, Value::kStoragePresent | Value::kHeapBuffers, 8},  // two 8-byte buffers
        {10, 0, Value::kStoragePresent | Value::kHeapBuffers, 8}, // single: count ignored
        {16, 0, Value::kStoragePresent | Value::kResizable | Value::kHeapBuffers, 0},
        {11, 4, Value::kStoragePresent, 4},
        {15, 3, Value::kStoragePresent | Value::kHeapBuffers, 12},
        {21, 4, Value::kStoragePresent | Value::kHeapBuffers, 5}, // one spare element
        {21, 3, Value::kStoragePresent, 4},
    };
    for (const Case& c : cases)
    {
        Value* v = registry->CreateValue("K", "v" + std::to_string(c.type) + "_" + std::to_string(c.count),
                                         c.type, c.count);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetFlags(), c.flags) << int(c.type) << "/" << c.count;
        EXPECT_EQ(v->GetReadSize(), c.bytes) << int(c.type) << "/" << c.count;
        EXPECT_EQ(v->GetType(), c.type);
        EXPECT_EQ(v->GetReadCount(), c.count);
        if (c.bytes != 0)
        {
            ASSERT_NE(v->GetReadData(), nullptr);
            std::vector<unsigned char> zeros(c.bytes, 0);
            EXPECT_EQ(std::memcmp(v->GetReadData(), zeros.data(), c.bytes), 0);
        }
        else
        {
            EXPECT_EQ(v->GetReadData(), nullptr);
        }
    }
    registry->Commit();
    EXPECT_EQ(registry->FindKey("K")->GetValueCount(), std::size(cases));
}

TEST_F(RegistryTest, ValuesArePublishedAtCommit)
{
    Value* small = registry->CreateValue("K", "small", 5, 1);
    Value* large = registry->CreateValue("K", "large", 7, 1);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    registry->Commit();
    ASSERT_EQ(registry->GetValue("K", "small"), small);

    // Written twice before one commit: published once, and it can be queued again afterwards.
    ASSERT_TRUE(small->Write<std::int32_t>(6));
    ASSERT_TRUE(small->Write<std::int32_t>(7));
    ASSERT_TRUE(large->Write<std::uint64_t>(0x1122334455667788ull));
    EXPECT_TRUE(small->GetFlags() & Value::kQueued);
    EXPECT_EQ(small->Read<std::int32_t>(), 0);
    EXPECT_EQ(large->Read<std::uint64_t>(), 0u);

    registry->Commit();
    EXPECT_EQ(small->Read<std::int32_t>(), 7);
    EXPECT_EQ(large->Read<std::uint64_t>(), 0x1122334455667788ull);
    EXPECT_FALSE(small->GetFlags() & Value::kQueued);
    // The write copy now holds the previous read data.
    std::int32_t previous = -1;
    std::memcpy(&previous, small->GetWriteData(), 4);
    EXPECT_EQ(previous, 0);

    ASSERT_TRUE(small->Write<std::int32_t>(8));
    registry->Commit();
    EXPECT_EQ(small->Read<std::int32_t>(), 8);

    // Unwritten values stay as they are through commits; a value too small for the type is refused.
    registry->Commit();
    EXPECT_EQ(small->Read<std::int32_t>(), 8);
    EXPECT_FALSE(small->Write<std::uint64_t>(1));
}

TEST_F(RegistryTest, ResizableValueCountsFollowTheirBuffers)
{
    Value* v = registry->CreateValue("K", "list", 16, 0);
    ASSERT_NE(v, nullptr);
    registry->Commit();

    auto write = [&](std::uint32_t n, std::uint32_t base)
    {
        auto* data = static_cast<std::uint32_t*>(v->GetWriteData(n));
        ASSERT_NE(data, nullptr);
        for (std::uint32_t i = 0; i < n; ++i)
            data[i] = base + i;
        v->RequestCommit();
        registry->Commit();
        ASSERT_EQ(v->GetReadCount(), n);
        ASSERT_EQ(v->GetReadSize(), n * 4u);
        const auto* read = static_cast<const std::uint32_t*>(v->GetReadData());
        for (std::uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(read[i], base + i);
    };
    write(3, 100);
    write(50, 200); // the write copy grows past the old read buffer
    write(2, 300);
    write(64, 400);
    // Requesting a commit without writing never shows a count bigger than the buffer behind it.
    v->RequestCommit();
    registry->Commit();
    EXPECT_EQ(v->GetReadSize(), static_cast<std::size_t>(v->GetReadCount()) * 4u);
    EXPECT_EQ(v->GetWriteData(0x10000), nullptr);

    // Terminated arrays keep a spare element.
    Value* text = registry->CreateValue("K", "text", 21, 0);
    auto* chars = static_cast<char*>(text->GetWriteData(5));
    ASSERT_NE(chars, nullptr);
    std::memcpy(chars, "hello", 6);
    text->RequestCommit();
    registry->Commit();
    EXPECT_STREQ(static_cast<const char*>(text->GetReadData()), "hello");
    EXPECT_EQ(text->GetReadCount(), 5);
}

TEST_F(RegistryTest, CopyFromTakesTheSourcesReadCopy)
{
    Value* source = registry->CreateValue("K", "source", 16, 0);
    Value* target = registry->CreateValue("K", "target", 16, 0);
    Value* fixed = registry->CreateValue("K", "fixed", 15, 2);
    auto* data = static_cast<std::uint32_t*>(source->GetWriteData(4));
    for (std::uint32_t i = 0; i < 4; ++i)
        data[i] = i + 1;
    source->RequestCommit();
    registry->Commit();

    ASSERT_TRUE(target->CopyFrom(*source));
    ASSERT_TRUE(fixed->CopyFrom(*source)); // cut to its own two elements
    registry->Commit();
    ASSERT_EQ(target->GetReadCount(), 4);
    EXPECT_EQ(std::memcmp(target->GetReadData(), source->GetReadData(), 16), 0);
    EXPECT_EQ(fixed->GetReadCount(), 2);
    EXPECT_EQ(std::memcmp(fixed->GetReadData(), source->GetReadData(), 8), 0);
}

TEST_F(RegistryTest, KeyAndValueByPathInOneTickBothExistAfterCommit)
{
    RegistryKey* key = registry->CreateKey("M/INFO");
    Value* value = registry->CreateValue("M/INFO", "clock", 9, 1);
    Value* deep = registry->CreateValue("X/Y/Z", "n", 5, 1);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(deep, nullptr);
    registry->Commit();
    EXPECT_EQ(registry->FindKey("M/INFO"), key);
    EXPECT_EQ(key->GetValue("clock"), value);
    EXPECT_EQ(registry->GetValue("X/Y/Z", "n"), deep);
    EXPECT_EQ(registry->GetValue("X/Y/Z", "m"), nullptr);
    EXPECT_EQ(registry->GetValue("X/Y/Q", "n"), nullptr);

    // A second value under an existing name replaces the first.
    Value* again = key->CreateValue("clock", 9, 1);
    registry->Commit();
    EXPECT_EQ(key->GetValue("clock"), again);
    EXPECT_EQ(key->GetValueCount(), 1u);
}

TEST_F(RegistryTest, RemoveAndCreateInOneTickFollowTheirOrder)
{
    registry->CreateKey("A");
    registry->Commit();

    registry->RemoveKey("A");
    RegistryKey* fresh = registry->CreateKey("A");
    registry->Commit();
    EXPECT_EQ(registry->FindKey("A"), fresh);

    registry->CreateKey("A");
    registry->RemoveKey("A");
    registry->Commit();
    EXPECT_EQ(registry->FindKey("A"), nullptr);
    EXPECT_EQ(registry->GetKeyCount(), 0u);

    // Removing what is not there changes nothing.
    EXPECT_EQ(registry->RemoveKey("nothing/here"), result::kOk);
    registry->Commit();
}

TEST_F(RegistryTest, LinksForwardToTheirTarget)
{
    Value* v = registry->CreateValue("T", "v", 5, 1);
    registry->CreateKey("T/child");
    registry->CreateKey("L");
    registry->Commit();
    v->Write<std::int32_t>(42);
    ASSERT_EQ(registry->Link("L", "T"), result::kOk);
    EXPECT_EQ(registry->GetValue("L", "v"), nullptr); // not before the commit
    registry->Commit();

    RegistryKey* target = registry->FindKey("T");
    EXPECT_EQ(registry->FindKey("L"), target);
    EXPECT_EQ(registry->GetValue("L", "v"), v);
    EXPECT_EQ(registry->GetValue("L", "v")->Read<std::int32_t>(), 42);
    EXPECT_EQ(registry->FindKey("L/child"), registry->FindKey("T/child"));

    // Through an iterator the link key itself shows; its value operations reach the target,
    // its references are its own.
    RegistryKey* link = nullptr;
    for (auto it = registry->EnumerateKeys(); it->Get() != nullptr; it->Next())
        if (std::string(it->GetName()) == "L")
            link = it->Get();
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link, target);
    EXPECT_EQ(link->GetValue("v"), v);
    EXPECT_STREQ(link->GetName(), "T");
    std::atomic<int> destroyed{0};
    auto* block = new Block(&destroyed);
    ASSERT_EQ(link->SetReference("r", block), result::kOk);
    registry->Commit();
    EXPECT_EQ(link->GetReference("r"), block);
    EXPECT_EQ(target->GetReference("r"), nullptr);
    EXPECT_EQ(registry->GetReference("L", "r"), nullptr); // the path's lookup follows the link

    // Loops are refused; Unlink ends the link.
    registry->Link("T", "L");
    registry->Link("L", "L");
    registry->Commit();
    EXPECT_EQ(registry->FindKey("T"), target);
    registry->Unlink("L");
    registry->Commit();
    EXPECT_EQ(registry->FindKey("L"), link);
    EXPECT_EQ(registry->GetValue("L", "v"), nullptr);

    // A link to a missing key, or from a missing key, does nothing.
    registry->Link("L", "missing");
    registry->Link("missing", "T");
    registry->Unlink("missing");
    registry->Commit();
    EXPECT_EQ(registry->FindKey("L"), link);
    block->Release();
    registry = nullptr;
    EXPECT_EQ(destroyed.load(), 1);
}

TEST_F(RegistryTest, ReferencesAreCountedAndReleasedAtTheEndOfTheCommit)
{
    std::atomic<int> destroyed{0};
    std::uint32_t heapAtDestruction = 0;
    auto* first = new Block(&destroyed, &heapAtDestruction);
    auto* second = new Block(&destroyed);

    ASSERT_EQ(registry->SetReference("MATCH", "INFO", first), result::kOk);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(registry->GetReference("MATCH", "INFO"), nullptr);
    registry->Commit();
    EXPECT_EQ(registry->GetReference("MATCH", "INFO"), first);
    EXPECT_EQ(registry->FindKey("MATCH")->GetReference("INFO"), first);
    EXPECT_EQ(registry->GetReference("MATCH", "OTHER"), nullptr);

    // The creator lets go: the registry's count keeps the block.
    first->Release();
    EXPECT_EQ(destroyed.load(), 0);

    // Replacing the name drops the old block's count at the end of that commit, with heap 6 current.
    registry->SetReference("MATCH", "INFO", second);
    registry->Commit();
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(heapAtDestruction, heap::kRegistryHeap.id);
    EXPECT_EQ(registry->GetReference("MATCH", "INFO"), second);

    // ReleaseLater drops one count at the next commit, not before.
    EXPECT_EQ(second->GetRefCount(), 2);
    registry->ReleaseLater(second);
    EXPECT_EQ(second->GetRefCount(), 2);
    registry->Commit();
    EXPECT_EQ(second->GetRefCount(), 1);

    // Removing the key releases what it holds.
    registry->RemoveKey("MATCH");
    registry->Commit();
    EXPECT_EQ(destroyed.load(), 2);
}

TEST_F(RegistryTest, CopyKeyMakesADeepCopyAtTheCall)
{
    std::atomic<int> destroyed{0};
    auto* block = new Block(&destroyed);
    Value* v = registry->CreateValue("S", "v", 5, 1);
    Value* list = registry->CreateValue("S/sub", "list", 16, 0);
    registry->SetReference("S", "r", block);
    registry->CreateKey("D/old");
    registry->Commit();
    v->Write<std::int32_t>(5);
    auto* data = static_cast<std::uint16_t*>(list->GetWriteData(2));
    data[0] = 10;
    data[1] = 11;
    list->RequestCommit();
    registry->Commit();
    v->Write<std::int32_t>(6); // the copy takes both copies: read 5, write 6

    RegistryKey* copy = registry->CopyKey("S", "D");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(block->GetRefCount(), 3);
    EXPECT_STREQ(copy->GetName(), "D");
    // A copy from nowhere fails without taking the destination away.
    registry->CreateKey("E");
    registry->Commit();
    EXPECT_EQ(registry->CopyKey("missing", "E"), nullptr);
    registry->Commit();
    EXPECT_NE(registry->FindKey("E"), nullptr);

    EXPECT_EQ(registry->FindKey("D"), copy);
    EXPECT_EQ(registry->FindKey("D/old"), nullptr);
    Value* copied = registry->GetValue("D", "v");
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, v);
    // The copy was not queued: it shows the source's read copy of the moment it was made.
    EXPECT_EQ(copied->Read<std::int32_t>(), 5);
    EXPECT_EQ(v->Read<std::int32_t>(), 6);
    std::int32_t written = 0;
    std::memcpy(&written, copied->GetWriteData(), 4);
    EXPECT_EQ(written, 6);
    Value* copiedList = registry->GetValue("D/sub", "list");
    ASSERT_NE(copiedList, nullptr);
    ASSERT_EQ(copiedList->GetReadCount(), 2);
    EXPECT_EQ(static_cast<const std::uint16_t*>(copiedList->GetReadData())[1], 11);
    EXPECT_EQ(registry->GetReference("D", "r"), block);
    EXPECT_EQ(registry->FindKey("D/sub")->GetParent(), copy);

    // The copy is independent of its source.
    v->Write<std::int32_t>(9);
    registry->Commit();
    EXPECT_EQ(copied->Read<std::int32_t>(), 5);

    block->Release();
    registry = nullptr;
    EXPECT_EQ(destroyed.load(), 1);
}

TEST_F(RegistryTest, UnappliedRequestsAreDestroyedWithTheRegistry)
{
    std::atomic<int> destroyed{0};
    auto* block = new Block(&destroyed);
    registry->SetReference("S", "r", block);
    registry->Commit();
    block->Release();

    // A queued copy holds a count of the block; the registry dies before inserting it.
    ASSERT_NE(registry->CopyKey("S", "D"), nullptr);
    registry->CreateKey("X");
    registry->CreateValue("Y", "v", 7, 1);
    std::atomic<int> holder{0};
    auto* queued = new Block(&holder);
    registry->SetReference("Z", "r", queued);
    queued->Release();
    registry = nullptr;
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(holder.load(), 1);
}

TEST_F(RegistryTest, NamesLeaveThePoolWithTheirLastHolder)
{
    auto* impl = static_cast<impl::RegistryImpl*>(registry.Get());
    impl::NamePool& pool = impl->GetNamePool();
    const std::uint32_t base = pool.Count();
    registry->CreateValue("Key", "zz_value", 5, 1);
    EXPECT_FALSE(pool.Contains("Key")); // both names are interned when the commit makes them
    registry->Commit();
    EXPECT_TRUE(pool.Contains("Key"));
    EXPECT_TRUE(pool.Contains("zz_value"));
    EXPECT_EQ(pool.Count(), base + 2);

    registry->RemoveKey("Key");
    registry->Commit();
    EXPECT_FALSE(pool.Contains("Key"));
    EXPECT_FALSE(pool.Contains("zz_value"));
    EXPECT_EQ(pool.Count(), base);

    // Interning again makes a new record; one name shared by many keys stays while any holds it.
    registry->CreateKey("A/shared");
    registry->CreateKey("B/shared");
    registry->Commit();
    registry->RemoveKey("A");
    registry->Commit();
    EXPECT_TRUE(pool.Contains("shared"));
    registry->RemoveKey("B");
    registry->Commit();
    EXPECT_FALSE(pool.Contains("shared"));
}

TEST_F(RegistryTest, UnknownNamesNeverMatchAKeyWithTheEmptyName)
{
    registry->CreateKey("");
    registry->Commit();
    EXPECT_EQ(registry->GetKeyCount(), 1u);
    EXPECT_NE(registry->FindKey(""), nullptr);
    EXPECT_EQ(registry->FindKey("never_interned"), nullptr);
    EXPECT_EQ(registry->FindKey("/"), nullptr);
}
} // namespace
} // namespace vorta::registry::test
