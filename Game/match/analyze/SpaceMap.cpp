#include "Game/match/analyze/SpaceMap.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace match
{
namespace analyze
{
namespace
{
std::uint8_t IndexOf(float v, float half, float size, std::uint32_t count)
{
    const float offset = v + half;
    if (!(offset > 0.0f) || !(size > 0.0f) || count == 0)
        return 0;
    const float index = offset / size;
    return index >= static_cast<float>(count - 1) ? static_cast<std::uint8_t>(count - 1)
                                                  : static_cast<std::uint8_t>(index);
}
} // namespace

void SpaceMap::SetSize(float newHalfLength, float newHalfWidth, std::uint32_t newRows, std::uint32_t newColumns)
{
    halfLength = newHalfLength;
    halfWidth = newHalfWidth;
    rows = static_cast<std::uint8_t>(std::clamp<std::uint32_t>(newRows, 1, kMaxRows));
    columns = static_cast<std::uint8_t>(std::clamp<std::uint32_t>(newColumns, 1, kMaxColumns));
    rowLength = 2.0f * halfLength / static_cast<float>(rows);
    columnWidth = 2.0f * halfWidth / static_cast<float>(columns);
}

std::uint8_t SpaceMap::RowOf(float x) const
{
    return IndexOf(x, halfLength, rowLength, rows);
}

std::uint8_t SpaceMap::ColumnOf(float z) const
{
    return IndexOf(z, halfWidth, columnWidth, columns);
}

void SpaceMap::MarkAllFree()
{
    std::fill(std::begin(occupancy), std::end(occupancy), std::uint16_t{1});
}

void SpaceMap::SetFree(std::uint32_t row, std::uint32_t column, bool free)
{
    if (row < kMaxRows && column < kMaxColumns)
        occupancy[row * kMaxColumns + column] = free ? 1 : 0;
}

bool SpaceMap::IsFree(std::uint32_t row, std::uint32_t column) const
{
    return row < kMaxRows && column < kMaxColumns && occupancy[row * kMaxColumns + column] != 0;
}

SpaceMap::Rect& SpaceMap::CellRectToPitch(Rect& out, std::uint32_t r0, std::uint32_t c0, std::uint32_t r1,
                                          std::uint32_t c1) const
{
    const float x0 = static_cast<float>(r0) * rowLength - halfLength;
    const float x1 = static_cast<float>(r1) * rowLength - halfLength;
    const float z0 = static_cast<float>(c0) * columnWidth - halfWidth;
    const float z1 = static_cast<float>(c1) * columnWidth - halfWidth;
    out.x = x0 + (x1 - x0) / 2.0f;
    out.z = z0 + (z1 - z0) / 2.0f;
    out.length = std::fabs(x0 - x1);
    out.width = std::fabs(z0 - z1);
    return out;
}

void SpaceMap::Record(std::uint32_t row, std::uint32_t column, std::uint16_t width, std::uint16_t height)
{
    CellRects& cell = cellRects[row * kMaxColumns + column];
    for (std::uint32_t i = 0; i < cell.count; ++i)
        if (cell.rects[i].height <= height && cell.rects[i].width <= width)
        {
            cell.rects[i] = {width, height};
            return;
        }
    if (cell.count < kRectsPerCell)
        cell.rects[cell.count++] = {width, height};
}

void SpaceMap::FindFreeRects(float a, float b)
{
    const float lo = std::min(a, b), hi = std::max(a, b);
    const std::uint32_t first = RowOf(lo), last = RowOf(hi);
    std::uint16_t heights[kMaxColumns + 1] = {};
    struct Run
    {
        std::uint16_t start;
        std::uint16_t below;
    };
    std::deque<Run> stack;
    for (std::uint32_t j = first; j <= last; ++j)
    {
        for (std::uint32_t k = 0; k < kMaxColumns; ++k)
        {
            heights[k] = occupancy[j * kMaxColumns + k] != 0 ? static_cast<std::uint16_t>(heights[k] + 1) : 0;
            cellRects[j * kMaxColumns + k].count = 0;
        }
        heights[kMaxColumns] = 0;
        stack.clear();
        std::uint16_t top = 0;
        for (std::uint32_t k = 0; k <= kMaxColumns; ++k)
        {
            const std::uint16_t h = heights[k];
            if (h > top)
            {
                stack.push_back({static_cast<std::uint16_t>(k), top});
                top = h;
            }
            else if (h < top)
            {
                Run popped{};
                while (h < top && !stack.empty())
                {
                    popped = stack.back();
                    stack.pop_back();
                    if (k > popped.start && top > 0)
                        Record(j - top + 1, popped.start, static_cast<std::uint16_t>(k - popped.start), top);
                    top = popped.below;
                }
                if (h > 0)
                {
                    stack.push_back(popped);
                    top = h;
                }
            }
        }
    }

    rectCount = 0;
    for (std::uint32_t r = first; r <= last; ++r)
        for (std::uint32_t c = 0; c < kMaxColumns; ++c)
        {
            const CellRects& cell = cellRects[r * kMaxColumns + c];
            for (std::uint32_t i = 0; i < cell.count && rectCount < kMaxRects; ++i)
            {
                const float x0 = std::max(static_cast<float>(r) * rowLength - halfLength, lo);
                const float x1 = std::min(static_cast<float>(r + cell.rects[i].height) * rowLength - halfLength, hi);
                Rect& out = rects[rectCount++];
                CellRectToPitch(out, r, c, r + cell.rects[i].height, c + cell.rects[i].width);
                out.y = 0.0f;
                out.x = x0 + (x1 - x0) / 2.0f;
                out.length = std::fabs(x1 - x0);
            }
        }
}
} // namespace analyze
} // namespace match
