#include "zeb/reflection/string/String.h"

#include "zeb/kernel/string/EmptyText.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/text/Printf.h"
#include "zeb/reflection/string/LoadDictionary.h"

#include <cstring>
#include <memory>
#include <new>

namespace zeb
{
namespace
{
constexpr std::size_t kFormatBufferSize = 1024;
constexpr std::size_t kFormatRetrySize = 8192;

SharedStringTable& Pool()
{
    return SharedStringTable::GetInstance();
}

SharedStringRef InternCopy(const char* text, std::size_t length)
{
    return Pool().Intern(text, static_cast<std::uint32_t>(length), SharedStringTable::kModeCopy);
}
} // namespace

const String& String::GetEmpty()
{
    // Never destroyed: its record is permanent, so destruction would release nothing, and strings
    // built during exit still copy it.
    alignas(String) static unsigned char storage[sizeof(String)];
    static const String* empty = new (storage) String(Literal, GetEmptyText());
    return *empty;
}

String::String() : m_id(GetEmpty().m_id), m_record(GetEmpty().m_record) {}

String::String(const char* text) : String()
{
    if (text != nullptr && *text != 0)
    {
        Set(InternCopy(text, std::strlen(text)));
    }
}

String::String(const char* text, std::size_t count) : String()
{
    if (text != nullptr && count != 0)
    {
        Set(InternCopy(text, strnlen(text, count)));
    }
}

String::String(const TextRef& text) : String(text.text, text.count) {}

String::String(const KernelString& text) : String()
{
    *this = text;
}

String::String(LiteralTag, const char* text)
{
    if (text == nullptr)
    {
        text = GetEmptyText();
    }
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
    SharedStringRef ref =
        Pool().Intern(text, length, StringId::FromText(text, length), SharedStringTable::kModeLiteral);
    if (ref.record != nullptr && ref.record->permanent == 0)
    {
        // The text was already pooled as an ordinary record: a literal must never dangle, so that
        // record keeps one reference nobody releases.
        SharedStringTable::AddReference(ref.record);
    }
    m_id = StringId(ref.id.value & kStringIdMask);
    m_record = ref.record;
}

String::String(const String& other)
{
    if (other.m_record == nullptr)
    {
        m_id = GetEmpty().m_id;
        m_record = GetEmpty().m_record;
        return;
    }
    SharedStringTable::AddReference(other.m_record);
    m_id = StringId(other.m_id.value & kStringIdMask);
    m_record = other.m_record;
}

String::String(String&& other) noexcept : String()
{
    if (other.m_record != nullptr)
    {
        m_id = other.m_id;
        m_record = other.m_record;
        other.m_id = GetEmpty().m_id;
        other.m_record = GetEmpty().m_record;
    }
}

String::~String()
{
    Release();
}

void String::Release()
{
    Pool().RemoveReference(m_id, m_record);
}

void String::Set(const SharedStringRef& ref)
{
    const StringId oldId = m_id;
    const impl::SharedStringImpl* oldRecord = m_record;
    m_id = StringId(ref.id.value & kStringIdMask);
    m_record = ref.record;
    Pool().RemoveReference(oldId, oldRecord);
}

String String::FromId(StringId id)
{
    String result;
    SharedStringRef ref = Pool().Find(id);
    if (ref.record != nullptr)
    {
        result.Set(ref);
    }
    return result;
}

String& String::operator=(const String& other)
{
    const String& source = other.m_record != nullptr ? other : GetEmpty();
    // Counted up before the old record is dropped, so assigning a string to itself keeps it alive.
    SharedStringTable::AddReference(source.m_record);
    Set({source.m_id, source.m_record});
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    if (this != &other)
    {
        if (other.m_record == nullptr)
        {
            return *this = GetEmpty();
        }
        Set({other.m_id, other.m_record});
        other.m_id = GetEmpty().m_id;
        other.m_record = GetEmpty().m_record;
    }
    return *this;
}

String& String::operator=(const char* text)
{
    if (text == nullptr)
    {
        text = GetEmptyText();
    }
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
    Assign(text, length, StringId::FromText(text, length));
    return *this;
}

String& String::operator=(const KernelString& text)
{
    Assign(text.GetText(), static_cast<std::uint32_t>(text.GetLength()), StringId(text.GetHash()));
    return *this;
}

String& String::operator=(const TextRef& text)
{
    return *this = String(text);
}

void String::Assign(const char* text, std::uint32_t length, StringId id)
{
    Set(Pool().Intern(text, length, id, SharedStringTable::kModeCopy));
}

const char* String::CStr() const
{
    return m_record != nullptr ? m_record->text : GetEmptyText();
}

std::uint32_t String::GetLength() const
{
    return m_record != nullptr ? m_record->length : 0;
}

KernelString String::ToKernelString() const
{
    return KernelString(CStr(), GetLength());
}

String String::Format(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    String result = FormatV(format, args);
    va_end(args);
    return result;
}

String String::FormatV(const char* format, std::va_list args)
{
    String result;
    if (format == nullptr)
    {
        return result;
    }
    std::va_list again;
    va_copy(again, args);
    char buffer[kFormatBufferSize];
    int written = zeb::vsnprintf(buffer, kFormatBufferSize - 1, format, args);
    if (written >= 0)
    {
        result.Set(InternCopy(buffer, static_cast<std::size_t>(written)));
    }
    else
    {
        // The printer gives up to 2,047 characters; whatever failed the small buffer gets one more
        // try in a large one (a bad argument fails it again and leaves the empty string).
        std::unique_ptr<char[]> large(new (std::nothrow) char[kFormatRetrySize]);
        if (large != nullptr)
        {
            written = zeb::vsnprintf(large.get(), kFormatRetrySize, format, again);
            if (written >= 0)
            {
                result.Set(InternCopy(large.get(), static_cast<std::size_t>(written)));
            }
        }
    }
    va_end(again);
    return result;
}

String String::SubString(std::size_t position, std::size_t count) const
{
    const std::size_t length = GetLength();
    if (position >= length)
    {
        return String();
    }
    if (count > length - position)
    {
        count = length - position;
    }
    return String(CStr() + position, count);
}

std::int64_t String::Find(char c, std::size_t start) const
{
    const char* text = CStr();
    const std::size_t length = GetLength();
    for (std::size_t i = start; i < length; ++i)
    {
        if (text[i] == c)
        {
            return static_cast<std::int64_t>(i);
        }
    }
    return -1;
}

String& String::Append(const char* text)
{
    KernelString joined(CStr(), GetLength());
    joined += text != nullptr ? text : "";
    return *this = joined;
}

String& String::Append(const String& other)
{
    KernelString joined(CStr(), GetLength());
    joined.Append(other.CStr(), other.GetLength());
    return *this = joined;
}

String& String::Append(char c)
{
    KernelString joined(CStr(), GetLength());
    joined += c;
    return *this = joined;
}

String String::Join(const String* parts, std::size_t count, const String& separator)
{
    if (parts == nullptr || count == 0)
    {
        return String();
    }
    std::size_t size = 1 + (count - 1) * separator.GetLength();
    for (std::size_t i = 0; i < count; ++i)
    {
        size += parts[i].GetLength();
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (buffer == nullptr)
    {
        return String();
    }
    char* out = buffer.get();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i != 0)
        {
            std::memcpy(out, separator.CStr(), separator.GetLength());
            out += separator.GetLength();
        }
        std::memcpy(out, parts[i].CStr(), parts[i].GetLength());
        out += parts[i].GetLength();
    }
    *out = 0;
    String result;
    result.Set(InternCopy(buffer.get(), static_cast<std::size_t>(out - buffer.get())));
    return result;
}

void String::StoreBareId(std::uint64_t id)
{
    Release();
    m_id = StringId(id);
    m_record = nullptr;
}

void String::RestoreFromDictionary(const StringDictionary& dictionary)
{
    String found = dictionary.FindString(m_id);
    // A value that still holds a record gives it back rather than leaking it.
    *this = found;
}
} // namespace zeb
