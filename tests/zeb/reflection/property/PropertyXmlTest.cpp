#include "zeb/entity/EntityLoadContext.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfoT.h"
#include "zeb/reflection/value/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zeb
{
namespace
{
using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

constexpr std::uint32_t kOffset = 16;

struct alignas(16) Owner
{
    unsigned char bytes[kOffset + 64 * 8];
    void* Storage() { return bytes + kOffset; }
};

// Writes property elements into one document, prints it and parses the text into a second one, so
// that every read goes through real XML text.
class XmlRoundTrip
{
public:
    XmlRoundTrip() : out_(XmlDocument::Create(XmlDocument::kParseNonDestructive)) {}
    ~XmlRoundTrip()
    {
        XmlDocument::Destroy(out_);
        XmlDocument::Destroy(in_);
    }

    XmlWriter NewProperty() { return out_->GetWriter().AddChild("property"); }

    // The text of the written document, and its first property element parsed back.
    XmlElement Reparse()
    {
        EXPECT_TRUE(out_->WriteToString(text_));
        return Parse(text_);
    }
    XmlElement Parse(const std::string& text)
    {
        XmlDocument::Destroy(in_);
        buffer_.assign(text.begin(), text.end());
        buffer_.push_back('\0');
        in_ = XmlDocument::Create(XmlDocument::kParseNonDestructive);
        EXPECT_TRUE(in_->Parse(buffer_.data(), text.size()));
        return in_->GetRoot().FindChild("property");
    }
    const std::string& Text() const { return text_; }

private:
    XmlDocument* out_;
    XmlDocument* in_ = nullptr;
    std::string text_;
    std::vector<char> buffer_;
};

std::unique_ptr<PropertyInfo> Make(std::uint32_t type, std::uint32_t container, std::uint32_t arraySize = 1,
                                   const EnumInfo* enumInfo = nullptr)
{
    return std::unique_ptr<PropertyInfo>(PropertyInfo::Create(type, "prop", kOffset, arraySize, container,
                                                              PropertyInfo::kInstance, nullptr, enumInfo));
}

std::vector<std::string> ValueTexts(XmlElement property)
{
    std::vector<std::string> texts;
    for (XmlElement v = property.FindChild("value"); v; v = v.NextSibling("value"))
    {
        texts.emplace_back(v.GetText());
    }
    return texts;
}

// Writes a static array of T, reads it back into a second owner and returns the element texts.
template <class T>
std::vector<T> RoundTripStatic(const std::vector<T>& values, std::vector<std::string>* texts = nullptr,
                               const EnumInfo* enumInfo = nullptr)
{
    const auto n = static_cast<std::uint32_t>(values.size());
    auto d = Make(PropertyTypeOf<T>::kType, PropertyInfo::kStaticArray, n, enumInfo);
    Owner source;
    Owner target; // raw: direct reading constructs it
    d->Construct(&source);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        static_cast<T*>(source.Storage())[i] = values[i];
    }
    XmlRoundTrip xml;
    EXPECT_EQ(d->WriteXml(xml.NewProperty(), &source), 0);
    XmlElement read = xml.Reparse();
    if (texts != nullptr)
    {
        *texts = ValueTexts(read);
    }
    EXPECT_EQ(d->ReadXmlElement(read, &target, nullptr, nullptr), 0);
    std::vector<T> out(static_cast<T*>(target.Storage()), static_cast<T*>(target.Storage()) + n);
    d->Destruct(&source);
    d->Destruct(&target);
    return out;
}

TEST(PropertyXmlTest, PropertyElementAttributes)
{
    EnumInfo colours("Colour", EnumInfo::kSwitch);
    auto d = Make(kTypeInt32, PropertyInfo::kStaticArray, 2, &colours);
    Owner owner;
    d->Construct(&owner);
    XmlRoundTrip xml;
    d->WriteXml(xml.NewProperty(), &owner);
    XmlElement e = xml.Reparse();
    EXPECT_STREQ(e.GetAttributeText("name"), "prop");
    EXPECT_STREQ(e.GetAttributeText("type"), "int32");
    EXPECT_STREQ(e.GetAttributeText("enumName"), "Colour");
    EXPECT_STREQ(e.GetAttributeText("container"), "StaticArray");
    EXPECT_STREQ(e.GetAttributeText("arraySize"), "2");
    EXPECT_EQ(ValueTexts(e).size(), 2u);

    // An empty dynamic array writes its kind and nothing else.
    auto empty = Make(kTypeInt32, PropertyInfo::kDynamicArray);
    empty->Construct(&owner);
    XmlRoundTrip xml2;
    empty->WriteXml(xml2.NewProperty(), &owner);
    XmlElement e2 = xml2.Reparse();
    EXPECT_STREQ(e2.GetAttributeText("container"), "DynamicArray");
    EXPECT_EQ(e2.GetAttributeText("arraySize"), nullptr);
    EXPECT_FALSE(e2.FindChild(nullptr));
    empty->Destruct(&owner);

    // A kind outside the four is written as a static array with no values.
    auto odd = Make(kTypeInt32, 9);
    XmlRoundTrip xml3;
    odd->WriteXml(xml3.NewProperty(), &owner);
    EXPECT_STREQ(xml3.Reparse().GetAttributeText("container"), "StaticArray");
}

TEST(PropertyXmlTest, IntegerTextsAndRoundTrips)
{
    std::vector<std::string> texts;
    EXPECT_EQ(RoundTripStatic<std::int8_t>({-1, 127, -128}, &texts),
              (std::vector<std::int8_t>{-1, 127, -128}));
    EXPECT_EQ(texts, (std::vector<std::string>{"-1", "127", "-128"}));
    EXPECT_EQ(RoundTripStatic<std::uint8_t>({255}, &texts), (std::vector<std::uint8_t>{255}));
    EXPECT_EQ(texts[0], "255");
    const std::uint64_t max64 = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(RoundTripStatic<std::uint64_t>({max64, 0}, &texts), (std::vector<std::uint64_t>{max64, 0}));
    EXPECT_EQ(texts[0], "18446744073709551615");
    const std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(RoundTripStatic<std::int64_t>({min64, 42}), (std::vector<std::int64_t>{min64, 42}));
    EXPECT_EQ(RoundTripStatic<std::int16_t>({-300}), (std::vector<std::int16_t>{-300}));
    EXPECT_EQ(RoundTripStatic<std::uint32_t>({4000000000u}), (std::vector<std::uint32_t>{4000000000u}));
}

TEST(PropertyXmlTest, RealBoolAndTextValues)
{
    std::vector<std::string> texts;
    EXPECT_EQ(RoundTripStatic<float>({1.5f, -2.25f}, &texts), (std::vector<float>{1.5f, -2.25f}));
    EXPECT_EQ(texts[0], "1.500000");
    EXPECT_EQ(RoundTripStatic<double>({0.125}), (std::vector<double>{0.125}));
    EXPECT_EQ(RoundTripStatic<bool>({true, false}, &texts), (std::vector<bool>{true, false}));
    EXPECT_EQ(texts, (std::vector<std::string>{"true", "false"}));

    const auto paths = RoundTripStatic<Path>({Path("data/a.xml"), Path()}, &texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"data/a.xml", ""}));
    EXPECT_EQ(paths[0], Path("data/a.xml"));
    EXPECT_TRUE(paths[1].IsEmpty());
}

// Direct reading into raw storage.
std::int32_t Direct(const PropertyInfo& d, XmlElement e, Owner& owner, EntityLoadContext* context = nullptr,
                    EntityLoadFileCollector* files = nullptr)
{
    std::int32_t result = -7;
    EXPECT_EQ(d.ReadXml(result, e, &owner, context, files), 0);
    EXPECT_EQ(result, 0);
    return result;
}

TEST(PropertyXmlTest, StaticStringsLeaveIdsAndRecordTheirTexts)
{
    auto d = Make(kTypeString, PropertyInfo::kStaticArray, 3);
    Owner source;
    Owner target;
    d->Construct(&source);
    auto* s = static_cast<String*>(source.Storage());
    s[0] = "first text";
    s[1] = "";
    s[2] = "first text";
    XmlRoundTrip xml;
    d->WriteXml(xml.NewProperty(), &source);
    XmlElement e = xml.Reparse();
    EXPECT_EQ(ValueTexts(e), (std::vector<std::string>{"first text", "", "first text"}));

    EntityLoadContext context;
    Direct(*d, e, target, &context);
    auto* t = static_cast<String*>(target.Storage());
    // Placeholders: the id of the text, no text until the loader restores them.
    EXPECT_EQ(t[0], s[0]);
    EXPECT_STREQ(t[0].CStr(), "");
    EXPECT_EQ(context.GetStringCount(), 2u); // the same text twice is one entry
    for (int i = 0; i < 3; ++i)
    {
        t[i].RestoreFromDictionary(context);
        EXPECT_EQ(t[i], s[i]);
        EXPECT_STREQ(t[i].CStr(), s[i].CStr());
    }
    // Without a load context the values are whole at once.
    Owner whole;
    Direct(*d, e, whole);
    EXPECT_STREQ(static_cast<String*>(whole.Storage())[0].CStr(), "first text");
    d->Destruct(&whole);
    d->Destruct(&source);
    d->Destruct(&target);
}

TEST(PropertyXmlTest, VectorMatrixColourAndWideVectorForms)
{
    const auto v3 = RoundTripStatic<Vector3>({Vector3(1, 2, 3)})[0];
    EXPECT_EQ(v3.x, 1.0f);
    EXPECT_EQ(v3.z, 3.0f);
    EXPECT_EQ(v3.unused, 0.0f);
    const auto q = RoundTripStatic<Quat>({Quat(0.5f, 0, 0, 0.5f)})[0];
    EXPECT_EQ(q.x, 0.5f);
    EXPECT_EQ(q.w, 0.5f);
    const auto c = RoundTripStatic<Color>({Color(0.25f, 0.5f, 0.75f, 1)})[0];
    EXPECT_EQ(c.b, 0.75f);
    EXPECT_EQ(c.a, 1.0f);
    Matrix4 m4 = Matrix4::Identity();
    m4.col[3] = Vector4(10, 20, 30, 1);
    EXPECT_EQ(RoundTripStatic<Matrix4>({m4})[0].col[3].y, 20.0f);
    Matrix3 m3 = Matrix3::Identity();
    m3.col[1] = Vector3(4, 5, 6);
    EXPECT_EQ(RoundTripStatic<Matrix3>({m3})[0].col[1].z, 6.0f);

    // The fourth float of a Vector3 is not written; a Matrix3 writes its columns in order.
    Vector3 withW(1, 2, 3);
    withW.unused = 9;
    Matrix3 m = Matrix3::Identity();
    auto d3 = Make(kTypeVector3, PropertyInfo::kStaticArray, 1);
    auto dm = Make(kTypeMatrix3, PropertyInfo::kStaticArray, 1);
    Owner vo;
    Owner mo;
    *static_cast<Vector3*>(vo.Storage()) = withW;
    *static_cast<Matrix3*>(mo.Storage()) = m;
    XmlRoundTrip xv;
    d3->WriteXml(xv.NewProperty(), &vo);
    XmlElement value = xv.Reparse().FindChild("value");
    EXPECT_STREQ(value.GetAttributeText("x"), "1.000000");
    EXPECT_STREQ(value.GetAttributeText("z"), "3.000000");
    EXPECT_EQ(value.GetAttributeText("w"), nullptr);
    EXPECT_FALSE(value.FindAttribute("z").Next());
    XmlRoundTrip xm;
    dm->WriteXml(xm.NewProperty(), &mo);
    std::vector<std::string> columns;
    for (XmlElement col = xm.Reparse().FindChild("value").FindChild(nullptr); col; col = col.NextSibling())
    {
        columns.emplace_back(col.GetName());
        EXPECT_NE(col.GetAttributeText("z"), nullptr);
    }
    EXPECT_EQ(columns, (std::vector<std::string>{"col0", "col1", "col2"}));

    auto d = Make(kTypeWideVector3, PropertyInfo::kStaticArray, 1);
    Owner source;
    Owner target;
    *static_cast<math::WideVector3*>(source.Storage()) = math::WideVector3(1.5f, 2, 3.5f, 5, -1);
    XmlRoundTrip xml;
    d->WriteXml(xml.NewProperty(), &source);
    XmlElement e = xml.Reparse();
    value = e.FindChild("value");
    EXPECT_STREQ(value.GetAttributeText("x_offset"), "5");
    EXPECT_STREQ(value.GetAttributeText("y_offset"), "0");
    EXPECT_STREQ(value.GetAttributeText("z_offset"), "-1");
    Direct(*d, e, target);
    const auto& w = *static_cast<math::WideVector3*>(target.Storage());
    EXPECT_EQ(w.x_offset, 5);
    EXPECT_EQ(w.z_offset, -1);
    EXPECT_EQ(w.z, 3.5f);
}

TEST(PropertyXmlTest, WrittenValueTexts)
{
    std::vector<std::string> texts;
    RoundTripStatic<std::uint8_t>({200}, &texts);
    EXPECT_EQ(texts[0], "200");
    RoundTripStatic<std::int8_t>({-56}, &texts);
    EXPECT_EQ(texts[0], "-56");
    RoundTripStatic<std::uint32_t>({3000000000u}, &texts);
    EXPECT_EQ(texts[0], "3000000000");
    RoundTripStatic<float>({0.1f, 1e-7f}, &texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"0.100000", "0.000000"}));
    RoundTripStatic<double>({1e20}, &texts);
    EXPECT_EQ(texts[0], "100000000000000000000.000000");
    EXPECT_EQ(RoundTripStatic<EntityPtr>({EntityPtr()}, &texts)[0].Get(), nullptr);
    EXPECT_EQ(texts[0], "0x00000000");
}

TEST(PropertyXmlTest, EnumerationsBySwitchNameAndFlags)
{
    EnumInfo mode("Mode", EnumInfo::kSwitch);
    mode.AddItem(0, "Off");
    mode.AddItem(1, "On");
    mode.AddItem(2, "Auto");
    std::vector<std::string> texts;
    EXPECT_EQ(RoundTripStatic<std::int32_t>({1, 0, 7, -1}, &texts, &mode),
              (std::vector<std::int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(texts, (std::vector<std::string>{"On", "Off", "", ""}));
    // A 64-bit value past the items has no name, whatever its low word.
    RoundTripStatic<std::uint64_t>({0x100000001ULL, 2}, &texts, &mode);
    EXPECT_EQ(texts, (std::vector<std::string>{"", "Auto"}));

    EnumInfo flags("Flags", EnumInfo::kFlags);
    flags.AddItem(1u << 0, "A");
    flags.AddItem(1u << 1, "B");
    flags.AddItem(1u << 2, "C");
    flags.SetItemName(9, "High"); // past the width of an 8-bit property
    auto d = Make(kTypeInt8, PropertyInfo::kStaticArray, 3, &flags);
    Owner source;
    Owner target;
    auto* v = static_cast<std::int8_t*>(source.Storage());
    v[0] = 5;
    v[1] = 0;
    v[2] = -1;
    XmlRoundTrip xml;
    d->WriteXml(xml.NewProperty(), &source);
    XmlElement e = xml.Reparse();
    std::vector<std::vector<std::string>> names;
    for (XmlElement value = e.FindChild("value"); value; value = value.NextSibling("value"))
    {
        names.emplace_back();
        EXPECT_STREQ(value.GetText(), "");
        for (XmlElement f = value.FindChild("flag"); f; f = f.NextSibling("flag"))
        {
            names.back().emplace_back(f.GetText());
        }
    }
    EXPECT_EQ(names, (std::vector<std::vector<std::string>>{{"A", "C"}, {}, {"A", "B", "C"}}));
    Direct(*d, e, target);
    auto* t = static_cast<std::int8_t*>(target.Storage());
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2]}), (std::vector<int>{5, 0, 7}));

    // Unknown names and children of other names add nothing.
    XmlRoundTrip bad;
    e = bad.Parse("<property><value><flag>A</flag><other>B</other><flag>C</flag><flag>Z</flag>"
                  "<flag></flag></value></property>");
    auto d32 = Make(kTypeInt32, PropertyInfo::kStaticArray, 1, &flags);
    Direct(*d32, e, target);
    EXPECT_EQ(*static_cast<std::int32_t*>(target.Storage()), 5);
}

TEST(PropertyXmlTest, EnumValueByName)
{
    EnumInfo mode("Mode", EnumInfo::kSwitch);
    mode.AddItem(0, "Off");
    mode.AddItem(3, "Max");
    EXPECT_EQ(mode.GetValue("Max"), 3);
    EXPECT_EQ(mode.GetValue(String("Max")), 3);
    EXPECT_EQ(mode.GetValue("max"), 0);
    EXPECT_EQ(mode.GetValue(static_cast<const char*>(nullptr)), 0);
    EnumInfo flags("Flags", EnumInfo::kFlags);
    flags.AddItem(1u << 4, "E");
    EXPECT_EQ(flags.GetValue("E"), 16);
    EXPECT_EQ(flags.GetValue(String("E")), 16);

    // A switch name read into a 64-bit property is widened with its sign.
    EnumInfo negative("Negative", EnumInfo::kSwitch);
    negative.SetItemName(0, "zero");
    XmlRoundTrip xml;
    std::int64_t wide = 99;
    impl::ReadXmlEnumValue(xml.Parse("<property><value>Max</value></property>").FindChild("value"), wide,
                           mode);
    EXPECT_EQ(wide, 3);
    impl::ReadXmlEnumValue(xml.Parse("<property><value>nothing</value></property>").FindChild("value"), wide,
                           mode);
    EXPECT_EQ(wide, 0);
}

TEST(PropertyXmlTest, GrowableContainersRoundTripInTheirOrder)
{
    Owner source;
    Owner target;
    auto array = Make(kTypeInt32, PropertyInfo::kDynamicArray);
    array->Construct(&source);
    auto& a = *static_cast<Array<std::int32_t>*>(source.Storage());
    for (int i : {5, -7, 0x10})
    {
        a.PushBack(i);
    }
    XmlRoundTrip xml;
    array->WriteXml(xml.NewProperty(), &source);
    Direct(*array, xml.Reparse(), target);
    const auto& b = *static_cast<Array<std::int32_t>*>(target.Storage());
    ASSERT_EQ(b.Size(), 3u);
    EXPECT_EQ(b.Capacity(), 3u); // one allocation for all values
    EXPECT_EQ(b[1], -7);
    EXPECT_EQ(b[2], 16);
    array->Destruct(&source);
    array->Destruct(&target);

    auto map = Make(kTypeString, PropertyInfo::kStringMap);
    map->Construct(&source);
    auto& m = *static_cast<StringMap<String>*>(source.Storage());
    for (const char* key : {"zulu", "alpha", "kilo", "bravo"})
    {
        m.Insert(String(key), String::Format("value of %s", key), false);
    }
    XmlRoundTrip xml2;
    map->WriteXml(xml2.NewProperty(), &source);
    XmlElement e = xml2.Reparse();
    std::vector<std::string> keys;
    for (XmlElement v = e.FindChild("value"); v; v = v.NextSibling("value"))
    {
        keys.emplace_back(v.GetAttributeText("key"));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"zulu", "alpha", "kilo", "bravo"}));
    Direct(*map, e, target);
    const auto& n = *static_cast<StringMap<String>*>(target.Storage());
    EXPECT_EQ(n.Capacity(), 4u); // built at its final size
    Array<String> readKeys;
    map->GetStringMapKeys(&target, readKeys);
    ASSERT_EQ(readKeys.Size(), 4u);
    EXPECT_EQ(readKeys[0], String("zulu"));
    EXPECT_EQ(readKeys[3], String("bravo"));
    EXPECT_STREQ(n.Find(String("kilo")).Value().CStr(), "value of kilo");
    map->Destruct(&source);
    map->Destruct(&target);

    auto list = Make(kTypeDouble, PropertyInfo::kList);
    list->Construct(&source);
    auto& l = *static_cast<List<double>*>(source.Storage());
    l.PushBack(2.5);
    l.PushFront(1.5);
    l.PushBack(3.5);
    XmlRoundTrip xml3;
    list->WriteXml(xml3.NewProperty(), &source);
    XmlElement le = xml3.Reparse();
    EXPECT_EQ(ValueTexts(le), (std::vector<std::string>{"1.500000", "2.500000", "3.500000"}));
    Direct(*list, le, target);
    std::vector<double> read;
    for (double v : *static_cast<List<double>*>(target.Storage()))
    {
        read.push_back(v);
    }
    EXPECT_EQ(read, (std::vector<double>{1.5, 2.5, 3.5}));
    EXPECT_EQ(static_cast<List<double>*>(target.Storage())->Capacity(), 3u);
    list->Destruct(&source);
    list->Destruct(&target);

    // A bool map keeps its insertion order, not its key order.
    auto bools = Make(kTypeBool, PropertyInfo::kStringMap);
    bools->Construct(&source);
    auto& bm = *static_cast<StringMap<bool>*>(source.Storage());
    bm.Insert(String("b"), true, false);
    bm.Insert(String("a"), false, false);
    XmlRoundTrip xml4;
    bools->WriteXml(xml4.NewProperty(), &source);
    XmlElement be = xml4.Reparse();
    EXPECT_EQ(ValueTexts(be), (std::vector<std::string>{"true", "false"}));
    EXPECT_STREQ(be.FindChild("value").GetAttributeText("key"), "b");
    bools->Destruct(&source);
}

TEST(PropertyXmlTest, DirectReadingBuildsTheStorage)
{
    XmlRoundTrip xml;
    Owner owner;

    auto floats = Make(kTypeFloat, PropertyInfo::kStaticArray, 4);
    auto* f = static_cast<float*>(owner.Storage());
    f[2] = 9;
    f[3] = 9;
    Direct(*floats, xml.Parse("<property><value>1</value><value>2</value></property>"), owner);
    EXPECT_EQ((std::vector<float>(f, f + 4)), (std::vector<float>{1, 2, 0, 0}));
    Direct(*floats,
           xml.Parse("<property><value>1</value><value>2</value><value>3</value><value>4</value>"
                     "<value>5</value><value>6</value></property>"),
           owner);
    EXPECT_EQ((std::vector<float>(f, f + 4)), (std::vector<float>{1, 2, 3, 4}));
    // The descriptor's own size decides, not the element's "arraySize".
    Direct(*floats, xml.Parse("<property arraySize=\"1\"><value>7</value><value>8</value></property>"),
           owner);
    EXPECT_EQ((std::vector<float>(f, f + 4)), (std::vector<float>{7, 8, 0, 0}));
    auto none = Make(kTypeFloat, PropertyInfo::kStaticArray, 0);
    f[0] = 5;
    Direct(*none, xml.Parse("<property><value>1</value></property>"), owner);
    EXPECT_EQ(f[0], 5.0f);

    auto quats = Make(kTypeQuat, PropertyInfo::kStaticArray, 2);
    auto* q = static_cast<Quat*>(owner.Storage());
    q[0] = Quat(1, 2, 3, 4);
    Direct(*quats, XmlElement(), owner);
    EXPECT_EQ(q[0].w, 1.0f);
    EXPECT_EQ(q[0].x, 0.0f);
    EXPECT_EQ(q[1].w, 1.0f);
    // A value element without attributes reads as zeros, not as the identity.
    Direct(*quats, xml.Parse("<property><value/></property>"), owner);
    EXPECT_EQ(q[0].w, 0.0f);
    EXPECT_EQ(q[1].w, 1.0f);

    auto matrices = Make(kTypeMatrix3, PropertyInfo::kStaticArray, 1);
    auto* m = static_cast<Matrix3*>(owner.Storage());
    std::memset(static_cast<void*>(m), 0x55, sizeof(*m));
    Direct(*matrices, XmlElement(), owner);
    EXPECT_EQ(m->col[0].x, 1.0f);
    EXPECT_EQ(m->col[1].y, 1.0f);
    EXPECT_EQ(m->col[1].x, 0.0f);
    Direct(*matrices, xml.Parse("<property><value><col0 x=\"2\"/><col2 z=\"5\"/></value></property>"), owner);
    EXPECT_EQ(m->col[0].x, 2.0f);
    EXPECT_EQ(m->col[0].y, 0.0f);
    EXPECT_EQ(m->col[1].y, 1.0f); // no "col1": the constructed column stays
    EXPECT_EQ(m->col[2].z, 5.0f);

    auto vectors = Make(kTypeVector4, PropertyInfo::kStaticArray, 1);
    auto* v = static_cast<Vector4*>(owner.Storage());
    Direct(*vectors, xml.Parse("<property><value x=\"1\"/></property>"), owner);
    EXPECT_EQ(v->x, 1.0f);
    EXPECT_EQ(v->y, 0.0f);
    EXPECT_EQ(v->w, 0.0f);

    auto array = Make(kTypeInt32, PropertyInfo::kDynamicArray);
    std::memset(owner.Storage(), 0x55, 16);
    Direct(*array, xml.Parse("<property><other/></property>"), owner);
    const auto& a = *static_cast<Array<std::int32_t>*>(owner.Storage());
    EXPECT_EQ(a.Size(), 0u);
    EXPECT_EQ(a.Capacity(), 0u);
    EXPECT_EQ(a.Data(), nullptr);
    std::memset(owner.Storage(), 0x55, 16);
    Direct(*array, XmlElement(), owner);
    EXPECT_EQ(a.Data(), nullptr);

    // Map entries without a key go under the empty key; a key met again replaces the value in the
    // place of its first occurrence.
    auto map = Make(kTypeInt32, PropertyInfo::kStringMap);
    Direct(
        *map,
        xml.Parse("<property><value key=\"a\">1</value><value key=\"b\">2</value><value key=\"a\">3</value>"
                  "<value>4</value></property>"),
        owner);
    const auto& sm = *static_cast<StringMap<std::int32_t>*>(owner.Storage());
    EXPECT_EQ(sm.Size(), 3u);
    EXPECT_EQ(sm.Find(String("a")).Value(), 3);
    EXPECT_EQ(sm.Find(String("b")).Value(), 2);
    EXPECT_EQ(sm.Find(String("")).Value(), 4);
    Array<String> keys;
    map->GetStringMapKeys(&owner, keys);
    ASSERT_EQ(keys.Size(), 3u);
    EXPECT_EQ(keys[0], String("a"));
    EXPECT_EQ(keys[1], String("b"));
    map->Destruct(&owner);
    Direct(*map, XmlElement(), owner);
    EXPECT_EQ(sm.Size(), 0u);
    EXPECT_EQ(sm.Capacity(), 0u);

    auto list = Make(kTypeInt16, PropertyInfo::kList);
    Direct(*list, XmlElement(), owner);
    const auto& li = *static_cast<List<std::int16_t>*>(owner.Storage());
    EXPECT_EQ(li.Size(), 0u);
    EXPECT_EQ(li.Head(), -1);
    EXPECT_EQ(li.FreeHead(), -1);

    // A kind outside the four reads and constructs nothing.
    auto odd = Make(kTypeInt32, 7);
    std::memset(owner.Storage(), 0x55, 4);
    Direct(*odd, xml.Parse("<property><value>1</value></property>"), owner);
    EXPECT_EQ(*static_cast<std::uint32_t*>(owner.Storage()), 0x55555555u);
}

std::int64_t ReadWide(std::uint32_t type, const void* storage)
{
    switch (type)
    {
    case kTypeInt8:
        return *static_cast<const std::int8_t*>(storage);
    case kTypeUInt8:
        return *static_cast<const std::uint8_t*>(storage);
    case kTypeUInt16:
        return *static_cast<const std::uint16_t*>(storage);
    case kTypeInt32:
        return *static_cast<const std::int32_t*>(storage);
    case kTypeInt64:
        return *static_cast<const std::int64_t*>(storage);
    case kTypeBool:
        return *static_cast<const bool*>(storage) ? 1 : 0;
    default:
        ADD_FAILURE() << "type " << type;
        return 0;
    }
}

// Malformed or odd inputs: every one reads to the stated value, nothing fails.
TEST(PropertyXmlTest, MalformedValueTexts)
{
    struct Case
    {
        std::uint32_t type;
        const char* document;
        std::int64_t expected; // the value read, widened
    };
    const std::string huge(5000, '9');
    const std::string hugeDoc = "<property><value>" + huge + "</value></property>";
    const Case cases[] = {
        {kTypeInt8, "<property><value>200</value></property>", -56},
        {kTypeUInt8, "<property><value>-1</value></property>", 255},
        {kTypeInt32, "<property><value>010</value></property>", 8},
        {kTypeInt32, "<property><value>0x1F</value></property>", 31},
        {kTypeInt32, "<property><value>12abc</value></property>", 12},
        {kTypeInt32, "<property><value>  -7</value></property>", -7},
        {kTypeInt32, "<property><value>junk</value></property>", 0},
        {kTypeInt32, "<property><value></value></property>", 0},
        {kTypeInt32, "<property><value/></property>", 0},
        {kTypeInt32, "<property><value><inner>5</inner></value></property>", 0},
        {kTypeInt64, hugeDoc.c_str(), std::numeric_limits<std::int64_t>::max()},
        {kTypeInt64, "<property><value>-99999999999999999999999</value></property>",
         std::numeric_limits<std::int64_t>::min()},
        {kTypeUInt16, hugeDoc.c_str(), 0xFFFF},
        {kTypeBool, "<property><value>True</value></property>", 0},
        {kTypeBool, "<property><value>true </value></property>", 1},
        {kTypeBool, "<property><value>trueish</value></property>", 1},
        {kTypeBool, "<property><value>1</value></property>", 0},
        {kTypeBool, "<property><value>tru</value></property>", 0},
        // The values start at the first "value"; a later sibling of another name is one more value.
        {kTypeInt32, "<property><first>9</first><value>3</value></property>", 3},
        {kTypeInt32, "<property>stray text<value>4</value></property>", 4},
        {kTypeInt32, "<property><values>9</values></property>", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.document);
        auto d = Make(c.type, PropertyInfo::kStaticArray, 1);
        XmlRoundTrip xml;
        Owner owner;
        Direct(*d, xml.Parse(c.document), owner);
        EXPECT_EQ(ReadWide(c.type, owner.Storage()), c.expected);
    }

    // A sibling of another name after the first value is read as a value.
    auto d = Make(kTypeInt32, PropertyInfo::kDynamicArray);
    XmlRoundTrip xml;
    Owner owner;
    Direct(*d,
           xml.Parse("<property><junk>1</junk><value>2</value>text<item>3</item><value>4</value></property>"),
           owner);
    const auto& a = *static_cast<Array<std::int32_t>*>(owner.Storage());
    ASSERT_EQ(a.Size(), 3u);
    EXPECT_EQ((std::vector<std::int32_t>{a[0], a[1], a[2]}), (std::vector<std::int32_t>{2, 3, 4}));
    d->Destruct(&owner);

    auto wide = Make(kTypeWideVector3, PropertyInfo::kStaticArray, 1);
    Direct(*wide,
           xml.Parse("<property><value x=\"1e3\" x_offset=\"0x10\" z_offset=\"70000\" y_offset=\"9\"/>"
                     "</property>"),
           owner);
    const auto& w = *static_cast<math::WideVector3*>(owner.Storage());
    EXPECT_EQ(w.x, 1000.0f);
    EXPECT_EQ(w.x_offset, 16);
    EXPECT_EQ(w.z_offset, static_cast<std::int16_t>(70000));

    auto floats = Make(kTypeFloat, PropertyInfo::kStaticArray, 2);
    Direct(*floats,
           xml.Parse(("<property><value>1.5e</value><value>" + huge + "</value></property>").c_str()), owner);
    EXPECT_EQ(static_cast<float*>(owner.Storage())[0], 1.5f);
    EXPECT_TRUE(std::isinf(static_cast<float*>(owner.Storage())[1]));
}

TEST(PropertyXmlTest, ReadsWithItsOwnTypeWhateverTheElementSays)
{
    XmlRoundTrip xml;
    Owner owner;
    auto ints = Make(kTypeInt16, PropertyInfo::kStaticArray, 1);
    ints->ReadXmlElement(
        xml.Parse("<property name=\"x\" type=\"Vector3\" container=\"List\"><value>12</value></property>"),
        &owner, nullptr, nullptr);
    EXPECT_EQ(*static_cast<std::int16_t*>(owner.Storage()), 12);
    // A null element reads the constructed values.
    ints->ReadXmlElement(XmlElement(), &owner, nullptr, nullptr);
    EXPECT_EQ(*static_cast<std::int16_t*>(owner.Storage()), 0);
}

// ---- Descriptor values ------------------------------------------------------------------------

TEST(PropertyXmlTest, DescriptorValueForm)
{
    auto d = Make(kTypePropertyInfo, PropertyInfo::kStaticArray, 1);
    Owner source;
    auto* inner = ::new (source.Storage())
        PropertyInfo(kTypeVector3, std::string("position"), 48, 2, PropertyInfo::kDynamicArray,
                     PropertyInfo::kInstance, nullptr, nullptr);
    XmlRoundTrip xml;
    d->WriteXml(xml.NewProperty(), &source);
    XmlElement e = xml.Reparse();
    XmlElement value = e.FindChild("value");
    std::vector<std::pair<std::string, std::string>> children;
    for (XmlElement c = value.FindChild(nullptr); c; c = c.NextSibling())
    {
        children.emplace_back(c.GetName(), c.GetAttributeText("value"));
    }
    EXPECT_EQ(children, (std::vector<std::pair<std::string, std::string>>{{"type", "Vector3"},
                                                                          {"name", "position"},
                                                                          {"offset", "48"},
                                                                          {"arraySize", "2"},
                                                                          {"container", "DynamicArray"}}));
    inner->~PropertyInfo();

    // Read back, the name comes with it and the descriptor has the base operations.
    EntityLoadContext context;
    Owner target;
    Direct(*d, e, target, &context);
    auto* read = std::launder(static_cast<PropertyInfo*>(target.Storage()));
    EXPECT_EQ(read->GetType(), static_cast<std::uint32_t>(kTypeVector3));
    EXPECT_STREQ(read->GetName().CStr(), "position");
    EXPECT_EQ(read->GetOffset(), 48u);
    EXPECT_EQ(read->GetArraySize(), 2u);
    EXPECT_EQ(read->GetContainer(), static_cast<std::uint32_t>(PropertyInfo::kDynamicArray));
    EXPECT_STREQ(read->GetTypeName().CStr(), "None");
    EXPECT_STREQ(context.FindString(String("position").GetId()).CStr(), "position");
    EXPECT_STREQ(PropertyInfo::RebindTypeOperations(*read).GetTypeName().CStr(), "Vector3");
    read->~PropertyInfo();
}

TEST(PropertyXmlTest, DescriptorValueReading)
{
    struct Case
    {
        const char* value;
        std::uint32_t type;
        std::uint32_t offset;
        std::uint32_t arraySize;
        std::uint32_t container;
    };
    const Case cases[] = {
        {"<value/>", kTypeInt32, 0, 1, PropertyInfo::kStaticArray},
        {"<value><type value=\"NoSuchType\"/></value>", kTypeInt8, 0, 1, 0},
        {"<value><type/><offset/><arraySize/></value>", kTypeInt8, 0, 0, 0},
        {"<value><arraySize value=\"0x10\"/><offset value=\"010\"/></value>", kTypeInt32, 8, 16, 0},
        {"<value><offset value=\"0x1FFFFFFFF\"/><container value=\"List\"/></value>", kTypeInt32, 0xFFFFFFFF,
         1, PropertyInfo::kList},
        {"<value><container value=\"list\"/><type value=\"WideVector3\"/></value>", kTypeWideVector3, 0, 1,
         0},
        {"<value><name value=\"n\"/><type value=\"Color\"/><type value=\"Quat\"/></value>", kTypeColor, 0, 1,
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        auto d = Make(kTypePropertyInfo, PropertyInfo::kStaticArray, 1);
        XmlRoundTrip xml;
        Owner owner;
        Direct(*d, xml.Parse(std::string("<property>") + c.value + "</property>"), owner);
        auto* read = std::launder(static_cast<PropertyInfo*>(owner.Storage()));
        EXPECT_EQ(read->GetType(), c.type);
        EXPECT_EQ(read->GetOffset(), c.offset);
        EXPECT_EQ(read->GetArraySize(), c.arraySize);
        EXPECT_EQ(read->GetContainer(), c.container);
        EXPECT_EQ(read->GetEnumInfo(), nullptr);
        EXPECT_EQ(read->GetAccessor(), nullptr);
        EXPECT_EQ(read->GetFlags(), 0u);
        read->~PropertyInfo();
    }

    // Missing elements of a StaticArray are constructed descriptors.
    auto d = Make(kTypePropertyInfo, PropertyInfo::kStaticArray, 2);
    XmlRoundTrip xml;
    Owner owner;
    Direct(*d, xml.Parse("<property><value><type value=\"bool\"/></value></property>"), owner);
    auto* read = std::launder(static_cast<PropertyInfo*>(owner.Storage()));
    EXPECT_EQ(read[0].GetType(), static_cast<std::uint32_t>(kTypeBool));
    EXPECT_EQ(read[1].GetType(), static_cast<std::uint32_t>(kTypeInt32));
    EXPECT_STREQ(read[1].GetName().CStr(), "");
    d->Destruct(&owner);
}

TEST(PropertyXmlTest, RebindTypeOperations)
{
    Owner owner;
    auto* colour = ::new (owner.Storage()) PropertyInfo(kTypeColor, "tint", 0, 3, PropertyInfo::kStaticArray,
                                                        PropertyInfo::kInstance, nullptr, nullptr);
    PropertyInfo* typed = &PropertyInfo::RebindTypeOperations(*colour);
    EXPECT_STREQ(typed->GetTypeName().CStr(), "Color");
    EXPECT_EQ(typed->GetElementSize(), 16u);
    EXPECT_EQ(typed->GetStorageSize(), 48u);
    EXPECT_STREQ(typed->GetName().CStr(), "tint");
    EXPECT_EQ(typed->GetArraySize(), 3u);
    typed = &PropertyInfo::RestoreBaseOperations(*typed);
    EXPECT_STREQ(typed->GetTypeName().CStr(), "None");
    typed->~PropertyInfo();

    auto* odd = ::new (owner.Storage())
        PropertyInfo(30, "odd", 0, 1, PropertyInfo::kStaticArray, PropertyInfo::kInstance, nullptr, nullptr);
    typed = &PropertyInfo::RebindTypeOperations(*odd);
    EXPECT_STREQ(typed->GetTypeName().CStr(), "None");
    EXPECT_EQ(typed->GetType(), 30u);
    typed->~PropertyInfo();

    // The fields travel as they are: an owned name keeps its text (no copy), an owned accessor is
    // freed once, by whichever form the descriptor has when it goes.
    auto* named = ::new (owner.Storage()) PropertyInfo(kTypeVector3, std::string("owned"), 32, 2,
                                                       PropertyInfo::kDynamicArray, PropertyInfo::kInstance,
                                                       nullptr, nullptr);
    auto* accessor = new PropertyAccessor(nullptr, "scripted", nullptr, 0);
    named->AttachAccessor(accessor);
    named->SetIndex(3);
    named->SetFlags(0x5);
    const char* text = named->GetName().CStr();
    typed = &PropertyInfo::RebindTypeOperations(*named);
    EXPECT_STREQ(typed->GetTypeName().CStr(), "Vector3");
    EXPECT_EQ(typed->GetName().CStr(), text);
    EXPECT_TRUE(typed->GetName().OwnsText());
    EXPECT_EQ(typed->GetAccessor(), accessor);
    EXPECT_EQ(accessor->property, typed);
    EXPECT_EQ(typed->GetIndex(), 3);
    EXPECT_EQ(typed->GetFlags(), 0x5u);
    EXPECT_EQ(typed->GetOffset(), 32u);
    EXPECT_EQ(typed->GetStorageSize(), 16u);
    typed = &PropertyInfo::RebindTypeOperations(*typed); // already typed: rebuilt the same
    typed = &PropertyInfo::RestoreBaseOperations(*typed);
    EXPECT_EQ(typed->GetName().CStr(), text);
    EXPECT_EQ(typed->GetAccessor(), accessor);
    typed->~PropertyInfo(); // frees the name and the accessor once (checked by the sanitizer build)

    // Every type id gets its own operations.
    for (std::uint32_t type = 0; type < kPropertyTypeCount; ++type)
    {
        auto* p = ::new (owner.Storage()) PropertyInfo(type, "p", 0, 1, PropertyInfo::kStaticArray,
                                                       PropertyInfo::kInstance, nullptr, nullptr);
        EXPECT_STREQ(PropertyInfo::RebindTypeOperations(*p).GetTypeName().CStr(), kPropertyTypeNames[type]);
        p->~PropertyInfo();
    }
}

// ---- References, strings, paths and files ------------------------------------------------------

TEST(PropertyXmlTest, DirectPlaceholders)
{
    XmlRoundTrip xml;
    EntityLoadContext context;
    EntityLoadFileCollector files;

    // An entity pointer holds the written number as plain words and no reference.
    auto pointers = Make(kTypeEntityPtr, PropertyInfo::kStaticArray, 2);
    Owner owner;
    Direct(*pointers, xml.Parse("<property><value>0x10</value><value>0x123456789</value></property>"), owner,
           &context, &files);
    std::uint32_t words[4];
    std::memcpy(words, owner.Storage(), sizeof(words));
    EXPECT_EQ((std::vector<std::uint32_t>(words, words + 4)),
              (std::vector<std::uint32_t>{16, 0, 0x23456789, 1}));
    std::memset(owner.Storage(), 0, 16); // placeholders are the loader's to replace

    // A handle refers to a new handler whose target word is the written number + 1.
    auto handles = Make(kTypeEntityHandle, PropertyInfo::kStaticArray, 3);
    Direct(*handles, xml.Parse("<property><value>0x100</value><value>junk</value></property>"), owner,
           &context, &files);
    auto* h = static_cast<EntityHandle*>(owner.Storage());
    ASSERT_NE(h[0].GetHandler(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h[0].GetHandler()->GetTarget()), 257u);
    EXPECT_FALSE(h[0].GetHandler()->IsDead());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h[1].GetHandler()->GetTarget()), 1u);
    EXPECT_TRUE(h[2].IsNull()); // no value: the null handle
    handles->Destruct(&owner);

    // A path holds the id of its text; the text is in the context's dictionary.
    auto paths = Make(kTypePath, PropertyInfo::kDynamicArray);
    Direct(*paths, xml.Parse("<property><value>data/a.xml</value><value/></property>"), owner, &context,
           &files);
    auto& p = *static_cast<Array<Path>*>(owner.Storage());
    ASSERT_EQ(p.Size(), 2u);
    EXPECT_EQ(p[0].GetId(), Path("data/a.xml").GetId());
    EXPECT_STREQ(context.FindPath(p[0].GetId()).GetText(), "data/a.xml");
    p[0].RestoreFromDictionary(context);
    EXPECT_EQ(p[0], Path("data/a.xml"));
    EXPECT_STREQ(p[0].GetText().GetText(), "data/a.xml");
    EXPECT_TRUE(p[1].IsEmpty());
    paths->Destruct(&owner);

    // A file pointer without "path": the empty path, handed to the collector too.
    auto filePtrs = Make(kTypeFilePtr, PropertyInfo::kStaticArray, 2);
    Direct(*filePtrs, xml.Parse("<property><value/><value path=\"files/b.bin\"/></property>"), owner,
           &context, &files);
    auto* fp = static_cast<FilePtr<File>*>(owner.Storage());
    EXPECT_TRUE(fp[0].IsNull());
    EXPECT_TRUE(fp[0].GetPath().IsEmpty());
    EXPECT_EQ(fp[1].GetPath().GetId(), Path("files/b.bin").GetId());
    EXPECT_TRUE(fp[1].IsNull());
    EXPECT_TRUE(files.Contains(Path()));
    EXPECT_TRUE(files.Contains(Path("files/b.bin")));
    EXPECT_STREQ(context.FindPath(Path("files/b.bin").GetId()).GetText(), "files/b.bin");
    filePtrs->Destruct(&owner);

    // A link with only "packagePath": empty archive path and name, a placeholder handle of target 1.
    auto links = Make(kTypeEntityLink, PropertyInfo::kStaticArray, 2);
    Direct(*links, xml.Parse("<property><value packagePath=\"pkg/a.pkg\"/></property>"), owner, &context,
           &files);
    auto* l = static_cast<EntityLink*>(owner.Storage());
    EXPECT_EQ(l[0].packagePath.GetId(), Path("pkg/a.pkg").GetId());
    EXPECT_TRUE(l[0].archivePath.IsEmpty());
    EXPECT_STREQ(l[0].nameInArchive.CStr(), "");
    ASSERT_NE(l[0].handle.GetHandler(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(l[0].handle.GetHandler()->GetTarget()), 1u);
    // The missing second element is read from no element: no handle at all.
    EXPECT_TRUE(l[1].handle.IsNull());
    EXPECT_STREQ(context.FindPath(Path("pkg/a.pkg").GetId()).GetText(), "pkg/a.pkg");
    links->Destruct(&owner);

    // In a map, a key met again replaces the earlier placeholder; strings keep their ids in the map.
    auto handleMap = Make(kTypeEntityHandle, PropertyInfo::kStringMap);
    Direct(*handleMap,
           xml.Parse("<property><value key=\"a\">0x10</value><value key=\"b\">0x20</value>"
                     "<value key=\"a\">0x30</value></property>"),
           owner, &context, &files);
    const auto& hm = *static_cast<StringMap<EntityHandle>*>(owner.Storage());
    ASSERT_EQ(hm.Size(), 2u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(hm.Find(String("a")).Value().GetHandler()->GetTarget()),
              0x31u);
    EXPECT_EQ(hm.Begin().Key(), String("a"));
    handleMap->Destruct(&owner);
    auto stringMap = Make(kTypeString, PropertyInfo::kStringMap);
    Direct(*stringMap,
           xml.Parse("<property><value key=\"k\">one</value><value key=\"k\">two</value></property>"), owner,
           &context, &files);
    auto& sm = *static_cast<StringMap<String>*>(owner.Storage());
    EXPECT_EQ(sm.Find(String("k")).Value(), String("two"));
    sm.Find(String("k")).Value().RestoreFromDictionary(context);
    EXPECT_STREQ(sm.Find(String("k")).Value().CStr(), "two");
    stringMap->Destruct(&owner);
}

TEST(PropertyXmlTest, SingleValueMembers)
{
    EnumInfo mode("Mode", EnumInfo::kSwitch);
    mode.AddItem(0, "Off");
    mode.AddItem(1, "On");
    const PropertyInfoT<std::int32_t> switched("mode", 0, 1, PropertyInfo::kStaticArray,
                                               PropertyInfo::kInstance, nullptr, &mode);
    XmlRoundTrip xml;
    XmlWriter property = xml.NewProperty();
    switched.WriteXmlValue(property.AddChild("value"), 1);
    XmlElement value = xml.Reparse().FindChild("value");
    EXPECT_STREQ(value.GetText(), "On");
    std::int32_t read = 7;
    switched.ReadXmlValue(value, read, nullptr, nullptr);
    EXPECT_EQ(read, 1);

    EntityLoadContext context;
    const PropertyInfoT<String> strings("s", 0, 1, PropertyInfo::kStaticArray, PropertyInfo::kInstance,
                                        nullptr, nullptr);
    String text;
    strings.ReadXmlValue(xml.Parse("<property><value>abc</value></property>").FindChild("value"), text,
                         &context, nullptr);
    EXPECT_EQ(text, String("abc"));
    EXPECT_STREQ(text.CStr(), "");
    text.RestoreFromDictionary(context);
    EXPECT_STREQ(text.CStr(), "abc");
}

TEST(PropertyXmlTest, EntityPointerContainersMoveAsPlainWords)
{
    XmlRoundTrip xml;
    EntityLoadContext context;
    std::string document = "<property>";
    for (int i = 1; i <= 9; ++i)
    {
        document += "<value key=\"k" + std::to_string(i % 4) + "\">0x" + std::to_string(i) + "0</value>";
    }
    document += "</property>";
    XmlElement e = xml.Parse(document);

    Owner owner;
    auto array = Make(kTypeEntityPtr, PropertyInfo::kDynamicArray);
    Direct(*array, e, owner, &context);
    auto& a = *reinterpret_cast<Array<impl::ValueMem<EntityPtr>>*>(owner.Storage());
    ASSERT_EQ(a.Size(), 9u);
    for (std::uint32_t i = 0; i < 9; ++i)
    {
        std::uint64_t word;
        std::memcpy(&word, a[i].bytes, sizeof(word));
        EXPECT_EQ(word, (i + 1) * 16u);
    }
    // Growing keeps the words as they are.
    ASSERT_TRUE(a.Reserve(20));
    std::uint64_t last;
    std::memcpy(&last, a[8].bytes, sizeof(last));
    EXPECT_EQ(last, 0x90u);
    a.Clear();

    auto map = Make(kTypeEntityPtr, PropertyInfo::kStringMap);
    Direct(*map, e, owner, &context);
    auto& m = *reinterpret_cast<StringMap<impl::ValueMem<EntityPtr>>*>(owner.Storage());
    EXPECT_EQ(m.Size(), 4u);
    std::uint64_t word;
    std::memcpy(&word, m.Find(String("k1")).Value().bytes, sizeof(word));
    EXPECT_EQ(word, 0x90u); // the last of k1's values
    m.Clear();

    auto list = Make(kTypeEntityPtr, PropertyInfo::kList);
    Direct(*list, e, owner, &context);
    auto& l = *reinterpret_cast<List<impl::ValueMem<EntityPtr>>*>(owner.Storage());
    EXPECT_EQ(l.Size(), 9u);
    std::memcpy(&word, l.Begin().Value().bytes, sizeof(word));
    EXPECT_EQ(word, 0x10u);
    l.Clear();
}
} // namespace
} // namespace zeb

namespace zeb
{
namespace
{
TEST(PropertyXmlTest, ValueTextByDescriptorType)
{
    struct Case
    {
        std::uint32_t type;
        Value value;
        const char* text;
    };
    const Case cases[] = {
        {kTypeInt8, Value(std::int32_t{-5}), "-5"},
        {kTypeUInt16, Value(std::uint32_t{65535}), "65535"},
        {kTypeInt64, Value(std::int64_t{-9000000000LL}), "-9000000000"},
        {kTypeUInt64, Value(std::uint64_t{18446744073709551615ULL}), "18446744073709551615"},
        {kTypeFloat, Value(1.25f), "1.250000"},
        {kTypeDouble, Value(std::int32_t{3}), "3.000000"},
        {kTypeBool, Value(true), "1"},
        {kTypeString, Value(String("some text")), "some text"},
        {kTypePath, Value(Path("dir/file.ext")), "dir/file.ext"},
        {kTypeVector3, Value(Vectormath::Aos::Vector3(1, 2, 3)), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(kPropertyTypeNames[c.type]);
        auto d =
            std::unique_ptr<PropertyInfo>(PropertyInfo::Create(c.type, "p", 0, 1, 0, 0, nullptr, nullptr));
        XmlDocument* document = XmlDocument::Create(XmlDocument::kParseNonDestructive);
        XmlWriter element = document->GetWriter().AddChild("value");
        PropertyInfo::WriteValueText(element, *d, c.value);
        EXPECT_STREQ(element.AsElement().GetText(), c.text);
        XmlDocument::Destroy(document);
    }
}
} // namespace
} // namespace zeb
