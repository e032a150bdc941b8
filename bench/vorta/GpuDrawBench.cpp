// Draw calls through the render command list (recorded, submitted, executed by the device thread
// on OpenGL) against the same draws issued straight to OpenGL on one thread. Each draw sets one
// vertex constant and draws one small triangle into a 64 x 64 target; a batch ends when the GPU
// has finished it. Run with SDL_VIDEODRIVER=offscreen for llvmpipe.
#include <SDL.h>
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/gpu/Device.h"
#include "vorta/render/gpu/Gpu.h"

namespace
{
constexpr int kDraws = 1000;

const char kVs[] = R"(
layout(location = SV_POSITION) in vec2 p;
void main() { gl_Position = vec4(p * 0.05 + vc[0].xy, 0.5, 1.0); })";
const char kPs[] = R"(
void main() { oC0 = vec4(1.0, 0.5, 0.25, 1.0); })";
const float kTriangle[6] = {0, 0, 1, 0, 0, 1};

template <class T> void Put(std::uint8_t* r, std::size_t at, T v)
{
    std::memcpy(r + at, &v, sizeof v);
}

void CommandList(benchmark::State& state)
{
    platform::gpu::SetBackend(platform::gpu::Backend::kOpenGl);
    gpu_display_desc display;
    display.width = 64;
    display.height = 64;
    gpu_config config;
    config.display.displayCount = 1;
    config.display.displays = &display;
    config.affinityMask = -1;
    if (gpu_initialize(&config) != 0)
    {
        state.SkipWithError("no OpenGL device");
        return;
    }
    const gpu_handle vb = gpu_vertexbuffer_create(sizeof kTriangle, 0, kTriangle);
    const platform::gpu::VertexElement element{0, 0, platform::gpu::decltype_::kFloat2, 0,
                                               platform::gpu::usage::kPosition, 0};
    const gpu_handle decl = gpu_vertexdecl_create(&element, 1);
    gpu_shader_desc desc{kVs, sizeof kVs - 1, kPs, sizeof kPs - 1};
    const gpu_handle shader = gpu_shader_create(&desc);
    const gpu_handle target = gpu_rendertarget_create(64, 64, platform::gpu::fmt::kA8R8G8B8, 0, nullptr);
    const gpu_handle buffer = gpu_cmdbuf_create(1 << 20);
    auto batch = [&] {
        gpu_cmd_writer w;
        gpu_cmdwriter_clear(&w);
        gpu_cmdbuf_rewind(buffer);
        gpu_cmdwriter_open(&w, buffer);
        Put(gpu_cmd_append(&w, GPU_OP_SET_TARGETS, 28), 4, target);
        Put(gpu_cmd_append(&w, GPU_OP_SET_SHADER, 8), 4, shader);
        Put(gpu_cmd_append(&w, GPU_OP_SET_DECLARATION, 8), 4, decl);
        std::uint8_t* s = gpu_cmd_append(&w, GPU_OP_SET_STREAM, 20);
        Put(s, 8, vb);
        Put(s, 16, 8u);
        for (int i = 0; i < kDraws; ++i)
        {
            std::uint8_t* c = gpu_cmd_append(&w, GPU_OP_SET_VS_FLOATS, 24);
            Put<std::uint16_t>(c, 4, 0);
            Put<std::uint16_t>(c, 6, 1);
            Put(c, 8, static_cast<float>(i % 37) / 20.0f - 0.9f);
            Put(c, 12, static_cast<float>(i % 41) / 22.0f - 0.9f);
            std::uint8_t* d = gpu_cmd_append(&w, GPU_OP_DRAW, 16);
            Put(d, 4, 4u);
            Put(d, 12, 1u);
        }
        // The batch is done when the device has finished drawing it.
        std::uint8_t* cb = gpu_cmd_append(&w, GPU_OP_CALLBACK, 16);
        Put<gpu_device_callback>(cb, 4, [](platform::gpu::Device*, std::uint32_t) { glFinish(); });
        gpu_cmd_append(&w, GPU_OP_END, 4);
        gpu_cmdwriter_close(&w);
        gpu_submit(buffer);
        gpu_wait_idle();
    };
    batch(); // the first draw links the program and the driver compiles it
    for (auto _ : state)
        batch();
    state.SetItemsProcessed(state.iterations() * kDraws);
    gpu_cmdbuf_release(buffer);
    gpu_rendertarget_release(target);
    gpu_shader_release(shader);
    gpu_vertexdecl_release(decl);
    gpu_vertexbuffer_release(vb);
    gpu_terminate();
}

GLuint Compile(GLenum stage, const char* text)
{
    const char* prelude = stage == GL_VERTEX_SHADER
                              ? "#version 450 core\nlayout(std140, binding = 0) uniform V { vec4 vc[256]; };\n"
                                "#define SV_POSITION 0\n"
                              : "#version 450 core\nlayout(location = 0) out vec4 oC0;\n";
    const char* parts[2] = {prelude, text};
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    return s;
}

void StraightOpenGl(benchmark::State& state)
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    SDL_GL_MakeCurrent(window, context);
    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVs));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kPs));
    glLinkProgram(program);
    GLuint vao = 0, vb = 0, ubo = 0, texture = 0, fbo = 0;
    glCreateVertexArrays(1, &vao);
    glCreateBuffers(1, &vb);
    glNamedBufferStorage(vb, sizeof kTriangle, kTriangle, 0);
    glEnableVertexArrayAttrib(vao, 0);
    glVertexArrayAttribFormat(vao, 0, 2, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(vao, 0, 0);
    glVertexArrayVertexBuffer(vao, 0, vb, 0, 8);
    glCreateBuffers(1, &ubo);
    glNamedBufferStorage(ubo, 4096, nullptr, GL_DYNAMIC_STORAGE_BIT);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, ubo);
    glCreateTextures(GL_TEXTURE_2D, 1, &texture);
    glTextureStorage2D(texture, 1, GL_RGBA8, 64, 64);
    glCreateFramebuffers(1, &fbo);
    glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glViewport(0, 0, 64, 64);
    glBindVertexArray(vao);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            const float c[4] = {static_cast<float>(i % 37) / 20.0f - 0.9f, static_cast<float>(i % 41) / 22.0f - 0.9f,
                                0, 0};
            glNamedBufferSubData(ubo, 0, 16, c);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &ubo);
    glDeleteBuffers(1, &vb);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(CommandList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StraightOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
