#include "zeb/kernel/xml/XmlDocument.h"

#include "zeb/kernel/text/KernelString.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <ostream>
#include <string_view>

namespace zeb
{
namespace
{
using Document = rapidxml::xml_document<char>;

// Pool blocks come from the engine heap (the global operator new goes through it), 16-byte aligned.
void* AllocatePoolBlock(std::size_t size)
{
    return ::operator new (size, std::align_val_t{16});
}
void FreePoolBlock(void* block)
{
    ::operator delete (block, std::align_val_t{16});
}

const char kEmptyText[] = "";

const char* ValueText(const XmlItemData* item)
{
    // A missing value reads as the empty text (RapidXML answers its own static empty string).
    return item != nullptr ? item->value() : kEmptyText;
}

// Number readers work on a terminated copy, so a referenced value that is not terminated at its
// length is never read past it.
class ValueCopy
{
public:
    explicit ValueCopy(const XmlItemData* item)
    {
        if (item != nullptr)
            m_text.assign(item->value(), item->value_size());
    }
    const char* Text() const { return m_text.c_str(); }

private:
    std::string m_text;
};

bool IsWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Windows' 32-bit strtol: out-of-range values saturate.
std::int32_t ToInt32(const char* text)
{
    const long long v = std::strtoll(text, nullptr, 0);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

// Windows' 32-bit strtoul: the magnitude saturates at 0xFFFFFFFF, a leading minus negates it.
std::uint32_t ToUInt32(const char* text)
{
    const char* p = text;
    while (IsWhitespace(*p) || *p == '\v' || *p == '\f')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // The sign is handled here; a second one is not a number.
    if (*p == '-' || *p == '+')
        return 0;
    errno = 0;
    const unsigned long long magnitude = std::strtoull(p, nullptr, 0);
    if (errno == ERANGE || magnitude > UINT32_MAX)
        return UINT32_MAX;
    const auto m = static_cast<std::uint32_t>(magnitude);
    return negative ? 0u - m : m;
}

std::size_t Measure(const char* text, std::size_t length)
{
    return length != 0 || text == nullptr ? length : std::strlen(text);
}

Document* DocumentOf(XmlNodeData* node)
{
    return node != nullptr ? node->document() : nullptr;
}

// A text for the document: copied into its pool (terminated, so it can be read back as a C text) or
// referenced. Returns null for a null text.
const char* PlaceText(Document* document, const char* text, std::size_t length, bool copy)
{
    if (text == nullptr || !copy)
        return text;
    char* placed = document->allocate_string(nullptr, length + 1);
    std::memcpy(placed, text, length);
    placed[length] = '\0';
    return placed;
}

// Whether elements nest deeper than `limit` in the first `length` bytes of the text. RapidXML recurses
// once per element level, so a deep text would run the parsing thread out of stack: this walks the
// text the way RapidXML's default rules do, without recursion, and stops where RapidXML would stop
// with an error, so it never counts fewer levels than the parse would enter.
bool NestsDeeperThan(const char* text, std::size_t length, std::size_t limit)
{
    const auto at = [text, length](std::size_t i) { return i < length ? text[i] : '\0'; };
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto skipSpace = [&](std::size_t& i)
    {
        while (space(at(i)))
            ++i;
    };
    const auto nameCharacter = [&](char c) { return c != '\0' && !space(c) && c != '/' && c != '>' && c != '?'; };
    const auto attributeCharacter = [&](char c)
    { return nameCharacter(c) && c != '<' && c != '=' && c != '!'; };
    const auto startsWith = [&](std::size_t i, std::string_view word)
    { return i <= length && std::string_view(text + i, length - i).starts_with(word); };
    // Just past the next `end` from i; the end of the text when there is none.
    const auto past = [&](std::size_t i, std::string_view end)
    {
        const std::size_t found = std::string_view(text, length).find(end, i);
        return found == std::string_view::npos ? length : found + end.size();
    };

    std::size_t depth = 0;
    for (std::size_t i = 0; i < length;)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        if (at(i + 1) == '?')
        {
            i = past(i + 2, "?>");
        }
        else if (startsWith(i, "<!--"))
        {
            i = past(i + 4, "-->");
        }
        else if (startsWith(i, "<![CDATA["))
        {
            i = past(i + 9, "]]>");
        }
        else if (startsWith(i, "<!DOCTYPE") && space(at(i + 9)))
        {
            // A document type ends at the first '>' outside its [ ] subsets.
            std::size_t brackets = 0;
            for (i += 9; i < length && (text[i] != '>' || brackets != 0); ++i)
            {
                if (text[i] == '[')
                    ++brackets;
                else if (text[i] == ']' && brackets != 0)
                    --brackets;
            }
            ++i;
        }
        else if (at(i + 1) == '!')
        {
            i = past(i + 2, ">");
        }
        else if (at(i + 1) == '/')
        {
            if (depth == 0)
                return false;
            for (i += 2; nameCharacter(at(i)); ++i)
            {
            }
            skipSpace(i);
            if (at(i) != '>')
                return false;
            --depth;
            ++i;
        }
        else
        {
            std::size_t j = i + 1;
            while (nameCharacter(at(j)))
                ++j;
            if (j == i + 1)
                return false;
            skipSpace(j);
            while (attributeCharacter(at(j)))
            {
                while (attributeCharacter(at(j)))
                    ++j;
                skipSpace(j);
                if (at(j) != '=')
                    return false;
                ++j;
                skipSpace(j);
                const char quote = at(j);
                if (quote != '"' && quote != '\'')
                    return false;
                const std::size_t close = std::string_view(text, length).find(quote, j + 1);
                if (close == std::string_view::npos)
                    return false;
                j = close + 1;
                skipSpace(j);
            }
            if (at(j) == '/' && at(j + 1) == '>')
            {
                i = j + 2;
                continue;
            }
            if (at(j) != '>')
                return false;
            if (++depth > limit)
                return true;
            i = j + 1;
        }
    }
    return false;
}

// Whether a name or value holds a zero inside its length: a character reference to U+0000 ("&#0;",
// or "&#;", which RapidXML reads as 0) puts one there. No XML text contains that character, and
// every reader of the document would see the text cut short.
bool HoldsZero(const XmlNodeData& document)
{
    const auto zeroIn = [](const XmlItemData& item)
    {
        return std::memchr(item.name(), 0, item.name_size()) != nullptr ||
               std::memchr(item.value(), 0, item.value_size()) != nullptr;
    };
    // Walked without recursion: the tree is as deep as the text nests.
    const XmlNodeData* node = document.first_node();
    while (node != nullptr)
    {
        if (zeroIn(*node))
            return true;
        for (const XmlAttributeData* a = node->first_attribute(); a != nullptr; a = a->next_attribute())
            if (zeroIn(*a))
                return true;
        if (node->first_node() != nullptr)
        {
            node = node->first_node();
            continue;
        }
        while (node != nullptr && node->next_sibling() == nullptr)
            node = node->parent() != &document ? node->parent() : nullptr;
        if (node != nullptr)
            node = node->next_sibling();
    }
    return false;
}
} // namespace

// One heap block: the RapidXML document with its pool, the validity reference and the parse mode.
class alignas(16) XmlDocumentImpl final : public XmlDocument
{
public:
    explicit XmlDocumentImpl(std::uint8_t mode) : m_mode(mode)
    {
        m_document.set_allocator(AllocatePoolBlock, FreePoolBlock);
        m_valid = this;
    }

    Document m_document;
    const XmlDocument* m_valid = nullptr;
    std::uint8_t m_mode;
};

namespace
{
XmlDocumentImpl& Impl(XmlDocument* d)
{
    return *static_cast<XmlDocumentImpl*>(d);
}
const XmlDocumentImpl& Impl(const XmlDocument* d)
{
    return *static_cast<const XmlDocumentImpl*>(d);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Values

std::uint64_t XmlValueToUInt64(const XmlItemData* item, int base)
{
    const ValueCopy value(item);
    return std::strtoull(value.Text(), nullptr, base);
}

double XmlValueToDouble(const XmlItemData* item)
{
    const ValueCopy value(item);
    return std::atof(value.Text());
}

std::uint64_t XmlValueToUInt64(XmlAttribute attribute, int base)
{
    return XmlValueToUInt64(attribute.GetData(), base);
}

std::uint64_t XmlValueToUInt64(XmlElement element, int base)
{
    return XmlValueToUInt64(element.GetData(), base);
}

double XmlValueToDouble(XmlAttribute attribute)
{
    return XmlValueToDouble(attribute.GetData());
}

double XmlValueToDouble(XmlElement element)
{
    return XmlValueToDouble(element.GetData());
}

// ---------------------------------------------------------------------------------------------------------
// XmlAttribute

const char* XmlAttribute::GetName() const
{
    return m_attribute != nullptr ? m_attribute->name() : nullptr;
}

std::size_t XmlAttribute::GetNameLength() const
{
    return m_attribute != nullptr ? m_attribute->name_size() : 0;
}

const char* XmlAttribute::GetText() const
{
    return m_attribute != nullptr ? ValueText(m_attribute) : nullptr;
}

std::size_t XmlAttribute::GetTextLength() const
{
    return m_attribute != nullptr ? m_attribute->value_size() : 0;
}

XmlAttribute XmlAttribute::Next(const char* name, std::size_t nameLength, bool caseSensitive) const
{
    if (m_attribute == nullptr || m_attribute->parent() == nullptr)
        return XmlAttribute();
    return XmlAttribute(m_attribute->next_attribute(name, nameLength, caseSensitive));
}

// ---------------------------------------------------------------------------------------------------------
// XmlElement

XmlElement XmlElement::FindChild(const char* name, std::size_t nameLength, bool caseSensitive) const
{
    if (m_node == nullptr)
        return XmlElement();
    return XmlElement(m_node->first_node(name, nameLength, caseSensitive));
}

XmlElement XmlElement::NextSibling(const char* name, std::size_t nameLength, bool caseSensitive) const
{
    // A node outside a tree (the document itself) has no siblings to walk.
    if (m_node == nullptr || m_node->parent() == nullptr)
        return XmlElement();
    return XmlElement(m_node->next_sibling(name, nameLength, caseSensitive));
}

XmlAttribute XmlElement::FindAttribute(const char* name, std::size_t nameLength, bool caseSensitive) const
{
    if (m_node == nullptr)
        return XmlAttribute();
    return XmlAttribute(m_node->first_attribute(name, nameLength, caseSensitive));
}

const char* XmlElement::GetName() const
{
    return m_node != nullptr ? m_node->name() : nullptr;
}

std::size_t XmlElement::GetNameLength() const
{
    return m_node != nullptr ? m_node->name_size() : 0;
}

const char* XmlElement::GetText() const
{
    return m_node != nullptr ? ValueText(m_node) : nullptr;
}

std::size_t XmlElement::GetTextLength() const
{
    return m_node != nullptr ? m_node->value_size() : 0;
}

std::uint64_t XmlElement::GetTextUInt64(int base) const
{
    return XmlValueToUInt64(m_node, base);
}

double XmlElement::GetTextDouble() const
{
    return XmlValueToDouble(m_node);
}

const char* XmlElement::GetAttributeText(const char* name) const
{
    const XmlAttribute attribute = FindAttribute(name);
    return attribute ? attribute.GetText() : nullptr;
}

const char* XmlElement::GetAttributeInt(std::int32_t& out, const char* name) const
{
    const XmlAttribute attribute = FindAttribute(name);
    if (!attribute)
        return nullptr;
    out = ToInt32(ValueCopy(attribute.GetData()).Text());
    return attribute.GetText();
}

const char* XmlElement::GetAttributeUInt(std::uint32_t& out, const char* name) const
{
    const XmlAttribute attribute = FindAttribute(name);
    if (!attribute)
        return nullptr;
    out = ToUInt32(ValueCopy(attribute.GetData()).Text());
    return attribute.GetText();
}

const char* XmlElement::GetAttributeUInt64(std::uint64_t& out, const char* name) const
{
    const XmlAttribute attribute = FindAttribute(name);
    if (!attribute)
        return nullptr;
    out = XmlValueToUInt64(attribute.GetData(), 0);
    return attribute.GetText();
}

const char* XmlElement::GetAttributeDouble(double& out, const char* name) const
{
    const XmlAttribute attribute = FindAttribute(name);
    if (!attribute)
        return nullptr;
    out = XmlValueToDouble(attribute.GetData());
    return attribute.GetText();
}

// ---------------------------------------------------------------------------------------------------------
// XmlWriter

XmlWriter XmlWriter::AddChild(const char* name, const char* value, std::size_t nameLength,
                              std::size_t valueLength, bool copyName, bool copyValue) const
{
    return AddChild(XmlWriter(), name, value, nameLength, valueLength, copyName, copyValue);
}

XmlWriter XmlWriter::AddChild(XmlWriter before, const char* name, const char* value, std::size_t nameLength,
                              std::size_t valueLength, bool copyName, bool copyValue) const
{
    Document* document = DocumentOf(m_node);
    if (document == nullptr || name == nullptr)
        return XmlWriter();
    // Inserting before a node of another parent would corrupt both lists.
    if (before.m_node != nullptr && before.m_node->parent() != m_node)
        return XmlWriter();
    nameLength = Measure(name, nameLength);
    valueLength = Measure(value, valueLength);

    XmlNodeData* node = document->allocate_node(rapidxml::node_element);
    node->name(PlaceText(document, name, nameLength, copyName), nameLength);
    if (value != nullptr)
        node->value(PlaceText(document, value, valueLength, copyValue), valueLength);
    if (before.m_node != nullptr)
        m_node->insert_node(before.m_node, node);
    else
        m_node->append_node(node);
    return XmlWriter(node);
}

XmlAttribute XmlWriter::AddAttributeText(const char* name, const char* value, std::size_t nameLength,
                                         std::size_t valueLength, bool copyName, bool copyValue) const
{
    Document* document = DocumentOf(m_node);
    if (document == nullptr || name == nullptr)
        return XmlAttribute();
    nameLength = Measure(name, nameLength);
    valueLength = Measure(value, valueLength);

    XmlAttributeData* attribute = document->allocate_attribute();
    attribute->name(PlaceText(document, name, nameLength, copyName), nameLength);
    if (value != nullptr)
        attribute->value(PlaceText(document, value, valueLength, copyValue), valueLength);
    m_node->append_attribute(attribute);
    return XmlAttribute(attribute);
}

XmlAttribute XmlWriter::AddIntegerAttribute(const char* name, std::int32_t value, int radix) const
{
    char text[512];
    if (radix == 16)
        std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    else
        std::snprintf(text, sizeof text, "%d", value);
    return AddAttributeText(name, text, 0, 0, true, true);
}

XmlAttribute XmlWriter::AddFloatAttribute(const char* name, double value, std::size_t nameLength,
                                          bool copyName) const
{
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    return AddAttributeText(name, text, nameLength, 0, copyName, true);
}

void XmlWriter::SetValue(const char* text, std::size_t length, bool copy) const
{
    Document* document = DocumentOf(m_node);
    if (document == nullptr)
        return;
    if (text == nullptr)
    {
        m_node->value(nullptr, 0);
        return;
    }
    length = Measure(text, length);
    m_node->value(PlaceText(document, text, length, copy), length);
}

void XmlWriter::SetValue(double value) const
{
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    SetValue(text, 0, true);
}

void XmlWriter::SetValue(std::int32_t value) const
{
    char text[128];
    std::snprintf(text, sizeof text, "%d", value);
    SetValue(text, 0, true);
}

void XmlWriter::SetValue(std::uint32_t value, int radix) const
{
    char text[128];
    std::snprintf(text, sizeof text, radix == 16 ? "0x%x" : "%u", value);
    SetValue(text, 0, true);
}

void XmlWriter::SetValue(std::uint64_t value, int radix) const
{
    char text[128];
    std::snprintf(text, sizeof text, radix == 16 ? "0x%llx" : "%llu", static_cast<unsigned long long>(value));
    SetValue(text, 0, true);
}

void XmlWriter::SetValue(std::int64_t value) const
{
    char text[128];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    SetValue(text, 0, true);
}

// ---------------------------------------------------------------------------------------------------------
// XmlDocument

XmlDocument* XmlDocument::Create(std::uint8_t parseMode)
{
    return new (std::nothrow) XmlDocumentImpl(parseMode);
}

void XmlDocument::Destroy(XmlDocument* document)
{
    if (document == nullptr)
        return;
    XmlDocumentImpl* impl = &Impl(document);
    impl->m_document.clear();
    delete impl;
}

bool XmlDocument::Parse(char* text, std::size_t length)
{
    XmlDocumentImpl& self = Impl(this);
    self.m_valid = nullptr;
    self.m_document.clear();
    if (length == 0)
    {
        self.m_valid = this;
        return true;
    }
    if (text == nullptr)
        return false;

    // RapidXML reads up to a terminating zero. A zero inside the given length ends the document
    // there; without one the parse runs on a terminated copy in the document's pool, so nothing past
    // the length is ever read.
    const char* zero = static_cast<const char*>(std::memchr(text, 0, length));
    const std::size_t used = zero != nullptr ? static_cast<std::size_t>(zero - text) : length;
    // Only zeros and whitespace may follow an embedded zero.
    bool trailingContent = false;
    for (std::size_t i = used; i < length; ++i)
    {
        if (text[i] != '\0' && !IsWhitespace(text[i]))
        {
            trailingContent = true;
            break;
        }
    }

    if (NestsDeeperThan(text, used, kMaxDepth))
        return false;

    try
    {
        char* source = text;
        if (zero == nullptr || self.m_mode != kParseInPlace)
        {
            source = self.m_document.allocate_string(nullptr, used + 1);
            std::memcpy(source, text, used);
            source[used] = '\0';
        }
        self.m_document.parse<rapidxml::parse_default>(source);
    }
    catch (const rapidxml::parse_error&)
    {
        return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    if (trailingContent || HoldsZero(self.m_document))
        return false;
    self.m_valid = this;
    return true;
}

bool XmlDocument::AddDeclaration()
{
    Document& document = Impl(this).m_document;
    XmlNodeData* first = document.first_node();
    if (first != nullptr && first->type() == rapidxml::node_declaration)
        return false;
    XmlNodeData* declaration = document.allocate_node(rapidxml::node_declaration);
    declaration->append_attribute(document.allocate_attribute("version", "1.0"));
    declaration->append_attribute(document.allocate_attribute("encoding", "UTF-8"));
    document.prepend_node(declaration);
    return true;
}

bool XmlDocument::Write(std::ostream& out) const
{
    if (!IsValid())
        return false;
    rapidxml::print(std::ostreambuf_iterator<char>(out), Impl(this).m_document, 0);
    return true;
}

bool XmlDocument::WriteToString(std::string& target) const
{
    if (!IsValid())
        return false;
    rapidxml::print(std::back_inserter(target), Impl(this).m_document, 0);
    return true;
}

bool XmlDocument::WriteToString(KernelString& target) const
{
    return WriteToString(target.GetMutableText());
}

bool XmlDocument::IsValid() const
{
    return Impl(this).m_valid != nullptr;
}

std::uint8_t XmlDocument::GetParseMode() const
{
    return Impl(this).m_mode;
}

XmlElement XmlDocument::GetRoot() const
{
    return XmlElement(const_cast<Document*>(&Impl(this).m_document));
}

XmlWriter XmlDocument::GetWriter()
{
    return XmlWriter(&Impl(this).m_document);
}
} // namespace zeb
