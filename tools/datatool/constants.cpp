// The match's tuning constants: each authored JSON file is checked against its row's class and
// copied into the data root, each directory gets its text list, and its files are packed as binary
// images into one of the six archives.
#include "tools/datatool/Commands.h"
#include "tools/lib/ConstantImages.h"

#include "Game/match/constant/ConstantManager.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

int Fail(const std::string& where, const std::string& message)
{
    return svtools::ReportFault("constant", where, message);
}

// The row of an authored file: its directory and name give its table path.
std::int32_t RowOfSource(const fs::path& source)
{
    const std::string path = std::string(constant::kConstantDirectory) + source.parent_path().filename().string() +
                             "/" + source.filename().string();
    for (std::int32_t row = 0; row < constant::GetFileCount(); ++row)
        if (path == constant::GetFileEntry(row)->path)
            return row;
    return constant::kNoRow;
}

// Reads, parses and checks one authored file into a new object of its row's class.
std::unique_ptr<constant::ConstantData> LoadSource(const fs::path& source, std::string& text, std::string& error)
{
    // Data objects live on the match heap, which the game's start-up installs.
    if (vorta::heap::GetHeapSlot(vorta::heap::HeapId{32}) == nullptr)
        vorta::heap::SetHeap(vorta::heap::HeapId{32}, vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
    const std::int32_t row = RowOfSource(source);
    if (row == constant::kNoRow)
    {
        error = "not a file of the constant table";
        return nullptr;
    }
    if (!svtools::ReadSourceFile(source, text))
    {
        error = "cannot read";
        return nullptr;
    }
    Json::Value root;
    Json::CharReaderBuilder builder;
    builder["allowTrailingCommas"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try
    {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &error))
            return nullptr;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return nullptr;
    }
    std::unique_ptr<constant::ConstantData> object(constant::GetFileEntry(row)->create());
    if (object == nullptr)
    {
        error = "out of memory";
        return nullptr;
    }
    const std::vector<std::string> problems = svtools::CheckConstantDocument(*object, root);
    if (!problems.empty())
    {
        for (const std::string& problem : problems)
            error += "\n  " + problem;
        return nullptr;
    }
    object->Read(root);
    return object;
}

int CopyJson(int argc, char** argv)
{
    if (argc != 3)
        return Fail("constant-json", "usage: constant-json <source.json> <out.json>");
    std::string text;
    std::string error;
    if (LoadSource(argv[1], text, error) == nullptr)
        return Fail(argv[1], error);
    if (!svtools::WriteDataFile(argv[2], svtools::Bytes(text.begin(), text.end())))
        return Fail(argv[2], "cannot write");
    return 0;
}

int WriteArchive(int argc, char** argv)
{
    if (argc != 3)
        return Fail("constant-archive", "usage: constant-archive <source directory> <out.bin>");
    const fs::path directory = argv[1];
    const std::vector<std::int32_t> rows = svtools::ConstantRowsOf(directory.filename().string());
    if (rows.empty())
        return Fail(argv[1], "not a directory of the constant table");
    std::vector<svtools::PluginFileEntry> entries;
    for (std::int32_t row : rows)
    {
        const fs::path path = constant::GetFileEntry(row)->path;
        const fs::path source = directory / path.filename();
        std::string text;
        std::string error;
        const std::unique_ptr<constant::ConstantData> object = LoadSource(source, text, error);
        if (object == nullptr)
            return Fail(source.string(), error);
        entries.push_back({path.stem().string() + ".bin", svtools::WriteConstantImage(*object)});
    }
    if (!svtools::WriteDataFile(argv[2], svtools::WritePluginArchive(entries, false)))
        return Fail(argv[2], "cannot write");
    return 0;
}

int WriteList(int argc, char** argv)
{
    if (argc != 3)
        return Fail("constant-list", "usage: constant-list <source directory> <out.lst>");
    const std::vector<std::int32_t> rows = svtools::ConstantRowsOf(fs::path(argv[1]).filename().string());
    if (rows.empty())
        return Fail(argv[1], "not a directory of the constant table");
    Json::Value list(Json::objectValue);
    Json::Value& files = list["files"] = Json::Value(Json::arrayValue);
    for (std::int32_t row : rows)
        files.append(constant::GetFileEntry(row)->path);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    const std::string text = Json::writeString(builder, list) + "\n";
    if (!svtools::WriteDataFile(argv[2], svtools::Bytes(text.begin(), text.end())))
        return Fail(argv[2], "cannot write");
    return 0;
}

const svtools::DataCommandRegistrar kJson("constant-json", "<source.json> <out.json>", CopyJson);
const svtools::DataCommandRegistrar kArchive("constant-archive", "<source directory> <out.bin>", WriteArchive);
const svtools::DataCommandRegistrar kList("constant-list", "<source directory> <out.lst>", WriteList);
} // namespace
