#include "vorta/rs/XmlText.h"

namespace vorta
{
namespace rs
{
bool ParseXml(TiXmlDocument& document, const void* data, std::uint64_t size)
{
    if (data == nullptr || size == 0)
        return false;
    const std::string text(static_cast<const char*>(data), static_cast<std::size_t>(size));
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !document.Error() && document.RootElement() != nullptr;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}
} // namespace rs
} // namespace vorta
