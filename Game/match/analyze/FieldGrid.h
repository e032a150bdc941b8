#pragma once
// The pitch as a grid of 104 x 68 cells, one byte per cell telling how free the cell is of one
// side's players (100 free, 0 taken; 255 no value, read as 100). The analysis rebuilds a grid per
// side every tick; team concepts and off-ball runs collect the cells of a rectangle or a ring sector,
// keep the free ones and pick those whose surroundings are freest. Cell sets travel as CellLists,
// which keep their first 128 cells inline.
#include "Game/match/math/MatchMath.h"

#include <cstdint>
#include <vector>

namespace match
{
namespace analyze
{
class CellList
{
public:
    static constexpr std::uint32_t kInline = 128;

    // Count 0, no overflow, inline entries zeroed.
    void Init();
    // Count 0 and the overflow emptied (its capacity kept).
    void Clear();
    void Append(std::uint16_t cell);
    // The inline count while the overflow is empty, else 128 + the overflow's length.
    std::uint32_t Count() const;
    // Entry i (0 outside the list).
    std::uint16_t Get(std::uint32_t i) const;
    bool Contains(std::uint16_t cell) const;
    std::uint32_t InlineCount() const { return m_count; }

    // The entries of a not in b, in a's order.
    static CellList Difference(const CellList& a, const CellList& b);
    // Appends to out each entry of other that also occurs in list, in other's order.
    static void AppendCommon(const CellList& list, const CellList& other, CellList& out);
    // list := the entries of other that occur in list.
    static void Intersection(CellList& list, const CellList& other);
    // The destination's overflow becomes a copy of the source's.
    static void AssignOverflow(std::vector<std::uint16_t>& destination, const std::vector<std::uint16_t>& source);
    // Frees the overflow.
    void Release();

private:
    std::uint16_t m_inline[kInline] = {};
    std::uint32_t m_count = 0;
    std::vector<std::uint16_t> m_overflow;
};

// {centre x, centre y, centre z, width along x, depth along z}.
struct GridRect
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float width = 0.0f;
    float depth = 0.0f;
};

struct FieldGrid
{
    static constexpr std::uint32_t kColumns = 104;
    static constexpr std::uint32_t kRows = 68;
    static constexpr std::uint32_t kCells = kColumns * kRows;
    static constexpr std::uint8_t kNoValue = 255;

    // Cells 0, half length 52, half width 34, cell sizes 1.
    void Init();
    void SetSize(float halfLength, float halfWidth);
    // Every cell 255.
    void Clear();
    // The cell's value, 255 read as 100; 100 outside the grid.
    std::uint8_t ValueOf(std::uint32_t cell) const;
    std::uint32_t ColumnOf(float x) const;
    std::uint32_t RowOf(float z) const;
    std::uint32_t CellOf(float x, float z) const { return RowOf(z) * kColumns + ColumnOf(x); }
    math::Vector3 CellCentre(std::uint32_t column, std::uint32_t row) const;
    // Lowers the cells within 4 m of the centre of the player's cell: 25 points per metre closer
    // than 4 m. reach only widens the scanned square.
    void AddPlayer(const math::Vector3& position, float reach);
    // Clears the list, then appends the cells whose index range overlaps the rectangle, row by row.
    void CollectRect(CellList& out, const GridRect& rect) const;
    // The integer mean of the listed cells; 100 for an empty list.
    std::uint8_t AverageOf(const CellList& list) const;
    // Clears the list, then appends the cells of a ring sector: within the half angle of the
    // heading (when 0 < half angle < 180) and within [inner, outer] (when 0 <= inner < outer); no
    // cell when neither test applies. Columns are limited to [x minimum, x maximum].
    void CollectSector(CellList& out, const math::Vector3& centre, float inner, float outer, float heading,
                       float halfAngle, float xMinimum, float xMaximum) const;
    // The cells of in whose value is at least the threshold, in order.
    void FilterAtLeast(CellList& out, const CellList& in, std::uint32_t threshold) const;
    // The cells of in whose width x depth surroundings have the highest mean (all ties, in order);
    // returns that mean, 0 for an empty in.
    std::uint8_t FreestCells(CellList& out, const CellList& in, float width, float depth) const;

    float halfLength = 52.0f;
    float halfWidth = 34.0f;
    float cellLength = 1.0f;
    float cellWidth = 1.0f;
    std::uint8_t cells[kCells] = {};
};
} // namespace analyze
} // namespace match
