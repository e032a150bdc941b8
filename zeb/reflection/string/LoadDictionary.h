#pragma once
// The load dictionary: the strings and path texts of serialised data being loaded, keyed by their
// identifiers. The serialiser fills it while reading and the loaded values restore themselves from it
// once the whole file has been read. Only the lookups the value types need live here; the serialiser
// owns everything else about loading.
#include "zeb/kernel/string/StringId.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/reflection/string/String.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace zeb
{
class StringDictionary
{
public:
    // Keeps a copy (one reference) of the string under its identifier.
    void AddString(const String& text) { m_strings[text.GetId().value & kStringIdMask] = text; }
    // Keeps the text of a path under the path's 64-bit identifier.
    void AddPathText(std::uint64_t pathId, const KernelString& text) { m_paths[pathId] = text; }

    // The string stored under the identifier, or the empty string.
    String FindString(StringId id) const
    {
        auto found = m_strings.find(id.value & kStringIdMask);
        return found != m_strings.end() ? found->second : String::GetEmpty();
    }
    // The path text stored under the identifier, or the empty kernel string.
    const KernelString& FindPathText(std::uint64_t pathId) const
    {
        auto found = m_paths.find(pathId);
        return found != m_paths.end() ? found->second : KernelString::GetEmpty();
    }

    std::size_t GetStringCount() const { return m_strings.size(); }
    std::size_t GetPathCount() const { return m_paths.size(); }

private:
    std::map<std::uint64_t, String> m_strings;
    std::map<std::uint64_t, KernelString> m_paths;
};
} // namespace zeb
