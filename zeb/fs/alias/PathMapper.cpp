#include "zeb/fs/alias/PathMapper.h"

#include "zeb/fio/PathString.h"
#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/path/SystemDirectories.h"

#include <algorithm>
#include <cstring>

namespace zeb::fs
{
namespace
{
std::string Normalized(const char* text)
{
    FilePath path(text);
    path.Normalize();
    return path.GetText().GetString();
}

std::string WithSeparator(std::string text)
{
    if (text.empty() || !fio::IsSeparator(text.back()))
        text += '/';
    return text;
}

bool IsAbsoluteText(const std::string& text)
{
    return fio::IsAbsolute(text.c_str());
}

bool SameText(const char* a, const char* b)
{
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

bool IsEmptyText(const char* text)
{
    return text == nullptr || text[0] == '\0';
}

// A relative text that climbs above its start would let an alias lead out of the tree it is
// relative to.
bool IsUnsafeRelative(const std::string& text)
{
    return !IsAbsoluteText(text) && ClimbsAboveStart(text.c_str());
}

std::string JoinWorkingBase(const std::string& relative)
{
    FilePath joined = GetWorkingBasePath();
    joined.AppendComponent(relative.c_str());
    joined.Normalize();
    return WithSeparator(joined.GetText().GetString());
}
} // namespace

PathMapper& PathMapper::Get()
{
    static PathMapper table;
    return table;
}

void PathMapper::Register(const char* alias, const char* target)
{
    std::unique_lock<std::shared_mutex> hold(m_lock);
    RegisterLocked(alias, target);
}

void PathMapper::RegisterRealPath(const char* alias, const char* target)
{
    std::unique_lock<std::shared_mutex> hold(m_lock);
    RegisterRealPathLocked(alias, target);
}

void PathMapper::RegisterLocked(const char* alias, const char* target)
{
    if (SameText(alias, target))
        return;
    if (!m_started)
    {
        m_pending.push_back({alias != nullptr ? alias : "", target != nullptr ? target : "", 0});
        return;
    }
    if (IsEmptyText(alias) || IsEmptyText(target))
        return;
    const std::string a = Normalized(alias);
    const std::string t = Normalized(target);
    if (a.empty() || t.empty() || IsUnsafeRelative(a) || IsUnsafeRelative(t))
        return;
    const bool aliasAbsolute = IsAbsoluteText(a);
    const bool targetAbsolute = IsAbsoluteText(t);
    const std::string aliasKey = WithSeparator(a);
    const std::string targetKey = WithSeparator(t);
    if (aliasAbsolute && targetAbsolute)
    {
        m_maps[kAbsoluteAliases][aliasKey] = targetKey;
        m_maps[kAbsoluteAliasesReverse][targetKey] = aliasKey;
    }
    else if (!aliasAbsolute && targetAbsolute)
    {
        m_maps[kAnchoredAliases]["./" + aliasKey] = targetKey;
        m_maps[kAnchoredAliases][aliasKey] = targetKey;
        m_maps[kAnchoredAliasesReverse][targetKey] = aliasKey;
        const std::string anchored = JoinWorkingBase(a);
        m_maps[kAbsoluteAliases][anchored] = targetKey;
        m_maps[kAbsoluteAliasesReverse][targetKey] = anchored;
    }
    else if (!aliasAbsolute && !targetAbsolute)
    {
        m_maps[kRelativeAliases]["./" + aliasKey] = targetKey;
        m_maps[kRelativeAliases][aliasKey] = targetKey;
        m_maps[kRelativeAliasesReverse][targetKey] = aliasKey;
        const std::string anchoredAlias = JoinWorkingBase(a);
        const std::string anchoredTarget = JoinWorkingBase(t);
        m_maps[kAbsoluteAliases][anchoredAlias] = anchoredTarget;
        m_maps[kAbsoluteAliasesReverse][anchoredTarget] = anchoredAlias;
    }
    // An absolute alias of a relative target has no meaning.
}

void PathMapper::RegisterRealPathLocked(const char* alias, const char* target)
{
    if (SameText(alias, target))
        return;
    if (!m_started)
    {
        m_pending.push_back({alias != nullptr ? alias : "", target != nullptr ? target : "", 1});
        return;
    }
    if (IsEmptyText(alias) || IsEmptyText(target))
        return;
    const std::string a = Normalized(alias);
    const std::string t = Normalized(target);
    if (!IsAbsoluteText(a) || !IsAbsoluteText(t))
        return;
    m_maps[kRealPaths][WithSeparator(a)] = WithSeparator(t);
    m_maps[kRealPathsReverse][WithSeparator(t)] = WithSeparator(a);
}

void PathMapper::Add(const char* path, const char* directory)
{
    if (IsEmptyText(path) || IsEmptyText(directory) || fio::IsAbsolute(path))
        return;
    FilePath joined(directory);
    joined.AppendComponent(path);
    Register(path, joined.CStr());
}

void PathMapper::Dump()
{
    // Scripts call it to make sure the table exists; Get() already did.
}

void PathMapper::Start()
{
    std::unique_lock<std::shared_mutex> hold(m_lock);
    m_started = true;
    RegisterRealPathLocked(GetAssetRootPath().CStr(), GetRootCopyPath().CStr());
    std::vector<Pending> pending;
    pending.swap(m_pending);
    for (const Pending& entry : pending)
    {
        if (entry.kind == 1)
            RegisterRealPathLocked(entry.alias.c_str(), entry.target.c_str());
        else
            RegisterLocked(entry.alias.c_str(), entry.target.c_str());
    }
}

void PathMapper::Stop()
{
    std::unique_lock<std::shared_mutex> hold(m_lock);
    m_started = false;
    for (Map& map : m_maps)
        map.clear();
}

bool PathMapper::IsStarted() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_started;
}

std::size_t PathMapper::GetPendingCount() const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return m_pending.size();
}

PathMapper::Map PathMapper::GetMap(MapId map) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    return map < kMapCount ? m_maps[map] : Map{};
}

const std::string* PathMapper::FindPrefixLocked(MapId map, const std::string& prefixed) const
{
    if (map >= kMapCount)
        return nullptr;
    // Every key ends with a separator, and a key sorts before any longer text it begins, so the first
    // matching key in map order is the shortest leading run of components that is a key.
    const Map& entries = m_maps[map];
    if (entries.empty())
        return nullptr;
    for (std::size_t end = 0; end < prefixed.size(); ++end)
    {
        if (!fio::IsSeparator(prefixed[end]))
            continue;
        const auto found = entries.find(prefixed.substr(0, end + 1));
        if (found != entries.end())
            return &found->first;
    }
    return nullptr;
}

bool PathMapper::ApplyOnceLocked(MapId map, std::string& text) const
{
    if (text.empty() || map >= kMapCount || m_maps[map].empty())
        return false;
    const bool hadSeparator = fio::IsSeparator(text.back());
    const std::string prefixed = WithSeparator(Normalized(text.c_str()));
    const std::string* key = FindPrefixLocked(map, prefixed);
    if (key == nullptr)
        return false;
    // Only the leading directories are an alias; the same names further in are ordinary names.
    std::string result = m_maps[map].at(*key) + prefixed.substr(key->size());
    if (!hadSeparator && !result.empty() && fio::IsSeparator(result.back()))
        result.pop_back();
    text = std::move(result);
    return true;
}

ErrorCode PathMapper::ApplyRepeatedlyLocked(MapId map, std::string& text) const
{
    const std::string original = text;
    std::vector<std::string> seen{text};
    for (std::uint32_t pass = 0; ApplyOnceLocked(map, text); ++pass)
    {
        const bool repeated = std::find(seen.begin(), seen.end(), text) != seen.end();
        if (repeated || pass + 1 >= kMaxPasses || text.size() > kMaxTextLength)
        {
            text = original;
            return kFioInvalidArgument;
        }
        seen.push_back(text);
    }
    return kSuccess;
}

bool PathMapper::ApplyOnce(MapId map, KernelString& text) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    std::string working = text.GetString();
    if (!ApplyOnceLocked(map, working))
        return false;
    text = KernelString(working);
    return true;
}

ErrorCode PathMapper::ApplyRepeatedly(MapId map, KernelString& text) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    std::string working = text.GetString();
    const ErrorCode result = ApplyRepeatedlyLocked(map, working);
    if (result == kSuccess)
        text = KernelString(working);
    return result;
}

KernelString PathMapper::FindPrefix(MapId map, const char* text) const
{
    if (IsEmptyText(text))
        return {};
    std::shared_lock<std::shared_mutex> hold(m_lock);
    const std::string* key = FindPrefixLocked(map, WithSeparator(Normalized(text)));
    return key != nullptr ? KernelString(*key) : KernelString();
}

ErrorCode PathMapper::ResolveAbsolute(KernelString& text) const
{
    return ApplyRepeatedly(kAbsoluteAliases, text);
}

ErrorCode PathMapper::UnresolveAbsolute(KernelString& text) const
{
    return ApplyRepeatedly(kAbsoluteAliasesReverse, text);
}

ErrorCode PathMapper::ResolveRelative(KernelString& text) const
{
    return ApplyRepeatedly(kRelativeAliases, text);
}

ErrorCode PathMapper::UnresolveRelative(KernelString& text) const
{
    return ApplyRepeatedly(kRelativeAliasesReverse, text);
}

void PathMapper::ToAliasLocked(std::string& text, ErrorCode& result) const
{
    ApplyOnceLocked(kAnchoredAliasesReverse, text);
    if (IsAbsoluteText(text))
    {
        result = ApplyRepeatedlyLocked(kAbsoluteAliases, text);
        if (result != kSuccess)
            return;
        ApplyOnceLocked(kAnchoredAliasesReverse, text);
        if (IsAbsoluteText(text))
            return;
    }
    result = ApplyRepeatedlyLocked(kRelativeAliasesReverse, text);
}

void PathMapper::ToTargetLocked(std::string& text, ErrorCode& result) const
{
    ApplyOnceLocked(kAnchoredAliases, text);
    if (!IsAbsoluteText(text))
    {
        result = ApplyRepeatedlyLocked(kRelativeAliases, text);
        if (result != kSuccess)
            return;
        ApplyOnceLocked(kAnchoredAliases, text);
        if (!IsAbsoluteText(text))
            return;
    }
    result = ApplyRepeatedlyLocked(kAbsoluteAliases, text);
}

ErrorCode PathMapper::ToAlias(KernelString& text) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    std::string working = text.GetString();
    ErrorCode result = kSuccess;
    ToAliasLocked(working, result);
    if (result == kSuccess)
        text = KernelString(working);
    return result;
}

ErrorCode PathMapper::ToTarget(KernelString& text) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    std::string working = text.GetString();
    ErrorCode result = kSuccess;
    ToTargetLocked(working, result);
    if (result == kSuccess)
        text = KernelString(working);
    return result;
}

ErrorCode PathMapper::Canonicalize(KernelString& text) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    std::string working = text.GetString();
    ErrorCode result = kSuccess;
    ApplyOnceLocked(kRealPathsReverse, working);
    if (IsAbsoluteText(working))
        ToAliasLocked(working, result);
    if (result == kSuccess && !IsAbsoluteText(working))
        ToTargetLocked(working, result);
    if (result == kSuccess && IsAbsoluteText(working))
        result = ApplyRepeatedlyLocked(kAbsoluteAliases, working);
    if (result == kSuccess)
        text = KernelString(working);
    return result;
}

ErrorCode PathMapper::ToRealPath(KernelString& text) const
{
    std::shared_lock<std::shared_mutex> hold(m_lock);
    std::string working = text.GetString();
    if (!ApplyOnceLocked(kRealPaths, working) && IsAbsoluteText(working))
    {
        const ErrorCode result = ApplyRepeatedlyLocked(kAbsoluteAliasesReverse, working);
        if (result != kSuccess)
            return result;
        ApplyOnceLocked(kRealPaths, working);
    }
    text = KernelString(working);
    return kSuccess;
}

bool PathMapper::IsRealPathAlias(const char* text) const
{
    return !FindPrefix(kRealPaths, text).IsEmpty();
}

bool PathMapper::IsRealPathTarget(const char* text) const
{
    return !FindPrefix(kRealPathsReverse, text).IsEmpty();
}

namespace
{
template <typename Convert> ErrorCode ConvertPath(FilePath& path, Convert convert)
{
    KernelString text = path.GetText();
    const ErrorCode result = convert(PathMapper::Get(), text);
    if (result == kSuccess)
        path.SetText(text.GetText(), 0);
    path.managerNumber = 0;
    return result;
}
} // namespace

ErrorCode ApplyPreResolution(FilePath& path)
{
    return ConvertPath(path, [](const PathMapper& table, KernelString& text)
                       { return table.ResolveAbsolute(text); });
}

ErrorCode ApplyRelativeAliasForm(FilePath& path)
{
    return ConvertPath(path, [](const PathMapper& table, KernelString& text)
                       { return table.UnresolveRelative(text); });
}

ErrorCode ApplyPostResolution(FilePath& path)
{
    return ConvertPath(path,
                       [](const PathMapper& table, KernelString& text) { return table.Canonicalize(text); });
}

ErrorCode ApplyAbsoluteToRelative(FilePath& path)
{
    return ConvertPath(path, [](const PathMapper& table, KernelString& text)
                       { return fio::IsAbsolute(text.GetText()) ? table.ToAlias(text) : kSuccess; });
}

ErrorCode ApplyRelativeToAbsolute(FilePath& path)
{
    return ConvertPath(path, [](const PathMapper& table, KernelString& text)
                       { return fio::IsAbsolute(text.GetText()) ? kSuccess : table.ToTarget(text); });
}

void PathMapperLookup::PreResolve(FilePath& path) const
{
    ApplyPreResolution(path);
}

void PathMapperLookup::PostResolve(FilePath& path) const
{
    ApplyPostResolution(path);
}

void PathMapperLookup::RelativeToAbsolute(FilePath& path) const
{
    ApplyRelativeToAbsolute(path);
}

bool PathMapperLookup::IsProjectRoot(const char* text) const
{
    return PathMapper::Get().IsRealPathAlias(text);
}

void InstallPathMapper(bool install)
{
    static const PathMapperLookup lookup;
    SetAliasLookup(install ? &lookup : nullptr);
}

void StartPathMapper()
{
    PathMapper::Get().Start();
    InstallPathMapper(true);
}

void StopPathMapper()
{
    InstallPathMapper(false);
    PathMapper::Get().Stop();
}
} // namespace zeb::fs
