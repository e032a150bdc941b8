#pragma once
// TinyXML over bytes from a file or memory: the document parses a terminated copy, so bytes that are
// not terminated (or hold a zero early) are never read past their end.
#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vorta
{
namespace rs
{
// False when the bytes are missing or not well-formed XML.
bool ParseXml(TiXmlDocument& document, const void* data, std::uint64_t size);
// ASCII comparison without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);
} // namespace rs
} // namespace vorta
