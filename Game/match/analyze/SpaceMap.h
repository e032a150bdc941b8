#pragma once
// Free space to run or pass into: the pitch divided into at most 30 rows (along x) by 20 columns
// (across, z), each cell free or taken, and every maximal free rectangle within a band of rows,
// found by the histogram-and-stack method and listed in pitch coordinates (at most 600). The
// analysis sizes the map, marks every cell free, marks the cell of each player it selects taken,
// then searches the band of x it chooses.
#include <cstdint>

namespace match
{
namespace analyze
{
struct SpaceMap
{
    static constexpr std::uint32_t kMaxRows = 30;
    static constexpr std::uint32_t kMaxColumns = 20;
    static constexpr std::uint32_t kCells = kMaxRows * kMaxColumns;
    static constexpr std::uint32_t kRectsPerCell = 20;
    static constexpr std::uint32_t kMaxRects = 600;

    // A maximal free rectangle whose first row and column are its cell.
    struct CellRect
    {
        std::uint16_t width = 0;  // columns
        std::uint16_t height = 0; // rows
    };
    struct CellRects
    {
        std::uint32_t count = 0;
        CellRect rects[kRectsPerCell];
    };
    // {centre x, y, centre z, length along x, width along z}.
    struct Rect
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float length = 0.0f;
        float width = 0.0f;
    };

    // Rows are limited to 1..30 and columns to 1..20.
    void SetSize(float newHalfLength, float newHalfWidth, std::uint32_t newRows, std::uint32_t newColumns);
    std::uint8_t RowOf(float x) const;
    std::uint8_t ColumnOf(float z) const;
    // Every cell free.
    void MarkAllFree();
    void SetFree(std::uint32_t row, std::uint32_t column, bool free);
    bool IsFree(std::uint32_t row, std::uint32_t column) const;
    // The pitch rectangle of rows r0..r1 and columns c0..c1 (exclusive ends); y unchanged.
    Rect& CellRectToPitch(Rect& out, std::uint32_t r0, std::uint32_t c0, std::uint32_t r1, std::uint32_t c1) const;
    // Every maximal free rectangle of the rows between x a and x b, clipped to that band.
    void FindFreeRects(float a, float b);

    std::uint8_t rows = 0;
    std::uint8_t columns = 0;
    float halfLength = 0.0f;
    float halfWidth = 0.0f;
    float rowLength = 0.0f;
    float columnWidth = 0.0f;
    // Row r, column c at r x 20 + c; non-zero free.
    std::uint16_t occupancy[kCells] = {};
    CellRects cellRects[kCells];
    std::uint32_t rectCount = 0;
    Rect rects[kMaxRects];

private:
    void Record(std::uint32_t row, std::uint32_t column, std::uint16_t width, std::uint16_t height);
};
} // namespace analyze
} // namespace match
