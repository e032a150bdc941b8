#include "zeb/fio/File.h"
#include "zeb/fio/AlignedMemory.h"
#include "zeb/fio/ErrorMapping.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace zeb;
using namespace zeb::fio;

TEST(FioFileTest, QueriesOnFilesFoldersAndMissingPaths)
{
    TempFolder temp;
    ASSERT_TRUE(temp.IsValid());
    temp.WriteFile("dir/data.bin", std::string(1234, 'x'));

    File file((temp / "dir/data.bin").c_str());
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.IsFile());
    EXPECT_EQ(file.GetSize(), 1234u);
    EXPECT_EQ(file.GetPath().GetBackslashStyle(), 1);

    file.SetPath((temp / "dir").c_str());
    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(file.IsFile());
    EXPECT_EQ(file.GetSize(), 0u);

    file.SetPath((temp / "dir/none").c_str());
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(file.IsFile());
    EXPECT_EQ(file.GetSize(), 0u);

    file.SetPath(nullptr);
    EXPECT_FALSE(file.Exists());

    EXPECT_TRUE(fio::Exists((temp / "dir\\data.bin").c_str()));
    EXPECT_FALSE(fio::Exists((temp / "dir\\none").c_str()));
    EXPECT_FALSE(fio::Exists(nullptr));
}

TEST(FioErrorMappingTest, TablesForFilesAndStreams)
{
    struct Case
    {
        int error;
        ErrorCode file;
        ErrorCode stream;
    };
    const Case cases[] = {
        {0, kSuccess, kSuccess},
        {ENOENT, kFioFileNotFound, kFioFileNotFound},
        {ENOTDIR, kFioFileNotFound, kFioPathNotFound},
        {EACCES, kFioAccessDenied, kFioAccessDenied},
        {EWOULDBLOCK, kFioAccessDenied, kFioAccessDenied},
        {EIO, kFioFailure, kFioAccessDenied},
        {EBADMSG, kFioDataError, kFioAccessDenied},
        {EFBIG, kFioBadLength, kFioAccessDenied},
        {EDEADLK, kFioLockViolation, kFioAccessDenied},
        {EBADF, kFioInvalidHandle, kFioInvalidHandle},
        {ENOMEM, kFioOutOfMemory, kFioOutOfMemory},
        {EROFS, kFioWriteProtected, kFioWriteProtected},
        {ENOSPC, kFioDiskFull, kFioDiskFull},
        {EEXIST, kFioFileExists, kFioFileExists},
        {ENOTEMPTY, kFioDirectoryNotEmpty, kFioFailure},
        {EXDEV, kFioFailure, kFioFailure},
        {123456, kFioFailure, kFioFailure},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(MapFileError(c.error), c.file);
        EXPECT_EQ(MapStreamError(c.error), c.stream);
    }
}

TEST(FioAlignedMemoryTest, AlignmentAndReallocationKeepContents)
{
    for (std::size_t alignment : {8u, 16u, 64u, 4096u})
    {
        void* block = aligned_malloc(100, alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
        std::memset(block, 0x5A, 100);
        void* grown = aligned_realloc(block, 10000, alignment);
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(grown) % alignment, 0u);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(static_cast<unsigned char*>(grown)[i], 0x5A);
        void* shrunk = aligned_realloc(grown, 10, alignment);
        ASSERT_NE(shrunk, nullptr);
        EXPECT_EQ(static_cast<unsigned char*>(shrunk)[9], 0x5A);
        aligned_free(shrunk);
    }
    EXPECT_EQ(aligned_malloc(16, 3), nullptr);
    void* small = aligned_realloc8(nullptr, 24);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(aligned_realloc8(small, 0), nullptr);
    aligned_free(nullptr);
    aligned_free(aligned_malloc8(8));
}

TEST(FioAlignedMemoryTest, WorkingSetIsReported)
{
    EXPECT_GT(GetWorkingSetSize(), 0u);
}
