#include "vorta/rs/PluginFileReader.h"

#include <atomic>
#include <utility>

namespace vorta
{
namespace rs
{
namespace
{
// The names readers take are framework strings.
const StringPoolGuard g_strings;
std::atomic<PluginFileReader*> g_reader{nullptr};
} // namespace

PluginFileReader::~PluginFileReader() = default;

std::int32_t PluginFileReader::GetState()
{
    return m_loaded ? 1 : -1;
}

void PluginFileReader::Update() {}

void PluginFileReader::Find(String name, const void** data, std::uint64_t* size)
{
    String consumed(std::move(name));
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
}

bool PluginFileReader::Start()
{
    return false;
}

void PluginFileReader::Release()
{
    m_requested.clear();
    m_loaded = 0;
}

void PluginFileReader::Request(String name)
{
    m_requested.push_back(std::move(name));
}

void SetPluginFileReader(PluginFileReader* reader)
{
    g_reader.store(reader, std::memory_order_release);
}

PluginFileReader* GetPluginFileReader()
{
    return g_reader.load(std::memory_order_acquire);
}
} // namespace rs
} // namespace vorta
