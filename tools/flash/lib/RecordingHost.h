#pragma once
// A host for the Flash player that records every callback as a line of text and answers lookups
// from tables the caller fills: bitmaps, shapes and movie data by name. Its memory callbacks count
// the live blocks, so a run can check that the player returned every one. The player's callbacks
// carry no host pointer, so one recording host is active at a time (the last one made).
#include "sdk/win_lib/tfl/include/tfl-def.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace svtools::flash
{

class RecordingHost
{
public:
    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // The callback table, every member filled; callers may clear members before booting.
    tfl_render_params& Params() { return params_; }

    // Boots the player on this host the way the game does: error reports as warnings, and every log
    // level captured into Log() (fatal reports return).
    void Boot(std::uint32_t dataVersion = 0x200);
    // Shuts the player down; its result.
    std::int32_t Shutdown();

    std::vector<std::string>& Calls() { return calls_; }
    std::vector<std::string>& Log() { return log_; }
    bool LogContains(const std::string& piece) const;
    std::size_t CountCalls(const std::string& prefix) const;

    std::size_t LiveBlocks() const { return live_.size(); }
    std::size_t Allocations() const { return allocations_; }
    // Refuses allocations from the next n on (0: never).
    void FailAllocationsAfter(std::size_t n) { failAfter_ = n; }

    // Answers of the lookups.
    std::map<std::string, std::array<std::uint8_t, 16>> bitmaps;
    std::map<std::string, std::pair<std::uint32_t, std::array<float, 4>>> shapes;
    std::map<std::string, std::vector<std::uint8_t>> sources;
    std::int32_t screenWidth = 640;
    std::int32_t screenHeight = 480;
    // Called for movie data by name when sources has none.
    std::function<const std::vector<std::uint8_t>*(const std::string&)> loadSource;

    static RecordingHost* Active();
    void Record(std::string line);

private:
    friend struct RecordingCallbacks;
    tfl_render_params params_{};
    std::vector<std::string> calls_;
    std::vector<std::string> log_;
    std::unordered_map<void*, std::int32_t> live_;
    std::size_t allocations_ = 0;
    std::size_t failAfter_ = 0;
    std::map<std::string, std::vector<std::uint8_t>> loaded_;
};

} // namespace svtools::flash
