#pragma once
// The start-up check's multi-language text table ("STRD"), read from a block of memory through a
// read-only stream buffer. Little-endian, read field by field with every offset checked:
//
//   0   "STRD", 0, language count n, 0                               (4 x 4 bytes)
//   16  n directory rows of 16 bytes: language (4, lower case, zero-padded), country (4, upper
//       case), table offset from the end of the directory (4), table id (2), entry count m (2)
//   each table: m entries {text id (2), length (2), offset into the text block (4)} in ascending
//       id order, then the text block: UTF-8 texts, each zero-terminated, padded to 16 bytes.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

namespace main
{
// A read-only narrow stream buffer over {base, size}. Seeks keep the position inside the block:
// an absolute position outside 0 to size - 1 answers -1 and moves nothing.
class MemoryStreambuf : public std::streambuf
{
public:
    MemoryStreambuf(const void* base, std::size_t size);

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    char* m_base;
    std::size_t m_size;
};

constexpr std::uint16_t kSystemCheckTableId = 995;

struct TextEntry
{
    std::uint16_t id = 0;
    std::string text;
};

struct TextLanguageTable
{
    std::string language; // lower case, at most 4 characters
    std::string country;  // upper case, at most 4 characters
    std::uint16_t tableId = kSystemCheckTableId;
    std::vector<TextEntry> entries; // ascending ids
};

class TextTable
{
public:
    // False when the header cannot be read or the magic differs, and when any part of the table
    // lies outside the stream; the table is then empty.
    bool Load(std::istream& in);
    // Stores the language in lower case and the country in upper case, at most 4 characters each.
    void SelectLanguage(const char* language, const char* country);
    // The index of the language table to use, -1 when there is none with this id. Not exact:
    // language and country; else the language with an empty country (any country when `country`
    // is empty); else the first of the language; else the first table of the id.
    int Find(std::uint16_t tableId, const char* language, const char* country, bool exact) const;
    // The text of an id in the selected language's table; empty when missing.
    std::string GetText(std::uint16_t id, std::uint16_t tableId = kSystemCheckTableId) const;
    // The language code of the table the selection falls to; empty when none.
    std::string GetSelectedTableLanguage(std::uint16_t tableId = kSystemCheckTableId) const;

    const std::vector<TextLanguageTable>& GetTables() const { return m_tables; }
    const std::string& GetLanguage() const { return m_language; }
    const std::string& GetCountry() const { return m_country; }

private:
    std::vector<TextLanguageTable> m_tables;
    std::string m_language;
    std::string m_country;
};

// Writes a table in the format above.
std::vector<std::uint8_t> WriteTextTable(const std::vector<TextLanguageTable>& tables);
} // namespace main
