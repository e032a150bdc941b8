#include "Game/match/analyze/FieldGrid.h"

#include <algorithm>

namespace match
{
namespace analyze
{
namespace
{
// trunc((v + half) / size) within 0..last; a negative offset gives 0.
std::uint32_t IndexOf(float v, float half, float size, std::uint32_t last)
{
    const float offset = v + half;
    if (!(offset > 0.0f) || !(size > 0.0f))
        return 0;
    const float index = offset / size;
    return index >= static_cast<float>(last) ? last : static_cast<std::uint32_t>(index);
}
} // namespace

void CellList::Init()
{
    *this = CellList();
}

void CellList::Clear()
{
    m_count = 0;
    m_overflow.clear();
}

void CellList::Append(std::uint16_t cell)
{
    if (m_count < kInline)
        m_inline[m_count++] = cell;
    else
        m_overflow.push_back(cell);
}

std::uint32_t CellList::Count() const
{
    return m_overflow.empty() ? m_count : kInline + static_cast<std::uint32_t>(m_overflow.size());
}

std::uint16_t CellList::Get(std::uint32_t i) const
{
    if (i < kInline)
        return i < m_count ? m_inline[i] : 0;
    return i - kInline < m_overflow.size() ? m_overflow[i - kInline] : 0;
}

bool CellList::Contains(std::uint16_t cell) const
{
    const std::uint32_t n = Count();
    for (std::uint32_t i = 0; i < n; ++i)
        if (Get(i) == cell)
            return true;
    return false;
}

CellList CellList::Difference(const CellList& a, const CellList& b)
{
    CellList out;
    const std::uint32_t n = a.Count();
    for (std::uint32_t i = 0; i < n; ++i)
        if (!b.Contains(a.Get(i)))
            out.Append(a.Get(i));
    return out;
}

void CellList::AppendCommon(const CellList& list, const CellList& other, CellList& out)
{
    const std::uint32_t n = other.Count();
    for (std::uint32_t i = 0; i < n; ++i)
        if (list.Contains(other.Get(i)))
            out.Append(other.Get(i));
}

void CellList::Intersection(CellList& list, const CellList& other)
{
    CellList common;
    AppendCommon(list, other, common);
    list = std::move(common);
}

void CellList::AssignOverflow(std::vector<std::uint16_t>& destination, const std::vector<std::uint16_t>& source)
{
    destination.assign(source.begin(), source.end());
}

void CellList::Release()
{
    std::vector<std::uint16_t>().swap(m_overflow);
}

void FieldGrid::Init()
{
    std::fill(std::begin(cells), std::end(cells), std::uint8_t{0});
    halfLength = 52.0f;
    halfWidth = 34.0f;
    cellLength = 1.0f;
    cellWidth = 1.0f;
}

void FieldGrid::SetSize(float newHalfLength, float newHalfWidth)
{
    halfLength = newHalfLength;
    halfWidth = newHalfWidth;
    cellLength = 2.0f * halfLength / static_cast<float>(kColumns);
    cellWidth = 2.0f * halfWidth / static_cast<float>(kRows);
}

void FieldGrid::Clear()
{
    std::fill(std::begin(cells), std::end(cells), kNoValue);
}

std::uint8_t FieldGrid::ValueOf(std::uint32_t cell) const
{
    if (cell >= kCells || cells[cell] == kNoValue)
        return 100;
    return cells[cell];
}

std::uint32_t FieldGrid::ColumnOf(float x) const
{
    return IndexOf(x, halfLength, cellLength, kColumns - 1);
}

std::uint32_t FieldGrid::RowOf(float z) const
{
    return IndexOf(z, halfWidth, cellWidth, kRows - 1);
}

math::Vector3 FieldGrid::CellCentre(std::uint32_t column, std::uint32_t row) const
{
    return {-halfLength + static_cast<float>(column) * cellLength + cellLength * 0.5f, 0.0f,
            -halfWidth + static_cast<float>(row) * cellWidth + cellWidth * 0.5f};
}

void FieldGrid::AddPlayer(const math::Vector3& position, float reach)
{
    const math::Vector3 centre = CellCentre(ColumnOf(position.x), RowOf(position.z));
    const float h = std::max(4.0f, reach * 15.0f / 65.0f);
    const std::uint32_t c0 = ColumnOf(centre.x - h), c1 = ColumnOf(centre.x + h);
    const std::uint32_t r0 = RowOf(centre.z - h), r1 = RowOf(centre.z + h);
    for (std::uint32_t row = r0; row <= r1; ++row)
        for (std::uint32_t column = c0; column <= c1; ++column)
        {
            const float distanceSq = math::DistanceSqXZ(centre, CellCentre(column, row));
            std::uint8_t& cell = cells[row * kColumns + column];
            const float value = cell == kNoValue ? 100.0f : static_cast<float>(cell);
            if (!(distanceSq < 16.0f) || !(value > 0.0f))
                continue;
            const float distance = math::DistanceXZ(centre, CellCentre(column, row));
            const float lowered = value - (4.0f - distance) * 100.0f * 0.25f;
            cell = lowered > 0.0f ? static_cast<std::uint8_t>(lowered) : 0;
        }
}

void FieldGrid::CollectRect(CellList& out, const GridRect& rect) const
{
    out.Clear();
    const std::uint32_t c0 = ColumnOf(rect.x - rect.width * 0.5f), c1 = ColumnOf(rect.x + rect.width * 0.5f);
    const std::uint32_t r0 = RowOf(rect.z - rect.depth * 0.5f), r1 = RowOf(rect.z + rect.depth * 0.5f);
    if (r1 < r0)
        return;
    for (std::uint32_t row = r0; row <= r1; ++row)
        for (std::uint32_t column = c0; column <= c1; ++column)
            out.Append(static_cast<std::uint16_t>(row * kColumns + column));
}

std::uint8_t FieldGrid::AverageOf(const CellList& list) const
{
    const std::uint32_t n = list.Count();
    if (n == 0)
        return 100;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        sum += ValueOf(list.Get(i));
    return static_cast<std::uint8_t>(sum / n);
}

void FieldGrid::CollectSector(CellList& out, const math::Vector3& centre, float inner, float outer, float heading,
                              float halfAngle, float xMinimum, float xMaximum) const
{
    out.Clear();
    const bool angleTest = halfAngle > 0.0f && halfAngle < 180.0f;
    const bool distanceTest = inner >= 0.0f && outer > inner;
    if (!angleTest && !distanceTest)
        return;
    const std::uint32_t c0 = ColumnOf(std::max(centre.x - outer, xMinimum));
    const std::uint32_t c1 = ColumnOf(std::min(centre.x + outer, xMaximum));
    const std::uint32_t r0 = RowOf(centre.z - outer), r1 = RowOf(centre.z + outer);
    for (std::uint32_t row = r0; row <= r1; ++row)
        for (std::uint32_t column = c0; column <= c1; ++column)
        {
            const math::Vector3 cell = CellCentre(column, row);
            if (angleTest && math::AbsAngleDiff(heading, math::HeadingDegXZ(centre, cell)) > halfAngle)
                continue;
            if (distanceTest)
            {
                const float distanceSq = math::DistanceSqXZ(centre, cell);
                if (distanceSq < inner * inner || distanceSq > outer * outer)
                    continue;
            }
            out.Append(static_cast<std::uint16_t>(row * kColumns + column));
        }
}

void FieldGrid::FilterAtLeast(CellList& out, const CellList& in, std::uint32_t threshold) const
{
    out.Clear();
    const std::uint32_t n = in.Count();
    for (std::uint32_t i = 0; i < n; ++i)
        if (ValueOf(in.Get(i)) >= threshold)
            out.Append(in.Get(i));
}

std::uint8_t FieldGrid::FreestCells(CellList& out, const CellList& in, float width, float depth) const
{
    out.Clear();
    const std::uint32_t n = in.Count();
    std::uint8_t best = 0;
    CellList around;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const std::uint16_t cell = in.Get(i);
        const math::Vector3 centre = CellCentre(cell % kColumns, cell / kColumns);
        CollectRect(around, {centre.x, 0.0f, centre.z, width, depth});
        const std::uint8_t mean = AverageOf(around);
        if (out.Count() == 0 || mean > best)
        {
            out.Clear();
            best = mean;
        }
        if (mean == best)
            out.Append(cell);
    }
    return best;
}
} // namespace analyze
} // namespace match
