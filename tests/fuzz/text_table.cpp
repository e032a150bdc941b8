// The start-up check's text table ("STRD") read through its memory stream: a refused table is empty,
// and an accepted one, once written (which sorts entries and settles the case of the codes), reads
// back to a table that writes the same bytes.
#include "main/syscheck/TextTable.h"

#include <cstdint>
#include <cstdlib>
#include <istream>
#include <vector>

namespace
{
bool Load(main::TextTable& table, const std::uint8_t* data, std::size_t size)
{
    main::MemoryStreambuf buffer(data, size);
    std::istream stream(&buffer);
    return table.Load(stream);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    main::TextTable table;
    if (!Load(table, data, size))
    {
        if (!table.GetTables().empty())
            std::abort();
        return 0;
    }
    // Every lookup answers from what was read.
    table.SelectLanguage("pt", "BR");
    table.GetText(main::kSystemCheckTableId);
    table.GetSelectedTableLanguage();
    for (const main::TextLanguageTable& t : table.GetTables())
        table.Find(t.tableId, t.language.c_str(), t.country.c_str(), true);

    const std::vector<std::uint8_t> written = main::WriteTextTable(table.GetTables());
    main::TextTable reread;
    if (!Load(reread, written.data(), written.size()) || main::WriteTextTable(reread.GetTables()) != written)
        std::abort();
    return 0;
}
