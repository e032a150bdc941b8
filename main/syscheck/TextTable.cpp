#include "main/syscheck/TextTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace main
{
MemoryStreambuf::MemoryStreambuf(const void* base, std::size_t size)
    : m_base(const_cast<char*>(static_cast<const char*>(base))), m_size(base != nullptr ? size : 0)
{
    // Read only: no put area, and nothing ever writes through the get area.
    setg(m_base, m_base, m_base + m_size);
}

MemoryStreambuf::pos_type MemoryStreambuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                   std::ios_base::openmode which)
{
    if ((which & std::ios_base::in) == 0)
        return pos_type(off_type(-1));
    off_type origin = 0;
    if (direction == std::ios_base::cur)
        origin = gptr() - eback();
    else if (direction == std::ios_base::end)
        origin = static_cast<off_type>(m_size);
    const off_type target = origin + offset;
    if (target < 0 || target > static_cast<off_type>(m_size))
        return pos_type(off_type(-1));
    setg(m_base, m_base + target, m_base + m_size);
    return pos_type(target);
}

MemoryStreambuf::pos_type MemoryStreambuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    const off_type target = off_type(position);
    if ((which & std::ios_base::in) == 0 || target < 0 || target >= static_cast<off_type>(m_size))
        return pos_type(off_type(-1));
    setg(m_base, m_base + target, m_base + m_size);
    return position;
}

namespace
{
std::uint16_t Read16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void Write16(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Write32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A zero-padded code field of 4 bytes.
std::string ReadCode(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::string code;
    for (std::size_t i = 0; i < 4 && bytes[at + i] != 0; ++i)
        code.push_back(static_cast<char>(bytes[at + i]));
    return code;
}

void WriteCode(std::vector<std::uint8_t>& bytes, const std::string& code)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes.push_back(i < code.size() ? static_cast<std::uint8_t>(code[i]) : 0);
}

std::string Cased(const char* text, bool upper)
{
    std::string out;
    for (std::size_t i = 0; text != nullptr && text[i] != '\0' && i < 4; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out.push_back(static_cast<char>(upper ? std::toupper(c) : std::tolower(c)));
    }
    return out;
}

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kDirectoryRowSize = 16;
constexpr std::size_t kEntrySize = 8;
} // namespace

bool TextTable::Load(std::istream& in)
{
    m_tables.clear();
    std::vector<std::uint8_t> bytes;
    char header[kHeaderSize];
    if (!in.read(header, kHeaderSize))
        return false;
    if (std::memcmp(header, "STRD", 4) != 0)
        return false;
    bytes.assign(header, header + kHeaderSize);
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

    const std::uint32_t count = Read32(bytes, 8);
    if (count > (bytes.size() - kHeaderSize) / kDirectoryRowSize)
        return false;
    const std::size_t tablesStart = kHeaderSize + kDirectoryRowSize * count;
    std::vector<TextLanguageTable> tables;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::size_t row = kHeaderSize + kDirectoryRowSize * i;
        TextLanguageTable table;
        table.language = ReadCode(bytes, row);
        table.country = ReadCode(bytes, row + 4);
        const std::size_t start = tablesStart + Read32(bytes, row + 8);
        table.tableId = Read16(bytes, row + 12);
        const std::uint16_t entries = Read16(bytes, row + 14);
        if (start > bytes.size() || entries > (bytes.size() - start) / kEntrySize)
        {
            return false;
        }
        const std::size_t block = start + kEntrySize * entries;
        for (std::uint16_t e = 0; e < entries; ++e)
        {
            const std::size_t at = start + kEntrySize * e;
            TextEntry entry;
            entry.id = Read16(bytes, at);
            const std::uint16_t length = Read16(bytes, at + 2);
            const std::uint64_t offset = Read32(bytes, at + 4);
            if (block + offset + length > bytes.size())
                return false;
            entry.text.assign(reinterpret_cast<const char*>(bytes.data() + block + offset), length);
            table.entries.push_back(std::move(entry));
        }
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
    return true;
}

void TextTable::SelectLanguage(const char* language, const char* country)
{
    m_language = Cased(language, false);
    m_country = Cased(country, true);
}

int TextTable::Find(std::uint16_t tableId, const char* language, const char* country, bool exact) const
{
    const std::string l = Cased(language, false);
    const std::string c = Cased(country, true);
    auto first = [&](auto&& matches)
    {
        for (std::size_t i = 0; i < m_tables.size(); ++i)
            if (m_tables[i].tableId == tableId && matches(m_tables[i]))
                return static_cast<int>(i);
        return -1;
    };
    int found = first([&](const TextLanguageTable& t) { return t.language == l && t.country == c; });
    if (found >= 0 || exact)
        return found;
    found = first([&](const TextLanguageTable& t)
                  { return t.language == l && (t.country.empty() || c.empty()); });
    if (found < 0)
        found = first([&](const TextLanguageTable& t) { return t.language == l; });
    if (found < 0)
        found = first([](const TextLanguageTable&) { return true; });
    return found;
}

std::string TextTable::GetText(std::uint16_t id, std::uint16_t tableId) const
{
    const int index = Find(tableId, m_language.c_str(), m_country.c_str(), false);
    if (index < 0)
        return {};
    for (const TextEntry& entry : m_tables[static_cast<std::size_t>(index)].entries)
        if (entry.id == id)
            return entry.text;
    return {};
}

std::string TextTable::GetSelectedTableLanguage(std::uint16_t tableId) const
{
    const int index = Find(tableId, m_language.c_str(), m_country.c_str(), false);
    return index < 0 ? std::string() : m_tables[static_cast<std::size_t>(index)].language;
}

std::vector<std::uint8_t> WriteTextTable(const std::vector<TextLanguageTable>& tables)
{
    // Each language's table as it will stand after the directory.
    std::vector<std::vector<std::uint8_t>> bodies;
    for (const TextLanguageTable& table : tables)
    {
        std::vector<TextEntry> entries = table.entries;
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TextEntry& a, const TextEntry& b) { return a.id < b.id; });
        std::vector<std::uint8_t> index;
        std::vector<std::uint8_t> block;
        for (const TextEntry& entry : entries)
        {
            Write16(index, entry.id);
            Write16(index, static_cast<std::uint16_t>(entry.text.size()));
            Write32(index, static_cast<std::uint32_t>(block.size()));
            block.insert(block.end(), entry.text.begin(), entry.text.end());
            block.push_back(0);
        }
        block.resize((block.size() + 15) / 16 * 16, 0);
        index.insert(index.end(), block.begin(), block.end());
        bodies.push_back(std::move(index));
    }

    std::vector<std::uint8_t> bytes = {'S', 'T', 'R', 'D'};
    Write32(bytes, 0);
    Write32(bytes, static_cast<std::uint32_t>(tables.size()));
    Write32(bytes, 0);
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < tables.size(); ++i)
    {
        WriteCode(bytes, Cased(tables[i].language.c_str(), false));
        WriteCode(bytes, Cased(tables[i].country.c_str(), true));
        Write32(bytes, offset);
        Write16(bytes, tables[i].tableId);
        Write16(bytes, static_cast<std::uint16_t>(tables[i].entries.size()));
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    for (const std::vector<std::uint8_t>& body : bodies)
        bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}
} // namespace main
