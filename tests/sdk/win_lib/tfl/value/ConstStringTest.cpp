// The constant string table: texts by id, ids by name, the group predicates and the library names.
#include "sdk/win_lib/tfl/TflTestSupport.h"

#include <cstring>

namespace
{
using tfltest::PlayerTest;

class ConstString : public PlayerTest
{
};

TEST_F(ConstString, TextsById)
{
    struct Case
    {
        std::uint16_t id;
        const char* text;
    };
    const Case cases[] = {
        {256, "_x"},          {278, "_z"},           {289, "_root"},        {290, "_parent"},
        {595, ""},            {661, "unknown"},      {614, "???"},          {516, "NaN"},
        {524, "undefined"},   {751, "_level15"},     {768, "System"},       {941, "TouchEvent"},
        {1088, "stop"},       {1807, "HIGH"},        {2005, "_text_color_b"}, {2192, "flash.display3D.textures"},
        {2989, "flash.events.TouchEvent"}, {3074, "debug_mode"}, {100, "unknown"},
    };
    for (const Case& c : cases)
    {
        const char* text = tfl_string_def_get(c.id);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text) << c.id;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text) % 4, 0u) << "padded";
        std::size_t n = std::strlen(text);
        for (std::size_t i = n; i < ((n + 4) & ~std::size_t{3}); ++i)
            EXPECT_EQ(text[i], 0);
    }
    EXPECT_FALSE(Logged("is not entry")) << "ids below 256 give the default text silently";
    EXPECT_STREQ(tfl_string_def_get(279), "unknown");
    EXPECT_TRUE(Logged("const string 0x117 is not entry."));
    EXPECT_STREQ(tfl_string_def_get(3075), "unknown");
    EXPECT_STREQ(tfl_string_def_get(0xFFFF), "unknown");
    EXPECT_STREQ(tfl_string_def_unknown_text(), "???");
    EXPECT_STREQ(tfl_string_def_root_text(), "_root");
    EXPECT_STREQ(tfl_string_def_parent_text(), "_parent");
}

TEST_F(ConstString, EveryIdFoundByItsOwnName)
{
    // Round trip over the whole table: each text that is unique finds its id again.
    int checked = 0;
    for (std::uint32_t id = 256; id <= 3074; ++id)
    {
        const char* text = tfl_string_def_get(static_cast<std::uint16_t>(id));
        if (std::strcmp(text, "unknown") == 0 && id != 661)
            continue;
        std::uint16_t found = tfl_const_string_id(text);
        EXPECT_STREQ(tfl_string_def_get(found), text) << id;
        ++checked;
    }
    EXPECT_EQ(checked, 1693);
}

TEST_F(ConstString, NamesIgnoreCaseOnlyForPropertyNames)
{
    EXPECT_EQ(tfl_const_string_id("_X"), 256);
    EXPECT_EQ(tfl_const_string_id("_Alpha"), 262);
    EXPECT_EQ(tfl_const_string_id("_root"), 289);
    EXPECT_EQ(tfl_const_string_id("_Root"), 0);
    EXPECT_EQ(tfl_const_string_id("Stop"), 0);
    EXPECT_EQ(tfl_const_string_id("stop"), 1088);
    EXPECT_EQ(tfl_const_string_id(""), 595);
    EXPECT_EQ(tfl_const_string_id("no such name"), 0);
    EXPECT_EQ(tfl_const_string_id(nullptr), 0);
}

TEST_F(ConstString, GroupsAndLibraryNames)
{
    EXPECT_TRUE(tfl_string_def_is_event_name(1280));
    EXPECT_TRUE(tfl_string_def_is_event_name(1314));
    EXPECT_FALSE(tfl_string_def_is_event_name(1315));
    EXPECT_TRUE(tfl_string_def_is_event_name(0x10000 + 1280)) << "taken as 16 bits";
    EXPECT_TRUE(tfl_string_def_is_global_function(1067));
    EXPECT_FALSE(tfl_string_def_is_global_function(1086));
    EXPECT_TRUE(tfl_string_def_is_class_name(768));
    EXPECT_FALSE(tfl_string_def_is_class_name(942));
    EXPECT_FALSE(tfl_string_def_is_library_name("tfllib3", 0, 2));
    EXPECT_TRUE(tfl_string_def_is_library_name("tfllib3", 0, 3));
    EXPECT_TRUE(tfl_string_def_is_library_name("tfllib3", 0, 0));
    EXPECT_TRUE(tfl_string_def_is_library_name(nullptr, 912, 2));
    EXPECT_FALSE(tfl_string_def_is_library_name("Stage", 0, 0));
    EXPECT_FALSE(tfl_string_def_is_library_name("tfllib", 0, 1));
}

} // namespace
