// Reading a 1 MB property document in the XML and JSON forms against RapidXML and jsoncpp on the
// same text, and reading a host file through the virtual file system against plain read().
#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-fs.h"
#include "sdk/win_lib/ozv2/ozv-property.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <json/json.h>
#include <rapidxml/rapidxml.hpp>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t kDocument = 1u << 20;

const std::string& XmlText()
{
    static const std::string text = [] {
        std::string s = "<root>";
        char entry[256];
        for (int i = 0; s.size() < kDocument; ++i)
        {
            std::snprintf(entry, sizeof entry,
                          "<entry id=\"%d\"><name>item number %d</name><value __type=\"s32\">%d</value>"
                          "<ratio __type=\"float\">%d.5</ratio></entry>",
                          i, i, i * 7, i % 100);
            s += entry;
        }
        return s + "</root>";
    }();
    return text;
}

const std::string& JsonText()
{
    static const std::string text = [] {
        std::string s = "{\"root\":{\"entry\":[";
        char entry[256];
        for (int i = 0; s.size() < kDocument; ++i)
        {
            std::snprintf(entry, sizeof entry, "%s{\"@id\":\"%d\",\"name\":\"item number %d\",\"value\":%d,\"ratio\":%d.5}",
                          i == 0 ? "" : ",", i, i, i * 7, i % 100);
            s += entry;
        }
        return s + "]}}";
    }();
    return text;
}

struct Stream
{
    const std::string* text;
    std::size_t at;
};

int32_t ReadStream(void* context, void* buffer, int32_t size)
{
    auto* s = static_cast<Stream*>(context);
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), s->text->size() - s->at);
    std::memcpy(buffer, s->text->data() + s->at, n);
    s->at += n;
    return static_cast<int32_t>(n);
}

void ReadProperty(benchmark::State& state, const std::string& text)
{
    Stream probe{&text, 0};
    uint32_t nodes = 0, bytes = 0;
    int32_t need = property_read_query_memsize(ReadStream, &probe, &nodes, &bytes);
    if (need < 0)
    {
        state.SkipWithError("the document cannot be sized");
        return;
    }
    // Beyond 65535 nodes the tree needs its extended mode, whose node records are larger.
    std::vector<uint64_t> memory((static_cast<std::size_t>(need) + static_cast<std::size_t>(nodes) * 16) / 8 + 1024);
    for (auto _ : state)
    {
        property* prop = property_create(0x1017, memory.data(), static_cast<uint32_t>(memory.size() * 8));
        Stream s{&text, 0};
        int32_t r = property_read(prop, nullptr, ReadStream, &s);
        if (r < 0)
            state.SkipWithError("the document cannot be read");
        benchmark::DoNotOptimize(r);
        property_destroy(prop);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void PropertyXml(benchmark::State& state)
{
    ReadProperty(state, XmlText());
}

void PropertyJson(benchmark::State& state)
{
    ReadProperty(state, JsonText());
}

void RapidXml(benchmark::State& state)
{
    const std::string& text = XmlText();
    std::vector<char> copy(text.size() + 1);
    for (auto _ : state)
    {
        // The parser works in place, so each run starts from a fresh copy.
        std::memcpy(copy.data(), text.c_str(), text.size() + 1);
        rapidxml::xml_document<> doc;
        doc.parse<0>(copy.data());
        benchmark::DoNotOptimize(doc.first_node());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void JsonCpp(benchmark::State& state)
{
    const std::string& text = JsonText();
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state)
    {
        Json::Value root;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            state.SkipWithError("jsoncpp refused the document");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

constexpr std::size_t kFile = 8u << 20;
std::filesystem::path g_root;

void VfsRead(benchmark::State& state)
{
    const int32_t chunk = static_cast<int32_t>(state.range(0));
    std::vector<char> buffer(static_cast<std::size_t>(chunk));
    for (auto _ : state)
    {
        int32_t fd = ozv_fs_open_r("/big.bin");
        int64_t total = 0;
        for (int32_t n; (n = ozv_fs_read(fd, buffer.data(), chunk)) > 0;)
            total += n;
        ozv_fs_close(fd);
        if (total != static_cast<int64_t>(kFile))
            state.SkipWithError("short read through the vfs");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFile));
}

void PlainRead(benchmark::State& state)
{
    const std::size_t chunk = static_cast<std::size_t>(state.range(0));
    std::vector<char> buffer(chunk);
    const std::string path = (g_root / "big.bin").string();
    for (auto _ : state)
    {
        int fd = ::open(path.c_str(), O_RDONLY);
        int64_t total = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), chunk)) > 0;)
            total += n;
        ::close(fd);
        if (total != static_cast<int64_t>(kFile))
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFile));
}

BENCHMARK(PropertyXml)->Name("Read1MB/xml/property")->Unit(benchmark::kMillisecond);
BENCHMARK(RapidXml)->Name("Read1MB/xml/rapidxml")->Unit(benchmark::kMillisecond);
BENCHMARK(PropertyJson)->Name("Read1MB/json/property")->Unit(benchmark::kMillisecond);
BENCHMARK(JsonCpp)->Name("Read1MB/json/jsoncpp")->Unit(benchmark::kMillisecond);
BENCHMARK(VfsRead)->Name("HostRead8MB/vfs")->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->Name("HostRead8MB/read")->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/ozv-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    g_root = pattern;
    {
        std::vector<char> data(kFile);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>(i * 31 + 7);
        std::ofstream(g_root / "big.bin", std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    static std::vector<uint64_t> heap((128u << 20) / 8);
    static std::vector<uint64_t> tree_memory(8192);
    property* tree = property_create(0x17, tree_memory.data(), static_cast<uint32_t>(tree_memory.size() * 8));
    property_node* config = property_node_create(tree, nullptr, PROPERTY_TYPE_VOID, "/config");
    property_node_create(nullptr, config, PROPERTY_TYPE_STR, "log/level", "disable");
    property_node_create(nullptr, config, PROPERTY_TYPE_BOOL, "log/file/enable", 0);
    property_node_create(nullptr, config, PROPERTY_TYPE_STR, "fs/root/device", g_root.c_str());
    int rc = 1;
    if (ozv_boot(config, heap.data(), heap.size() * 8, nullptr, nullptr, nullptr) != 0)
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        ozv_shutdown();
        rc = 0;
    }
    std::filesystem::remove_all(g_root);
    return rc;
}
