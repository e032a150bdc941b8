// The engine's printf dialect against the C library's snprintf, on the formats the engine uses most.
#include "zeb/kernel/text/Printf.h"
#include "zeb/kernel/xml/XmlDocument.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
void EngineInteger(benchmark::State& state)
{
    char buffer[128];
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            zeb::snprintf(buffer, sizeof buffer, "%s_%d:%08x", "player", i, i * 2654435761u));
        ++i;
    }
}
BENCHMARK(EngineInteger);

void LibraryInteger(benchmark::State& state)
{
    char buffer[128];
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            std::snprintf(buffer, sizeof buffer, "%s_%d:%08x", "player", i, i * 2654435761u));
        ++i;
    }
}
BENCHMARK(LibraryInteger);

void EngineFloat(benchmark::State& state)
{
    char buffer[128];
    double v = 0.1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(zeb::snprintf(buffer, sizeof buffer, "%f %.3f", v, -v));
        v += 1.37;
    }
}
BENCHMARK(EngineFloat);

void LibraryFloat(benchmark::State& state)
{
    char buffer[128];
    double v = 0.1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%f %.3f", v, -v));
        v += 1.37;
    }
}
BENCHMARK(LibraryFloat);

// Parsing a property document of a few hundred elements.
std::string MakeDocument()
{
    std::string text = "<entity name=\"Team\">\n";
    for (int i = 0; i < 300; ++i)
        text += "\t<property name=\"p" + std::to_string(i) + "\" type=\"float\">" + std::to_string(i * 0.5) +
                "</property>\n";
    return text + "</entity>\n";
}

void XmlParse(benchmark::State& state)
{
    const std::string source = MakeDocument();
    zeb::XmlDocument* document = zeb::XmlDocument::Create(1);
    std::string text;
    for (auto _ : state)
    {
        text = source;
        benchmark::DoNotOptimize(document->Parse(text.data(), text.size()));
    }
    zeb::XmlDocument::Destroy(document);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(XmlParse);
} // namespace

BENCHMARK_MAIN();
