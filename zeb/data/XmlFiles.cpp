#include "zeb/data/XmlFiles.h"

#include "platform/File.h"
#include "zeb/fs/file/File.h"

#include <chrono>
#include <thread>

namespace zeb
{
namespace
{
// The writer's absolute path must fit the buffer the file is opened on.
constexpr std::size_t kMaxWriterPath = 1024;
} // namespace

std::unique_ptr<XmlFileReader> XmlFileReader::Open(const char* path)
{
    std::unique_ptr<XmlFileReader> reader(new XmlFileReader);
    reader->m_path = path != nullptr ? path : "";
    reader->m_document = XmlDocument::Create(XmlDocument::kParseInPlace);
    if (reader->m_document == nullptr)
    {
        return nullptr;
    }
    reader->m_loader = AsyncFileLoader::Create(Path(reader->m_path.c_str()), true);
    return reader;
}

XmlFileReader::~XmlFileReader()
{
    // The document points into the loader's buffer: it goes first.
    XmlDocument::Destroy(m_document);
    m_loader = SharedPtr<AsyncFileLoader>();
}

void XmlFileReader::WaitForFile() const
{
    while (m_loader->GetState() == AsyncFileLoader::kReading)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool XmlFileReader::Load()
{
    WaitForFile();
    if (static_cast<std::int32_t>(m_loader->GetResult()) < 0 || m_loader->GetState() != AsyncFileLoader::kDone)
    {
        return false;
    }
    return m_document->Parse(reinterpret_cast<char*>(m_loader->GetBuffer()), m_loader->GetSize());
}

XmlElement XmlFileReader::GetRoot() const
{
    return m_document->GetRoot();
}

std::unique_ptr<XmlFileWriter> XmlFileWriter::Open(const char* path)
{
    std::unique_ptr<XmlFileWriter> writer(new XmlFileWriter);
    writer->m_document = XmlDocument::Create(XmlDocument::kParseNonDestructive);
    if (writer->m_document == nullptr)
    {
        return nullptr;
    }
    const fs::File resolved(path != nullptr ? path : "", 0);
    const std::string native = platform::file::ToSystemPath(resolved.GetResolved().CStr());
    if (!native.empty() && native.size() < kMaxWriterPath)
    {
        writer->m_stream.open(native, std::ios::binary | std::ios::out | std::ios::trunc);
    }
    if (writer->m_stream.is_open())
    {
        writer->m_root = writer->m_document->GetWriter();
        writer->m_hasRoot = true;
        writer->m_document->AddDeclaration();
    }
    else
    {
        writer->m_stream.setstate(std::ios::failbit);
    }
    return writer;
}

XmlFileWriter::~XmlFileWriter()
{
    if (m_stream.is_open())
    {
        m_stream.close();
    }
    XmlDocument::Destroy(m_document);
}

bool XmlFileWriter::Save()
{
    if (!m_hasRoot)
    {
        return false;
    }
    m_document->Write(m_stream);
    const bool failed = m_stream.fail() || m_stream.bad();
    Close();
    return !failed;
}

void XmlFileWriter::Close()
{
    if (!m_stream.is_open())
    {
        return;
    }
    m_stream.flush();
    m_stream.close();
    if (m_stream.fail())
    {
        m_stream.setstate(std::ios::failbit);
    }
}
} // namespace zeb
