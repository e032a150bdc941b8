#pragma once
// zeb::Path: an interned file or resource location. A value is the 64-bit path identifier and one
// counted reference on the path pool's entry; the empty path has the empty text's identifier and no
// entry. Paths compare on all 64 bits, so the extension index in the top bits takes part.
#include "zeb/reflection/string/PathPool.h"
#include "zeb/reflection/string/String.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace zeb
{
class KernelString;
class StringDictionary;

class Path
{
public:
    Path();
    // A path built from a text before the pool's extension tables exist registers its address and
    // must stay where it is until it is destroyed.
    Path(const char* text);                    // null is the empty text
    Path(const char* text, std::size_t count); // the count is not used: the text runs to its zero
    explicit Path(const String& text);
    explicit Path(const KernelString& text);
    Path(const Path& other);
    ~Path();

    Path& operator=(const Path& other);
    Path& operator=(const char* text);

    static const Path& GetEmpty();
    // Constructs the empty path in place.
    static Path* MakeEmpty(void* memory) { return new (memory) Path(); }
    // The pooled path with that identifier, or empty.
    static Path FromId(PathId id);

    PathId GetId() const { return m_id; }
    bool IsEmpty() const { return m_id == kEmptyPathId; }
    bool operator==(const Path& other) const { return m_id == other.m_id; }
    bool operator!=(const Path& other) const { return m_id != other.m_id; }

    KernelString GetText() const;
    std::size_t GetLength() const;
    String ToString() const;
    // The plain name hash of the text (not necessarily the identifier).
    std::uint64_t GetTextHash() const;

    Path& Append(const char* suffix);
    // The file name without directory and extension.
    String GetBaseName() const;
    // The extension without its dot.
    String GetExtension() const;

    // Loaders store the bare identifier first; the value then holds no entry until
    // RestoreFromDictionary interns the dictionary's text for it.
    void StoreBareId(std::uint64_t id);
    void RestoreFromDictionary(const StringDictionary& dictionary);

private:
    void InternFromText(const KernelString& text);
    static void ReinternEarlyPaths(Path* const* paths, std::size_t count);

    PathId m_id;
    fs::PathData* m_entry;
};

static_assert(sizeof(Path) == 16, "a path is two words in arrays and values");

template <> struct HashKeyTraits<Path>
{
    static std::uint64_t Hash(const Path& key) { return key.GetId(); }
};
} // namespace zeb
