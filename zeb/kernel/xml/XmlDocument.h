#pragma once
// The engine's XML documents: a thin wrapper over RapidXML with the engine's lookup, number parsing
// and number formatting rules. Text is UTF-8 throughout.
//
// Handles (XmlElement, XmlWriter, XmlAttribute) are plain pointers into their document: they become
// invalid when the document is destroyed or parsed again. Every handle operation on a null handle
// gives a null result. Names and values given to a writer without the copy flag are referenced, not
// copied, and must outlive the document (and be zero-terminated at their length if they are read
// back as C texts).
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace rapidxml
{
template <class Ch> class xml_base;
template <class Ch> class xml_node;
template <class Ch> class xml_attribute;
} // namespace rapidxml

namespace zeb
{
class KernelString;

using XmlNodeData = rapidxml::xml_node<char>;
using XmlAttributeData = rapidxml::xml_attribute<char>;
using XmlItemData = rapidxml::xml_base<char>;

// The value text of a node or attribute converted with the C library's unsigned 64-bit conversion
// (base 0 detects "0x" and a leading 0) or atof; an item without a value (or a null item) gives 0.
std::uint64_t XmlValueToUInt64(const XmlItemData* item, int base);
double XmlValueToDouble(const XmlItemData* item);

class XmlAttribute
{
public:
    XmlAttribute() = default;
    explicit XmlAttribute(XmlAttributeData* attribute) : m_attribute(attribute) {}

    explicit operator bool() const { return m_attribute != nullptr; }
    XmlAttributeData* GetData() const { return m_attribute; }

    const char* GetName() const; // null for a null handle
    std::size_t GetNameLength() const;
    const char* GetText() const; // the empty text when the attribute has no value
    std::size_t GetTextLength() const;
    // The next attribute of the same element with the name (any name when null).
    XmlAttribute Next(const char* name = nullptr, std::size_t nameLength = 0,
                      bool caseSensitive = true) const;

private:
    XmlAttributeData* m_attribute = nullptr;
};

class XmlElement
{
public:
    XmlElement() = default;
    explicit XmlElement(XmlNodeData* node) : m_node(node) {}

    explicit operator bool() const { return m_node != nullptr; }
    XmlNodeData* GetData() const { return m_node; }

    // A name length of 0 means up to the terminating zero; a null name matches any node.
    XmlElement FindChild(const char* name, std::size_t nameLength = 0, bool caseSensitive = true) const;
    XmlElement NextSibling(const char* name = nullptr, std::size_t nameLength = 0,
                           bool caseSensitive = true) const;
    XmlAttribute FindAttribute(const char* name, std::size_t nameLength = 0, bool caseSensitive = true) const;
    XmlAttribute FirstAttribute() const { return FindAttribute(nullptr); }

    const char* GetName() const;
    std::size_t GetNameLength() const;
    // The element's value: its first text, or what a writer set; the empty text when it has none.
    const char* GetText() const;
    std::size_t GetTextLength() const;
    std::uint64_t GetTextUInt64(int base) const;
    double GetTextDouble() const;

    // The attribute's value text, the empty text when it has no value, null when it is missing.
    const char* GetAttributeText(const char* name) const;
    // Number readers: when the attribute is missing they return null and leave the output alone;
    // otherwise they store the converted text and return it. Integers detect the base as strtol
    // with base 0 does and saturate at the limits of their type.
    const char* GetAttributeInt(std::int32_t& out, const char* name) const;
    const char* GetAttributeUInt(std::uint32_t& out, const char* name) const;
    const char* GetAttributeUInt64(std::uint64_t& out, const char* name) const;
    const char* GetAttributeDouble(double& out, const char* name) const;
    const char* GetAttributeNumber(std::int32_t& out, const char* name) const
    {
        return GetAttributeInt(out, name);
    }
    const char* GetAttributeNumber(std::uint32_t& out, const char* name) const
    {
        return GetAttributeUInt(out, name);
    }
    const char* GetAttributeNumber(std::uint64_t& out, const char* name) const
    {
        return GetAttributeUInt64(out, name);
    }
    const char* GetAttributeNumber(double& out, const char* name) const
    {
        return GetAttributeDouble(out, name);
    }

private:
    XmlNodeData* m_node = nullptr;
};

class XmlWriter
{
public:
    XmlWriter() = default;
    explicit XmlWriter(XmlNodeData* node) : m_node(node) {}

    explicit operator bool() const { return m_node != nullptr; }
    XmlNodeData* GetData() const { return m_node; }
    XmlElement AsElement() const { return XmlElement(m_node); }

    // Appends a new element as the last child. Lengths of 0 mean up to the terminating zero; a null
    // value gives an element without value. Copied texts live in the document.
    XmlWriter AddChild(const char* name, const char* value = nullptr, std::size_t nameLength = 0,
                       std::size_t valueLength = 0, bool copyName = true, bool copyValue = true) const;
    // The same, inserted before the given child (appended when it is null).
    XmlWriter AddChild(XmlWriter before, const char* name, const char* value = nullptr,
                       std::size_t nameLength = 0, std::size_t valueLength = 0, bool copyName = true,
                       bool copyValue = true) const;
    XmlWriter AddChildElement(const char* name) const { return AddChild(name); }

    XmlAttribute AddAttributeText(const char* name, const char* value, std::size_t nameLength = 0,
                                  std::size_t valueLength = 0, bool copyName = true,
                                  bool copyValue = true) const;
    // "0x%x" for radix 16, "%d" otherwise; name and value are copied.
    XmlAttribute AddIntegerAttribute(const char* name, std::int32_t value, int radix) const;
    // "%f"; the value is copied, the name only with the flag.
    XmlAttribute AddFloatAttribute(const char* name, double value, std::size_t nameLength = 0,
                                   bool copyName = true) const;
    XmlAttribute AddRealAttribute(const char* name, double value) const
    {
        return AddFloatAttribute(name, value);
    }

    // Replaces the element's value.
    void SetValue(const char* text, std::size_t length = 0, bool copy = true) const;
    void SetText(const char* text, bool copy) const { SetValue(text, 0, copy); }
    void SetValue(double value) const;                   // "%f"
    void SetValue(std::int32_t value) const;             // "%d"
    void SetValue(std::uint32_t value, int radix) const; // "0x%x" for radix 16, else "%u"
    void SetValue(std::uint64_t value, int radix) const; // "0x%llx" for radix 16, else "%llu"
    void SetValue(std::int64_t value) const;             // "%lld"

private:
    XmlNodeData* m_node = nullptr;
};

// The same conversions on handles.
std::uint64_t XmlValueToUInt64(XmlAttribute attribute, int base);
std::uint64_t XmlValueToUInt64(XmlElement element, int base);
double XmlValueToDouble(XmlAttribute attribute);
double XmlValueToDouble(XmlElement element);

class XmlDocument
{
public:
    // Parse modes: 1 parses in place (names and values are terminated and references expanded inside
    // the caller's text when it holds a terminating zero within the given length); 0 never writes to
    // the caller's text.
    static constexpr std::uint8_t kParseNonDestructive = 0;
    static constexpr std::uint8_t kParseInPlace = 1;
    // Elements nested deeper than this are refused: the parser recurses once per level, and a thread's
    // stack must hold the deepest document it is given. Data files nest a dozen levels at most.
    static constexpr std::size_t kMaxDepth = 256;

    // An empty, valid document; null when memory runs out.
    static XmlDocument* Create(std::uint8_t parseMode);
    // Frees every pool block, then the document. A null document is ignored.
    static void Destroy(XmlDocument* document);

    // Clears the document and parses `length` bytes of text. False when the text is not a well-formed
    // sequence of top-level nodes, nests deeper than kMaxDepth, or holds a character reference to
    // U+0000; nodes completed before the fault stay in the document, but the document is marked
    // invalid. The text must stay alive (and writable in mode 1) while the document
    // is used. Reading never goes past `length` bytes.
    bool Parse(char* text, std::size_t length);

    // Inserts <?xml version="1.0" encoding="UTF-8"?> first unless the document already starts with a
    // declaration (then false).
    bool AddDeclaration();

    // Prints the document indented with tabs, a line feed after every node. False when the document
    // is not valid; the caller checks the stream's state afterwards.
    bool Write(std::ostream& out) const;
    bool WriteToString(std::string& target) const;
    bool WriteToString(KernelString& target) const;

    bool IsValid() const;
    std::uint8_t GetParseMode() const;
    // The document node: its children are the top-level nodes.
    XmlElement GetRoot() const;
    XmlWriter GetWriter();

protected:
    XmlDocument() = default;
    ~XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
};
} // namespace zeb
