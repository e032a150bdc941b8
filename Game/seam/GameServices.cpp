#include "Game/seam/GameServices.h"

#include "Game/seam/SeamNotice.h"
#include "vorta/system/heap/Heap.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace sys
{
namespace
{
std::mutex g_rootLock;
std::string& Root()
{
    static std::string root = "./Data/";
    return root;
}
std::once_flag g_notice;

// One fprintf per line keeps lines from different threads whole.
void Log(const char* what, const std::string& path, const char* reason)
{
    std::fprintf(stderr, "sys: %s \"%s\"%s%s\n", what, path.c_str(), *reason ? ": " : "", reason);
}

std::string FullPath(const char* path)
{
    std::string full;
    GetDataRootPath(full);
    full += path;
    return full;
}
} // namespace

void SetDataRoot(const char* path)
{
    std::lock_guard<std::mutex> lock(g_rootLock);
    Root() = path ? path : "";
}

void GetDataRootPath(std::string& out)
{
    std::lock_guard<std::mutex> lock(g_rootLock);
    out = Root();
}

File::File(const char* path, std::uint32_t flags, std::uint32_t heapId)
    : m_path(FullPath(path != nullptr ? path : "")), m_flags(flags), m_heap(heapId)
{
}

File::~File()
{
    FreeData();
}

File* File::Create(const char* path, std::uint32_t flags)
{
    if (!path || !*path)
        return nullptr;
    return new (std::nothrow) File(path, flags, 0);
}

void File::FreeData()
{
    if (m_data != nullptr)
        vorta::heap::Free(vorta::heap::HeapId{m_heap}, m_data);
    m_data = nullptr;
    m_size = 0;
}

bool File::StartRead()
{
    std::call_once(g_notice,
                   []
                   {
                       std::fprintf(stderr, "sys: the game services' file service is not built yet; files are "
                                            "read directly from the data root\n");
                   });
    FreeData();
    std::FILE* file = std::fopen(m_path.c_str(), "rb");
    if (!file)
    {
        Log("cannot open", m_path, std::strerror(errno));
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    ok = length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok && length > 0)
    {
        // One spare byte keeps a terminator behind text files.
        m_data = vorta::heap::Allocate(vorta::heap::HeapId{m_heap}, static_cast<std::size_t>(length) + 1, 16);
        ok = m_data != nullptr && std::fread(m_data, 1, static_cast<std::size_t>(length), file) ==
                                      static_cast<std::size_t>(length);
        if (ok)
        {
            static_cast<char*>(m_data)[length] = '\0';
            m_size = static_cast<std::uint64_t>(length);
        }
    }
    std::fclose(file);
    if (!ok)
    {
        FreeData();
        Log("cannot read", m_path, "");
        return false;
    }
    m_busy = true;
    OnLoaded(m_data, m_size);
    m_busy = false;
    if (m_releaseRequested)
        delete this;
    return true;
}

void File::Release()
{
    if (m_busy)
    {
        m_releaseRequested = true;
        return;
    }
    delete this;
}

bool FileExists(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    struct stat info
    {
    };
    return ::stat(FullPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

LinkData::LinkData(const void* archive, std::uint64_t size)
    : m_bytes(static_cast<const std::uint8_t*>(archive)), m_size(archive != nullptr ? size : 0)
{
    if (m_size < 8)
        return;
    std::uint32_t count = 0;
    std::memcpy(&count, m_bytes, 4);
    m_swapped = count > 0xFFFF;
    count = Word(0);
    m_declared = count;
    m_table = Word(4);
    // Only the rows that lie inside the bytes are readable.
    const std::uint64_t room = m_table <= m_size ? (m_size - m_table) / 12 : 0;
    m_readable = static_cast<std::uint32_t>(count < room ? count : room);
}

std::uint32_t LinkData::Word(std::uint64_t offset) const
{
    std::uint32_t word = 0;
    std::memcpy(&word, m_bytes + offset, 4);
    return m_swapped ? __builtin_bswap32(word) : word;
}

bool LinkData::Row(std::uint32_t index, std::uint32_t& data, std::uint32_t& size, std::uint32_t& name) const
{
    if (index >= m_readable)
        return false;
    const std::uint64_t row = m_table + std::uint64_t{index} * 12;
    data = Word(row);
    size = Word(row + 4);
    name = Word(row + 8);
    return true;
}

const void* LinkData::GetEntryData(std::uint32_t index) const
{
    std::uint32_t data, size, name;
    if (!Row(index, data, size, name) || data == 0 || data > m_size || size > m_size - data)
        return nullptr;
    return m_bytes + data;
}

std::uint32_t LinkData::GetEntrySize(std::uint32_t index) const
{
    std::uint32_t data, size, name;
    if (GetEntryData(index) == nullptr || !Row(index, data, size, name))
        return 0;
    return size;
}

const char* LinkData::GetEntryName(std::uint32_t index) const
{
    std::uint32_t data, size, name;
    if (!Row(index, data, size, name) || name == 0 || name >= m_size)
        return nullptr;
    if (std::memchr(m_bytes + name, 0, static_cast<std::size_t>(m_size - name)) == nullptr)
        return nullptr;
    return reinterpret_cast<const char*>(m_bytes + name);
}

namespace
{
std::atomic<GameStatusReader> g_statusReader{nullptr};
} // namespace

void SetGameStatusReader(GameStatusReader reader)
{
    g_statusReader.store(reader, std::memory_order_release);
}

bool ReadGameStatus(GameStatusView& out)
{
    const GameStatusReader reader = g_statusReader.load(std::memory_order_acquire);
    return reader != nullptr && reader(out);
}
} // namespace sys

namespace sys
{
namespace
{
std::atomic<bool> g_selectionsNoticed{false};

std::int32_t NoSelection()
{
    game_seam::NoticeOnce(g_selectionsNoticed, "game services", "not built: the preferred selections answer 0");
    return 0;
}
} // namespace

std::int32_t PreferredSelectionA()
{
    return NoSelection();
}

std::int32_t PreferredSelectionB()
{
    return NoSelection();
}
} // namespace sys
