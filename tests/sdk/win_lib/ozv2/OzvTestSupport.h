// Helpers shared by the platform runtime tests: a console that captures log lines, a builder of
// "/config" property trees, a temporary folder and a booted library for a whole test program.
#pragma once

#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-property.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace ozvtest
{

// Collects everything the library's console receives.
class LogCapture
{
public:
    static LogCapture& Get()
    {
        static LogCapture capture;
        return capture;
    }

    void Append(const char* text, std::uint32_t length)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(text, length);
        changed_.notify_all();
    }

    std::string Text()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.clear();
    }

    bool Contains(const std::string& piece) { return Text().find(piece) != std::string::npos; }

    // Waits until the captured text holds the piece (lines may reach the console from the
    // logger's dispatching thread).
    void WaitFor(const std::string& piece)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return text_.find(piece) != std::string::npos; });
    }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        std::string all = Text();
        std::size_t start = 0;
        while (start < all.size())
        {
            std::size_t end = all.find('\n', start);
            if (end == std::string::npos)
                end = all.size();
            lines.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
};

extern "C" inline void CaptureConsole(const char* text, std::uint32_t length, void* /*user*/)
{
    LogCapture::Get().Append(text, length);
}

// Writes every console line to standard error: for death tests, whose output is matched there.
extern "C" inline void StderrConsole(const char* text, std::uint32_t length, void* /*user*/)
{
    ssize_t ignored = write(2, text, length);
    (void)ignored;
}

// A "/config" tree in its own buffer.
class ConfigTree
{
public:
    ConfigTree() : buffer_(256 * 1024)
    {
        tree_ = property_create(0x17, buffer_.data(), static_cast<std::uint32_t>(buffer_.size()));
        config_ = property_node_create(tree_, nullptr, PROPERTY_TYPE_VOID, "/config");
    }

    property_node* Config() const { return config_; }
    property* Tree() const { return tree_; }

    void U8(const char* path, unsigned v) { property_node_create(nullptr, config_, PROPERTY_TYPE_U8, path, v); }
    void U16(const char* path, unsigned v) { property_node_create(nullptr, config_, PROPERTY_TYPE_U16, path, v); }
    void U32(const char* path, unsigned v) { property_node_create(nullptr, config_, PROPERTY_TYPE_U32, path, v); }
    void S32(const char* path, int v) { property_node_create(nullptr, config_, PROPERTY_TYPE_S32, path, v); }
    void U64(const char* path, std::uint64_t v)
    {
        property_node_create(nullptr, config_, PROPERTY_TYPE_U64, path, static_cast<std::int64_t>(v));
    }
    void Bool(const char* path, bool v) { property_node_create(nullptr, config_, PROPERTY_TYPE_BOOL, path, v ? 1 : 0); }
    void Str(const char* path, const char* v) { property_node_create(nullptr, config_, PROPERTY_TYPE_STR, path, v); }

private:
    std::vector<std::uint64_t> buffer_;
    property* tree_ = nullptr;
    property_node* config_ = nullptr;
};

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ozv-test-XXXXXX").string();
        std::vector<char> text(pattern.begin(), pattern.end());
        text.push_back('\0');
        path_ = mkdtemp(text.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Settings every booted test program shares: small pools, the root on a temporary folder, the
// log directory inside it, everything logged to the capturing console.
inline void FillTestConfig(ConfigTree& c, const std::string& root)
{
    c.Str("fs/root/device", root.c_str());
    c.Str("log/basename", "/log/");
    c.Str("log/level", "all");
    c.U16("thread/nr_thread", 24);
    c.U16("thread/pool/init_thread", 4);
    c.U16("thread/nr_mutex", 200);
    c.U16("desc/nr_desc", 1024);
}

// Boots the library once for the whole test program and shuts it down at the end.
class BootedLibrary : public ::testing::Environment
{
public:
    static constexpr std::size_t kHeapSize = 64u << 20;

    void SetUp() override
    {
        FillTestConfig(config_, root_.Path());
        // Direct output: every line reaches the console before the log call returns.
        config_.U32("log/sz_buf", 0);
        heap_ = std::malloc(kHeapSize);
        ASSERT_EQ(ozv_boot(config_.Config(), heap_, kHeapSize, nullptr, CaptureConsole, nullptr), OZV_BOOT_MINI);
    }

    void TearDown() override
    {
        if (ozv_is_booted())
            ozv_shutdown();
        std::free(heap_);
    }

    static const std::string& Root() { return root_.Path(); }

private:
    ConfigTree config_;
    static inline TempDir root_;
    void* heap_ = nullptr;
};

} // namespace ozvtest
