#include "Game/match/analyze/FieldGrid.h"
#include "Game/match/analyze/SpaceMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace
{
namespace ma = match::analyze;

std::unique_ptr<ma::FieldGrid> ClearedGrid()
{
    auto grid = std::make_unique<ma::FieldGrid>();
    grid->Init();
    grid->SetSize(52.0f, 34.0f);
    grid->Clear();
    return grid;
}

TEST(FieldGrid, SizesIndicesAndCentres)
{
    auto grid = std::make_unique<ma::FieldGrid>();
    grid->Init();
    EXPECT_EQ(grid->halfLength, 52.0f);
    EXPECT_EQ(grid->cellLength, 1.0f);
    EXPECT_EQ(grid->cells[100], 0);
    grid->SetSize(52.5f, 34.0f);
    EXPECT_FLOAT_EQ(grid->cellLength, 105.0f / 104.0f);
    EXPECT_EQ(grid->ColumnOf(-60.0f), 0u) << "a negative offset gives 0";
    EXPECT_EQ(grid->ColumnOf(60.0f), 103u);
    EXPECT_EQ(grid->RowOf(33.99f), 67u);
    grid->SetSize(52.0f, 34.0f);
    const math::Vector3 centre = grid->CellCentre(52, 34);
    EXPECT_EQ(centre.x, 0.5f);
    EXPECT_EQ(centre.z, 0.5f);
}

TEST(FieldGrid, AveragesAndRectangles)
{
    auto grid = ClearedGrid();
    ma::CellList list;
    EXPECT_EQ(grid->AverageOf(list), 100) << "an empty list";
    grid->CollectRect(list, {10.0f, 0.0f, 5.0f, 6.0f, 4.0f});
    EXPECT_EQ(list.Count(), 7u * 5u);
    EXPECT_EQ(grid->AverageOf(list), 100) << "255 reads as 100";
    EXPECT_EQ(list.Get(0), 37u * 104u + 59u) << "row by row, columns ascending";

    grid->CollectRect(list, {70.0f, 0.0f, 50.0f, 4.0f, 4.0f});
    ASSERT_EQ(list.Count(), 1u) << "beyond the corner: the clamped corner cell";
    EXPECT_EQ(list.Get(0), 67u * 104u + 103u);
    grid->CollectRect(list, {0.0f, 0.0f, 0.0f, 4.0f, -4.0f});
    EXPECT_EQ(list.Count(), 0u) << "a negative depth";
}

TEST(FieldGrid, PlayersLowerTheirSurroundings)
{
    auto grid = ClearedGrid();
    grid->AddPlayer({0.5f, 0.0f, 0.5f}, 10.0f);
    const std::uint32_t own = grid->CellOf(0.5f, 0.5f);
    EXPECT_EQ(grid->cells[own], 0) << "his own cell loses 100";
    EXPECT_EQ(grid->cells[grid->CellOf(2.5f, 0.5f)], 50) << "2 m away: 50";
    EXPECT_EQ(grid->cells[grid->CellOf(0.5f, -1.5f)], 50);
    EXPECT_EQ(grid->cells[grid->CellOf(4.5f, 0.5f)], 255) << "4 m away is untouched";
    EXPECT_EQ(grid->cells[grid->CellOf(3.5f, 2.5f)], 90) << "3.6 m away: 10 points less";
    EXPECT_EQ(grid->cells[grid->CellOf(3.5f, 3.5f)], 255) << "beyond 4 m on the diagonal";
    grid->AddPlayer({2.5f, 0.0f, 0.5f}, 0.0f);
    EXPECT_EQ(grid->cells[grid->CellOf(2.5f, 0.5f)], 0);
    EXPECT_EQ(grid->cells[own], 0) << "values never go below 0";

    ma::CellList area, free, best;
    grid->CollectRect(area, {1.5f, 0.0f, 0.5f, 8.0f, 2.0f});
    grid->FilterAtLeast(free, area, 100);
    for (std::uint32_t i = 0; i < free.Count(); ++i)
        EXPECT_EQ(grid->ValueOf(free.Get(i)), 100);
    // The freest cells by their 3 x 3 surroundings, against the means worked out cell by cell.
    const std::uint8_t mean = grid->FreestCells(best, area, 2.0f, 2.0f);
    std::uint8_t top = 0;
    ma::CellList around;
    std::vector<std::uint16_t> expected;
    for (std::uint32_t i = 0; i < area.Count(); ++i)
    {
        const std::uint16_t cell = area.Get(i);
        const math::Vector3 c = grid->CellCentre(cell % 104, cell / 104);
        grid->CollectRect(around, {c.x, 0.0f, c.z, 2.0f, 2.0f});
        EXPECT_EQ(around.Count(), 9u);
        const std::uint8_t m = grid->AverageOf(around);
        if (m > top)
            expected.clear(), top = m;
        if (m == top)
            expected.push_back(cell);
    }
    EXPECT_EQ(mean, top);
    EXPECT_LT(top, 100);
    ASSERT_EQ(best.Count(), expected.size());
    for (std::uint32_t i = 0; i < best.Count(); ++i)
        EXPECT_EQ(best.Get(i), expected[i]);
    EXPECT_EQ(grid->FreestCells(best, ma::CellList(), 1.0f, 1.0f), 0) << "nothing to choose from";
}

TEST(FieldGrid, Sectors)
{
    auto grid = ClearedGrid();
    ma::CellList list;
    grid->CollectSector(list, {0.5f, 0.0f, 0.5f}, -1.0f, 10.0f, 0.0f, 180.0f, -60.0f, 60.0f);
    EXPECT_EQ(list.Count(), 0u) << "neither test applies";
    grid->CollectSector(list, {0.5f, 0.0f, 0.5f}, 0.0f, 1.5f, 0.0f, 180.0f, -60.0f, 60.0f);
    EXPECT_EQ(list.Count(), 9u) << "the distance test alone: the 3 x 3 block";
    grid->CollectSector(list, {0.5f, 0.0f, 0.5f}, 0.5f, 1.5f, 90.0f, 10.0f, -60.0f, 60.0f);
    ASSERT_EQ(list.Count(), 1u) << "the one cell straight ahead along +x";
    EXPECT_EQ(list.Get(0), grid->CellOf(1.5f, 0.5f));
    grid->CollectSector(list, {0.5f, 0.0f, 0.5f}, 0.0f, 1.5f, 0.0f, 180.0f, 0.0f, 1.0f);
    EXPECT_EQ(list.Count(), 6u) << "columns limited to the x range: two of them";
}

TEST(CellList, InlineOverflowAndSetOperations)
{
    ma::CellList list;
    for (std::uint16_t i = 0; i < 129; ++i)
        list.Append(i);
    EXPECT_EQ(list.Count(), 129u);
    EXPECT_EQ(list.InlineCount(), 128u);
    EXPECT_EQ(list.Get(128), 128u);

    ma::CellList odd;
    for (std::uint16_t i = 1; i < 140; i += 2)
        odd.Append(i);
    const ma::CellList even = ma::CellList::Difference(list, odd);
    EXPECT_EQ(even.Count(), 65u);
    EXPECT_EQ(even.Get(64), 128u);
    ma::CellList common = list;
    ma::CellList::Intersection(common, odd);
    EXPECT_EQ(common.Count(), 64u);
    EXPECT_EQ(common.Get(0), 1u);
    common.Clear();
    EXPECT_EQ(common.Count(), 0u);
    list.Release();
    EXPECT_EQ(list.Count(), 128u);
}

// The free rectangles of the map, as {first row, first column, height, width}, by brute force:
// every all-free rectangle of the band that cannot grow in any direction.
std::set<std::tuple<int, int, int, int>> MaximalRects(const ma::SpaceMap& map, int first, int last)
{
    const auto free = [&](int r0, int c0, int h, int w) {
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c)
                if (!map.IsFree(r, c))
                    return false;
        return true;
    };
    std::set<std::tuple<int, int, int, int>> out;
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < 20; ++c)
            for (int h = 1; r + h - 1 <= last; ++h)
                for (int w = 1; c + w <= 20; ++w)
                {
                    if (!free(r, c, h, w))
                        continue;
                    const bool up = r > first && free(r - 1, c, 1, w);
                    const bool down = r + h <= last && free(r + h, c, 1, w);
                    const bool left = c > 0 && free(r, c - 1, h, 1);
                    const bool right = c + w < 20 && free(r, c + w, h, 1);
                    if (!up && !down && !left && !right)
                        out.insert({r, c, h, w});
                }
    return out;
}

TEST(SpaceMap, OneFreeRowAndAFullBand)
{
    auto map = std::make_unique<ma::SpaceMap>();
    map->SetSize(52.5f, 34.0f, 30, 20);
    EXPECT_EQ(map->rowLength, 3.5f);
    EXPECT_EQ(map->RowOf(0.5f), 15);
    map->MarkAllFree();
    map->FindFreeRects(0.0f, 1.0f);
    ASSERT_EQ(map->rectCount, 1u);
    const ma::SpaceMap::Rect& rect = map->rects[0];
    EXPECT_FLOAT_EQ(rect.width, 68.0f) << "20 columns";
    EXPECT_FLOAT_EQ(rect.length, 1.0f) << "one row, clipped to the band";
    EXPECT_FLOAT_EQ(rect.x, 0.5f);
    EXPECT_FLOAT_EQ(rect.z, 0.0f);

    for (std::uint32_t c = 0; c < 20; ++c)
        map->SetFree(15, c, false);
    map->FindFreeRects(0.0f, 1.0f);
    EXPECT_EQ(map->rectCount, 0u) << "a fully taken band";
}

TEST(SpaceMap, ClippingAndReversedBands)
{
    auto map = std::make_unique<ma::SpaceMap>();
    map->SetSize(52.5f, 34.0f, 30, 20);
    map->MarkAllFree();
    for (std::uint32_t r = 0; r < 30; ++r)
        for (std::uint32_t c = 0; c < 20; ++c)
            map->SetFree(r, c, r == 16 && c < 4);
    // Row 16 covers x 3.5 .. 7; the band ends 2 m before its far edge.
    map->FindFreeRects(3.5f, 5.0f);
    ASSERT_EQ(map->rectCount, 1u);
    EXPECT_FLOAT_EQ(map->rects[0].length, 1.5f) << "2 m shorter";
    EXPECT_FLOAT_EQ(map->rects[0].x - map->rects[0].length / 2, 3.5f) << "the near edge stays";
    EXPECT_FLOAT_EQ(map->rects[0].x + map->rects[0].length / 2, 5.0f) << "the far edge on the band's end";
    EXPECT_FLOAT_EQ(map->rects[0].width, 4 * 3.4f);
    const ma::SpaceMap::Rect first = map->rects[0];
    map->FindFreeRects(5.0f, 3.5f);
    ASSERT_EQ(map->rectCount, 1u);
    EXPECT_EQ(map->rects[0].x, first.x);
    EXPECT_EQ(map->rects[0].length, first.length);
}

TEST(SpaceMap, FindsEveryMaximalRectangleOfScatteredPlayers)
{
    std::mt19937 random(20);
    for (int round = 0; round < 40; ++round)
    {
        auto map = std::make_unique<ma::SpaceMap>();
        map->SetSize(52.5f, 34.0f, 30, 20);
        map->MarkAllFree();
        for (int p = 0; p < 22; ++p)
            map->SetFree(random() % 30, random() % 20, false);
        const int first = static_cast<int>(random() % 20);
        const int last = first + static_cast<int>(random() % 10);
        map->FindFreeRects(static_cast<float>(first) * 3.5f - 52.5f + 0.1f, static_cast<float>(last) * 3.5f - 52.5f + 0.1f);

        std::set<std::tuple<int, int, int, int>> found;
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < 20; ++c)
            {
                const ma::SpaceMap::CellRects& cell = map->cellRects[r * 20 + c];
                for (std::uint32_t i = 0; i < cell.count; ++i)
                {
                    found.insert({r, c, cell.rects[i].height, cell.rects[i].width});
                    for (int y = r; y < r + cell.rects[i].height; ++y)
                        for (int x = c; x < c + cell.rects[i].width; ++x)
                            ASSERT_TRUE(map->IsFree(y, x)) << "a listed rectangle is free";
                }
            }
        for (const auto& rect : MaximalRects(*map, first, last))
            EXPECT_TRUE(found.count(rect)) << "round " << round << " rect " << std::get<0>(rect) << ","
                                           << std::get<1>(rect) << " " << std::get<2>(rect) << "x"
                                           << std::get<3>(rect);
        EXPECT_EQ(map->rectCount, std::min<std::size_t>(600, [&] {
                      std::size_t n = 0;
                      for (int r = first; r <= last; ++r)
                          for (int c = 0; c < 20; ++c)
                              n += map->cellRects[r * 20 + c].count;
                      return n;
                  }()));
    }
}
} // namespace
