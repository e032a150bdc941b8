#pragma once
// zeb::fs::Stream: the engine file stream. Each public operation becomes a command on the command
// manager that the stream's path names, and the caller waits for it. Behind it sits the concrete
// stream chosen at open: a file stream, or a memory stream for memory opens.
//
// Any thread may call the public operations, but one stream should not be used by two threads at
// once; the Direct operations are for the commands alone.
#include "zeb/fio/EngineStream.h"
#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/stream/OpenParameters.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <cstdint>
#include <memory>

namespace zeb::fs
{
class Stream : public zeb::Stream
{
public:
    Stream() = default;
    // Closes and deletes the concrete stream on the calling thread; no command of the stream may
    // still be queued.
    ~Stream() override;

    void Close(ErrorCode& result) override;
    void Read(ErrorCode& result, void* buffer, std::uint64_t size, std::uint64_t* count) override;
    void Write(ErrorCode& result, const void* buffer, std::uint64_t size, std::uint64_t* count) override;
    void Seek(ErrorCode& result, std::int64_t offset, std::uint32_t origin, std::uint64_t* position) override;
    void Tell(ErrorCode& result, std::uint64_t* position) override;
    std::uint64_t GetSize(std::uint64_t* size) override;

    virtual bool IsOpen() const;
    // `parameters` may be null (all zero).
    virtual void Open(ErrorCode& result, const FilePath& path, const OpenParameters* parameters,
                      std::uint32_t mode);
    virtual void OpenDefault(ErrorCode& result, const FilePath& path, std::uint32_t mode);
    // Always a memory stream over the caller's block, which must outlive the stream's use of it.
    virtual void OpenFromMemory(ErrorCode& result, const void* buffer, std::uint64_t size,
                                std::uint32_t mode);

    // Run by the commands on the manager thread.
    ErrorCode DirectOpen(const FilePath& path, const OpenParameters& parameters, std::uint32_t mode);
    ErrorCode DirectOpenFromMemory(const void* buffer, std::uint64_t size, std::uint32_t mode);
    ErrorCode DirectClose();
    ErrorCode DirectRead(void* buffer, std::uint64_t size, std::uint64_t* count);
    ErrorCode DirectWrite(const void* buffer, std::uint64_t size, std::uint64_t* count);
    ErrorCode DirectSeek(std::int64_t offset, std::uint32_t origin, std::uint64_t* position);
    ErrorCode DirectTell(std::uint64_t* position);
    std::uint64_t DirectGetSize(std::uint64_t* size);

    const FilePath& GetPath() const { return m_path; }
    std::uint16_t GetMode() const { return m_mode; }
    zeb::Stream* GetInner() const { return m_inner.get(); }

    // Step timing, written by the command steps.
    Tick lastStepStart = 0;
    Tick lastStepEnd = 0;
    Tick totalIoTime = 0;

private:
    ErrorCode OpenInner(const FilePath& path, const OpenParameters& parameters, std::uint32_t mode,
                        bool overMemory, const void* buffer, std::uint64_t size);

    std::unique_ptr<zeb::Stream> m_inner;
    FilePath m_path;
    std::uint16_t m_mode = 0;
    std::uint16_t m_open = 0;
};
} // namespace zeb::fs
