// The engine's XML document wrapper: a text parses the same in both modes, every number reader
// answers on every item, and a valid document printed and parsed again has the same elements,
// attributes and leaf texts (the printer's indentation may only change whitespace of mixed content).
#include "zeb/kernel/xml/XmlDocument.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using zeb::XmlAttribute;
using zeb::XmlDocument;
using zeb::XmlElement;

struct Document
{
    explicit Document(std::uint8_t mode) : d(XmlDocument::Create(mode)) {}
    ~Document() { XmlDocument::Destroy(d); }
    XmlDocument* d;
};

std::string_view Name(XmlElement e)
{
    return {e.GetName(), e.GetNameLength()};
}

// Element children only: data nodes are whitespace-sensitive in mixed content.
std::vector<XmlElement> Elements(XmlElement e)
{
    std::vector<XmlElement> out;
    for (XmlElement c = e.FindChild(nullptr); c; c = c.NextSibling())
        if (c.GetData()->type() == rapidxml::node_element)
            out.push_back(c);
    return out;
}

// A leaf's text survives printing when it has no child but one data node.
bool HasStableText(XmlElement e)
{
    const XmlElement first = e.FindChild(nullptr);
    return !first || (first.GetData()->type() == rapidxml::node_data && !first.NextSibling());
}

void Exercise(XmlElement e)
{
    e.GetTextUInt64(0);
    e.GetTextDouble();
    for (XmlAttribute a = e.FirstAttribute(); a; a = a.Next())
    {
        std::int32_t i = 0;
        std::uint32_t u = 0;
        std::uint64_t u64 = 0;
        double d = 0;
        const std::string name(a.GetName(), a.GetNameLength());
        e.GetAttributeInt(i, name.c_str());
        e.GetAttributeUInt(u, name.c_str());
        e.GetAttributeUInt64(u64, name.c_str());
        e.GetAttributeDouble(d, name.c_str());
        e.FindAttribute(name.c_str(), 0, false);
    }
    for (XmlElement c : Elements(e))
        Exercise(c);
}

bool Same(XmlElement a, XmlElement b)
{
    if (Name(a) != Name(b))
        return false;
    XmlAttribute x = a.FirstAttribute();
    XmlAttribute y = b.FirstAttribute();
    for (; x && y; x = x.Next(), y = y.Next())
        if (std::string_view(x.GetName(), x.GetNameLength()) != std::string_view(y.GetName(), y.GetNameLength()) ||
            std::string_view(x.GetText(), x.GetTextLength()) != std::string_view(y.GetText(), y.GetTextLength()))
            return false;
    if (x || y)
        return false;
    const std::vector<XmlElement> ca = Elements(a);
    const std::vector<XmlElement> cb = Elements(b);
    if (ca.size() != cb.size())
        return false;
    if (ca.empty() && HasStableText(a) &&
        std::string_view(a.GetText(), a.GetTextLength()) != std::string_view(b.GetText(), b.GetTextLength()))
        return false;
    for (std::size_t i = 0; i < ca.size(); ++i)
        if (!Same(ca[i], cb[i]))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input for the mode that never writes, and a terminated one to parse in place.
    std::vector<char> exact(data, data + size);
    std::vector<char> terminated(data, data + size);
    terminated.push_back('\0');
    Document kept(XmlDocument::kParseNonDestructive);
    Document inPlace(XmlDocument::kParseInPlace);
    const bool valid = kept.d->Parse(exact.data(), exact.size());
    if (inPlace.d->Parse(terminated.data(), terminated.size()) != valid || kept.d->IsValid() != valid)
        std::abort();
    if (size != 0 && std::memcmp(exact.data(), data, size) != 0)
        std::abort();
    Exercise(kept.d->GetRoot());
    if (!valid)
        return 0;
    if (!Same(kept.d->GetRoot(), inPlace.d->GetRoot()))
        std::abort();

    std::string printed;
    if (!kept.d->WriteToString(printed))
        std::abort();
    Document reread(XmlDocument::kParseNonDestructive);
    if (!reread.d->Parse(printed.data(), printed.size()) || !Same(kept.d->GetRoot(), reread.d->GetRoot()))
        std::abort();
    return 0;
}
