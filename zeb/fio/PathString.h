#pragma once
// zeb::fio::PathString: a path kept as UTF-8 text (the authoritative form) together with the UTF-16
// form that wide system interfaces take, plus the separator style that AppendSeparator follows.
// The text operations here are pure text: '/' and '\\' both separate, and nothing touches the disk.
#include "zeb/kernel/text/KernelString.h"

#include <cstdint>
#include <string>

namespace zeb::fio
{
bool IsSeparator(char c);
// Starts with two separators.
bool IsNetworkPath(const char* path);
// "." or "./".
bool IsCurrentDirectory(const char* path);
// ".." or "../".
bool IsParentDirectory(const char* path);
bool StartsWithSeparator(const char* path);
bool EndsWithSeparator(const char* path);
// A leading separator, a drive ("c:" or "c:/..."), or a ':' anywhere ("abc:def"); never a text that
// starts with '.'.
bool IsAbsolute(const char* path);

class PathString
{
public:
    PathString() = default;
    explicit PathString(const char* text) : m_text(text) {}
    explicit PathString(const KernelString& text) : m_text(text) {}

    const KernelString& GetText() const { return m_text; }
    const char* CStr() const { return m_text.GetText(); }
    const std::u16string& GetWide() const { return m_wide; }
    std::uint8_t GetBackslashStyle() const { return m_backslashStyle; }
    std::uint8_t IsDirty() const { return m_dirty; }
    bool IsEmpty() const { return m_text.IsEmpty(); }

    // Every change of the text goes through these and marks the path dirty.
    void SetText(const char* text);
    void SetText(const KernelString& text);
    void Append(const char* text);
    void Append(const KernelString& text);
    void Clear();

    // '/' to '\\', backslash style.
    void ToNativeSeparators();
    // '\\' to '/', portable style.
    void ToPortableSeparators();
    // '/' to '\\' while keeping the portable style for AppendSeparator.
    void ToBackslashesPortableStyle();

    // Adds the style's separator unless the text already ends with one; the empty text becomes a
    // lone separator.
    void AppendSeparator();
    void RemoveTrailingSeparator();
    // Cuts the text at its last separator, which goes too; unchanged without one.
    void RemoveLastComponent();

    // UTF-8 to UTF-16; the wide form becomes empty when the text cannot be converted.
    void RefreshWide();
    // UTF-16 to UTF-8; the text becomes empty when the wide form cannot be converted.
    void SetFromWide();
    void SetWide(const std::u16string& wide) { m_wide = wide; }
    // Appends to the wide form, takes the text from it and makes the separators portable.
    void AppendWide(const char16_t* wide);

private:
    KernelString m_text;
    std::u16string m_wide;
    std::uint8_t m_backslashStyle = 0;
    std::uint8_t m_dirty = 1;
};

// From the last '.' anywhere in the path, dot included; "" without one.
KernelString GetExtension(const char* path);
// After the last '/' (or, without one, the last '\\'); the whole text without either.
KernelString GetFileName(const char* path);
// Before the last '/' (or '\\'); "" without one or when it is the first character.
KernelString GetDirectory(const char* path);
// The file name up to its first '.'.
KernelString GetStem(const char* path);
// The file name from its first '.', dot included; "" without one.
KernelString GetFullExtension(const char* path);

// The same extractors giving paths (portable style).
PathString GetExtension(const PathString& path);
PathString GetFileName(const PathString& path);
PathString GetDirectory(const PathString& path);
PathString GetStem(const PathString& path);
PathString GetFullExtension(const PathString& path);
} // namespace zeb::fio
