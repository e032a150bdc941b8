#include "vorta/rs/Environment.h"

#include "vorta/rs/Renderer.h"

namespace vorta
{
namespace rs
{
void Env::SetMode(std::int32_t mode)
{
    m_mode = mode;
    std::uint16_t capability = 1;
    if (mode == 0)
    {
        m_first = {1, 1, 0, 0};
        m_second = {0, 1, 0, 1};
        m_single = 1;
    }
    else if (mode == 2)
    {
        m_first = {0, 0, 1, 1};
        m_second = {1, 0, 1, 0};
        m_single = 0;
        capability = 256;
    }
    else
    {
        m_first = {1, 1, 0, 0};
        m_second = {0, 0, 0, 0};
        m_single = 0;
    }
    Renderer* renderer = Renderer::GetInstance();
    const bool capable = renderer != nullptr && (renderer->GetPrimitiveMiscCaps() & kCapsMrtIndependentBitDepths) != 0;
    m_capability = capable ? capability : 0;
}

void Accessor::SetFeatureSwitch(std::uint8_t value)
{
    Renderer* renderer = Renderer::GetInstance();
    m_featureSwitch = renderer != nullptr && renderer->IsFeatureEnabled() ? value : 0;
}

void Accessor::SetIndexedVector(std::uint32_t index, const Vector4& v)
{
    if (index >= kIndexedVectorCount)
        return;
    m_indexed[index] = v;
    m_indexedValid[index] = 1;
}

void Accessor::ClearIndexedVectors()
{
    for (std::uint8_t& valid : m_indexedValid)
        valid = 0;
}

bool Accessor::IsIndexedVectorValid(std::uint32_t index) const
{
    return index < kIndexedVectorCount && m_indexedValid[index] != 0;
}

Vector4 Accessor::GetIndexedVector(std::uint32_t index) const
{
    return index < kIndexedVectorCount ? m_indexed[index] : Vector4{};
}

void Accessor::SetRequestBit(std::uint32_t bit)
{
    if (bit == 12)
        m_requestBits = 0;
    else if (bit < 32)
        m_requestBits |= 1u << bit;
}

void Accessor::SetVectorI(std::uint32_t index, const Vector4& v)
{
    if (index < 2)
        m_vectorsI[index] = v;
}

void Accessor::AppendItem(const Item& item)
{
    if (m_items.size() > kItemLimit)
        return;
    m_items.push_back(item);
}

void Accessor::SetRange(float a, float b)
{
    if (a > 0.0f && b > 0.0f)
    {
        m_range[0] = a;
        m_range[1] = b;
    }
    else
    {
        m_range[0] = 0.0f;
        m_range[1] = 1.0f;
    }
}
} // namespace rs
} // namespace vorta
