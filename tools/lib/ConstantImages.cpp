#include "tools/lib/ConstantImages.h"

#include "Game/match/constant/ConstantManager.h"

#include <cstring>
#include <memory>

namespace svtools
{
namespace
{
// The values of one object as a tree, built through its Describe.
struct Node
{
    enum Kind
    {
        kInt,
        kFloat,
        kBool,
        kString,
        kRecord,
        kArray,
        kSkip,
    };
    Kind kind = kRecord;
    std::string key;
    std::uint32_t word = 0; // int and float bits, bool 0/1, skip bytes
    std::string text;
    std::vector<Node> children;
};

class TreeSink final : public constant::ValueSink
{
public:
    Node root;

    void Int(const char* key, std::int32_t value) override { Leaf(Node::kInt, key).word = static_cast<std::uint32_t>(value); }
    void Float(const char* key, float value) override { std::memcpy(&Leaf(Node::kFloat, key).word, &value, 4); }
    void Bool(const char* key, bool value) override { Leaf(Node::kBool, key).word = value ? 1 : 0; }
    void String(const char* key, const std::string& value) override { Leaf(Node::kString, key).text = value; }
    void BeginRecord(const char* key) override { Open(Node::kRecord, key); }
    void EndRecord() override { m_open.pop_back(); }
    void BeginArray(const char* key, std::size_t) override { Open(Node::kArray, key); }
    void EndArray() override { m_open.pop_back(); }
    void Skip(std::size_t bytes) override { Leaf(Node::kSkip, nullptr).word = static_cast<std::uint32_t>(bytes); }

private:
    Node& Leaf(Node::Kind kind, const char* key)
    {
        std::vector<Node>& siblings = m_open.back()->children;
        siblings.push_back(Node{kind, key != nullptr ? key : "", 0, {}, {}});
        return siblings.back();
    }
    void Open(Node::Kind kind, const char* key)
    {
        if (m_open.empty())
        {
            root.kind = kind;
            m_open.push_back(&root);
            return;
        }
        m_open.push_back(&Leaf(kind, key));
    }

    std::vector<Node*> m_open;
};

std::uint32_t AlignUp(std::uint32_t value, std::uint32_t align)
{
    return (value + align - 1) / align * align;
}

struct Shape
{
    std::uint32_t size;
    std::uint32_t align;
};

// How many bytes a member takes inline, and its alignment.
Shape InlineShape(const Node& node)
{
    switch (node.kind)
    {
    case Node::kBool:
        return {1, 1};
    case Node::kSkip:
        return {node.word, 4};
    default:
        return {4, 4};
    }
}

Shape RecordShape(const Node& record)
{
    std::uint32_t size = 0;
    std::uint32_t align = 1;
    for (const Node& member : record.children)
    {
        const Shape shape = InlineShape(member);
        size = AlignUp(size, shape.align) + shape.size;
        align = std::max(align, shape.align);
    }
    return {AlignUp(size, align), align};
}

// An array element takes its inline form, or the whole record for records.
Shape ElementShape(const Node& element)
{
    return element.kind == Node::kRecord ? RecordShape(element) : InlineShape(element);
}

class ImageWriter
{
public:
    Bytes bytes;

    std::uint32_t AppendRecord(const Node& record)
    {
        const Shape shape = RecordShape(record);
        const std::uint32_t at = Reserve(shape.size, shape.align);
        FillRecord(record, at);
        return at;
    }

private:
    std::uint32_t Reserve(std::uint32_t size, std::uint32_t align)
    {
        const std::uint32_t at = AlignUp(static_cast<std::uint32_t>(bytes.size()), align);
        bytes.resize(at + size, 0);
        return at;
    }
    void Put32(std::uint32_t at, std::uint32_t word)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }

    // Writes a value's inline form at `at`; what it points to is appended afterwards.
    struct Pending
    {
        std::uint32_t slot;
        const Node* node;
    };
    void FillInline(const Node& node, std::uint32_t at, std::vector<Pending>& pending)
    {
        switch (node.kind)
        {
        case Node::kInt:
        case Node::kFloat:
            Put32(at, node.word);
            break;
        case Node::kBool:
            bytes[at] = static_cast<std::uint8_t>(node.word);
            break;
        case Node::kSkip:
            break;
        default:
            pending.push_back({at, &node});
            break;
        }
    }
    void FillRecord(const Node& record, std::uint32_t at)
    {
        std::vector<Pending> pending;
        std::uint32_t cursor = 0;
        for (const Node& member : record.children)
        {
            const Shape shape = InlineShape(member);
            cursor = AlignUp(cursor, shape.align);
            FillInline(member, at + cursor, pending);
            cursor += shape.size;
        }
        AppendPending(pending);
    }
    void AppendPending(const std::vector<Pending>& pending)
    {
        for (const Pending& p : pending)
        {
            std::uint32_t offset = 0;
            switch (p.node->kind)
            {
            case Node::kString:
                offset = Reserve(static_cast<std::uint32_t>(p.node->text.size()) + 1, 1);
                std::memcpy(bytes.data() + offset, p.node->text.data(), p.node->text.size());
                break;
            case Node::kRecord:
                offset = AppendRecord(*p.node);
                break;
            default:
                offset = AppendArray(*p.node);
                break;
            }
            Put32(p.slot, offset);
        }
    }
    std::uint32_t AppendArray(const Node& array)
    {
        if (array.children.empty())
            return 0;
        const Shape shape = ElementShape(array.children.front());
        const std::uint32_t at = Reserve(shape.size * static_cast<std::uint32_t>(array.children.size()),
                                         std::max<std::uint32_t>(shape.align, 4));
        std::vector<Pending> pending;
        for (std::size_t i = 0; i < array.children.size(); ++i)
        {
            const Node& element = array.children[i];
            const std::uint32_t slot = at + shape.size * static_cast<std::uint32_t>(i);
            if (element.kind == Node::kRecord)
                FillRecord(element, slot);
            else
                FillInline(element, slot, pending);
        }
        AppendPending(pending);
        return at;
    }
};

// Walks the object's values beside the document, noting what the document lacks or mistypes.
class CheckSink final : public constant::ValueSink
{
public:
    explicit CheckSink(const Json::Value& root) : m_root(root) {}
    std::vector<std::string> problems;

    void Int(const char* key, std::int32_t) override { Check(key, "an integer", [](const Json::Value& v) { return v.isIntegral() && !v.isBool(); }); }
    void Float(const char* key, float) override { Check(key, "a number", [](const Json::Value& v) { return v.isNumeric() && !v.isBool(); }); }
    void Bool(const char* key, bool) override { Check(key, "true or false", [](const Json::Value& v) { return v.isBool(); }); }
    void String(const char* key, const std::string&) override { Check(key, "a text", [](const Json::Value& v) { return v.isString(); }); }
    void BeginRecord(const char* key) override
    {
        if (m_levels.empty())
        {
            m_levels.push_back({&m_root, "", 0});
            if (!m_root.isObject())
                problems.push_back("(document): not an object");
            return;
        }
        Descend(key, "an object", [](const Json::Value& v) { return v.isObject(); });
    }
    void EndRecord() override { m_levels.pop_back(); }
    void BeginArray(const char* key, std::size_t) override
    {
        Descend(key, "an array", [](const Json::Value& v) { return v.isArray(); });
    }
    void EndArray() override { m_levels.pop_back(); }
    void Skip(std::size_t) override {}

private:
    struct Level
    {
        const Json::Value* node; // null: absent, nothing below is checked
        std::string path;
        Json::ArrayIndex next; // the next element of an array
    };

    // The value for the next member of the current level; null when nothing is to be checked.
    const Json::Value* Next(const char* key, std::string& path)
    {
        Level& level = m_levels.back();
        if (level.node == nullptr)
            return nullptr;
        if (key == nullptr)
        {
            const Json::ArrayIndex index = level.next++;
            path = level.path + "[" + std::to_string(index) + "]";
            // Arrays may be shorter than the class's size.
            return level.node->isArray() && index < level.node->size() ? &(*level.node)[index] : nullptr;
        }
        path = level.path.empty() ? key : level.path + "." + key;
        const Json::Value* value = constant::json::Member(level.node, key);
        if (value == nullptr && level.node->isObject())
            problems.push_back(path + ": missing");
        return value;
    }
    template <class Test> void Check(const char* key, const char* expected, Test test)
    {
        std::string path;
        const Json::Value* value = Next(key, path);
        if (value != nullptr && !test(*value))
            problems.push_back(path + ": not " + std::string(expected));
    }
    template <class Test> void Descend(const char* key, const char* expected, Test test)
    {
        std::string path;
        const Json::Value* value = Next(key, path);
        if (value != nullptr && !test(*value))
        {
            problems.push_back(path + ": not " + std::string(expected));
            value = nullptr;
        }
        m_levels.push_back({value, path, 0});
    }

    const Json::Value& m_root;
    std::vector<Level> m_levels;
};
} // namespace

Bytes WriteConstantImage(constant::ConstantData& object)
{
    TreeSink tree;
    object.Describe(tree);
    ImageWriter writer;
    writer.AppendRecord(tree.root);
    return std::move(writer.bytes);
}

std::vector<std::string> CheckConstantDocument(constant::ConstantData& object, const Json::Value& root)
{
    CheckSink check(root);
    object.Describe(check);
    return std::move(check.problems);
}

std::vector<std::int32_t> ConstantRowsOf(const std::string& directory)
{
    const std::string prefix = std::string(constant::kConstantDirectory) + directory + "/";
    std::vector<std::int32_t> rows;
    for (std::int32_t row = 0; row < constant::GetFileCount(); ++row)
        if (std::strncmp(constant::GetFileEntry(row)->path, prefix.c_str(), prefix.size()) == 0)
            rows.push_back(row);
    return rows;
}
} // namespace svtools
