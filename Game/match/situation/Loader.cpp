#include "Game/match/situation/Loader.h"

#include "Game/seam/GameServices.h"
#include "vorta/game/dispatcher/Allocation.h"

#include <cstdio>
#include <string>

namespace match
{
namespace situation
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
constexpr std::uint32_t kRequestFlags = 32;

const char* Reason(vorta::Result result)
{
    switch (result)
    {
    case kResultShort:
        return "shorter than a situation record";
    case kResultLong:
        return "longer than a situation record";
    case kResultOutOfRange:
        return "a count, index or number out of range";
    case kResultNoData:
        return "no data";
    default:
        return "unreadable";
    }
}
} // namespace

Loader* Loader::Create(const char* path)
{
    Loader* loader = vorta::game::impl::NewOnHeap<Loader>(kMatchHeap);
    if (loader == nullptr)
        return nullptr;
    loader->m_file = sys::File::Create(path, kRequestFlags);
    if (loader->m_file != nullptr && !loader->m_file->StartRead())
    {
        loader->m_file->Release();
        loader->m_file = nullptr;
    }
    return loader;
}

Loader::~Loader()
{
    if (m_file != nullptr)
        m_file->Release();
}

bool Loader::Poll()
{
    if (m_file == nullptr)
        return true;
    if (m_file->IsBusy())
        return false;
    m_result = ReadRecord(m_file->GetData(), static_cast<std::size_t>(m_file->GetSize()), m_record);
    if (m_result != vorta::result::kOk)
        std::fprintf(stderr, "match: situation file \"%s\" not applied: %s (0x%08x)\n", m_file->GetPath().c_str(),
                     Reason(m_result), m_result);
    m_file->Release();
    m_file = nullptr;
    return true;
}

void DeleteLoader(Loader* loader)
{
    if (loader == nullptr)
        return;
    vorta::heap::ScopedHeap scope(kMatchHeap);
    delete loader;
}
} // namespace situation
} // namespace match
