#include "zeb/reflection/value/Value.h"
#include "zeb/kernel/string/SharedStringTable.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/memory/ObjectMemoryOperator.h"
#include "zeb/reflection/value/EntityModel.h"
#include "zeb/reflection/value/TypeTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A concrete file entity with nothing to load.
class TestFile : public zeb::File
{
public:
    explicit TestFile(const zeb::Path& path) : zeb::File(zeb::FileCreationContext(path)) {}
    zeb::ErrorCode Reload() override { return zeb::kSuccess; }
    bool UpdateLoading() override { return false; }
};
} // namespace

namespace
{
using Vectormath::Aos::Matrix3;
using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Quat;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;
using zeb::Color;
using zeb::Entity;
using zeb::EntityHandle;
using zeb::EntityLink;
using zeb::EntityPtr;
using zeb::File;
using zeb::FilePtr;
using zeb::Path;
using zeb::String;
using zeb::Value;
using zeb::math::WideVector3;

// An entity that reports its deletion.
class Probe : public Entity
{
public:
    explicit Probe(std::atomic<int>* deleted) : m_deleted(deleted) {}
    ~Probe() override { m_deleted->fetch_add(1); }

private:
    std::atomic<int>* m_deleted;
};

std::int32_t StringCount(const String& s)
{
    auto& pool = zeb::SharedStringTable::GetInstance();
    const zeb::SharedStringRef ref = pool.Find(s.GetId());
    if (ref.record == nullptr)
    {
        return -1;
    }
    const std::int32_t count = ref.record->count - 1;
    pool.RemoveReference(ref.id, ref.record);
    return count;
}

TEST(EngineValue, EmptyValue)
{
    const Value v;
    EXPECT_EQ(v.GetKind(), zeb::kTypeInt32);
    EXPECT_EQ(v.GetInt32(), 0);
    EXPECT_FALSE(v.GetBool());
    EXPECT_TRUE(v.GetString().IsEmpty());
    EXPECT_STREQ(v.ToString().CStr(), "0");
    EXPECT_EQ(Value(zeb::PropertyType(23)).GetKind(), zeb::kTypeInt32);
    EXPECT_EQ(Value(zeb::PropertyType(99)).GetKind(), zeb::kTypeInt32);
}

// Every kind: its text form, character for character, and a copy that compares equal.
TEST(EngineValue, TextFormsAndCopiesOfEveryKind)
{
    std::atomic<int> deleted{0};
    File* file = new TestFile(Path("data/files/kit.xml"));
    EntityPtr holdFile(file);
    Probe* probe = new Probe(&deleted);
    EntityPtr holdProbe(probe);
    const std::string probeHandle = std::string(
        String::Format("0x%016llx%016llx", probe->GetHandle().GetHandler()->GetId(), 0ULL).CStr());

    Matrix4 m4 = Matrix4::Identity();
    m4.col[3] = Vector4(10, 20, 30, 1);

    struct Case
    {
        Value value;
        std::string text;
    };
    const Case cases[] = {
        {Value(std::int8_t(-1)), "-1"},
        {Value(std::uint8_t(255)), "255"},
        {Value(std::int16_t(-32768)), "-32768"},
        {Value(std::uint16_t(65535)), "65535"},
        {Value(std::int32_t(-2147483647 - 1)), "-2147483648"},
        {Value(std::uint32_t(4294967295u)), "4294967295"},
        {Value(std::int64_t(-9223372036854775807LL - 1)), "-9223372036854775808"},
        {Value(std::uint64_t(~0ULL)), "18446744073709551615"},
        {Value(0.5f), "0.500000"},
        {Value(-1234.125), "-1234.125000"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(String("ab")), "\"ab\""},
        {Value(String()), "\"\""},
        {Value(String("say \"hi\"")), "\"say \"hi\"\""},
        {Value(Path("data/files/kit.xml")), "\"data/files/kit.xml\""},
        {Value(Path()), "\"\""},
        {Value(holdProbe), "\"" + probeHandle + "\""},
        {Value(EntityPtr()), "\"0x00000000000000000000000000000000\""},
        {Value(Vector3(1, 2, 3)), "Vector3( 1.000000, 2.000000, 3.000000 )"},
        {Value(Vector4(1, -2, 0.25f, 4)), "Vector4( 1.000000, -2.000000, 0.250000, 4.000000 )"},
        {Value(Quat()), "Quat( 0.000000, 0.000000, 0.000000, 1.000000 )"},
        {Value(Matrix3::Identity()), "Matrix3( 1.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, "
                                     "0.000000, 0.000000, 1.000000 )"},
        {Value(m4),
         "Matrix4( 1.000000, 0.000000, 0.000000, 0.000000, 0.000000, 1.000000, 0.000000, 0.000000, "
         "0.000000, 0.000000, 1.000000, 0.000000, 10.000000, 20.000000, 30.000000, 1.000000 )"},
        {Value(Color(1, 0.5f, 0.25f, 0)), "Color( 1.000000, 0.500000, 0.250000, 0.000000 )"},
        {Value(FilePtr<File>(file)), "\"data/files/kit.xml\""},
        {Value(FilePtr<File>()), "\"Null File\""},
        {Value(probe->GetHandle()), "\"" + probeHandle + "\""},
        {Value(EntityHandle()), "\"0x00000000000000000000000000000000\""},
        {Value(EntityLink::FromEntity(probe)), "\"" + probeHandle + "\""},
        {Value(EntityLink()), "\"0x00000000000000000000000000000000\""},
        {Value(WideVector3(50.5f, 3, -20.25f, 2, -1)),
         "WideVecotr3( 50.500000, 3.000000, -20.250000, 2, -1 )"},
    };
    std::vector<bool> seen(zeb::kPropertyTypeCount, false);
    for (const Case& c : cases)
    {
        const int kind = c.value.GetKind();
        seen[static_cast<std::size_t>(kind)] = true;
        EXPECT_EQ(std::string(c.value.ToString().CStr()), c.text) << "kind " << kind;

        const Value copy(c.value);
        EXPECT_EQ(copy.GetKind(), kind);
        EXPECT_TRUE(copy == c.value) << "kind " << kind;
        EXPECT_EQ(std::string(copy.ToString().CStr()), c.text);

        Value assigned(String("previous"));
        assigned = c.value;
        EXPECT_TRUE(assigned == c.value) << "kind " << kind;
        assigned = assigned;
        EXPECT_TRUE(assigned == c.value) << "kind " << kind;
    }
    for (std::uint32_t kind = 0; kind < zeb::kPropertyTypeCount; ++kind)
    {
        EXPECT_TRUE(seen[kind] || kind == zeb::kTypePropertyInfo) << "no case for kind " << kind;
    }
    EXPECT_EQ(deleted.load(), 0);
}

TEST(EngineValue, DefaultValuesOfEachType)
{
    for (std::uint32_t kind = 0; kind <= 10; ++kind)
    {
        const Value v{zeb::PropertyType(kind)};
        EXPECT_EQ(v.GetKind(), static_cast<std::int32_t>(kind));
        EXPECT_EQ(v.GetInt64(), 0);
        EXPECT_EQ(v.GetDouble(), 0.0);
    }
    EXPECT_TRUE(Value(zeb::kTypeString).GetString().IsEmpty());
    EXPECT_TRUE(Value(zeb::kTypePath).GetPath().IsEmpty());
    EXPECT_FALSE(Value(zeb::kTypeEntityPtr).GetEntityPtr());
    EXPECT_STREQ(Value(zeb::kTypeQuat).ToString().CStr(), "Quat( 0.000000, 0.000000, 0.000000, 1.000000 )");
    EXPECT_TRUE(Value(zeb::kTypeMatrix3) == Value(Matrix3::Identity()));
    EXPECT_TRUE(Value(zeb::kTypeMatrix4) == Value(Matrix4::Identity()));
    EXPECT_TRUE(Value(zeb::kTypeVector3) == Value(Vector3()));
    EXPECT_TRUE(Value(zeb::kTypeColor) == Value(Color()));
    EXPECT_TRUE(Value(zeb::kTypeWideVector3) == Value(WideVector3()));
    EXPECT_STREQ(Value(zeb::kTypeFilePtr).ToString().CStr(), "\"Null File\"");
    EXPECT_TRUE(Value(zeb::kTypeEntityHandle).GetEntityHandle().IsNull());
    EXPECT_TRUE(Value(zeb::kTypeEntityLink).GetEntityLink().handle.IsNull());
}

TEST(EngineValue, NumericGetters)
{
    const Value i300(std::int32_t(300));
    EXPECT_EQ(i300.GetInt8(), 44);
    EXPECT_EQ(i300.GetUInt16(), 300);
    EXPECT_EQ(Value(std::uint32_t(0xFFFFFFFFu)).GetDouble(), 4294967295.0);
    EXPECT_EQ(Value(std::uint64_t(1ULL << 63)).GetDouble(), 9223372036854775808.0);
    EXPECT_EQ(Value(std::uint64_t(1ULL << 63)).GetFloat(), 9223372036854775808.0f);

    // Sign and zero extension by the source's kind.
    EXPECT_EQ(Value(std::int8_t(-2)).GetInt32(), -2);
    EXPECT_EQ(Value(std::int8_t(-2)).GetUInt16(), 0xFFFE);
    EXPECT_EQ(Value(std::uint8_t(0xFE)).GetInt32(), 0xFE);
    EXPECT_EQ(Value(std::uint16_t(0xFFFF)).GetInt32(), 0xFFFF);
    EXPECT_EQ(Value(std::int16_t(-1)).GetInt64(), -1);
    EXPECT_EQ(Value(std::uint32_t(0xFFFFFFFFu)).GetInt64(), 0xFFFFFFFFLL);
    EXPECT_EQ(Value(true).GetInt64(), 1);
    EXPECT_EQ(Value(true).GetFloat(), 1.0f);
    EXPECT_EQ(Value(std::int64_t(0x123456789LL)).GetUInt32(), 0x23456789u);

    // Reals truncate toward zero; the unsigned 8- and 16-bit getters go through 32 bits.
    EXPECT_EQ(Value(3000000000.0).GetUInt32(), 3000000000u);
    EXPECT_EQ(Value(-2.9).GetInt32(), -2);
    EXPECT_EQ(Value(2.9f).GetInt8(), 2);
    EXPECT_EQ(Value(3000000000.0).GetUInt16(), 0);
    EXPECT_EQ(Value(3000000000.0).GetUInt8(), 0);
    EXPECT_EQ(Value(70000.0).GetUInt16(), static_cast<std::uint16_t>(70000));
    EXPECT_EQ(Value(std::nan("")).GetInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Value(1e300).GetInt32(), 0); // low bits of the smallest 64-bit integer
    EXPECT_EQ(Value(1e300).GetFloat(), std::numeric_limits<float>::infinity());

    EXPECT_TRUE(Value(std::nan("")).GetBool());
    EXPECT_FALSE(Value(-0.0).GetBool());
    EXPECT_TRUE(Value(std::int64_t(1LL << 40)).GetBool()); // the whole width counts
    EXPECT_TRUE(Value(std::uint16_t(0x100)).GetBool());

    // Non-numeric kinds read as 0.
    EXPECT_EQ(Value(String("12")).GetInt32(), 0);
    EXPECT_EQ(Value(Vector3(1, 2, 3)).GetDouble(), 0.0);
    EXPECT_FALSE(Value(Path("x")).GetBool());
}

TEST(EngineValue, GettersOfOtherKindsGiveDefaults)
{
    const Value number(std::int32_t(7));
    EXPECT_TRUE(number.GetString().IsEmpty()); // no number is formatted
    EXPECT_TRUE(number.GetPath().IsEmpty());
    EXPECT_TRUE(number.GetFilePtr().IsNull());
    EXPECT_TRUE(Value(number.GetQuat()) == Value(Quat()));
    EXPECT_TRUE(Value(number.GetMatrix3()) == Value(Matrix3::Identity()));
    EXPECT_TRUE(Value(number.GetMatrix4()) == Value(Matrix4::Identity()));
    EXPECT_TRUE(Value(number.GetVector4()) == Value(Vector4()));
    EXPECT_TRUE(Value(number.GetWideVector3()) == Value(WideVector3()));
    EXPECT_TRUE(Value(Vector4(1, 2, 3, 4)).GetVector3().x == 0.0f);

    // A String reads as a path of its text.
    EXPECT_EQ(Value(String("from/string.txt")).GetPath().GetText().GetString(), "from/string.txt");
}

TEST(EngineValue, Equality)
{
    struct Case
    {
        Value a;
        Value b;
        bool equal;
    };
    const Case cases[] = {
        {Value(2.5f), Value(std::int32_t(2)), false},
        {Value(2.0f), Value(std::int64_t(2)), true},
        {Value(std::int64_t(2)), Value(2.0f), true},
        {Value(true), Value(std::int32_t(1)), false},
        {Value(std::int32_t(1)), Value(true), false},
        {Value(std::int8_t(-1)), Value(std::int64_t(-1)), true},
        {Value(std::uint8_t(255)), Value(std::int8_t(-1)), false},
        {Value(std::uint64_t(~0ULL)), Value(std::int64_t(-1)), true}, // compared through GetInt64
        {Value(std::nan("")), Value(std::nan("")), false},
        {Value(1.0), Value(String("1")), false},
        {Value(true), Value(true), true},
        {Value(String("same")), Value(String("same")), true},
        {Value(String("same")), Value(Path("same")), false},
        {Value(Path("p/q")), Value(Path("p/q")), true},
        {Value(Vector3(1, 2, 3)), Value(Vector3(1, 2, 3)), true},
        {Value(Vector3(1, 2, 3)), Value(Vector4(1, 2, 3, 0)), false},
        {Value(Matrix3::Identity()), Value(Matrix3{}), false},
        {Value(WideVector3(1, 2, 3, 4, 5)), Value(WideVector3(1, 2, 3, 4, 6)), false},
        {Value(Color(1, 1, 1, 1)), Value(Color(1, 1, 1, 1)), true},
        {Value(Path()), Value(FilePtr<File>()), true},
        {Value(FilePtr<File>()), Value(Path()), true},
        {Value(Path("not/empty")), Value(FilePtr<File>()), false},
        {Value(EntityHandle()), Value(EntityHandle()), true},
        {Value(EntityPtr()), Value(EntityHandle()), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << "case " << i;
        EXPECT_EQ(cases[i].a != cases[i].b, !cases[i].equal) << "case " << i;
    }
}

TEST(EngineValue, ClearingAndResettingReleasePayloads)
{
    const String text("value-owned-text");
    {
        Value v(text);
        EXPECT_EQ(StringCount(text), 2);
        v.SetInt32(5); // setting clears first
        EXPECT_EQ(StringCount(text), 1);
        v.SetString(text);
        Value w(v);
        EXPECT_EQ(StringCount(text), 3);
        w.Clear();
        EXPECT_EQ(w.GetKind(), zeb::kTypeInt32);
        EXPECT_EQ(StringCount(text), 2);
    }
    EXPECT_EQ(StringCount(text), 1);

    std::atomic<int> deleted{0};
    {
        Value v(EntityPtr(new Probe(&deleted)));
        Value copy(v);
        v.Clear();
        EXPECT_EQ(deleted.load(), 0);
    }
    EXPECT_EQ(deleted.load(), 1);
}

TEST(EngineValue, MemoryOperatorAndArrays)
{
    const zeb::ObjectMemoryOperatorT<Value> op;
    alignas(Value) unsigned char raw[sizeof(Value)];
    const Value source(String("in-array"));
    EXPECT_EQ(op.CopyConstruct(nullptr, &source), nullptr);
    auto* made = static_cast<Value*>(op.CopyConstruct(raw, &source));
    EXPECT_TRUE(*made == source);
    op.Assign(made, &source);
    op.Destruct(made);

    zeb::Array<Value> values;
    for (int i = 0; i < 9; ++i)
    {
        values.PushBack(i % 2 == 0 ? Value(String(std::to_string(i).c_str())) : Value(std::int32_t(i)));
    }
    ASSERT_EQ(values.Size(), 9u);
    EXPECT_STREQ(values[8].ToString().CStr(), "\"8\"");
    EXPECT_EQ(values[7].GetInt32(), 7);
    values.Clear();
    EXPECT_EQ(StringCount(String("8")), 1); // only the probe's own string
}

TEST(EngineValue, EntityPointersCountAndDelete)
{
    std::atomic<int> deleted{0};
    Probe* probe = new Probe(&deleted);
    const EntityHandle handle = probe->GetHandle();
    {
        EntityPtr a(probe);
        EntityPtr b(a);
        EXPECT_EQ(probe->GetRefCount(), 2);
        EXPECT_EQ(handle.ToEntity().Get(), probe);
        a.Reset(nullptr);
        EXPECT_EQ(deleted.load(), 0);
    }
    EXPECT_EQ(deleted.load(), 1);
    // The handle outlives its entity and no longer leads to it.
    EXPECT_FALSE(handle.ToEntity());
    EXPECT_FALSE(Value(handle).GetEntityPtr());
}

TEST(EngineValue, EntityPointersAcrossThreads)
{
    std::atomic<int> deleted{0};
    Probe* probe = new Probe(&deleted);
    {
        EntityPtr root(probe);
        const EntityHandle handle = probe->GetHandle();
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back(
                [&root, &handle]
                {
                    for (int i = 0; i < 20000; ++i)
                    {
                        EntityPtr copy(root);
                        EntityPtr viaHandle = handle.ToEntity();
                        copy = viaHandle;
                    }
                });
        }
        for (auto& th : threads)
        {
            th.join();
        }
        EXPECT_EQ(probe->GetRefCount(), 1);
    }
    EXPECT_EQ(deleted.load(), 1);
}

EntityHandle g_namedHandle;
EntityHandle ResolveByName(const zeb::KernelString& text)
{
    return text == "the-probe" ? g_namedHandle : EntityHandle();
}

File* g_registeredFile = nullptr;
FilePtr<File> ResolveFile(const Path& path)
{
    return FilePtr<File>(g_registeredFile != nullptr && g_registeredFile->GetPath() == path ? g_registeredFile
                                                                                             : nullptr);
}

EntityPtr g_linkTarget;
EntityPtr ResolveLink(const EntityLink& link)
{
    return link.nameInArchive == String("archived") ? g_linkTarget : EntityPtr();
}

TEST(EngineValue, ReferenceConversionsThroughResolvers)
{
    std::atomic<int> deleted{0};
    EntityPtr probe(new Probe(&deleted));
    EntityPtr file(new TestFile(Path("maps/pitch.xml")));

    // Without resolvers, texts name nothing.
    EXPECT_FALSE(Value(String("the-probe")).GetEntityPtr());
    EXPECT_TRUE(Value(String("the-probe")).GetEntityHandle().IsNull());
    EXPECT_TRUE(Value(Path("maps/pitch.xml")).GetFilePtr().IsNull());

    g_namedHandle = probe->GetHandle();
    g_registeredFile = static_cast<File*>(file.Get());
    g_linkTarget = probe;
    EntityHandle::SetResolver(&ResolveByName);
    FilePtr<File>::SetResolver(&ResolveFile);
    EntityLink::SetResolver(&ResolveLink);

    EXPECT_EQ(Value(String("the-probe")).GetEntityPtr().Get(), probe.Get());
    EXPECT_TRUE(Value(String("the-probe")).GetEntityHandle() == probe->GetHandle());
    EXPECT_TRUE(Value(String("the-probe")).GetEntityLink().handle == probe->GetHandle());
    EXPECT_EQ(Value(Path("maps/pitch.xml")).GetFilePtr().GetFile(), file.Get());
    EXPECT_EQ(Value(String("maps/pitch.xml")).GetFilePtr().GetFile(), file.Get());

    // Entity kinds become file pointers only for files.
    EXPECT_EQ(Value(file).GetFilePtr().GetFile(), file.Get());
    EXPECT_TRUE(Value(probe).GetFilePtr().IsNull());
    EXPECT_EQ(Value(file->GetHandle()).GetFilePtr().GetFile(), file.Get());

    // A file pointer reads as its file's path, handle and link; it equals a Path value of that path.
    const Value filePtr(FilePtr<File>(static_cast<File*>(file.Get())));
    EXPECT_TRUE(filePtr.GetPath() == Path("maps/pitch.xml"));
    EXPECT_TRUE(filePtr == Value(Path("maps/pitch.xml")));
    EXPECT_TRUE(Value(Path("maps/pitch.xml")) == filePtr);
    EXPECT_FALSE(filePtr == Value(Path("maps/other.xml")));
    EXPECT_TRUE(filePtr.GetEntityHandle() == file->GetHandle());
    EXPECT_FALSE(filePtr.GetEntityPtr()); // not one of the kinds that read as an entity
    EXPECT_EQ(static_cast<File*>(file.Get())->GetCallbackCount(), 1u);

    // An empty link is resolved through its archive name.
    EntityLink link;
    link.nameInArchive = String("archived");
    EXPECT_EQ(Value(link).GetEntityPtr().Get(), probe.Get());
    EXPECT_TRUE(Value(link).GetEntityHandle() == probe->GetHandle());
    EXPECT_EQ(link.ToEntity().Get(), probe.Get());
    EXPECT_TRUE(link.handle == probe->GetHandle()); // what was found is kept

    EntityHandle::SetResolver(nullptr);
    FilePtr<File>::SetResolver(nullptr);
    EntityLink::SetResolver(nullptr);
    g_namedHandle = EntityHandle();
    g_linkTarget.Reset(nullptr);
    g_registeredFile = nullptr;
    probe.Reset(nullptr);
    EXPECT_EQ(deleted.load(), 1);
}

TEST(EngineValue, FilePointersKeepOwnRegistrations)
{
    EntityPtr hold(new TestFile(Path("a/b.bin")));
    File* file = static_cast<File*>(hold.Get());
    {
        FilePtr<File> a(file);
        FilePtr<File> b(a);
        FilePtr<File> c;
        c = b;
        EXPECT_EQ(file->GetCallbackCount(), 3u);
        EXPECT_TRUE(c.GetPath() == Path("a/b.bin"));
        c = FilePtr<File>();
        EXPECT_EQ(file->GetCallbackCount(), 2u);
        EXPECT_TRUE(c.GetPath().IsEmpty());
    }
    EXPECT_EQ(file->GetCallbackCount(), 0u);
    EXPECT_EQ(file->GetRefCount(), 1);
}

TEST(EngineValue, WideVectorFromAbsolute)
{
    const WideVector3 w = WideVector3::FromAbsolute(250.5f, 3.0f, -120.25f);
    EXPECT_EQ(w.x, 50.5f);
    EXPECT_EQ(w.x_offset, 2);
    EXPECT_EQ(w.y, 3.0f);
    EXPECT_EQ(w.z, -20.25f);
    EXPECT_EQ(w.z_offset, -1);
    const WideVector3 far = WideVector3::FromAbsolute(1e9f, 0.0f, std::nanf(""));
    EXPECT_EQ(far.x_offset, 32767);
    EXPECT_EQ(far.z_offset, 0);
}

TEST(EngineValue, TypeTables)
{
    namespace p = zeb::property;
    EXPECT_EQ(p::GetTypeSize(25), 0u);
    EXPECT_EQ(p::GetTypeSize(20), 32u);
    EXPECT_EQ(p::GetTypeSize(11), 16u);
    EXPECT_EQ(p::GetTypeSize(22), 64u);
    EXPECT_STREQ(p::GetContainerName(7).CStr(), "StaticArray");
    EXPECT_STREQ(p::GetContainerName(-1).CStr(), "StaticArray");
    EXPECT_STREQ(p::GetContainerName(1).CStr(), "DynamicArray");
    EXPECT_STREQ(p::GetContainerName(2).CStr(), "StringMap");
    EXPECT_STREQ(p::GetContainerName(3).CStr(), "List");
    std::int32_t kind = -5;
    EXPECT_EQ(p::GetContainerKind(String("List"), kind), zeb::kSuccess);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(p::GetContainerKind(String("Nothing"), kind), zeb::kSuccess);
    EXPECT_EQ(kind, 0);
    EXPECT_STREQ(p::GetStorageName(1).CStr(), "Class");
    EXPECT_STREQ(p::GetStorageName(0).CStr(), "Instance");
    EXPECT_STREQ(p::GetStorageName(9).CStr(), "Instance");
}
} // namespace

TEST(MathValues, ExactComponentEqualityAndTheSharedIdentity)
{
    using namespace Vectormath::Aos;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Vector4 a;
        Vector4 b;
        bool equal3; // as Vector3
        bool equal4; // as Vector4 and Quat
    } cases[] = {
        {{1, 2, 3, 4}, {1, 2, 3, 4}, true, true},
        {{1, 2, 3, 4}, {1, 2, 3, 5}, true, false}, // the fourth lane only
        {{0.0f, 2, 3, 4}, {-0.0f, 2, 3, 4}, true, true},
        {{nan, 2, 3, 4}, {nan, 2, 3, 4}, false, false},
        {{1, 2, 3, nan}, {1, 2, 3, nan}, true, false},
        {{1, 2, 3, 4}, {1, 2.5f, 3, 4}, false, false},
    };
    for (const Case& c : cases)
    {
        const Vector3 a3(c.a.x, c.a.y, c.a.z);
        const Vector3 b3(c.b.x, c.b.y, c.b.z);
        EXPECT_EQ(a3 == b3, c.equal3);
        EXPECT_EQ(c.a == c.b, c.equal4);
        EXPECT_EQ(c.a != c.b, !c.equal4);
        const Quat qa(c.a.x, c.a.y, c.a.z, c.a.w);
        const Quat qb(c.b.x, c.b.y, c.b.z, c.b.w);
        EXPECT_EQ(qa == qb, c.equal4);
    }
    // A Vector3's hidden lane never takes part.
    Vector3 hidden(1, 2, 3);
    hidden.unused = 9.0f;
    EXPECT_TRUE(hidden == Vector3(1, 2, 3));

    // Matrices differing only in the fourth lane of a column: equal as Matrix3, unequal as Matrix4.
    Matrix3 m3a = Matrix3::Identity();
    Matrix3 m3b = Matrix3::Identity();
    m3b.col[1].unused = 5.0f;
    EXPECT_TRUE(m3a == m3b);
    m3b.col[2].z = 2.0f;
    EXPECT_TRUE(m3a != m3b);
    Matrix4 m4 = Matrix4::Identity();
    m4.col[1].w = 5.0f;
    EXPECT_TRUE(m4 != Matrix4::Identity());

    const Matrix4* identity = Matrix4::GetIdentity();
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity, Matrix4::GetIdentity());
    EXPECT_TRUE(*identity == Matrix4::Identity());
    EXPECT_EQ(identity->col[3].w, 1.0f);
    EXPECT_EQ(identity->col[0].y, 0.0f);
}
