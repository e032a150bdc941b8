#include "vorta/registry/FilteredRegistry.h"
#include "TestSupport.h"

namespace vorta::registry::test
{
namespace
{
TEST(FilteredRegistryRewriteTest, FirstMatchingWholePrefixWins)
{
    const std::vector<std::string> rules = {"A", "B", "A/x", "C", "MATCH", "REPLAY/MATCH", "odd"};
    struct Case
    {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"A", "B"},       {"A/x", "B/x"}, {"A/x/y", "B/x/y"},
        {"AB/x", "AB/x"}, {"", ""},       {"MATCH/INFO", "REPLAY/MATCH/INFO"},
        {"odd", "odd"}, // odd last string ignored
        {"XA", "XA"},     {"A/", "B/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RewritePath(c.path, rules), c.expected) << c.path;
}

class FilteredTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        ASSERT_EQ(CreateFilteredRegistry(&view, registry.Get(), rules), result::kOk);
    }
    void TearDown() override
    {
        view = nullptr;
        RegistryTest::TearDown();
    }

    std::vector<std::string> rules = {"A", "B"};
    RefPtr<Registry> view;
};

TEST_F(FilteredTest, PathsAreRewrittenBeforeTheyReachTheRegistry)
{
    RegistryKey* key = view->CreateKey("A/x");
    Value* value = view->CreateValue("A/x", "v", 5, 1);
    ASSERT_NE(key, nullptr);
    view->Commit(); // forwarded: the underlying registry commits
    EXPECT_EQ(registry->FindKey("B/x"), key);
    EXPECT_EQ(registry->FindKey("A"), nullptr);
    EXPECT_EQ(view->FindKey("A/x"), key);
    EXPECT_EQ(view->GetValue("A/x", "v"), value);
    EXPECT_EQ(view->GetKeyCount(), 1u);
    EXPECT_EQ(KeyNames(view->EnumerateKeys()), (std::vector<std::string>{"B"}));

    // Copy and link rewrite each path on its own.
    ASSERT_NE(view->CopyKey("A/x", "D"), nullptr);
    ASSERT_EQ(view->Link("L", "A/x"), result::kOk);
    registry->CreateKey("L");
    view->Commit();
    EXPECT_NE(registry->FindKey("D"), nullptr);
    EXPECT_NE(registry->GetValue("D", "v"), nullptr);
    view->Commit();
    ASSERT_EQ(view->Link("L", "A/x"), result::kOk);
    view->Commit();
    EXPECT_EQ(registry->FindKey("L"), key);
    view->Unlink("L");
    view->RemoveKey("A/x");
    view->Commit();
    EXPECT_EQ(registry->FindKey("B/x"), nullptr);
    EXPECT_NE(registry->FindKey("L"), key);
}

TEST_F(FilteredTest, ReferencePathsPassUnchanged)
{
    std::atomic<int> destroyed{0};
    auto* block = new Block(&destroyed);
    ASSERT_EQ(view->SetReference("A", "blk", block), result::kOk);
    view->Commit();
    EXPECT_EQ(registry->GetReference("A", "blk"), block);
    EXPECT_EQ(registry->GetReference("B", "blk"), nullptr);
    EXPECT_EQ(view->GetReference("A", "blk"), block);
    view->ReleaseLater(block);
    view->Commit();
    EXPECT_EQ(block->GetRefCount(), 1); // the creator's count is gone; the registry keeps its own
    EXPECT_EQ(destroyed.load(), 0);
    view = nullptr;
    registry = nullptr;
    EXPECT_EQ(destroyed.load(), 1);
}

TEST_F(FilteredTest, CreationChecksItsArguments)
{
    EXPECT_EQ(CreateFilteredRegistry(nullptr, registry.Get(), rules), result::kRegistryNullHolder);
    RefPtr<Registry> out = view;
    EXPECT_EQ(CreateFilteredRegistry(&out, static_cast<Registry*>(nullptr), rules),
              result::kRegistryNullHolder);
    EXPECT_EQ(out.Get(), nullptr);

    // The by-value form; the view keeps the underlying registry alive.
    ASSERT_EQ(CreateFilteredRegistry(&out, registry, rules), result::kOk);
    ASSERT_NE(out.Get(), nullptr);
    const std::int32_t holders = registry->RefCount();
    out = nullptr;
    EXPECT_EQ(registry->RefCount(), holders - 1);

    // A view of a view applies both rule sets, outer first.
    RefPtr<Registry> outer;
    const std::vector<std::string> outerRules = {"X", "A"};
    ASSERT_EQ(CreateFilteredRegistry(&outer, view, outerRules), result::kOk);
    outer->CreateKey("X/y");
    outer->Commit();
    EXPECT_NE(registry->FindKey("B/y"), nullptr);
}
} // namespace
} // namespace vorta::registry::test
