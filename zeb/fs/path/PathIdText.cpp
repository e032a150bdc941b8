#include "zeb/fs/path/PathIdText.h"

#include "zeb/fio/PathString.h"
#include "zeb/fs/path/FilePath.h"

#include <cstring>

namespace zeb::fs
{
PathIdText MakePathIdText(const char* text)
{
    FilePath path(text);
    path.Normalize();
    if (text != nullptr && text[0] != '\0' && fio::IsSeparator(text[std::strlen(text) - 1]))
        path.AppendText("/");

    PathIdText result;
    result.hashed = path.GetText();
    result.fullExtension = fio::GetFullExtension(path.CStr());
    const KernelString directory = fio::GetDirectory(path.CStr());
    if (!directory.IsEmpty())
    {
        result.stemmed = directory;
        result.stemmed += '/';
    }
    result.stemmed += fio::GetStem(path.CStr());
    return result;
}
} // namespace zeb::fs
