#pragma once
// zeb::fs::FileStream: a stream over a native file that can also present a file stored inside a pack
// as a file of its own (a window of the pack file: positions and the size are the window's). Reads
// are not limited to the window; readers keep to GetSize.
#include "zeb/fio/Stream.h"
#include "zeb/fs/stream/OpenParameters.h"

#include <cstdint>

namespace zeb::fs
{
class FilePath;

class FileStream : public fio::Stream
{
public:
    FileStream() = default;
    ~FileStream() override;

    // Opens the file that path names: a window of a pack when the parameters name a pack that holds
    // the path's hash; else the path resolved by the path layer ("/Assets" paths by level) or, for
    // paths inside a pack without a hash, the path as the alias table gives it. `parameters` may be
    // null.
    ErrorCode Open(const FilePath& path, const OpenParameters* parameters, std::uint32_t mode);
    using fio::Stream::Open;

    void Close(ErrorCode& result) override;
    void Seek(ErrorCode& result, std::int64_t offset, std::uint32_t origin, std::uint64_t* position) override;
    void Tell(ErrorCode& result, std::uint64_t* position) override;
    std::uint64_t GetSize(std::uint64_t* size) override;

    bool IsInPack() const { return m_inPack != 0; }
    std::uint64_t GetBase() const { return m_base; }

private:
    ErrorCode OpenNative(const char* text, std::uint32_t mode);

    std::uint64_t m_embeddedSize = 0;
    std::uint64_t m_base = 0;
    std::uint8_t m_inPack = 0;
};
} // namespace zeb::fs
