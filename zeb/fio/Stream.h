#pragma once
// zeb::fio::Stream: a byte stream over one open file. It keeps its own file position (reads and
// writes go to that offset), and the size measured when the file was opened. A writing handle
// excludes every other handle of the file; reading handles share it.
#include "zeb/fio/EngineStream.h"
#include "zeb/fio/PathString.h"

#include <cstdint>
#include <memory>

namespace zeb::fio
{
// Open mode bits.
enum StreamMode : std::uint32_t
{
    kModeRead = 0x1,
    kModeWrite = 0x2,
    kModeAppend = 0x4, // start at the end
    kModeCreate = 0x8, // with kModeWrite: create, or empty an existing file
    kModeUnbuffered = 0x10000,
    kModeRandomAccess = 0x20000,
    kModeSequentialScan = 0x40000,
};

namespace impl
{
class Stream
{
public:
    virtual ~Stream();

    ErrorCode Open(const char* path, std::uint32_t mode);
    ErrorCode Close();
    ErrorCode Read(void* buffer, std::uint64_t size, std::uint64_t* count);
    ErrorCode Write(const void* buffer, std::uint64_t size, std::uint64_t* count);
    ErrorCode Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* position);
    std::uint64_t GetSize() const { return handle >= 0 ? size : 0; }
    bool IsOpen() const { return handle >= 0; }

    PathString path;
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    int handle = -1;
};
} // namespace impl

class Stream : public zeb::Stream
{
public:
    Stream() = default;
    ~Stream() override;

    // `options` belong to the layers above and are not read here.
    void Open(ErrorCode& result, const char* path, const void* options, std::uint32_t mode);
    void Open(ErrorCode& result, const KernelString& path, std::uint32_t mode);
    void Open(ErrorCode& result, const char* path, std::uint32_t mode);

    void Close(ErrorCode& result) override;
    void Read(ErrorCode& result, void* buffer, std::uint64_t size, std::uint64_t* count) override;
    void Write(ErrorCode& result, const void* buffer, std::uint64_t size, std::uint64_t* count) override;
    void Seek(ErrorCode& result, std::int64_t offset, std::uint32_t origin, std::uint64_t* position) override;
    // The size when the file was opened (writes do not change it); 0, with `size` untouched, when
    // the stream was never opened.
    std::uint64_t GetSize(std::uint64_t* size) override;

    bool IsOpen() const { return m_impl != nullptr && m_impl->IsOpen(); }

private:
    std::unique_ptr<impl::Stream> m_impl;
};
} // namespace zeb::fio
