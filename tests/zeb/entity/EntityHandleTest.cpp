#include "TestEntities.h"

#include "zeb/entity/Entity.h"
#include "zeb/kernel/text/KernelString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

using namespace zeb;
using namespace zebtest;

namespace
{
// A test entity that reports its deletion.
class Counted : public TestBase
{
public:
    explicit Counted(std::atomic<int>* deleted) : TestBase(nullptr), m_deleted(deleted) {}
    ~Counted() override { ++*m_deleted; }

private:
    std::atomic<int>* m_deleted;
};

// Makes a handler registry for one test and removes it afterwards.
class HandlerRegistry
{
public:
    HandlerRegistry() { impl::CreateHandlerManager(); }
    ~HandlerRegistry() { impl::SetHandlerManager(nullptr); }
};

std::string Upper(std::string text)
{
    for (std::size_t i = 2; i < text.size(); ++i)
    {
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
    return text;
}
} // namespace

TEST(EntityHandleTest, TextFormsParseBackToTheSameHandler)
{
    HandlerRegistry registry;
    std::atomic<int> deleted{0};
    EntityPtr entity(new Counted(&deleted));
    const EntityHandle& handle = entity->GetHandle();
    const std::string text = handle.ToText().CStr();
    ASSERT_EQ(text.size(), 34u);
    EXPECT_EQ(text.substr(0, 2), "0x");

    const impl::HandlerKey key = impl::ParseHandlerKey(text.c_str());
    EXPECT_EQ(key.id, handle.GetHandler()->GetId());
    EXPECT_TRUE(impl::FindHandler(text.c_str()) == handle);
    EXPECT_TRUE(impl::FindHandler(Upper(text).c_str()) == handle);
    EXPECT_TRUE(EntityHandle::Lookup(KernelString(text.c_str())) == handle);
    EXPECT_EQ(EntityHandle::Lookup(KernelString(text.c_str())).Lock().Get(), entity.Get());

    // Too short, wrong prefix, the null handle's text: nothing.
    EXPECT_TRUE(impl::FindHandler(text.substr(0, 33).c_str()).IsNull());
    EXPECT_TRUE(impl::FindHandler(("1x" + text.substr(2)).c_str()).IsNull());
    const std::string nullText = EntityHandle().ToText().CStr();
    EXPECT_EQ(nullText, "0x" + std::string(32, '0'));
    EXPECT_TRUE(impl::ParseHandlerKey(nullText.c_str()) == impl::HandlerKey{});
    EXPECT_TRUE(impl::FindHandler(nullText.c_str()).IsNull());
    EXPECT_TRUE(impl::FindHandler(nullptr).IsNull());
}

TEST(EntityHandleTest, ParsingReadsDigitsMostSignificantFirst)
{
    const impl::HandlerKey key = impl::ParseHandlerKey("0x00000000000000aBzz00000001234567890123");
    EXPECT_EQ(key.id, 0xABULL);
    EXPECT_EQ(key.address, 0x01234567ULL); // "z" counts as 0; the low 32 bits are kept
}

TEST(EntityHandleTest, HandlesGoStaleWhenTheirEntityDies)
{
    HandlerRegistry registry;
    std::atomic<int> deleted{0};
    EntityPtr entity(new Counted(&deleted));
    const EntityHandle handle = entity->GetHandle();
    const std::string text = handle.ToText().CStr();
    EXPECT_EQ(handle.Lock().Get(), entity.Get());
    EXPECT_EQ(entity->GetRefCount(), 1);

    entity.Reset(nullptr);
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_TRUE(handle.GetHandler()->IsDead());
    EXPECT_FALSE(handle.Lock());
    // The handler outlives its entity and can still be found by text, leading nowhere.
    EXPECT_TRUE(impl::FindHandler(text.c_str()) == handle);
    EXPECT_FALSE(impl::FindHandler(text.c_str()).Lock());

    // A handle made for no entity is dead from the start.
    const EntityHandle empty = EntityHandle::Create(nullptr);
    EXPECT_TRUE(empty.GetHandler()->IsDead());
    EXPECT_FALSE(empty.Lock());
    EXPECT_FALSE(EntityHandle::GetNull().Lock());
}

TEST(EntityHandleTest, HandlersLeaveTheRegistryWithTheirLastHandle)
{
    HandlerRegistry registry;
    std::string text;
    {
        const EntityHandle handle = EntityHandle::Create(nullptr);
        text = handle.ToText().CStr();
        EXPECT_FALSE(impl::FindHandler(text.c_str()).IsNull());
    }
    EXPECT_TRUE(impl::FindHandler(text.c_str()).IsNull());

    // Without a registry nothing is found, and handlers made then are never listed.
    impl::SetHandlerManager(nullptr);
    const EntityHandle unlisted = EntityHandle::Create(nullptr);
    EXPECT_TRUE(impl::FindHandler(unlisted.ToText().CStr()).IsNull());
    impl::CreateHandlerManager();
    EXPECT_TRUE(impl::FindHandler(unlisted.ToText().CStr()).IsNull());
}

TEST(EntityHandleTest, ResolvingRacesSafelyWithDestruction)
{
    for (int round = 0; round < 20; ++round)
    {
        std::atomic<int> deleted{0};
        EntityPtr entity(new Counted(&deleted));
        const EntityHandle handle = entity->GetHandle();
        std::atomic<bool> released{false};
        std::atomic<int> lateHits{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t)
        {
            readers.emplace_back(
                [&]
                {
                    for (int i = 0; i < 2000; ++i)
                    {
                        const bool after = released.load();
                        EntityPtr seen = handle.Lock();
                        if (seen && after && deleted.load() != 0)
                        {
                            ++lateHits; // a deleted entity must never come back
                        }
                    }
                });
        }
        std::this_thread::yield();
        entity.Reset(nullptr);
        released = true;
        for (std::thread& reader : readers)
        {
            reader.join();
        }
        EXPECT_EQ(deleted.load(), 1);
        EXPECT_EQ(lateHits.load(), 0);
        EXPECT_FALSE(handle.Lock());
    }
}

TEST(EntityHandleTest, EntitiesAdoptAReservedHandleFromTheirSlot)
{
    EntityHandle slot = EntityHandle::Create(nullptr);
    const EntityHandle reserved = slot;
    EntityPtr first(new Entity(slot));
    EXPECT_TRUE(first->GetHandle() == reserved);
    EXPECT_TRUE(slot == reserved);
    EXPECT_EQ(reserved.Lock().Get(), first.Get());

    // The slot's handle has an entity now: the next entity gets a new one, written back.
    EntityPtr second(new Entity(slot));
    EXPECT_FALSE(second->GetHandle() == reserved);
    EXPECT_TRUE(slot == second->GetHandle());

    EntityHandle emptySlot;
    EntityPtr third(new Entity(emptySlot));
    EXPECT_TRUE(emptySlot == third->GetHandle());
    EXPECT_EQ(emptySlot.Lock().Get(), third.Get());
}

namespace
{
EntityPtr g_packageEntity;
int g_packageLookups = 0;
EntityPtr FindInPackage(const EntityLink& link)
{
    ++g_packageLookups;
    return link.nameInArchive == String("wanted") ? g_packageEntity : EntityPtr();
}

EntityPtr g_identified;
String g_identifierName;
EntityPtr FindIdentified(const Path&, const String& name)
{
    g_identifierName = name;
    return g_identified;
}
} // namespace

TEST(EntityLinkTest, LinksResolveThroughTheirHandleAndLookups)
{
    std::atomic<int> deleted{0};
    EntityPtr target(new Counted(&deleted));
    EntityLink direct(target.Get());
    EXPECT_TRUE(direct.handle == target->GetHandle());
    EXPECT_EQ(direct.Resolve().Get(), target.Get());
    EXPECT_TRUE(EntityLink(nullptr).handle.IsNull());

    // An empty handle is filled through the package lookup, and what is found is kept.
    g_packageEntity = target;
    g_packageLookups = 0;
    EntityLink::SetResolver(&FindInPackage);
    int owner = 0;
    EntityLink packaged(&owner, nullptr, Path("pkg/stage.zeb"), Path("archive"), String("wanted"));
    EXPECT_EQ(packaged.Resolve().Get(), target.Get());
    EXPECT_TRUE(packaged.handle == target->GetHandle());
    EXPECT_EQ(packaged.Resolve().Get(), target.Get());
    EXPECT_EQ(g_packageLookups, 1);

    // A stale handle of a link with an owner asks the package again.
    std::atomic<int> replacementDeleted{0};
    EntityPtr replacement(new Counted(&replacementDeleted));
    g_packageEntity = replacement;
    direct.SetEntity(nullptr);
    target.Reset(nullptr);
    EXPECT_EQ(deleted.load(), 1);
    EXPECT_EQ(packaged.Resolve().Get(), replacement.Get());
    EXPECT_TRUE(packaged.handle == replacement->GetHandle());

    // Without an owner a stale link resolves to nothing and keeps its handle.
    EntityLink ownerless(replacement.Get());
    const EntityHandle kept = ownerless.handle;
    g_packageEntity = EntityPtr();
    replacement.Reset(nullptr);
    EXPECT_FALSE(ownerless.Resolve());
    EXPECT_TRUE(ownerless.handle == kept);

    // Data identifiers: "$" in the stored name stands for "|".
    EntityLink::SetResolver(nullptr);
    std::atomic<int> identifiedDeleted{0};
    g_identified = EntityPtr(new Counted(&identifiedDeleted));
    EntityLink::SetIdentifierResolver(&FindIdentified);
    EntityLink identified(nullptr, Path("DATA_IDENTIFIER"), Path("ids/team"), String("home$away"));
    EXPECT_EQ(identified.Resolve().Get(), g_identified.Get());
    EXPECT_STREQ(g_identifierName.CStr(), "home|away");
    EntityLink::SetIdentifierResolver(nullptr);
    g_identified = EntityPtr();
    // The link's handle is weak: the entity goes with its last pointer and the link finds nothing.
    EXPECT_EQ(identifiedDeleted.load(), 1);
    EXPECT_FALSE(identified.Resolve());
}
