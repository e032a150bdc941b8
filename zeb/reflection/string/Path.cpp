#include "zeb/reflection/string/Path.h"

#include "zeb/kernel/text/KernelString.h"
#include "zeb/reflection/string/LoadDictionary.h"

#include <new>

namespace zeb
{
namespace
{
SharedPathPool& Pool()
{
    return SharedPathPool::GetInstance();
}
} // namespace

Path::Path() : m_id(kEmptyPathId), m_entry(nullptr) {}

Path::Path(const char* text) : Path()
{
    InternFromText(KernelString(text));
}

Path::Path(const char* text, std::size_t /*count*/) : Path(text) {}

Path::Path(const String& text) : Path()
{
    InternFromText(text.ToKernelString());
}

Path::Path(const KernelString& text) : Path()
{
    InternFromText(text);
}

Path::Path(const Path& other) : m_id(other.m_id), m_entry(other.m_entry)
{
    Pool().AddReference(m_entry);
}

Path::~Path()
{
    // Unregistered even when empty now: a path built from a text may have been assigned the empty
    // path since, and the pool must never keep its address.
    Pool().UnregisterEarlyPath(this);
    Pool().Release(m_entry, m_id);
}

void Path::InternFromText(const KernelString& text)
{
    Pool().InternEarly(text, this, m_id, m_entry, &Path::ReinternEarlyPaths);
}

void Path::ReinternEarlyPaths(Path* const* paths, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        Path& path = *paths[i];
        const SharedPathPool::Interned interned = Pool().ReinternHeld(path.m_entry, path.m_id);
        path.m_id = interned.id;
        path.m_entry = interned.entry;
    }
}

Path& Path::operator=(const Path& other)
{
    Pool().AddReference(other.m_entry);
    const PathId oldId = m_id;
    fs::PathData* oldEntry = m_entry;
    m_id = other.m_id;
    m_entry = other.m_entry;
    Pool().Release(oldEntry, oldId);
    return *this;
}

Path& Path::operator=(const char* text)
{
    const Path made(text);
    return *this = made;
}

const Path& Path::GetEmpty()
{
    static const Path empty;
    return empty;
}

Path Path::FromId(PathId id)
{
    Path result;
    if (fs::PathData* entry = Pool().Find(id))
    {
        result.m_id = id;
        result.m_entry = entry;
    }
    return result;
}

KernelString Path::GetText() const
{
    return Pool().GetText(m_entry, m_id);
}

std::size_t Path::GetLength() const
{
    return GetText().GetLength();
}

String Path::ToString() const
{
    return String(GetText());
}

std::uint64_t Path::GetTextHash() const
{
    return GetText().GetHash();
}

Path& Path::Append(const char* suffix)
{
    KernelString text = GetText();
    text += suffix != nullptr ? suffix : "";
    const SharedPathPool::Interned interned = Pool().Intern(text);
    Pool().Release(m_entry, m_id);
    m_id = interned.id;
    m_entry = interned.entry;
    return *this;
}

String Path::GetBaseName() const
{
    const std::string text = GetText().GetString();
    const std::size_t slash = text.rfind('/');
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    const std::size_t dot = name.find('.');
    return String(name.c_str(), dot == std::string::npos ? name.size() : dot);
}

String Path::GetExtension() const
{
    const KernelString fromTable = Pool().GetExtension(m_id);
    if (!fromTable.IsEmpty())
    {
        const std::string& entry = fromTable.GetString();
        const std::size_t dot = entry.rfind('.');
        return dot == std::string::npos ? String() : String(entry.c_str() + dot + 1);
    }
    const std::string text = GetText().GetString();
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || text.find('/', dot) != std::string::npos)
    {
        return String();
    }
    return String(text.c_str() + dot + 1);
}

void Path::StoreBareId(std::uint64_t id)
{
    Pool().UnregisterEarlyPath(this);
    Pool().Release(m_entry, m_id);
    m_id = id;
    m_entry = nullptr;
}

void Path::RestoreFromDictionary(const StringDictionary& dictionary)
{
    // A value that still holds an entry gives it back rather than leaking it.
    StoreBareId(m_id);
    const SharedPathPool::Interned interned = Pool().Intern(dictionary.FindPathText(m_id));
    m_id = interned.id;
    m_entry = interned.entry;
}
} // namespace zeb
