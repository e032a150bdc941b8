#include "vorta/system/base/Info.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "vorta/system/base/Base.h"
#include "vorta/system/heap/Heap.h"

namespace info = vorta::info;
namespace base = vorta::base;
namespace result = vorta::result;

namespace
{
// Ends every start, explicit and implicit, so a test sees the library as a fresh process does.
void EndAllStarts()
{
    while (base::Finalize() != result::kNotStarted)
    {
    }
}

// Each test starts from freshly built defaults and leaves the library started.
class SettingsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EndAllStarts();
        ASSERT_EQ(base::Initialize(), result::kOk);
    }
    void TearDown() override { EndAllStarts(); }
};

std::string ProgramDirectory()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "";
    std::string text(path, static_cast<std::size_t>(n));
    return text.substr(0, text.rfind('/') + 1);
}
} // namespace

TEST_F(SettingsStore, DefaultsOfEveryKey)
{
    EXPECT_EQ(info::GetInteger("screen_size", 0), 1280);
    EXPECT_EQ(info::GetInteger("screen_size", 1), 720);
    EXPECT_EQ(info::GetInteger("screen_size", 2), 0);
    EXPECT_EQ(info::GetInteger("fullscreen", 0), 0);
    EXPECT_EQ(info::GetInteger("cpu_core", 0), base::GetProcessorCount());
    EXPECT_EQ(info::GetInteger("processor_core_count", 0), base::GetProcessorCoreCount());
    EXPECT_STREQ(info::GetString("company_name", 0), "MORVEX");
    EXPECT_STREQ(info::GetString("product_name", 0), "unknown");
    EXPECT_EQ(info::GetInteger("argc", 0), 0);
    EXPECT_STREQ(info::GetString("argv", 0), "");
    EXPECT_STREQ(info::GetString("application_dir", 0), ProgramDirectory().c_str());
    EXPECT_EQ(info::GetString("application_dir", 0)[std::strlen(info::GetString("application_dir", 0)) - 1],
              '/');
}

TEST_F(SettingsStore, LookupsThatFindNothingGiveTheDefault)
{
    // A wrong type, an index past the entries, an unknown name, a null name.
    EXPECT_STREQ(info::GetString("argc", 0), "");
    EXPECT_EQ(info::GetInteger("company_name", 0), 0);
    EXPECT_STREQ(info::GetString("company_name", 1), "");
    EXPECT_EQ(info::GetInteger("screen_size", 0xFFFFFFFFu), 0);
    EXPECT_EQ(info::GetInteger("Def_Game_READ_WITHOUT_LINESMAN_ANIME_RETRY", 0), 0);
    EXPECT_STREQ(info::GetString("Def_Game_ai_use_text_file", 0), "");
    EXPECT_EQ(info::FindValue("Def_Game_ai_use_text_file"), nullptr);
    EXPECT_EQ(info::GetInteger(nullptr, 0), 0);
    EXPECT_STREQ(info::GetString(nullptr, 0), "");
    // Names are compared byte-wise, case included.
    EXPECT_EQ(info::GetInteger("Screen_Size", 0), 0);
}

TEST_F(SettingsStore, FastTableById)
{
    for (std::int32_t id = 0; id < info::kKeyCount; ++id)
        for (std::uint32_t index = 0; index < 3; ++index)
            EXPECT_EQ(info::GetIntegerById(id, index), info::GetInteger(info::GetKeyName(id), index)) << id;
    EXPECT_EQ(info::GetIntegerById(3, 0), info::GetInteger("processor_core_count", 0));
    EXPECT_EQ(info::GetIntegerById(9, 0), 0);
    EXPECT_EQ(info::GetIntegerById(-1, 0), 0);
    EXPECT_EQ(info::GetIntegerById(std::numeric_limits<std::int32_t>::min(), 0), 0);
    EXPECT_EQ(info::GetKeyName(9), nullptr);
    EXPECT_EQ(info::GetKeyName(-1), nullptr);
}

TEST_F(SettingsStore, CommandLine)
{
    const char* args[] = {"strikevale", "-window", "extra"};
    info::SetCommandLine(3, args);
    EXPECT_EQ(info::GetInteger("argc", 0), 3);
    EXPECT_EQ(info::GetIntegerById(info::kArgc, 0), 3);
    const info::DefaultValue* argv = info::FindValue("argv");
    ASSERT_NE(argv, nullptr);
    EXPECT_EQ(argv->GetCount(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(info::GetString("argv", i), args[i]) << "the texts are referenced, not copied";
        EXPECT_EQ(argv->GetType(i), info::kTypeText);
    }
    EXPECT_STREQ(info::GetString("argv", 3), "");

    // Stored again: the newer line wins.
    info::SetCommandLine(-1, args);
    EXPECT_EQ(info::GetInteger("argc", 0), 0);
    ASSERT_NE(info::FindValue("argv"), nullptr);
    EXPECT_EQ(info::FindValue("argv")->GetCount(), 0u);

    // A null argument list, or null arguments, never reach a reader as null texts.
    info::SetCommandLine(2, nullptr);
    EXPECT_EQ(info::GetInteger("argc", 0), 0);
    const char* withNull[] = {"a", nullptr};
    info::SetCommandLine(2, withNull);
    EXPECT_EQ(info::GetInteger("argc", 0), 2);
    EXPECT_STREQ(info::GetString("argv", 1), "");
}

TEST_F(SettingsStore, SetValueReplacesInsertsAndUpdatesTheFastTable)
{
    static const info::ValueEntry kOne[] = {[]
                                            {
                                                info::ValueEntry e;
                                                e.type = info::kTypeInteger;
                                                e.integer = 1;
                                                return e;
                                            }()};
    auto* fullscreen = new info::impl::ValueImpl(kOne, 1, false);
    EXPECT_EQ(info::SetValue("fullscreen", fullscreen), fullscreen);
    EXPECT_EQ(info::GetInteger("fullscreen", 0), 1);
    EXPECT_EQ(info::GetIntegerById(info::kFullscreen, 0), 1);

    auto* custom = new info::impl::ValueImpl(kOne, 1, false);
    EXPECT_EQ(info::SetValue("my_switch", custom), custom);
    EXPECT_EQ(info::GetInteger("my_switch", 0), 1);

    EXPECT_EQ(info::SetValue("my_switch", nullptr), nullptr);
    EXPECT_EQ(info::GetInteger("my_switch", 0), 1); // a null value changes nothing
    // A value without a name is not stored (and not leaked).
    EXPECT_EQ(info::SetValue(nullptr, new info::impl::ValueImpl(kOne, 1, false)), nullptr);
    // Setting the value already stored keeps it alive.
    EXPECT_EQ(info::SetValue("my_switch", custom), custom);
    EXPECT_EQ(info::GetInteger("my_switch", 0), 1);
}

TEST_F(SettingsStore, ValueConversionsByType)
{
    // An owning value: its entries go back to heap 1 with it.
    auto* entries = static_cast<info::ValueEntry*>(
        vorta::heap::Allocate(vorta::heap::kDefaultHeap, sizeof(info::ValueEntry) * 8));
    ASSERT_NE(entries, nullptr);
    const float reals[] = {2.9f, -2.9f, 1e20f, -1e20f, std::numeric_limits<float>::quiet_NaN()};
    for (int i = 0; i < 5; ++i)
    {
        new (&entries[i]) info::ValueEntry();
        entries[i].type = info::kTypeReal;
        entries[i].real = reals[i];
    }
    new (&entries[5]) info::ValueEntry();
    entries[5].type = info::kTypeInteger;
    entries[5].integer = -7;
    new (&entries[6]) info::ValueEntry();
    entries[6].type = info::kTypeText;
    entries[6].text = "12";
    new (&entries[7]) info::ValueEntry();
    entries[7].type = 9; // not a type this store writes: read as nothing

    ASSERT_NE(info::SetValue("conversions", new info::impl::ValueImpl(entries, 8, true)), nullptr);
    const info::DefaultValue* value = info::FindValue("conversions");
    ASSERT_NE(value, nullptr);

    struct Case
    {
        std::uint32_t index;
        std::int32_t integer;
        float real;
        std::uint8_t type;
    };
    const Case cases[] = {
        {0, 2, 2.9f, info::kTypeReal},
        {1, -2, -2.9f, info::kTypeReal},
        {2, std::numeric_limits<std::int32_t>::max(), 1e20f, info::kTypeReal},
        {3, std::numeric_limits<std::int32_t>::min(), -1e20f, info::kTypeReal},
        {5, -7, -7.0f, info::kTypeInteger},
        {6, 0, 0.0f, info::kTypeText},
        {7, 0, 0.0f, 9},
        {8, 0, 0.0f, info::kTypeNone},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(value->GetInteger(c.index), c.integer) << c.index;
        EXPECT_EQ(value->GetReal(c.index), c.real) << c.index;
        EXPECT_EQ(value->GetType(c.index), c.type) << c.index;
    }
    EXPECT_EQ(value->GetInteger(4), 0); // NaN
    EXPECT_TRUE(std::isnan(value->GetReal(4)));
    EXPECT_STREQ(value->GetText(6), "12");
    EXPECT_STREQ(value->GetText(0), "");
    EXPECT_EQ(value->GetCount(), 8u);
}

TEST_F(SettingsStore, MalformedDefaultTablesAreRefusedAndKeepWhatCameBefore)
{
    const std::int32_t integers[] = {640, 480, 1};
    const char* const texts[] = {"x"};
    struct Case
    {
        std::vector<std::uint8_t> codes;
        vorta::Result expected;
    };
    const Case cases[] = {
        {{1, 1, 0, 4, 0}, result::kInvalidState},                      // unknown type code
        {{1, 1, 0, 1, 0, 2, 0}, result::kInvalidState},                // no reals to take
        {{1, 1, 0, 1, 1, 0}, result::kInvalidState},                   // integers run out
        {{1, 1, 0, 1}, result::kInvalidState},                         // last key not closed
        {{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, result::kInvalidState}, // ten keys
        {{1, 1, 0, 1, 0, 0, 0, 3, 0}, result::kOk},                    // empty runs are keys without entries
    };
    for (const Case& c : cases)
    {
        const info::impl::DefaultTable table = {
            c.codes.data(), c.codes.size(), integers, 3, nullptr, 0, texts, 1};
        EXPECT_EQ(info::impl::AddDefaults(table), c.expected);
        // The first key was stored before the fault was met.
        EXPECT_EQ(info::GetInteger("screen_size", 0), 640);
        EXPECT_EQ(info::GetInteger("screen_size", 1), 480);
    }
    EXPECT_STREQ(info::GetString("company_name", 0), "x");
    ASSERT_NE(info::FindValue("cpu_core"), nullptr);
    EXPECT_EQ(info::FindValue("cpu_core")->GetCount(), 0u);
}

TEST(SettingsStoreStart, CountedStartAndEnd)
{
    EndAllStarts();
    EXPECT_EQ(base::Finalize(), result::kNotStarted);
    EXPECT_EQ(base::Initialize(), result::kOk);
    EXPECT_EQ(base::Initialize(), result::kAlreadyStarted);
    EXPECT_EQ(base::impl::GetStartCount(), 2);
    EXPECT_EQ(base::Finalize(), result::kOk);
    EXPECT_STREQ(info::GetString("company_name", 0), "MORVEX"); // still started
    EXPECT_EQ(base::impl::GetStartCount(), 1);
    EXPECT_EQ(base::Finalize(), result::kOk);
    EXPECT_EQ(base::impl::GetStartCount(), 0);
    EXPECT_EQ(base::Finalize(), result::kNotStarted);
}

TEST(SettingsStoreStart, ValuesSetBeforeAnEndAreGoneAfterARestart)
{
    EndAllStarts();
    ASSERT_EQ(base::Initialize(), result::kOk);
    const char* args[] = {"a"};
    info::SetCommandLine(1, args);
    EXPECT_EQ(info::GetInteger("argc", 0), 1);
    EXPECT_EQ(base::Finalize(), result::kOk);
    ASSERT_EQ(base::Initialize(), result::kOk);
    EXPECT_EQ(info::GetInteger("argc", 0), 0);
    EndAllStarts();
}

TEST(SettingsStoreStart, ALookupStartsTheLibraryOnceWhateverTheThreads)
{
    EndAllStarts();
    const std::int32_t implicitBefore = base::impl::GetImplicitStartCount();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [&wrong]
            {
                for (int i = 0; i < 500; ++i)
                    if (info::GetInteger("screen_size", 1) != 720 ||
                        info::GetIntegerById(info::kScreenSize, 0) != 1280)
                        ++wrong;
            });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(base::impl::GetStartCount(), 1);
    EXPECT_EQ(base::impl::GetImplicitStartCount(), implicitBefore + 1);
    // An explicit start on top of the implicit one is counted as usual.
    EXPECT_EQ(base::Initialize(), result::kAlreadyStarted);
    EXPECT_EQ(base::Finalize(), result::kOk);
    EXPECT_EQ(base::impl::GetStartCount(), 1);
}

TEST(SettingsStoreHelpers, DirectoryOfAProgramPath)
{
    EXPECT_EQ(info::impl::DirectoryLength("/usr/bin/strikevale"), 9u);
    EXPECT_EQ(info::impl::DirectoryLength("/strikevale"), 1u);
    EXPECT_EQ(info::impl::DirectoryLength("/opt/game/"), 10u);
    EXPECT_EQ(info::impl::DirectoryLength("strikevale"), 0u);
    EXPECT_EQ(info::impl::DirectoryLength(""), 0u);
    EXPECT_EQ(info::impl::DirectoryLength(nullptr), 0u);
}
