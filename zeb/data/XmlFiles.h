#pragma once
// XML documents read from and written to files. The reader reads the whole file through the
// asynchronous file loader and parses it in place; the writer gives a document to fill and prints it
// into the file, after an XML declaration.
#include "zeb/data/AsyncFileLoader.h"
#include "zeb/kernel/xml/XmlDocument.h"

#include <fstream>
#include <memory>
#include <string>

namespace zeb
{
class XmlFileReader
{
public:
    // Starts reading the file at once; null only when no document can be made.
    static std::unique_ptr<XmlFileReader> Open(const char* path);
    ~XmlFileReader();
    XmlFileReader(const XmlFileReader&) = delete;
    XmlFileReader& operator=(const XmlFileReader&) = delete;

    // Waits for the file, then parses it; false when it could not be read or is not well formed.
    bool Load();
    void WaitForFile() const;
    XmlElement GetRoot() const;

private:
    XmlFileReader() = default;

    std::string m_path;
    SharedPtr<AsyncFileLoader> m_loader;
    XmlDocument* m_document = nullptr;
};

class XmlFileWriter
{
public:
    // Opens (creates or empties) the file; the writer has no root when it could not be opened.
    static std::unique_ptr<XmlFileWriter> Open(const char* path);
    ~XmlFileWriter();
    XmlFileWriter(const XmlFileWriter&) = delete;
    XmlFileWriter& operator=(const XmlFileWriter&) = delete;

    // The element under which the caller builds the document; null when the file is not open.
    XmlWriter GetRoot() const { return m_root; }
    bool HasRoot() const { return m_hasRoot; }
    // Prints the document and closes the file; false when nothing could be written or the stream failed.
    bool Save();
    void Close();

private:
    XmlFileWriter() = default;

    XmlDocument* m_document = nullptr;
    XmlWriter m_root;
    bool m_hasRoot = false;
    std::ofstream m_stream;
};
} // namespace zeb
