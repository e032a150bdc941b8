#include "main/render/MyPluginFileReader.h"

#include "main/data/DataLog.h"
#include "main/seam/GameServices.h"

#include <utility>

namespace main
{
namespace render
{
namespace
{
// Find consumes framework strings.
const vorta::StringPoolGuard g_strings;
} // namespace

MyPluginFileReader::~MyPluginFileReader()
{
    ReleaseFile();
}

bool MyPluginFileReader::Request()
{
    if (!m_enabled)
        return false;
    // A second start drops the first read rather than leaking it.
    ReleaseFile();
    SetLoaded(false);
    m_file = sys::File::Create(kPluginFilesPath, kPluginFilesFlags);
    if (!m_file)
        data::Log("PluginFiles", "cannot create the file for \"%s\"", kPluginFilesPath);
    else
        m_file->StartRead();
    return true;
}

void MyPluginFileReader::Update()
{
    if (IsLoaded() || !m_file || m_file->IsBusy())
        return;
    // The archive is checked once, here, so that every Find works on a bounded view.
    m_status = m_archive.Parse(m_file->GetData(), m_file->GetSize());
    if (m_status != PluginArchiveStatus::kOk)
        data::Log("PluginFiles", "\"%s\": %s; files outside the data read as missing", kPluginFilesPath,
                  DescribePluginArchiveStatus(m_status));
    SetLoaded(true);
}

void MyPluginFileReader::Find(vorta::String name, const void** data, std::uint64_t* size)
{
    const vorta::String consumed(std::move(name));
    const void* found = nullptr;
    std::uint64_t foundSize = 0;
    if (IsLoaded() && m_file)
        m_archive.Find(consumed.View(), found, foundSize);
    if (data)
        *data = found;
    if (size)
        *size = foundSize;
}

void MyPluginFileReader::Clear()
{
    ReleaseFile();
}

void MyPluginFileReader::Add(vorta::String name)
{
    (void)name;
}

void MyPluginFileReader::ReleaseFile()
{
    m_archive = PluginArchive();
    m_status = PluginArchiveStatus::kNoData;
    if (m_file)
    {
        m_file->Release();
        m_file = nullptr;
    }
}
} // namespace render
} // namespace main
