// Two passes over the lines: the first sizes every action and places the labels, the second writes
// the bytes with the jump offsets known. Operands are big-endian; only the constant pool's words
// are little-endian.
#include "tools/flash/lib/ActionAssembler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

namespace svtools::flash
{
namespace
{
const char* const kNames[83] = {
    "END", "NEXT_FRAME", "PREVIOUS_FRAME", "PLAY", "STOP", "STOP_SOUND", "ADD", "SUBTRACT", "MULTIPLY", "DIVIDE",
    "EQUALS", "LESS", "NOT", "POP", "GET_VARIABLE", "SET_VARIABLE", "GET_PROPERTY", "SET_PROPERTY", "CLONE_SPRITE",
    "REMOVE_SPRITE", "TRACE", "START_DRAG", "END_DRAG", "THROW", "CAST_OP", "IMPLEMENTS_OP", "GET_TIME", "DELETE",
    "DELETE2", "DEFINE_LOCAL", "CALL_FUNCTION", "RETURN", "MODULO", "NEW_OBJECT", "DEFINE_LOCAL2", "INIT_ARRAY",
    "INIT_OBJECT", "TYPEOF", "TARGET_PATH", "ADD2", "LESS2", "EQUALS2", "TO_NUMBER", "TO_STRING", "PUSH_DUPLICATE",
    "STACK_SWAP", "GET_MEMBER", "SET_MEMBER", "INCREMENT", "DECREMENT", "CALL_METHOD", "NEW_METHOD", "INSTANCEOF",
    "ENUMERATE2", "BIT_AND", "BIT_OR", "BIT_XOR", "BIT_L_SHIFT", "BIT_R_SHIFT", "BIT_U_R_SHIFT", "STRICT_EQUALS",
    "GREATER", "EXTENDS", "STORE_REGISTER", "DEFINE_FUNCTION2", "TRY", "WITH", "PUSH", "JUMP", "GET_URL2", "IF",
    "GOTO_FRAME2", "GET_TARGET", "IF2", "STORE_REGISTER2", "INIT_REGISTER", "ADD_NUM_REGISTER", "ADD_NUM_VARIABLE",
    "CALL", "WAIT_FOR_FRAME2", "TOGGLE_QUALITY", "SET_TARGET", "FSCOMMAND2"};

enum Code
{
    kEnd = 0,
    kStartDrag = 21,
    kStoreRegister = 63,
    kDefineFunction2 = 64,
    kTry = 65,
    kWith = 66,
    kPush = 67,
    kJump = 68,
    kGetUrl2 = 69,
    kIf = 70,
    kGotoFrame2 = 71,
    kIf2 = 73,
    kStoreRegister2 = 74,
    kInitRegister = 75,
    kAddNumRegister = 76,
    kAddNumVariable = 77,
    kWaitForFrame2 = 79,
    kSetTarget = 81,
};

// Splits a line into words; quoted texts ("...", with \" and \\ escapes) stay whole, commas separate.
bool Split(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    std::size_t i = 0;
    while (i < line.size())
    {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',')
        {
            ++i;
            continue;
        }
        if (c == '#' || c == ';')
            break;
        if (c == '"')
        {
            std::string word = "\"";
            ++i;
            bool closed = false;
            while (i < line.size())
            {
                char d = line[i++];
                if (d == '\\' && i < line.size())
                {
                    char e = line[i++];
                    word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    continue;
                }
                if (d == '"')
                {
                    closed = true;
                    break;
                }
                word += d;
            }
            if (!closed)
            {
                error = "unterminated text";
                return false;
            }
            words.push_back(word);
            continue;
        }
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ',')
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return true;
}

bool IsText(const std::string& word)
{
    return !word.empty() && word[0] == '"';
}

std::optional<long long> Number(const std::string& word)
{
    if (word.empty())
        return std::nullopt;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 0);
    if (end == word.c_str() || *end != 0)
        return std::nullopt;
    return v;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

int CodeOf(const std::string& mnemonic)
{
    std::string name = Upper(mnemonic);
    for (int i = 0; i < 83; ++i)
        if (name == kNames[i])
            return i;
    return -1;
}

struct Writer
{
    std::vector<std::uint8_t>* out;
    bool emit;
    std::size_t size = 0;
    void U8(unsigned v)
    {
        if (emit)
            out->push_back(static_cast<std::uint8_t>(v));
        ++size;
    }
    void U16BE(unsigned v)
    {
        U8(v >> 8);
        U8(v);
    }
    void U32BE(std::uint32_t v)
    {
        U16BE(v >> 16);
        U16BE(v & 0xFFFFu);
    }
    void U16LE(unsigned v)
    {
        U8(v);
        U8(v >> 8);
    }
};

// The assembler state of one block (a function body is a block of its own).
struct Assembler
{
    const StringInterner& strings;
    std::vector<std::string> lines;
    std::uint32_t firstLine;
    std::map<std::string, std::size_t> labels;
    // Function bodies resolve pool entries against the pool of the block that defines them, so a
    // body adds its texts to that pool.
    std::vector<std::uint16_t>* pool;
    std::map<std::string, std::size_t>* poolIndex;
    std::string error;

    std::size_t PoolEntry(const std::string& text)
    {
        auto found = poolIndex->find(text);
        if (found != poolIndex->end())
            return found->second;
        std::size_t index = pool->size();
        pool->push_back(CodedReference(strings(text)));
        (*poolIndex)[text] = index;
        return index;
    }

    bool Fail(std::size_t line, const std::string& message)
    {
        error = "line " + std::to_string(firstLine + line) + ": " + message;
        return false;
    }

    bool Offset16(std::size_t line, const std::string& label, std::size_t from, bool emit, int& value)
    {
        if (!emit)
        {
            value = 0;
            return true;
        }
        auto found = labels.find(label);
        if (found == labels.end())
            return Fail(line, "unknown label " + label);
        long long delta = static_cast<long long>(found->second) - static_cast<long long>(from);
        if (delta < -32768 || delta > 32767)
            return Fail(line, "jump to " + label + " is too far");
        value = static_cast<int>(delta);
        return true;
    }

    bool PushItem(std::size_t line, const std::vector<std::string>& w, std::size_t& i, Writer& out)
    {
        std::string type = w[i++];
        auto operand = [&](long long lo, long long hi, long long& v) {
            if (i >= w.size())
                return Fail(line, "push " + type + " needs a value");
            auto n = Number(w[i++]);
            if (!n || *n < lo || *n > hi)
                return Fail(line, "bad push " + type + " value");
            v = *n;
            return true;
        };
        long long v = 0;
        if (type == "zero")
            out.U8(0);
        else if (type == "float")
        {
            if (i >= w.size())
                return Fail(line, "push float needs a value");
            float f = std::strtof(w[i++].c_str(), nullptr);
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            out.U8(1);
            out.U32BE(bits);
        }
        else if (type == "null")
            out.U8(2);
        else if (type == "undefined")
            out.U8(3);
        else if (type == "reg")
        {
            if (!operand(0, 255, v))
                return false;
            out.U8(4);
            out.U8(static_cast<unsigned>(v));
        }
        else if (type == "true")
            out.U8(5);
        else if (type == "false")
            out.U8(6);
        else if (type == "int")
        {
            if (!operand(-2147483648LL, 4294967295LL, v))
                return false;
            out.U8(7);
            out.U32BE(static_cast<std::uint32_t>(v));
        }
        else if (type == "string" || type == "pool")
        {
            std::size_t index = 0;
            if (type == "string")
            {
                if (i >= w.size() || !IsText(w[i]))
                    return Fail(line, "push string needs a quoted text");
                index = PoolEntry(w[i++].substr(1));
            }
            else
            {
                if (!operand(0, 65535, v))
                    return false;
                index = static_cast<std::size_t>(v);
            }
            if (index < 256)
            {
                out.U8(8);
                out.U8(static_cast<unsigned>(index));
            }
            else
            {
                out.U8(9);
                out.U16BE(static_cast<unsigned>(index));
            }
        }
        else if (type == "nan")
            out.U8(10);
        else if (type == "inf")
            out.U8(11);
        else if (type == "-inf")
            out.U8(35);
        else if (type == "this")
            out.U8(12);
        else if (type == "root")
            out.U8(13);
        else if (type == "parent")
            out.U8(14);
        else if (type == "clip")
            out.U8(15);
        else if (type == "global")
            out.U8(34);
        else if (type == "int64")
        {
            if (i >= w.size())
                return Fail(line, "push int64 needs a value");
            auto n = Number(w[i++]);
            if (!n)
                return Fail(line, "bad push int64 value");
            out.U8(51);
            std::uint64_t u = static_cast<std::uint64_t>(*n);
            out.U32BE(static_cast<std::uint32_t>(u >> 32));
            out.U32BE(static_cast<std::uint32_t>(u));
        }
        else if (type == "byte")
        {
            if (!operand(-128, 127, v))
                return false;
            out.U8(55);
            out.U8(static_cast<unsigned>(v & 0xFF));
        }
        else if (type == "const")
        {
            // A built-in string by id: the item type follows from the id's range.
            static const int kTypes[] = {16, 19, 22, 25, 28, 31, 36, 39, 42, 45, 48, 52};
            static const int kBases[] = {256, 768, 1024, 512, 1280, 1536, 1792, 2048, 2304, 2560, 2816, 3072};
            if (!operand(256, 3327, v))
                return false;
            int chosen = -1;
            for (int k = 0; k < 12; ++k)
                if (v >= kBases[k] && v < kBases[k] + 256)
                    chosen = k;
            if (chosen < 0)
                return Fail(line, "no push type reaches const " + std::to_string(v));
            out.U8(static_cast<unsigned>(kTypes[chosen]));
            out.U8(static_cast<unsigned>(v - kBases[chosen]));
        }
        else if (type == "type")
        {
            // A raw item: type byte then operand bytes, for tests of what the table leaves open.
            if (!operand(0, 255, v))
                return false;
            out.U8(static_cast<unsigned>(v));
            while (i < w.size() && Number(w[i]))
                out.U8(static_cast<unsigned>(*Number(w[i++]) & 0xFF));
        }
        else
            return Fail(line, "unknown push item " + type);
        return true;
    }

    // Assembles lines [begin, end); function bodies recurse.
    bool Pass(std::size_t begin, std::size_t end, bool emit, Writer& out);

    bool Block(std::size_t begin, std::size_t end, std::vector<std::uint8_t>& bytes, bool withPool)
    {
        // Sizing pass: labels hold offsets from the first action.
        std::vector<std::uint8_t> scratch;
        Writer sizing{&scratch, false};
        labels.clear();
        if (!Pass(begin, end, false, sizing))
            return false;
        if (withPool && pool->size() > 65535)
        {
            error = "too many constants";
            return false;
        }
        std::vector<std::uint8_t> body;
        Writer writing{&body, true};
        if (!Pass(begin, end, true, writing))
            return false;
        bytes.push_back(0xFF);
        bytes.push_back(withPool && !pool->empty() ? 1 : 0);
        if (withPool && !pool->empty())
        {
            Writer head{&bytes, true};
            head.U16LE(static_cast<unsigned>(pool->size()));
            for (std::uint16_t e : *pool)
                head.U16LE(e);
        }
        bytes.insert(bytes.end(), body.begin(), body.end());
        bytes.push_back(kEnd);
        return true;
    }
};

// Lines of the function body that starts after line i: up to its matching "end".
bool FindEnd(const std::vector<std::string>& lines, std::size_t begin, std::size_t limit, std::size_t& end)
{
    int depth = 1;
    for (std::size_t j = begin; j < limit; ++j)
    {
        std::vector<std::string> w;
        std::string ignored;
        if (!Split(lines[j], w, ignored) || w.empty())
            continue;
        std::string head = Upper(w[0]);
        if (head == "FUNCTION" || head == "DEFINE_FUNCTION2")
            ++depth;
        else if (head == "END" && w.size() == 1 && --depth == 0)
        {
            end = j;
            return true;
        }
    }
    return false;
}

bool Assembler::Pass(std::size_t begin, std::size_t end, bool emit, Writer& out)
{
    for (std::size_t n = begin; n < end; ++n)
    {
        std::vector<std::string> w;
        std::string splitError;
        if (!Split(lines[n], w, splitError))
            return Fail(n, splitError);
        if (w.empty())
            continue;
        if (w[0].back() == ':' && w.size() == 1)
        {
            std::string label = w[0].substr(0, w[0].size() - 1);
            if (!emit)
            {
                if (labels.count(label))
                    return Fail(n, "label " + label + " given twice");
                labels[label] = out.size;
            }
            continue;
        }
        if (Upper(w[0]) == "CONSTANTS")
        {
            for (std::size_t k = 1; k < w.size(); ++k)
            {
                if (!IsText(w[k]))
                    return Fail(n, "constants takes quoted texts");
                PoolEntry(w[k].substr(1));
            }
            continue;
        }
        bool function = Upper(w[0]) == "FUNCTION";
        int code = function ? kDefineFunction2 : CodeOf(w[0]);
        if (code < 0)
            return Fail(n, "unknown action " + w[0]);
        if (Upper(w[0]) == "END" && w.size() == 1 && code == kEnd)
            return Fail(n, "end without function");
        out.U8(static_cast<unsigned>(code));
        std::size_t i = 1;
        auto need = [&](long long lo, long long hi, long long& v) {
            if (i >= w.size())
                return Fail(n, std::string(kNames[code]) + " needs an operand");
            auto number = Number(w[i++]);
            if (!number || *number < lo || *number > hi)
                return Fail(n, std::string("bad operand of ") + kNames[code]);
            v = *number;
            return true;
        };
        long long v = 0;
        switch (code)
        {
        case kStartDrag:
        case kGetUrl2:
        case kStoreRegister2:
            if (!need(0, 255, v))
                return false;
            out.U8(static_cast<unsigned>(v));
            break;
        case kAddNumVariable:
            if (!need(-128, 127, v))
                return false;
            out.U8(static_cast<unsigned>(v & 0xFF));
            break;
        case kAddNumRegister:
        {
            long long delta = 0;
            if (!need(0, 255, v) || !need(-128, 127, delta))
                return false;
            out.U8(static_cast<unsigned>(v));
            out.U8(static_cast<unsigned>(delta & 0xFF));
            break;
        }
        case kWaitForFrame2:
            if (!need(0, 65535, v))
                return false;
            out.U16BE(static_cast<unsigned>(v));
            break;
        case kGotoFrame2:
            if (!need(0, 255, v))
                return false;
            out.U8(static_cast<unsigned>(v));
            if (v & 2)
            {
                long long bias = 0;
                if (!need(0, 65535, bias))
                    return false;
                out.U16BE(static_cast<unsigned>(bias));
            }
            break;
        case kStoreRegister:
        case kInitRegister:
        {
            std::vector<unsigned> regs;
            while (i < w.size())
            {
                if (!need(0, 255, v))
                    return false;
                regs.push_back(static_cast<unsigned>(v));
            }
            out.U8(static_cast<unsigned>(regs.size()));
            for (unsigned r : regs)
                out.U8(r);
            break;
        }
        case kJump:
        case kIf:
        case kWith:
        case kSetTarget:
        {
            if (i >= w.size())
                return Fail(n, std::string(kNames[code]) + " needs a label");
            int delta = 0;
            if (!Offset16(n, w[i++], out.size + 2, emit, delta))
                return false;
            if (code == kWith || code == kSetTarget)
            {
                if (emit && delta < 0)
                    return Fail(n, "scope end lies before the scope");
            }
            out.U16BE(static_cast<unsigned>(delta & 0xFFFF));
            break;
        }
        case kIf2:
        {
            if (!need(0, 255, v))
                return false;
            out.U8(static_cast<unsigned>(v));
            if (i >= w.size())
                return Fail(n, "IF2 needs a label");
            int delta = 0;
            if (!Offset16(n, w[i++], out.size + 2, emit, delta))
                return false;
            out.U16BE(static_cast<unsigned>(delta & 0xFFFF));
            break;
        }
        case kTry:
        {
            // try <flags> <try-end> <catch-end> <finally-end> [reg <n> | name "<text>"]
            long long flags = 0;
            if (!need(0, 255, flags))
                return false;
            if (i + 3 > w.size())
                return Fail(n, "TRY needs three end labels");
            bool reg = (flags & 4) != 0;
            std::size_t operandEnd = out.size + 1 + 6 + (reg ? 1 : 2);
            int tryEnd = 0, catchEnd = 0, finallyEnd = 0;
            if (!Offset16(n, w[i], operandEnd, emit, tryEnd) ||
                !Offset16(n, w[i + 1], operandEnd + static_cast<std::size_t>(std::max(tryEnd, 0)), emit, catchEnd) ||
                !Offset16(n, w[i + 2],
                          operandEnd + static_cast<std::size_t>(std::max(tryEnd, 0)) +
                              static_cast<std::size_t>(std::max(catchEnd, 0)),
                          emit, finallyEnd))
                return false;
            i += 3;
            out.U8(static_cast<unsigned>(flags));
            out.U16BE(static_cast<unsigned>(tryEnd & 0xFFFF));
            out.U16BE(static_cast<unsigned>(catchEnd & 0xFFFF));
            out.U16BE(static_cast<unsigned>(finallyEnd & 0xFFFF));
            if (reg)
            {
                if (i + 2 > w.size() || w[i] != "reg")
                    return Fail(n, "TRY with flag 4 needs reg <n>");
                ++i;
                if (!need(0, 255, v))
                    return false;
                out.U8(static_cast<unsigned>(v));
            }
            else
            {
                std::uint32_t offset = 0;
                if (i + 2 <= w.size() && w[i] == "name" && IsText(w[i + 1]))
                    offset = strings(w[i + 1].substr(1));
                out.U16BE(offset);
            }
            break;
        }
        case kPush:
        {
            std::vector<std::uint8_t> items;
            Writer itemWriter{&items, true};
            int count = 0;
            while (i < w.size())
            {
                if (!PushItem(n, w, i, itemWriter))
                    return false;
                ++count;
            }
            if (count == 0 || count > 255)
                return Fail(n, "PUSH takes 1 to 255 items");
            out.U8(static_cast<unsigned>(count));
            for (std::uint8_t b : items)
                out.U8(b);
            break;
        }
        case kDefineFunction2:
        {
            // function [name] [(param[:reg], ...)] [flags <n>] [regs <n>]; the body up to its "end".
            std::string name;
            std::vector<std::pair<unsigned, std::string>> params;
            unsigned flags = 0, regs = 0;
            while (i < w.size())
            {
                const std::string& word = w[i++];
                if (word == "flags" || word == "regs")
                {
                    if (i >= w.size() || !Number(w[i]))
                        return Fail(n, word + " needs a number");
                    (word == "flags" ? flags : regs) = static_cast<unsigned>(*Number(w[i++]));
                }
                else if (word.find('(') != std::string::npos || word.find(')') != std::string::npos ||
                         !params.empty() || word.find(':') != std::string::npos)
                {
                    std::string p = word;
                    p.erase(std::remove(p.begin(), p.end(), '('), p.end());
                    p.erase(std::remove(p.begin(), p.end(), ')'), p.end());
                    if (p.empty())
                        continue;
                    unsigned reg = 0;
                    std::size_t colon = p.find(":r");
                    if (colon != std::string::npos)
                    {
                        reg = static_cast<unsigned>(std::strtoul(p.c_str() + colon + 2, nullptr, 10));
                        p = p.substr(0, colon);
                    }
                    params.emplace_back(reg, p);
                }
                else if (name.empty())
                    name = word;
            }
            std::size_t bodyEnd = 0;
            if (!FindEnd(lines, n + 1, end, bodyEnd))
                return Fail(n, "function without end");
            Assembler inner{strings, lines, firstLine, {}, pool, poolIndex, {}};
            std::vector<std::uint8_t> body;
            if (!inner.Block(n + 1, bodyEnd, body, false))
            {
                error = inner.error;
                return false;
            }
            if (pool->size() > 65535)
                return Fail(n, "too many constants");
            if (body.size() > 65535)
                return Fail(n, "function body too long");
            out.U16BE(flags);
            out.U16BE(name.empty() ? 0u : CodedReference(strings(name)));
            out.U16BE(static_cast<unsigned>(params.size()));
            out.U8(regs);
            out.U16BE(static_cast<unsigned>(body.size()));
            for (auto& [reg, param] : params)
            {
                out.U8(reg);
                out.U16BE(strings(param));
            }
            for (std::uint8_t b : body)
                out.U8(b);
            n = bodyEnd;
            break;
        }
        default:
            if (w.size() > 1)
                return Fail(n, std::string(kNames[code]) + " takes no operand");
            break;
        }
        if (i < w.size())
            return Fail(n, "extra operand " + w[i]);
    }
    return true;
}

} // namespace

std::uint16_t CodedReference(std::uint32_t offset)
{
    return static_cast<std::uint16_t>((offset & 0xFFFCu) | ((offset >> 16) & 3u));
}

const char* ActionName(int code)
{
    return code >= 0 && code <= 82 ? kNames[code] : "???";
}

bool AssembleActions(const std::string& text, std::uint32_t firstLine, const StringInterner& strings,
                     std::vector<std::uint8_t>& out, std::string& error)
{
    std::vector<std::uint16_t> pool;
    std::map<std::string, std::size_t> poolIndex;
    Assembler a{strings, {}, firstLine, {}, &pool, &poolIndex, {}};
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        a.lines.push_back(line);
    out.clear();
    if (!a.Block(0, a.lines.size(), out, true))
    {
        error = a.error;
        return false;
    }
    return true;
}

std::vector<std::string> DisassembleActions(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    if (size < 2 || data[0] != 0xFF)
    {
        lines.push_back("(no action marker)");
        return lines;
    }
    std::size_t at = 2;
    if (data[1] & 1)
    {
        if (size < 4)
            return lines;
        unsigned count = data[2] | (data[3] << 8);
        std::ostringstream pool;
        pool << "constants " << count << ":";
        at = 4;
        for (unsigned k = 0; k < count && at + 2 <= size; ++k, at += 2)
            pool << " 0x" << std::hex << (data[at] | (data[at + 1] << 8)) << std::dec;
        lines.push_back(pool.str());
    }
    auto be16 = [&](std::size_t p) { return p + 2 <= size ? (data[p] << 8) | data[p + 1] : 0; };
    while (at < size)
    {
        unsigned code = data[at++];
        std::ostringstream line;
        line << ActionName(static_cast<int>(code));
        std::size_t operand = 0;
        switch (code)
        {
        case kStartDrag:
        case kGetUrl2:
        case kStoreRegister2:
        case kAddNumVariable:
            operand = 1;
            break;
        case kAddNumRegister:
        case kWaitForFrame2:
        case kJump:
        case kIf:
        case kWith:
        case kSetTarget:
            operand = 2;
            break;
        case kIf2:
            operand = 3;
            break;
        case kGotoFrame2:
            operand = at < size && (data[at] & 2) ? 3 : 1;
            break;
        case kStoreRegister:
        case kInitRegister:
            operand = at < size ? 1u + data[at] : 0;
            break;
        case kTry:
            operand = at < size ? ((data[at] & 4) ? 8 : 9) : 0;
            break;
        case kDefineFunction2:
            operand = 9 + 3u * static_cast<unsigned>(be16(at + 4)) + static_cast<unsigned>(be16(at + 7));
            break;
        case kPush:
        {
            unsigned count = at < size ? data[at] : 0;
            std::size_t p = at + 1;
            for (unsigned k = 0; k < count && p < size; ++k)
            {
                unsigned type = data[p++];
                std::size_t len = 0;
                switch (type)
                {
                case 1:
                case 7:
                    len = 4;
                    break;
                case 4:
                case 8:
                case 55:
                    len = 1;
                    break;
                case 9:
                    len = 2;
                    break;
                case 18:
                    len = 3;
                    break;
                case 51:
                    len = 8;
                    break;
                case 16:
                case 19:
                case 22:
                case 25:
                case 28:
                case 31:
                case 36:
                case 39:
                case 42:
                case 45:
                case 48:
                case 52:
                    len = 1;
                    break;
                case 17:
                case 20:
                case 23:
                case 26:
                case 29:
                case 32:
                case 37:
                case 40:
                    len = 2;
                    break;
                default:
                    len = 0;
                    break;
                }
                line << " t" << type;
                for (std::size_t b = 0; b < len && p < size; ++b)
                    line << (b == 0 ? ":" : ".") << static_cast<unsigned>(data[p++]);
            }
            at = p;
            operand = 0;
            break;
        }
        default:
            break;
        }
        for (std::size_t b = 0; b < operand && at + b < size; ++b)
            line << (b == 0 ? " " : ",") << static_cast<unsigned>(data[at + b]);
        at += operand;
        lines.push_back(line.str());
        if (code == kEnd)
            break;
    }
    return lines;
}

} // namespace svtools::flash
