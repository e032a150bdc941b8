// Encoded files through the chunk walk of the file reading job, from a back end that serves the bytes
// as an encoded file of the size its header claims: a window in the middle, then one from the start
// (so the walk also goes back). A read either fills its exact-size destination or reports a result;
// it never runs on without end.
#include "vorta/compression/Compression.h"
#include "vorta/fileio/Backend.h"
#include "vorta/fileio/read/EncodedFile.h"
#include "vorta/system/thread/CriticalSection.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
using namespace vorta;
using namespace vorta::fileio;

class MemoryFile final : public BackendFile
{
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    Result Write(const void*, std::uint32_t, std::uint64_t, std::uint32_t*) override
    {
        return result::kFileIoUnsupported;
    }
    std::string_view GetPath() override { return "fuzz.enc"; }
    std::uint32_t GetCacheKey() override { return 0; }
    Result GetSize(std::uint64_t* size) override
    {
        *size = m_size;
        return result::kOk;
    }
    Result Read(void* destination, std::uint32_t size, std::uint64_t offset, std::uint32_t* read) override
    {
        *read = offset < m_size ? static_cast<std::uint32_t>(std::min<std::uint64_t>(size, m_size - offset)) : 0;
        if (*read != 0)
            std::memcpy(destination, m_data + offset, *read);
        return result::kOk;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// Reads [offset, offset + length) of the decoded file; true when the whole window arrived.
bool ReadWindow(impl::EncodedReader& reader, BackendFile& file, CriticalSection& lock, std::uint64_t decoded,
                std::uint64_t stored, std::uint64_t offset, std::uint32_t length)
{
    std::vector<std::uint8_t> destination(length);
    std::uint32_t progress = 0;
    Result outcome = result::kOk;
    // Every step reads a chunk header or starts a chunk's decode, so a walk ends within a step or two
    // per chunk of the file.
    const std::uint64_t limit = 16 + 2 * (stored / impl::kChunkHeaderSize);
    for (std::uint64_t step = 0;; ++step)
    {
        if (step > limit)
            std::abort();
        const impl::jobqueue::Status status = reader.Step(&file, lock, decoded, stored, destination.data(), length,
                                                    offset, &progress, &outcome);
        if (progress > length)
            std::abort();
        if (status == impl::jobqueue::kStatusDone)
            break;
    }
    if (outcome == result::kOk && progress != length)
        std::abort();
    return outcome == result::kOk;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One compression service for the whole run, ended at exit, so no decode outlives it.
    if (compression::StartLibrary(compression::StartSettings()) != result::kOk)
        std::abort();
    std::atexit([] { compression::EndLibrary(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The back end reports the decoded size; here it trusts the header as a back end would.
    impl::EncodedHeader header;
    const std::uint32_t headerBytes = static_cast<std::uint32_t>(std::min<std::size_t>(size, impl::kEncodedHeaderSize));
    const std::uint64_t decoded =
        impl::ParseEncodedHeader(data, headerBytes, &header) == result::kOk ? header.totalDecoded : 0;
    {
        MemoryFile file(data, size);
        CriticalSection lock;
        impl::EncodedReader reader;
        const std::uint64_t middle = decoded / 2;
        ReadWindow(reader, file, lock, decoded, size, middle,
                   static_cast<std::uint32_t>(std::min<std::uint64_t>(decoded - middle, 4096)));
        ReadWindow(reader, file, lock, decoded, size, 0,
                   static_cast<std::uint32_t>(std::min<std::uint64_t>(decoded, 65536)));
        reader.FreeBuffers();
    }
    return 0;
}
