#pragma once
// The per-asset ".state" file: a small UTF-8 JSON object (an optional byte-order mark first) whose
// string member "Level" names the level directory the asset is read from. Read only.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/text/KernelString.h"

#include <cstddef>

namespace zeb::fs
{
constexpr std::size_t kMaxStateFileSize = 256;

// kFioDataError for a text that is not a JSON object with a string "Level", or whose level is
// empty or not a single directory name; `level` is set only on success.
ErrorCode ParseStateText(const char* data, std::size_t size, KernelString& level);
// kFioBadLength for a file larger than kMaxStateFileSize; the open and read errors as they come.
ErrorCode ReadStateFile(const char* nativePath, KernelString& level);
} // namespace zeb::fs
