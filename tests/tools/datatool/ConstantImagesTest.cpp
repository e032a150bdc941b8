// The constant image writer against the game's image reader, and the document check that guards
// the authored files.
#include "tools/lib/ConstantImages.h"

#include "Game/match/constant/ConstantManager.h"
#include "Game/match/support/ConstantTestSupport.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <json/reader.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
Json::Value Parse(const std::string& text)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

void InstallMatchHeap()
{
    vorta::heap::SetHeap(vorta::heap::HeapId{32}, vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
}

TEST(ConstantImages, EveryClassReadsBackWhatItsImageWasWrittenFrom)
{
    InstallMatchHeap();
    for (std::int32_t row = 0; row < constant::GetFileCount(); ++row)
    {
        std::unique_ptr<constant::ConstantData> source(constant::GetFileEntry(row)->create());
        // Distinct values in every member, so a misplaced one shows.
        int counter = 0;
        struct Filler final : constant::ValueSink
        {
            int* counter;
            Json::Value root{Json::objectValue};
            std::vector<Json::Value*> open;
            Json::Value& Slot(const char* key)
            {
                Json::Value& parent = *open.back();
                return key != nullptr ? parent[key] : parent.append(Json::Value());
            }
            void Int(const char* key, std::int32_t) override { Slot(key) = ++*counter; }
            void Float(const char* key, float) override { Slot(key) = ++*counter + 0.25; }
            void Bool(const char* key, bool) override { Slot(key) = (++*counter % 3) != 0; }
            void String(const char* key, const std::string&) override
            {
                Slot(key) = (++*counter % 4) == 0 ? std::string() : "text" + std::to_string(*counter);
            }
            void BeginRecord(const char* key) override
            {
                if (open.empty())
                    open.push_back(&root);
                else
                {
                    Json::Value& slot = Slot(key);
                    slot = Json::Value(Json::objectValue);
                    open.push_back(&slot);
                }
            }
            void EndRecord() override { open.pop_back(); }
            void BeginArray(const char* key, std::size_t) override
            {
                Json::Value& slot = Slot(key);
                slot = Json::Value(Json::arrayValue);
                open.push_back(&slot);
            }
            void EndArray() override { open.pop_back(); }
            void Skip(std::size_t) override {}
        } filler;
        filler.counter = &counter;
        source->Describe(filler);
        ASSERT_TRUE(svtools::CheckConstantDocument(*source, filler.root).empty()) << row;
        source->Read(filler.root);

        const svtools::Bytes image = svtools::WriteConstantImage(*source);
        std::unique_ptr<constant::ConstantData> copy(constant::GetFileEntry(row)->create());
        ASSERT_TRUE(copy->ReadBinary(image.data(), image.size())) << constant::GetFileEntry(row)->path;
        EXPECT_EQ(match_test::Flatten(*copy), match_test::Flatten(*source)) << constant::GetFileEntry(row)->path;
    }
}

TEST(ConstantImages, TeamIdIsLaidOutAsItsExampleSays)
{
    InstallMatchHeap();
    constant::TeamId team;
    team.Read(Parse(R"({"away": ["x", "yy", ""], "home": ["a", "b", "c"], "useJson": true})"));
    const svtools::Bytes image = svtools::WriteConstantImage(team);
    ASSERT_GE(image.size(), 12u);
    std::uint32_t away = 0, home = 0;
    std::memcpy(&away, image.data(), 4);
    std::memcpy(&home, image.data() + 4, 4);
    EXPECT_EQ(image[8], 1);
    EXPECT_EQ(away, 12u) << "the record is 9 bytes rounded up to 12, its arrays follow";
    EXPECT_GE(home, 24u) << "after the first array";
    constant::TeamId copy;
    ASSERT_TRUE(copy.ReadBinary(image.data(), image.size()));
    EXPECT_EQ(copy.away[1], "yy");
    EXPECT_EQ(copy.home[2], "c");
}

TEST(ConstantImages, TheDocumentCheckNamesMissingKeysAndMistypedValues)
{
    InstallMatchHeap();
    constant::Passget passget;
    const auto problems = svtools::CheckConstantDocument(
        passget, Parse(R"({"autoFrontMove": {"enable": 1, "moveKind": 2.5, "pressure": [], "slowMoveEnable": false},
                          "defence": {"paraMax": 1, "paraMin": "x", "secMax": 1, "secMin": 1}})"));
    const std::vector<std::string> expected = {"autoFrontMove.enable: not true or false",
                                               "autoFrontMove.moveKind: not an integer",
                                               "autoFrontMove.pressure: not an object", "defence.paraMin: not a number"};
    EXPECT_EQ(problems, expected);
    constant::TeamId team;
    EXPECT_EQ(svtools::CheckConstantDocument(team, Parse(R"({"away": ["a"], "home": ["b", 3]})")),
              (std::vector<std::string>{"home[1]: not a text", "useJson: missing"}))
        << "short arrays are allowed";
}
} // namespace
