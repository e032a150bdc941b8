#include "zeb/fs/asset/StateFile.h"

#include "zeb/fio/Stream.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace zeb::fs
{
namespace
{
// A reader of just enough JSON to find one member of the root object. Comments are accepted, as
// hand-edited state files carry them.
class JsonReader
{
public:
    JsonReader(const char* data, std::size_t size) : m_data(data), m_size(size) {}

    // Parses the root object; records the last root member named "Level" when it is a string.
    bool ParseRoot(bool& levelIsString, std::string& level)
    {
        levelIsString = false;
        SkipSpace();
        if (!Peek('{'))
            return false;
        if (!ParseObject(0, &levelIsString, &level))
            return false;
        SkipSpace();
        return m_position == m_size && !m_failed;
    }

private:
    static constexpr int kMaxDepth = 32;

    bool AtEnd() const { return m_position >= m_size; }
    bool Peek(char c) const { return !AtEnd() && m_data[m_position] == c; }

    void SkipSpace()
    {
        while (!AtEnd())
        {
            const char c = m_data[m_position];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            {
                ++m_position;
            }
            else if (c == '/' && m_position + 1 < m_size && m_data[m_position + 1] == '/')
            {
                while (!AtEnd() && m_data[m_position] != '\n')
                    ++m_position;
            }
            else if (c == '/' && m_position + 1 < m_size && m_data[m_position + 1] == '*')
            {
                const std::size_t start = m_position + 2;
                std::size_t end = start;
                while (end + 1 < m_size && !(m_data[end] == '*' && m_data[end + 1] == '/'))
                    ++end;
                if (end + 1 >= m_size)
                {
                    m_failed = true;
                    m_position = m_size;
                    return;
                }
                m_position = end + 2;
            }
            else
            {
                return;
            }
        }
    }

    bool ParseValue(int depth)
    {
        SkipSpace();
        if (AtEnd() || depth > kMaxDepth)
            return false;
        const char c = m_data[m_position];
        if (c == '{')
            return ParseObject(depth, nullptr, nullptr);
        if (c == '[')
            return ParseArray(depth);
        if (c == '"')
        {
            std::string ignored;
            return ParseString(ignored);
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return ParseNumber();
        return ParseWord("true") || ParseWord("false") || ParseWord("null");
    }

    bool ParseObject(int depth, bool* levelIsString, std::string* level)
    {
        ++m_position; // '{'
        SkipSpace();
        if (Peek('}'))
        {
            ++m_position;
            return true;
        }
        for (;;)
        {
            SkipSpace();
            std::string key;
            if (!Peek('"') || !ParseString(key))
                return false;
            SkipSpace();
            if (!Peek(':'))
                return false;
            ++m_position;
            SkipSpace();
            if (levelIsString != nullptr && key == "Level")
            {
                *levelIsString = Peek('"');
                if (*levelIsString)
                {
                    if (!ParseString(*level))
                        return false;
                }
                else if (!ParseValue(depth + 1))
                {
                    return false;
                }
            }
            else if (!ParseValue(depth + 1))
            {
                return false;
            }
            SkipSpace();
            if (Peek(','))
            {
                ++m_position;
                continue;
            }
            if (Peek('}'))
            {
                ++m_position;
                return true;
            }
            return false;
        }
    }

    bool ParseArray(int depth)
    {
        ++m_position; // '['
        SkipSpace();
        if (Peek(']'))
        {
            ++m_position;
            return true;
        }
        for (;;)
        {
            if (!ParseValue(depth + 1))
                return false;
            SkipSpace();
            if (Peek(','))
            {
                ++m_position;
                continue;
            }
            if (Peek(']'))
            {
                ++m_position;
                return true;
            }
            return false;
        }
    }

    bool ParseHex4(std::uint32_t& value)
    {
        if (m_size - m_position < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = m_data[m_position++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    static void AppendUtf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80)
        {
            out += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool ParseString(std::string& out)
    {
        out.clear();
        ++m_position; // '"'
        while (!AtEnd())
        {
            const char c = m_data[m_position++];
            if (c == '"')
                return true;
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (AtEnd())
                return false;
            const char escape = m_data[m_position++];
            switch (escape)
            {
            case '"':
            case '\\':
            case '/':
                out += escape;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
            {
                std::uint32_t code = 0;
                if (!ParseHex4(code))
                    return false;
                if (code >= 0xD800 && code <= 0xDBFF)
                {
                    std::uint32_t low = 0;
                    if (m_size - m_position < 2 || m_data[m_position] != '\\' ||
                        m_data[m_position + 1] != 'u')
                        return false;
                    m_position += 2;
                    if (!ParseHex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                else if (code >= 0xDC00 && code <= 0xDFFF)
                {
                    return false;
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool ParseNumber()
    {
        const std::size_t start = m_position;
        if (Peek('-'))
            ++m_position;
        std::size_t digits = 0;
        while (!AtEnd() && m_data[m_position] >= '0' && m_data[m_position] <= '9')
        {
            ++m_position;
            ++digits;
        }
        if (digits == 0)
            return false;
        if (Peek('.'))
        {
            ++m_position;
            digits = 0;
            while (!AtEnd() && m_data[m_position] >= '0' && m_data[m_position] <= '9')
            {
                ++m_position;
                ++digits;
            }
            if (digits == 0)
                return false;
        }
        if (Peek('e') || Peek('E'))
        {
            ++m_position;
            if (Peek('+') || Peek('-'))
                ++m_position;
            digits = 0;
            while (!AtEnd() && m_data[m_position] >= '0' && m_data[m_position] <= '9')
            {
                ++m_position;
                ++digits;
            }
            if (digits == 0)
                return false;
        }
        return m_position > start;
    }

    bool ParseWord(const char* word)
    {
        const std::size_t length = std::strlen(word);
        if (m_size - m_position < length || std::memcmp(m_data + m_position, word, length) != 0)
            return false;
        m_position += length;
        return true;
    }

    const char* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_failed = false;
};

// A level is one directory below the asset root.
bool IsDirectoryName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}
} // namespace

ErrorCode ParseStateText(const char* data, std::size_t size, KernelString& level)
{
    if (data == nullptr)
        return kFioDataError;
    if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF &&
        static_cast<unsigned char>(data[1]) == 0xBB && static_cast<unsigned char>(data[2]) == 0xBF)
    {
        if (size == 3)
            return kFioDataError;
        data += 3;
        size -= 3;
    }
    JsonReader reader(data, size);
    bool levelIsString = false;
    std::string text;
    if (!reader.ParseRoot(levelIsString, text) || !levelIsString || !IsDirectoryName(text))
        return kFioDataError;
    level = KernelString(text);
    return kSuccess;
}

ErrorCode ReadStateFile(const char* nativePath, KernelString& level)
{
    fio::Stream stream;
    ErrorCode result = kSuccess;
    stream.Open(result, nativePath, fio::kModeRead);
    if (result != kSuccess)
        return result;
    std::uint64_t size = 0;
    stream.GetSize(&size);
    if (size > kMaxStateFileSize)
    {
        stream.Close(result);
        return kFioBadLength;
    }
    char buffer[kMaxStateFileSize];
    std::uint64_t count = 0;
    stream.Read(result, buffer, size, &count);
    ErrorCode closed = kSuccess;
    stream.Close(closed);
    if (result != kSuccess)
        return result;
    if (count != size)
        return kFioDataError;
    return ParseStateText(buffer, static_cast<std::size_t>(count), level);
}
} // namespace zeb::fs
