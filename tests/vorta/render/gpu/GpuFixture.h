#pragma once
// Starts the device layer on the recording device and runs command records through it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gpu/RecordingDevice.h"
#include "vorta/render/gpu/Gpu.h"

namespace gputest
{
inline gpu_config SmallConfig(gpu_display_desc* display)
{
    gpu_config c;
    c.commandBufferSlots = 8;
    c.renderTargetSlots = 16;
    c.vertexBufferSlots = 16;
    c.indexBufferSlots = 16;
    c.declarationSlots = 8;
    c.shaderSlots = 16;
    c.textureSlots = 32;
    c.querySlotsPresent = 1;
    c.querySlotCount = 4;
    display->width = 64;
    display->height = 32;
    c.display.displayCount = 1;
    c.display.displays = display;
    c.affinityMask = -1;
    c.eventBufferSize = 16384;
    return c;
}

class GpuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::gpu::SetBackend(platform::gpu::Backend::kRecording);
        config = SmallConfig(&display);
        Adjust(config);
        ASSERT_EQ(gpu_initialize(&config), 0);
        Flush();
        Log();
    }
    void TearDown() override { gpu_terminate(); }
    virtual void Adjust(gpu_config&) {}

    platform::gpu::RecordingDevice* Device()
    {
        platform::gpu::Device* d = gpu_device_acquire();
        gpu_device_release();
        return static_cast<platform::gpu::RecordingDevice*>(d);
    }
    // The device calls since the last look, without the device thread's event markers.
    std::vector<std::string> Log()
    {
        std::vector<std::string> out;
        platform::gpu::Device* d = gpu_device_acquire();
        if (d == nullptr)
            return out;
        bool inMarker = false;
        for (std::string& line : static_cast<platform::gpu::RecordingDevice*>(d)->TakeLog())
        {
            if (line.rfind("BeginEvent(0xFFFFFFFF,GPU RESOURCE", 0) == 0)
                inMarker = true;
            else if (inMarker && line == "EndEvent()")
                inMarker = false;
            else
                out.push_back(std::move(line));
        }
        gpu_device_release();
        return out;
    }
    // Runs pending resource events (through an empty list) and waits.
    void Flush()
    {
        Run([](gpu_cmd_writer&) {});
    }
    // Records with `fill`, ends the list with op 59, submits it and waits for it.
    template <class F> void Run(F fill)
    {
        const gpu_handle buffer = gpu_cmdbuf_create(65536);
        ASSERT_NE(buffer, 0u);
        gpu_cmd_writer w;
        gpu_cmdwriter_clear(&w);
        gpu_cmdwriter_open(&w, buffer);
        fill(w);
        gpu_cmd_append(&w, GPU_OP_END, 4);
        gpu_cmdwriter_close(&w);
        gpu_submit(buffer);
        gpu_wait_idle();
        gpu_cmdbuf_release(buffer);
    }

    gpu_display_desc display;
    gpu_config config;
};

template <class T> void Put(std::uint8_t* record, std::size_t at, T value)
{
    std::memcpy(record + at, &value, sizeof value);
}
} // namespace gputest
