#include "zeb/kernel/xml/XmlDocument.h"

#include "zeb/kernel/text/KernelString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using zeb::XmlAttribute;
using zeb::XmlDocument;
using zeb::XmlElement;
using zeb::XmlWriter;

struct DocumentDeleter
{
    void operator()(XmlDocument* d) const { XmlDocument::Destroy(d); }
};
using DocumentPtr = std::unique_ptr<XmlDocument, DocumentDeleter>;

DocumentPtr NewDocument(std::uint8_t mode = XmlDocument::kParseInPlace)
{
    DocumentPtr d(XmlDocument::Create(mode));
    EXPECT_NE(d, nullptr);
    return d;
}

// Parses a copy of exactly the text's bytes (no terminator), so reading past the length would show up
// under AddressSanitizer. The buffer lives as long as the fixture.
class XmlParse : public ::testing::Test
{
protected:
    bool Parse(const std::string& text, std::uint8_t mode = XmlDocument::kParseInPlace)
    {
        document = NewDocument(mode);
        buffer = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(buffer.get(), text.data(), text.size());
        return document->Parse(buffer.get(), text.size());
    }

    std::string Print() const
    {
        std::string out;
        EXPECT_TRUE(document->WriteToString(out));
        return out;
    }

    DocumentPtr document;
    std::unique_ptr<char[]> buffer;
};

const char kSample[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE entity>\n"
    "<!-- a comment -->\n"
    "<entity name=\"Ball\" id='0x10' count=\"010\" delta=\"-5\" empty=\"\" ratio=\"2.5\">\n"
    "  <?pi ignored?>\n"
    "  <property name=\"speed\">12.5</property>\n"
    "  <property name=\"label\">a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; "
    "&#65;&#x42;&#xE9;</property>\n"
    "  <other/>\n"
    "  <property name=\"raw\"><![CDATA[<not markup>]]></property>\n"
    "</entity>\n";

TEST_F(XmlParse, ReadsTheTreeWithTheLibraryDefaults)
{
    ASSERT_TRUE(Parse(kSample));
    EXPECT_TRUE(document->IsValid());
    const XmlElement root = document->GetRoot();
    // Declaration, DOCTYPE, comments and processing instructions make no nodes.
    const XmlElement entity = root.FindChild(nullptr);
    ASSERT_TRUE(entity);
    EXPECT_STREQ(entity.GetName(), "entity");
    EXPECT_FALSE(entity.NextSibling());

    EXPECT_STREQ(entity.GetAttributeText("name"), "Ball");
    EXPECT_STREQ(entity.GetAttributeText("empty"), "");
    EXPECT_EQ(entity.GetAttributeText("missing"), nullptr);
    EXPECT_TRUE(entity.FindAttribute("NAME", 0, false));
    EXPECT_FALSE(entity.FindAttribute("NAME"));

    XmlElement property = entity.FindChild("property");
    ASSERT_TRUE(property);
    EXPECT_STREQ(property.GetAttributeText("name"), "speed");
    EXPECT_STREQ(property.GetText(), "12.5");
    EXPECT_DOUBLE_EQ(property.GetTextDouble(), 12.5);

    property = property.NextSibling("property");
    ASSERT_TRUE(property);
    EXPECT_STREQ(property.GetText(), "a & b <c> \"d\" 'e' AB\xC3\xA9");

    EXPECT_STREQ(property.NextSibling().GetName(), "other");
    property = property.NextSibling("property");
    ASSERT_TRUE(property);
    const XmlElement cdata = property.FindChild(nullptr);
    ASSERT_TRUE(cdata);
    EXPECT_STREQ(cdata.GetText(), "<not markup>");
    EXPECT_FALSE(property.NextSibling("property"));

    // Only the first with a given name length is compared.
    EXPECT_TRUE(entity.FindChild("otherwise", 5));
}

TEST_F(XmlParse, AByteOrderMarkParsesAsWithoutIt)
{
    ASSERT_TRUE(Parse(kSample));
    const std::string withMark = Print();
    ASSERT_TRUE(Parse(kSample + 3));
    EXPECT_EQ(Print(), withMark);
}

TEST_F(XmlParse, NumberReaders)
{
    ASSERT_TRUE(Parse("<e hex='0x10' oct='010' neg='-5' empty='' big='0x1FFFFFFFF' max='0xffffffffffffffff' "
                      "d='2.5' minus='-1'/>"));
    const XmlElement e = document->GetRoot().FindChild("e");

    struct
    {
        const char* name;
        std::int32_t expected;
    } ints[] = {{"hex", 16}, {"oct", 8}, {"neg", -5}, {"empty", 0}, {"big", INT32_MAX}};
    for (const auto& c : ints)
    {
        std::int32_t v = 77;
        EXPECT_NE(e.GetAttributeInt(v, c.name), nullptr);
        EXPECT_EQ(v, c.expected) << c.name;
    }
    std::int32_t untouched = 77;
    EXPECT_EQ(e.GetAttributeInt(untouched, "missing"), nullptr);
    EXPECT_EQ(untouched, 77);

    std::uint32_t u = 0;
    EXPECT_STREQ(e.GetAttributeUInt(u, "hex"), "0x10");
    EXPECT_EQ(u, 16u);
    EXPECT_NE(e.GetAttributeUInt(u, "big"), nullptr);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    EXPECT_NE(e.GetAttributeUInt(u, "minus"), nullptr);
    EXPECT_EQ(u, 0xFFFFFFFFu);

    std::uint64_t u64 = 0;
    EXPECT_NE(e.GetAttributeUInt64(u64, "max"), nullptr);
    EXPECT_EQ(u64, UINT64_MAX);
    EXPECT_NE(e.GetAttributeUInt64(u64, "big"), nullptr);
    EXPECT_EQ(u64, 0x1FFFFFFFFull);

    double d = 0;
    EXPECT_STREQ(e.GetAttributeDouble(d, "d"), "2.5");
    EXPECT_EQ(d, 2.5);
    d = 9;
    EXPECT_EQ(e.GetAttributeDouble(d, "nope"), nullptr);
    EXPECT_EQ(d, 9);

    EXPECT_EQ(zeb::XmlValueToUInt64(e.FindAttribute("oct"), 10), 10u);
    EXPECT_EQ(zeb::XmlValueToUInt64(e.FindAttribute("oct"), 0), 8u);
    EXPECT_EQ(zeb::XmlValueToUInt64(XmlAttribute(), 0), 0u);
    EXPECT_EQ(zeb::XmlValueToDouble(e), 0.0); // an element without a value
}

TEST_F(XmlParse, MalformedDocumentsFailWithoutCrashing)
{
    using namespace std::string_literals;
    const std::string cases[] = {
        "<a>",
        "<a",
        "<a b='1>",
        "<a b></a>",
        "<a b=1/>",
        "text",
        "<a/>junk",
        "<a>text",
        "<!-- unterminated",
        "<?xml version='1.0'",
        "<![CDATA[abc",
        "<!DOCTYPE a [ <!ELEMENT a ANY>",
        "<a>&#xFFFFFFFF;</a>",
        "<a>&#x110000;</a>",
        "<",
        "</a>",
        "<a><b></a>",
        "<a>\0</a>"s,
        "<a x='\0'/>"s,
        // Character references to U+0000 would leave a zero inside a text.
        "<a>x&#0;y</a>",
        "<a>&#;</a>",
        "<a b='&#x0;'/>",
    };
    for (const std::string& text : cases)
    {
        EXPECT_FALSE(Parse(text)) << text;
        EXPECT_FALSE(document->IsValid()) << text;
        std::ostringstream out;
        EXPECT_FALSE(document->Write(out)) << text;
    }
}

TEST_F(XmlParse, NestingDeeperThanTheLimitIsRefused)
{
    const auto nested = [](std::size_t depth, const std::string& open, const std::string& close)
    {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += open;
        for (std::size_t i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    const std::size_t limit = XmlDocument::kMaxDepth;
    EXPECT_TRUE(Parse(nested(limit, "<a x='>' y=\"/>\">", "</a >")));
    EXPECT_FALSE(Parse(nested(limit + 1, "<a>", "</a>")));
    // Comments, declarations, self-closing elements and attribute names holding quotes count as
    // the parser counts them.
    EXPECT_TRUE(Parse("<r>" + nested(limit * 2, "<!-- <a> --><?pi <a> ?><b/>", "") + "</r>"));
    EXPECT_FALSE(Parse(nested(limit + 1, "<a b\"c='1'>", "</a>")));
    EXPECT_FALSE(Parse("<!DOCTYPE d [ <!ENTITY e '>'> ]>" + nested(limit + 1, "<a>", "</a>")));
    EXPECT_FALSE(Parse("<!x[>" + nested(limit + 1, "<a>", "</a>")));
    // A text far deeper than any thread's stack is refused without being parsed.
    EXPECT_FALSE(Parse(nested(1000000, "<a>", "</a>")));
    EXPECT_FALSE(document->IsValid());
}

TEST_F(XmlParse, EndTagNamesAreNotChecked)
{
    // The library's default rules close an element at any end tag.
    EXPECT_TRUE(Parse("<a><b/></c>"));
    EXPECT_TRUE(document->GetRoot().FindChild("a").FindChild("b"));
}

TEST_F(XmlParse, NodesBeforeATopLevelFaultStay)
{
    EXPECT_FALSE(Parse("<a/> <b x='1'/> junk <c/>"));
    const XmlElement root = document->GetRoot();
    EXPECT_TRUE(root.FindChild("a"));
    EXPECT_STREQ(root.FindChild("b").GetAttributeText("x"), "1");
    EXPECT_FALSE(root.FindChild("c"));
}

TEST_F(XmlParse, TheLengthBoundsTheInput)
{
    // Only the first element lies inside the length.
    std::string text = "<a/><b/>";
    document = NewDocument();
    buffer = std::make_unique<char[]>(text.size());
    std::memcpy(buffer.get(), text.data(), text.size());
    ASSERT_TRUE(document->Parse(buffer.get(), 4));
    EXPECT_TRUE(document->GetRoot().FindChild("a"));
    EXPECT_FALSE(document->GetRoot().FindChild("b"));

    // A length counted with the terminator, and trailing zeros, are accepted.
    EXPECT_TRUE(Parse(std::string("<a/>\0\0", 6)));
    EXPECT_TRUE(Parse(std::string(" \n\t\r")));
    EXPECT_TRUE(Parse(std::string()));
    EXPECT_TRUE(document->IsValid());
    // Content after an embedded zero is not.
    EXPECT_FALSE(Parse(std::string("<a/>\0<b/>", 9)));
}

TEST_F(XmlParse, EveryTruncationAndMutationIsHandled)
{
    const std::string sample(kSample);
    for (std::size_t n = 0; n < sample.size(); ++n)
    {
        const bool ok = Parse(sample.substr(0, n));
        // A prefix parses only when it ends between top-level nodes.
        EXPECT_EQ(document->IsValid(), ok);
    }
    EXPECT_TRUE(Parse(sample));

    std::mt19937 random(12345);
    const char alphabet[] = "<>/=&;#x'\"!-?[]CDATA \0a1";
    for (int round = 0; round < 3000; ++round)
    {
        std::string text = sample;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            const std::size_t at = random() % text.size();
            const char c = alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 3)
            {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                break;
            default:
                text.erase(at, 1 + random() % 8);
                break;
            }
            if (text.empty())
                text = "<";
        }
        const bool ok = Parse(text, static_cast<std::uint8_t>(round & 1));
        EXPECT_EQ(document->IsValid(), ok);
        if (ok)
            Print();
    }
}

TEST_F(XmlParse, NonDestructiveModeLeavesTheTextAlone)
{
    const std::string text = "<a b='x&amp;y'>t&lt;u</a>";
    std::string withTerminator = text;
    withTerminator.push_back('\0');
    for (std::uint8_t mode : {XmlDocument::kParseNonDestructive, XmlDocument::kParseInPlace})
    {
        std::vector<char> bytes(withTerminator.begin(), withTerminator.end());
        document = NewDocument(mode);
        ASSERT_TRUE(document->Parse(bytes.data(), bytes.size()));
        const XmlElement a = document->GetRoot().FindChild("a");
        EXPECT_STREQ(a.GetAttributeText("b"), "x&y");
        EXPECT_STREQ(a.GetText(), "t<u");
        const bool untouched = std::string(bytes.begin(), bytes.end()) == withTerminator;
        EXPECT_EQ(untouched, mode == XmlDocument::kParseNonDestructive);
    }
}

TEST(XmlWrite, BuildsAndPrintsADocument)
{
    DocumentPtr document = NewDocument();
    EXPECT_TRUE(document->AddDeclaration());
    EXPECT_FALSE(document->AddDeclaration());

    XmlWriter root = document->GetWriter().AddChild("entity");
    ASSERT_TRUE(root);
    root.AddAttributeText("name", "Ball");
    root.AddIntegerAttribute("flags", 255, 16);
    root.AddIntegerAttribute("delta", -1, 10);
    root.AddFloatAttribute("mass", 0.45);
    root.AddAttributeText("quote", "say \"hi\"");

    XmlWriter last = root.AddChild("last");
    root.AddChild(last, "first", "1 < 2 & 3");
    root.AddChild("u64").SetValue(UINT64_MAX, 16);
    root.AddChild("u64d").SetValue(std::uint64_t{12345678901234ULL}, 10);
    root.AddChild("u32").SetValue(std::uint32_t{48879}, 16);
    root.AddChild("u32d").SetValue(std::uint32_t{4000000000u}, 10);
    root.AddChild("i32").SetValue(std::int32_t{-7});
    root.AddChild("i64").SetValue(std::int64_t{-9000000000LL});
    root.AddChild("f").SetValue(1.5);
    last.SetText("end", true);

    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<entity name=\"Ball\" flags=\"0xff\" delta=\"-1\" mass=\"0.450000\" "
                                 "quote='say \"hi\"'>\n"
                                 "\t<first>1 &lt; 2 &amp; 3</first>\n"
                                 "\t<last>end</last>\n"
                                 "\t<u64>0xffffffffffffffff</u64>\n"
                                 "\t<u64d>12345678901234</u64d>\n"
                                 "\t<u32>0xbeef</u32>\n"
                                 "\t<u32d>4000000000</u32d>\n"
                                 "\t<i32>-7</i32>\n"
                                 "\t<i64>-9000000000</i64>\n"
                                 "\t<f>1.500000</f>\n"
                                 "</entity>\n\n";
    std::string printed;
    ASSERT_TRUE(document->WriteToString(printed));
    EXPECT_EQ(printed, expected);

    std::ostringstream stream;
    ASSERT_TRUE(document->Write(stream));
    EXPECT_EQ(stream.str(), expected);

    zeb::KernelString k("prefix:");
    k.ComputeHash();
    ASSERT_TRUE(document->WriteToString(k));
    EXPECT_EQ(k.GetString(), "prefix:" + expected);
    EXPECT_EQ(k.GetCachedHash(), 0u);

    // The printed form reads back to the same tree.
    std::string copy = printed;
    DocumentPtr reread = NewDocument();
    ASSERT_TRUE(reread->Parse(copy.data(), copy.size()));
    const XmlElement entity = reread->GetRoot().FindChild("entity");
    EXPECT_STREQ(entity.GetAttributeText("quote"), "say \"hi\"");
    EXPECT_STREQ(entity.FindChild("first").GetText(), "1 < 2 & 3");
    std::uint32_t flags = 0;
    entity.GetAttributeUInt(flags, "flags");
    EXPECT_EQ(flags, 255u);
    EXPECT_EQ(entity.FindChild("u64").GetTextUInt64(0), UINT64_MAX);
}

TEST(XmlWrite, CopiedAndReferencedTexts)
{
    DocumentPtr document = NewDocument();
    XmlWriter root = document->GetWriter().AddChild("root");
    {
        std::string transient = "temporary-name";
        XmlWriter child = root.AddChild(transient.c_str(), transient.c_str(), 9, 4, true, true);
        transient.assign(transient.size(), 'X');
        EXPECT_STREQ(child.AsElement().GetName(), "temporary"); // copies are terminated at their length
        EXPECT_STREQ(child.AsElement().GetText(), "temp");
    }
    static const char kLiteral[] = "literal";
    XmlWriter referenced = root.AddChild(kLiteral, nullptr, 0, 0, false, false);
    EXPECT_EQ(referenced.AsElement().GetName(), kLiteral);

    XmlAttribute a = root.AddAttributeText("k", "v", 0, 0, false, true);
    EXPECT_STREQ(a.GetName(), "k");
    EXPECT_STREQ(a.GetText(), "v");
    EXPECT_STREQ(root.AsElement().FirstAttribute().GetName(), "k");
    EXPECT_FALSE(a.Next());

    // A child from another parent cannot serve as the insertion point.
    XmlWriter stranger = document->GetWriter().AddChild("stranger");
    EXPECT_FALSE(root.AddChild(stranger, "x"));
}

TEST(XmlWrite, LargeDocumentsGrowThePool)
{
    DocumentPtr document = NewDocument();
    XmlWriter root = document->GetWriter().AddChild("list");
    for (int i = 0; i < 5000; ++i)
    {
        XmlWriter item = root.AddChild("item");
        item.AddIntegerAttribute("index", i, 10);
        item.SetValue(std::string(20, static_cast<char>('a' + i % 26)).c_str());
    }
    std::string printed;
    ASSERT_TRUE(document->WriteToString(printed));
    EXPECT_GT(printed.size(), 65536u * 2);

    DocumentPtr reread = NewDocument();
    ASSERT_TRUE(reread->Parse(printed.data(), printed.size()));
    int count = 0;
    for (XmlElement e = reread->GetRoot().FindChild("list").FindChild("item"); e; e = e.NextSibling("item"))
    {
        std::int32_t index = -1;
        e.GetAttributeInt(index, "index");
        EXPECT_EQ(index, count);
        ++count;
    }
    EXPECT_EQ(count, 5000);
    // Parsing again drops the previous content.
    std::string small = "<x/>";
    ASSERT_TRUE(reread->Parse(small.data(), small.size()));
    EXPECT_FALSE(reread->GetRoot().FindChild("list"));
}

TEST(XmlHandles, NullHandlesGiveNullResults)
{
    const XmlElement none;
    EXPECT_FALSE(none.FindChild("a"));
    EXPECT_FALSE(none.NextSibling());
    EXPECT_FALSE(none.FindAttribute("a"));
    EXPECT_EQ(none.GetAttributeText("a"), nullptr);
    EXPECT_EQ(none.GetName(), nullptr);
    EXPECT_EQ(none.GetText(), nullptr);
    std::int32_t v = 3;
    EXPECT_EQ(none.GetAttributeInt(v, "a"), nullptr);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(none.GetTextUInt64(0), 0u);

    const XmlWriter nowhere;
    EXPECT_FALSE(nowhere.AddChild("a"));
    EXPECT_FALSE(nowhere.AddAttributeText("a", "b"));
    nowhere.SetValue(5);

    EXPECT_FALSE(XmlAttribute().Next());
    EXPECT_EQ(XmlAttribute().GetText(), nullptr);

    // The document node has no siblings.
    DocumentPtr document = NewDocument();
    EXPECT_FALSE(document->GetRoot().NextSibling());
    EXPECT_FALSE(document->GetWriter().AddChild(nullptr));
    XmlDocument::Destroy(nullptr);
}
} // namespace
