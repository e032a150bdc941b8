#include "zeb/fio/ErrorMapping.h"

#include <cerrno>
#include <cstddef>

namespace zeb::fio
{
namespace
{
struct ErrorRow
{
    int error;
    ErrorCode file;
    ErrorCode stream;
};

// EWOULDBLOCK is a conflict with another handle's lock (a sharing violation); EDEADLK a byte-range
// lock violation; ENOTDIR and ELOOP a broken folder part of the path.
constexpr ErrorRow kRows[] = {
    {ENOENT, kFioFileNotFound, kFioFileNotFound},
    {ENAMETOOLONG, kFioFileNotFound, kFioFileNotFound},
    {ENODEV, kFioFileNotFound, kFioFileNotFound},
    {ENXIO, kFioFileNotFound, kFioFileNotFound},
    {ENOTDIR, kFioFileNotFound, kFioPathNotFound},
    {ELOOP, kFioFileNotFound, kFioPathNotFound},
    {EACCES, kFioAccessDenied, kFioAccessDenied},
    {EPERM, kFioAccessDenied, kFioAccessDenied},
    {EISDIR, kFioAccessDenied, kFioAccessDenied},
    {ETXTBSY, kFioAccessDenied, kFioAccessDenied},
    {EWOULDBLOCK, kFioAccessDenied, kFioAccessDenied},
    {EBUSY, kFioFailure, kFioAccessDenied},
    {EIO, kFioFailure, kFioAccessDenied},
    {ESPIPE, kFioFailure, kFioAccessDenied},
    {EBADMSG, kFioDataError, kFioAccessDenied},
    {EFBIG, kFioBadLength, kFioAccessDenied},
    {EDEADLK, kFioLockViolation, kFioAccessDenied},
    {ENOLCK, kFioLockViolation, kFioAccessDenied},
    {EBADF, kFioInvalidHandle, kFioInvalidHandle},
    {ENOMEM, kFioOutOfMemory, kFioOutOfMemory},
    {EROFS, kFioWriteProtected, kFioWriteProtected},
    {ENOSPC, kFioDiskFull, kFioDiskFull},
    {EDQUOT, kFioDiskFull, kFioDiskFull},
    {EEXIST, kFioFileExists, kFioFileExists},
    {ENOTEMPTY, kFioDirectoryNotEmpty, kFioFailure},
};

const ErrorRow* FindRow(int error)
{
    for (const ErrorRow& row : kRows)
    {
        if (row.error == error)
            return &row;
    }
    return nullptr;
}
} // namespace

ErrorCode MapFileError(int error)
{
    if (error == 0)
        return kSuccess;
    const ErrorRow* row = FindRow(error);
    return row != nullptr ? row->file : kFioFailure;
}

ErrorCode MapStreamError(int error)
{
    if (error == 0)
        return kSuccess;
    const ErrorRow* row = FindRow(error);
    return row != nullptr ? row->stream : kFioFailure;
}
} // namespace zeb::fio
