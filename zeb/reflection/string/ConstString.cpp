#include "zeb/reflection/string/ConstString.h"

#include "zeb/kernel/string/EmptyText.h"
#include "zeb/reflection/string/LoadDictionary.h"

#include <cstring>
#include <new>

namespace zeb
{
namespace
{
// Computed during static initialisation, as the enumeration tables that name an empty flag set with it
// are built then too.
[[maybe_unused]] const ConstString& kZeroName = ConstString::GetZero();
} // namespace

ConstString::ConstString() : m_hash(kEmptyStringId), m_text(GetEmptyText()), m_owned(nullptr) {}

ConstString::ConstString(LiteralTag, const char* text)
    : m_hash(HashString64(text)), m_text(text != nullptr ? text : GetEmptyText()), m_owned(nullptr)
{
}

ConstString::ConstString(const char* text) : ConstString()
{
    TakeCopyOf(text);
}

ConstString::ConstString(const ConstString& other) : ConstString()
{
    *this = other;
}

ConstString::ConstString(ConstString&& other) noexcept
    : m_hash(other.m_hash), m_text(other.m_text), m_owned(other.m_owned)
{
    other.m_hash = kEmptyStringId;
    other.m_text = GetEmptyText();
    other.m_owned = nullptr;
}

ConstString::~ConstString()
{
    delete[] m_owned;
}

void ConstString::TakeCopyOf(const char* text)
{
    if (text == nullptr)
    {
        text = GetEmptyText();
    }
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    delete[] m_owned;
    m_owned = copy;
    m_text = copy;
    m_hash = HashString64(copy, length);
}

ConstString& ConstString::operator=(const ConstString& other)
{
    if (this == &other)
    {
        return *this;
    }
    if (other.m_owned != nullptr)
    {
        TakeCopyOf(other.m_text);
        m_hash = other.m_hash;
        return *this;
    }
    delete[] m_owned;
    m_owned = nullptr;
    m_hash = other.m_hash;
    m_text = other.m_text;
    return *this;
}

const ConstString& ConstString::GetEmpty()
{
    static const ConstString empty(Literal, GetEmptyText());
    return empty;
}

const ConstString& ConstString::GetZero()
{
    static const ConstString zero(Literal, "0");
    return zero;
}

void ConstString::RestoreFromDictionary(const StringDictionary& dictionary)
{
    const String found = dictionary.FindString(StringId(m_hash));
    TakeCopyOf(found.CStr());
}
} // namespace zeb
