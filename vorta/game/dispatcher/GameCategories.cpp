#include "vorta/game/dispatcher/GameCategories.h"

#include <iterator>

namespace vorta::game
{
CategoryRows BuildGameCategoryRows()
{
    static constexpr const char* kRows[][3] = {
        {"basic", "IN", "OUT"},
        {"match_begin", "IN", "comand_queue"},
        {"command", "comand_queue", "exec_queue"},
        {"exec", "exec_queue", "anime_queue"},
        {"anime", "anime_queue", "anime_end_queue"},
        {"anime_end", "anime_end_queue", "pre_collision_queue"},
        {"pre_collision", "pre_collision_queue", "collision_queue"},
        {"collision", "collision_queue", "post_collision_queue"},
        {"post_collision", "post_collision_queue", "commit_registry_queue"},
        {"commit_registry", "commit_registry_queue", "draw_queue"},
        {"analyze", "draw_queue", "record_replay_queue"},
        {"flow", "anime_end_queue", "task_queue"},
        {"system_task", "task_queue", "collision_queue"},
        {"draw_2d", "collision_queue", "OUT"},
        {"draw", "draw_queue", "match_end_queue"},
        {"record_replay", "record_replay_queue", "match_end_queue"},
        {"match_end", "match_end_queue", "OUT"},
    };
    CategoryRows rows;
    rows.reserve(std::size(kRows) + 2);
    for (const auto& row : kRows)
        rows.push_back({row[0], row[1], row[2], 0, 0, 0});
    rows.push_back({"", "draw", "analyze", kCategoryPair, 0, 0});
    rows.push_back({"", "collision", "draw_2d", kCategoryPair, 0, 0});
    return rows;
}
} // namespace vorta::game
