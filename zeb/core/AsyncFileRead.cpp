#include "zeb/core/AsyncFileRead.h"

#include "platform/File.h"
#include "zeb/fs/file/File.h"
#include "zeb/kernel/text/KernelString.h"

#include <fstream>
#include <iterator>

namespace zeb
{
ErrorCode AsyncFileRead::ReadWhole(const Path& path, std::string& data)
{
    const KernelString text = path.GetText();
    fs::File resolved(text.GetText(), 0);
    if (!resolved.IsFile())
        return kFioFileNotFound;
    std::ifstream in(platform::file::ToSystemPath(resolved.GetResolved().CStr()), std::ios::binary);
    if (!in)
        return kFioFileNotFound;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? kFioFailure : kSuccess;
}

void AsyncFileRead::Execute()
{
    m_result = ReadWhole(m_path, m_data);
}

void AsyncFileRead::Begin()
{
    if (Enqueue(this) == kSuccess)
        return;
    Execute();
    MarkDone();
}
} // namespace zeb
