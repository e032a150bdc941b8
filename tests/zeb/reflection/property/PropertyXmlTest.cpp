#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyInfoT.h"
#include "zeb/reflection/string/LoadDictionary.h"
#include "zeb/reflection/value/Value.h"

#include <gtest/gtest.h>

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
    Owner target;
    d->Construct(&source);
    d->Construct(&target);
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

TEST(PropertyXmlTest, StaticStringsGoThroughTheLoadDictionary)
{
    auto d = Make(kTypeString, PropertyInfo::kStaticArray, 3);
    Owner source;
    Owner target;
    d->Construct(&source);
    d->Construct(&target);
    auto* s = static_cast<String*>(source.Storage());
    s[0] = "first text";
    s[1] = "";
    s[2] = "third";
    XmlRoundTrip xml;
    d->WriteXml(xml.NewProperty(), &source);
    XmlElement e = xml.Reparse();
    EXPECT_EQ(ValueTexts(e), (std::vector<std::string>{"first text", "", "third"}));

    StringDictionary dictionary;
    d->ReadXml(e, &target, &dictionary, nullptr);
    auto* t = static_cast<String*>(target.Storage());
    // Only the identifiers are stored until the loader restores the values.
    EXPECT_EQ(t[0].GetId(), s[0].GetId());
    for (int i = 0; i < 3; ++i)
    {
        t[i].RestoreFromDictionary(dictionary);
        EXPECT_EQ(t[i], s[i]);
        EXPECT_STREQ(t[i].CStr(), s[i].CStr());
    }
    // Without a dictionary the values are whole at once.
    Owner direct;
    d->Construct(&direct);
    d->ReadXml(e, &direct, nullptr, nullptr);
    EXPECT_STREQ(static_cast<String*>(direct.Storage())[0].CStr(), "first text");
    d->Destruct(&direct);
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

    auto d = Make(kTypeWideVector3, PropertyInfo::kStaticArray, 1);
    Owner source;
    Owner target;
    d->Construct(&source);
    d->Construct(&target);
    *static_cast<math::WideVector3*>(source.Storage()) = math::WideVector3(1.5f, 2, 3.5f, 5, -3);
    XmlRoundTrip xml;
    d->WriteXml(xml.NewProperty(), &source);
    XmlElement e = xml.Reparse();
    XmlElement value = e.FindChild("value");
    EXPECT_STREQ(value.GetAttributeText("x_offset"), "5");
    EXPECT_STREQ(value.GetAttributeText("y_offset"), "0");
    EXPECT_STREQ(value.GetAttributeText("z_offset"), "-3");
    d->ReadXml(e, &target, nullptr, nullptr);
    const auto& w = *static_cast<math::WideVector3*>(target.Storage());
    EXPECT_EQ(w.x_offset, 5);
    EXPECT_EQ(w.z_offset, -3);
    EXPECT_EQ(w.z, 3.5f);
}

TEST(PropertyXmlTest, EnumerationsBySwitchNameAndFlags)
{
    EnumInfo mode("Mode", EnumInfo::kSwitch);
    mode.SetItemName(0, "off");
    mode.SetItemName(1, "on");
    mode.SetItemName(2, "auto");
    std::vector<std::string> texts;
    EXPECT_EQ(RoundTripStatic<std::int32_t>({2, 0, 7}, &texts, &mode), (std::vector<std::int32_t>{2, 0, 0}));
    EXPECT_EQ(texts, (std::vector<std::string>{"auto", "off", ""}));
    EXPECT_EQ(RoundTripStatic<std::uint64_t>({0x100000001ULL}, &texts, &mode)[0], 1u);
    EXPECT_EQ(texts[0], "on");

    EnumInfo flags("Flags", EnumInfo::kFlags);
    flags.SetItemName(0, "a");
    flags.SetItemName(2, "c");
    flags.SetItemName(3, "d");
    // Bit 1 has no name: it is not written and so not read back.
    auto d = Make(kTypeUInt8, PropertyInfo::kStaticArray, 1, &flags);
    Owner source;
    Owner target;
    d->Construct(&source);
    d->Construct(&target);
    *static_cast<std::uint8_t*>(source.Storage()) = 0x0F;
    XmlRoundTrip xml;
    d->WriteXml(xml.NewProperty(), &source);
    XmlElement e = xml.Reparse();
    std::vector<std::string> names;
    for (XmlElement f = e.FindChild("value").FindChild("flag"); f; f = f.NextSibling("flag"))
    {
        names.emplace_back(f.GetText());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "d"}));
    d->ReadXml(e, &target, nullptr, nullptr);
    EXPECT_EQ(*static_cast<std::uint8_t*>(target.Storage()), 0x0D);

    // Unknown names read as nothing.
    XmlRoundTrip bad;
    e = bad.Parse("<property><value><flag>zzz</flag><flag>c</flag><flag></flag></value></property>");
    d->ReadXml(e, &target, nullptr, nullptr);
    EXPECT_EQ(*static_cast<std::uint8_t*>(target.Storage()), 0x04);
}

TEST(PropertyXmlTest, GrowableContainersRoundTripInTheirOrder)
{
    Owner source;
    Owner target;
    auto array = Make(kTypeInt32, PropertyInfo::kDynamicArray);
    array->Construct(&source);
    array->Construct(&target);
    auto& a = *static_cast<Array<std::int32_t>*>(source.Storage());
    for (int i : {5, -7, 0x10})
    {
        a.PushBack(i);
    }
    static_cast<Array<std::int32_t>*>(target.Storage())->PushBack(99); // replaced by the read
    XmlRoundTrip xml;
    array->WriteXml(xml.NewProperty(), &source);
    array->ReadXml(xml.Reparse(), &target, nullptr, nullptr);
    const auto& b = *static_cast<Array<std::int32_t>*>(target.Storage());
    ASSERT_EQ(b.Size(), 3u);
    EXPECT_EQ(b[1], -7);
    EXPECT_EQ(b[2], 16);
    array->Destruct(&source);
    array->Destruct(&target);

    auto map = Make(kTypeString, PropertyInfo::kStringMap);
    map->Construct(&source);
    map->Construct(&target);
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
    StringDictionary dictionary;
    map->ReadXml(e, &target, &dictionary, nullptr);
    const auto& n = *static_cast<StringMap<String>*>(target.Storage());
    EXPECT_EQ(n.Capacity(), 4u); // built at its final size
    Array<String> readKeys;
    map->GetStringMapKeys(&target, readKeys);
    ASSERT_EQ(readKeys.Size(), 4u);
    EXPECT_EQ(readKeys[0], String("zulu"));
    EXPECT_EQ(readKeys[3], String("bravo"));
    EXPECT_STREQ(n.Find(String("kilo")).Value().CStr(), "value of kilo");
    EXPECT_STREQ(dictionary.FindString(String("value of kilo").GetId()).CStr(), "value of kilo");
    map->Destruct(&source);
    map->Destruct(&target);

    auto list = Make(kTypeDouble, PropertyInfo::kList);
    list->Construct(&source);
    list->Construct(&target);
    auto& l = *static_cast<List<double>*>(source.Storage());
    l.PushBack(2.5);
    l.PushFront(1.5);
    l.PushBack(3.5);
    XmlRoundTrip xml3;
    list->WriteXml(xml3.NewProperty(), &source);
    XmlElement le = xml3.Reparse();
    EXPECT_EQ(ValueTexts(le), (std::vector<std::string>{"1.500000", "2.500000", "3.500000"}));
    list->ReadXml(le, &target, nullptr, nullptr);
    std::vector<double> read;
    for (double v : *static_cast<List<double>*>(target.Storage()))
    {
        read.push_back(v);
    }
    EXPECT_EQ(read, (std::vector<double>{1.5, 2.5, 3.5}));
    // Values are not read into an existing list.
    EXPECT_EQ(list->ReadXmlValues(le, &target, nullptr, nullptr), 0);
    EXPECT_EQ(list->GetElementCount(&target), 3u);
    list->Destruct(&source);
    list->Destruct(&target);
}

TEST(PropertyXmlTest, MissingAndSurplusValuesGiveDefaults)
{
    XmlRoundTrip xml;
    Owner owner;

    auto floats = Make(kTypeFloat, PropertyInfo::kStaticArray, 4);
    floats->Construct(&owner);
    auto* f = static_cast<float*>(owner.Storage());
    f[2] = 9;
    f[3] = 9;
    floats->ReadXml(xml.Parse("<property><value>1</value><value>2</value></property>"), &owner, nullptr,
                    nullptr);
    EXPECT_EQ((std::vector<float>(f, f + 4)), (std::vector<float>{1, 2, 0, 0}));
    floats->ReadXml(xml.Parse("<property><value>1</value><value>2</value><value>3</value><value>4</value>"
                              "<value>5</value><value>6</value></property>"),
                    &owner, nullptr, nullptr);
    EXPECT_EQ((std::vector<float>(f, f + 4)), (std::vector<float>{1, 2, 3, 4}));
    // Read into existing storage, a short list leaves the rest alone.
    floats->ReadXmlValues(xml.Parse("<property><value>7</value></property>"), &owner, nullptr, nullptr);
    EXPECT_EQ((std::vector<float>(f, f + 4)), (std::vector<float>{7, 2, 3, 4}));

    auto quats = Make(kTypeQuat, PropertyInfo::kStaticArray, 2);
    quats->Construct(&owner);
    auto* q = static_cast<Quat*>(owner.Storage());
    q[0] = Quat(1, 2, 3, 4);
    quats->ReadXml(XmlElement(), &owner, nullptr, nullptr);
    EXPECT_EQ(q[0].w, 1.0f);
    EXPECT_EQ(q[0].x, 0.0f);
    EXPECT_EQ(q[1].w, 1.0f);

    auto vectors = Make(kTypeVector4, PropertyInfo::kStaticArray, 1);
    auto* v = static_cast<Vector4*>(owner.Storage());
    *v = Vector4(1, 2, 3, 4);
    vectors->ReadXml(XmlElement(), &owner, nullptr, nullptr);
    EXPECT_EQ(v->w, 0.0f);
    // A value element with a missing attribute reads that component as 0.
    vectors->ReadXml(xml.Parse("<property><value x=\"1\" z=\"abc\" w=\"2\"/></property>"), &owner, nullptr,
                     nullptr);
    EXPECT_EQ(v->x, 1.0f);
    EXPECT_EQ(v->y, 0.0f);
    EXPECT_EQ(v->z, 0.0f);
    EXPECT_EQ(v->w, 2.0f);

    auto matrices = Make(kTypeMatrix3, PropertyInfo::kStaticArray, 1);
    auto* m = static_cast<Matrix3*>(owner.Storage());
    *m = Matrix3::Identity();
    m->col[1] = Vector3(7, 8, 9);
    matrices->ReadXml(xml.Parse("<property><value><col0 x=\"2\"/><col2 z=\"5\"/></value></property>"), &owner,
                      nullptr, nullptr);
    EXPECT_EQ(m->col[0].x, 2.0f);
    EXPECT_EQ(m->col[1].y, 8.0f); // no "col1": the column stays as it was
    EXPECT_EQ(m->col[2].z, 5.0f);
    EXPECT_EQ(m->col[2].x, 0.0f);

    auto ints = Make(kTypeInt32, PropertyInfo::kStaticArray, 3);
    ints->Construct(&owner);
    auto* n = static_cast<std::int32_t*>(owner.Storage());
    ints->ReadXml(xml.Parse("<property><value>0x1F</value><value>010</value><value>junk</value></property>"),
                  &owner, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::int32_t>(n, n + 3)), (std::vector<std::int32_t>{31, 8, 0}));

    // Map entries without a key go under the empty key; a missing element empties the map.
    auto map = Make(kTypeInt32, PropertyInfo::kStringMap);
    map->Construct(&owner);
    map->ReadXml(xml.Parse("<property><value>1</value><value key=\"k\">2</value></property>"), &owner,
                 nullptr, nullptr);
    const auto& sm = *static_cast<StringMap<std::int32_t>*>(owner.Storage());
    EXPECT_EQ(sm.Size(), 2u);
    EXPECT_EQ(sm.Find(String("")).Value(), 1);
    map->ReadXml(XmlElement(), &owner, nullptr, nullptr);
    EXPECT_EQ(sm.Size(), 0u);
    map->Destruct(&owner);
}

TEST(PropertyXmlTest, ReadsWithItsOwnTypeWhateverTheElementSays)
{
    XmlRoundTrip xml;
    Owner owner;
    auto ints = Make(kTypeInt16, PropertyInfo::kStaticArray, 1);
    ints->Construct(&owner);
    ints->ReadXmlElement(
        xml.Parse("<property name=\"x\" type=\"Vector3\" container=\"List\"><value>12</value></property>"),
        &owner, nullptr, nullptr);
    EXPECT_EQ(*static_cast<std::int16_t*>(owner.Storage()), 12);
    // A null element reads the defaults.
    ints->ReadXmlElement(XmlElement(), &owner, nullptr, nullptr);
    EXPECT_EQ(*static_cast<std::int16_t*>(owner.Storage()), 0);
}

TEST(PropertyXmlTest, DescriptorValuesAndReferences)
{
    auto inner = std::unique_ptr<PropertyInfo>(PropertyInfo::Create(
        kTypeColor, std::string("tint"), 32, 2, PropertyInfo::kList, PropertyInfo::kClass, nullptr, nullptr));
    const auto read = RoundTripStatic<PropertyInfo>({*inner});
    EXPECT_STREQ(read[0].GetName().CStr(), "tint");
    EXPECT_EQ(read[0].GetType(), static_cast<std::uint32_t>(kTypeColor));
    EXPECT_EQ(read[0].GetOffset(), 32u);
    EXPECT_EQ(read[0].GetArraySize(), 2u);
    EXPECT_EQ(read[0].GetContainer(), static_cast<std::uint32_t>(PropertyInfo::kList));
    EXPECT_EQ(read[0].GetStorage(), static_cast<std::uint32_t>(PropertyInfo::kClass));

    // A link keeps its paths and name; entity pointers are never made from file addresses.
    EntityLink link;
    link.packagePath = Path("pkg/a.pkg");
    link.archivePath = Path("arch/b.bin");
    link.nameInArchive = String("thing");
    const auto links = RoundTripStatic<EntityLink>({link});
    EXPECT_EQ(links[0].packagePath, link.packagePath);
    EXPECT_EQ(links[0].archivePath, link.archivePath);
    EXPECT_EQ(links[0].nameInArchive, link.nameInArchive);
    EXPECT_TRUE(links[0].handle.IsNull());

    std::vector<std::string> texts;
    const auto pointers = RoundTripStatic<EntityPtr>({EntityPtr()}, &texts);
    EXPECT_FALSE(pointers[0]);
    EXPECT_EQ(texts[0].rfind("0x", 0), 0u);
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
