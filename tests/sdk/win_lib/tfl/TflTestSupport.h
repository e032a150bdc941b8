// Helpers shared by the Flash player tests: a fixture that boots the player on a recording host
// (the game's settings: error reports as warnings, every log level captured) and checks at the end
// that the player gave every host block back, and movies built in memory with the compiler's
// builder library.
#pragma once

#include "sdk/win_lib/tfl/include/tfl-def.h"
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"
#include "tools/flash/lib/FlashMovie.h"
#include "tools/flash/lib/MovieSource.h"
#include "tools/flash/lib/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tfltest
{

// Compiles a movie source; the test fails on a bad source.
inline std::vector<std::uint8_t> Compile(const std::string& source, svtools::flash::WriteOptions options = {},
                                         std::vector<std::uint16_t>* info = nullptr)
{
    svtools::flash::Movie movie;
    std::string error;
    EXPECT_TRUE(svtools::flash::ParseMovieSource(source, movie, error)) << error;
    svtools::flash::WrittenMovie written;
    EXPECT_TRUE(svtools::flash::WriteMovie(movie, options, written, error)) << error;
    if (info != nullptr)
        *info = written.byteOrderInfo;
    return written.bytes;
}

class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host_ = std::make_unique<svtools::flash::RecordingHost>();
        host_->Boot(dataVersion_);
    }

    void TearDown() override
    {
        if (booted_)
            Shutdown();
        EXPECT_EQ(host_->LiveBlocks(), 0u) << "the player kept host memory";
    }

    std::int32_t Shutdown()
    {
        booted_ = false;
        return host_->Shutdown();
    }

    // A stream on movie data that lives as long as the test.
    std::uint32_t Stream(const std::vector<std::uint8_t>& bytes, const char* name = nullptr, std::uint8_t defer = 0)
    {
        movies_.push_back(std::make_unique<std::vector<std::uint8_t>>(bytes));
        std::uint32_t id = tfl_stream_create(movies_.back()->data(), static_cast<std::uint32_t>(bytes.size()), defer);
        if (name != nullptr)
            tfl_stream_set_name(id, name, defer);
        return id;
    }

    std::uint32_t StreamOf(const std::string& source, const char* name = nullptr)
    {
        return Stream(Compile(source), name);
    }

    svtools::flash::RecordingHost& Host() { return *host_; }
    bool Logged(const std::string& piece) const { return host_->LogContains(piece); }
    std::size_t CountLogged(const std::string& piece) const
    {
        std::size_t n = 0;
        for (const std::string& line : host_->Log())
            if (line.find(piece) != std::string::npos)
                ++n;
        return n;
    }

    std::uint32_t dataVersion_ = 0x200;

private:
    std::unique_ptr<svtools::flash::RecordingHost> host_;
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> movies_;
    bool booted_ = true;
};

// A player with one movie loaded as a layer: its stream, layer and root clip; every layer and stream
// is destroyed at the end.
class MovieLayerTest : public PlayerTest
{
protected:
    void Load(const char* source)
    {
        stream_ = StreamOf(source, "menu");
        layer_ = static_cast<std::uint32_t>(tfl_layer_create(stream_, "top", nullptr, nullptr));
        root_ = static_cast<tfl_mc_id>(tfl_layer_mc_refer(layer_, ""));
    }
    void TearDown() override
    {
        tfl_layer_destroy(TFL_KIND_ALL, 0, 0);
        tfl_stream_destroy(TFL_KIND_ALL, 0, 0);
        PlayerTest::TearDown();
    }
    // A new clip under parent showing the library symbol.
    tfl_mc_id Attach(tfl_mc_id parent, const char* name, const char* symbol)
    {
        std::int32_t id = tfl_mc_create(parent, name, -1);
        EXPECT_GT(id, 0) << name;
        EXPECT_EQ(tfl_mc_attach_movie(static_cast<tfl_mc_id>(id), symbol), 0) << symbol;
        return static_cast<tfl_mc_id>(id);
    }

    std::uint32_t stream_ = 0;
    std::uint32_t layer_ = 0;
    tfl_mc_id root_ = 0;
};

// A movie with one frame and nothing in it.
inline const char* kEmptyMovie = "movie empty\nstage 320 240\nrate 30\nframe\n";

} // namespace tfltest
