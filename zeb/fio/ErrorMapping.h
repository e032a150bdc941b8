#pragma once
// The system's error numbers (errno values) as the file layer's result codes. File queries and streams
// use two tables that differ only in how finely they report: a stream tells a missing folder from a
// missing file and folds medium faults into access failures.
#include "zeb/kernel/ErrorCode.h"

namespace zeb::fio
{
// 0 gives success; a number no table lists gives kFioFailure.
ErrorCode MapFileError(int error);
ErrorCode MapStreamError(int error);
} // namespace zeb::fio
