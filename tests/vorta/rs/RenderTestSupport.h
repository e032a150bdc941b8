#pragma once
// A renderer library started over the recording back end, with a file factory over a temporary
// folder that the test fills.
#include "vorta/rs/FileFactory.h"
#include "vorta/rs/Renderer.h"
#include "vorta/rs/ResourceManager.h"
#include "vorta/rs/recording/RecordingBackEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace rendertest
{
namespace rs = vorta::rs;
namespace rec = vorta::rs::recording;

// Files by path from memory; a path never written reads as missing.
class MemoryFile final : public rs::File
{
public:
    MemoryFile(std::string bytes, std::int32_t result) : m_bytes(std::move(bytes)), m_result(result) {}
    bool IsBusy() override { return false; }
    void Wait() override {}
    std::int32_t GetResult() override { return m_result; }
    const void* GetData() override { return m_result == 0 ? m_bytes.data() : nullptr; }
    std::uint64_t GetSize() override { return m_result == 0 ? m_bytes.size() : 0; }

private:
    std::string m_bytes;
    std::int32_t m_result;
};

class MemoryStat final : public rs::Stat
{
public:
    MemoryStat(std::uint64_t size, std::uint64_t time) : m_size(size), m_time(time) {}
    std::uint64_t GetSize() override { return m_size; }
    std::uint64_t GetModifiedTime() override { return m_time; }
    std::uint64_t GetStampB() override { return 0; }
    bool Exists() override { return true; }
    bool IsFile() override { return true; }
    bool IsDirectory() override { return false; }

private:
    std::uint64_t m_size;
    std::uint64_t m_time;
};

class MemoryFiles final : public rs::FileFactory
{
public:
    void Put(const std::string& path, std::string bytes)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_files[path] = std::move(bytes);
        ++m_times[path];
    }
    zeb::SharedPtr<rs::File>& Open(zeb::SharedPtr<rs::File>& out, const vorta::String& name) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_files.find(std::string(name.View()));
        out.Reset(it != m_files.end() ? new MemoryFile(it->second, 0) : new MemoryFile("", 0x4000015));
        ++opens;
        return out;
    }
    zeb::SharedPtr<rs::Stat>& Stat(zeb::SharedPtr<rs::Stat>& out, const vorta::String& name) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_files.find(std::string(name.View()));
        out.Reset(it != m_files.end() ? new MemoryStat(it->second.size(), m_times[it->first]) : nullptr);
        return out;
    }
    bool Has(const std::string& path)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_files.count(path) != 0;
    }
    std::atomic<int> opens{0};

private:
    std::mutex m_lock;
    std::map<std::string, std::string> m_files;
    std::map<std::string, std::uint64_t> m_times;
};

// The compiled render data root ("cpk_dat/common/render/" of the build's data), with the paths the
// renderer uses below it; files put into the memory layer win.
class RenderDataFiles final : public rs::FileFactory
{
public:
    static std::string Root() { return std::string(SV_BUILD_DIR) + "/Data/cpk_dat/common/render/"; }
    static bool ReadDisk(const std::string& path, std::string& out)
    {
        std::ifstream in(Root() + path, std::ios::binary);
        if (!in)
            return false;
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    zeb::SharedPtr<rs::File>& Open(zeb::SharedPtr<rs::File>& out, const vorta::String& name) override
    {
        const std::string path(name.View());
        std::string bytes;
        if (memory.Has(path))
            return memory.Open(out, name);
        out.Reset(ReadDisk(path, bytes) ? new MemoryFile(bytes, 0) : new MemoryFile("", 0x4000015));
        return out;
    }
    zeb::SharedPtr<rs::Stat>& Stat(zeb::SharedPtr<rs::Stat>& out, const vorta::String& name) override
    {
        std::string bytes;
        if (memory.Has(std::string(name.View())))
            return memory.Stat(out, name);
        out.Reset(ReadDisk(std::string(name.View()), bytes) ? new MemoryStat(bytes.size(), 1) : nullptr);
        return out;
    }
    MemoryFiles memory;
};

// Started in SetUp, shut down in TearDown.
class RendererFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rec::ClearLog();
        rs::InstallFileFactory(Factory());
        renderer = new rec::RecordingRenderer(1280, 720);
        ASSERT_EQ(rs::Renderer::SetInstance(renderer), 0u);
        BeforeStartup();
        ASSERT_EQ(rs::Startup(), 0u);
        rec::ClearLog();
    }
    void TearDown() override
    {
        BeforeShutdown();
        EXPECT_EQ(rs::Shutdown(), 0u);
        rs::ReleaseFileFactory();
    }
    virtual void BeforeStartup() {}
    virtual void BeforeShutdown() {}
    virtual rs::FileFactory* Factory() { return &files; }

    // One whole frame as the frame loop runs it.
    void Frame()
    {
        if (rs::BeginFrame() == 0)
            rs::UpdateFrame(1.0f / 60.0f);
        rs::EndFrame();
    }
    static bool Contains(const std::vector<std::string>& log, const std::string& line)
    {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    static std::vector<std::string> Matching(const std::vector<std::string>& log, const std::string& part)
    {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos)
                out.push_back(line);
        return out;
    }

    MemoryFiles files;
    rec::RecordingRenderer* renderer = nullptr;
};
} // namespace rendertest
