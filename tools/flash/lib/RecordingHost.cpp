#include "tools/flash/lib/RecordingHost.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace svtools::flash
{
namespace
{
RecordingHost* g_active = nullptr;

std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string Floats(const float* v, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += Format("%s%g", i ? "," : "", static_cast<double>(v[i]));
    return s;
}

void Record(std::string line)
{
    if (g_active != nullptr)
        g_active->Record(std::move(line));
}
} // namespace

struct RecordingCallbacks
{
    static void InitFrame() { Record("init_frame"); }
    static void FinishFrame() { Record("finish_frame"); }
    static void SetMask(std::int32_t mode, std::int32_t level, std::int32_t x, std::int32_t y, std::int32_t w,
                        std::int32_t h)
    {
        Record(Format("set_mask %d %d %d %d %d %d", mode, level, x, y, w, h));
    }
    static void SetBlendFunc(std::int32_t f) { Record(Format("set_blend_func %d", f)); }
    static void SetPriority(std::int32_t p) { Record(Format("set_priority %d", p)); }
    static void SetFilter(std::int32_t kind, std::uint8_t on, const void*) { Record(Format("set_filter %d %d", kind, on)); }
    static void DrawPrimitive(const void* vertices, std::int32_t count, const tfl_draw_params* p, std::uint32_t value)
    {
        std::string line = Format("draw_primitive kind=%d count=%d flags=0x%x texture=%d mul=%s add=%s value=%u",
                                  p->kind, count, p->flags, p->texture, Floats(p->mul, 4).c_str(),
                                  Floats(p->add, 4).c_str(), value);
        if ((p->flags & 0xFF) == TFL_VERTEX_XY && vertices != nullptr && count > 0 && count <= 8)
            line += " xy=" + Floats(static_cast<const float*>(vertices), 2 * count);
        Record(line);
    }
    static void DrawShape(std::uint32_t id, const float* mul, const float* add, std::uint32_t value)
    {
        Record(Format("draw_shape %u mul=%s add=%s value=%u", id, Floats(mul, 4).c_str(), Floats(add, 4).c_str(), value));
    }
    static void LoadMatrix(const float* m) { Record("load_matrix " + Floats(m, 6)); }
    static void LoadMatrix44(const float* m) { Record("load_matrix44 " + Floats(m, 16)); }
    static void LoadProjection(const float* m) { Record(m != nullptr ? "load_projection_matrix44 " + Floats(m, 16) : "load_projection_matrix44 none"); }
    static void GetScreenSize(std::int32_t* x, std::int32_t* y, std::int32_t* w, std::int32_t* h)
    {
        *x = 0;
        *y = 0;
        *w = g_active != nullptr ? g_active->screenWidth : 0;
        *h = g_active != nullptr ? g_active->screenHeight : 0;
        Record("get_screen_size");
    }
    static void GetNearFar(float* n, float* f)
    {
        *n = 1.0f;
        *f = 1000.0f;
        Record("get_near_far");
    }
    static void SetDrawRect(const float* r) { Record("set_draw_rect " + Floats(r, 4)); }
    static std::uint8_t GetBitmapInfo(void* info, const char* name)
    {
        Record(Format("get_bitmap_info %s", name));
        if (g_active == nullptr)
            return 0;
        auto found = g_active->bitmaps.find(name);
        if (found == g_active->bitmaps.end())
            return 0;
        std::memcpy(info, found->second.data(), 16);
        return 1;
    }
    static std::uint8_t GetShapeId(std::uint32_t* id, const char* name)
    {
        Record(Format("get_shape_id %s", name));
        if (g_active == nullptr)
            return 0;
        auto found = g_active->shapes.find(name);
        if (found == g_active->shapes.end())
            return 0;
        *id = found->second.first;
        return 1;
    }
    static std::uint8_t GetShapeRect(std::uint32_t id, float* rect)
    {
        Record(Format("get_shape_rect %u", id));
        if (g_active == nullptr)
            return 0;
        for (const auto& [name, shape] : g_active->shapes)
            if (shape.first == id)
            {
                std::memcpy(rect, shape.second.data(), 4 * sizeof(float));
                return 1;
            }
        return 0;
    }
    static std::int32_t CheckInShape(std::uint32_t id, const float*)
    {
        Record(Format("check_in_shape %u", id));
        return 0;
    }
    static void SoundCall(const char* n) { Record(Format("sound_call %s", n)); }
    static void SoundStop(const char* n) { Record(Format("sound_stop %s", n)); }
    static void SoundStopAll() { Record("sound_stop_all"); }
    static void SoundVolume(const char* n, float v) { Record(Format("sound_volume %s %g", n, static_cast<double>(v))); }
    static void SoundPan(const char* n, float v) { Record(Format("sound_pan %s %g", n, static_cast<double>(v))); }
    static void SoundFade(const char* n, float a, float b, float s)
    {
        Record(Format("sound_fade %s %g %g %g", n, static_cast<double>(a), static_cast<double>(b), static_cast<double>(s)));
    }
    static std::int32_t SoundCheck(const char* n)
    {
        Record(Format("sound_check_calling %s", n));
        return 0;
    }
    static void MouseDisp(std::uint8_t show) { Record(Format("mouse_disp %d", show)); }
    static void SendMessage(const char* text) { Record(Format("send_message %s", text)); }
    static void GetProperty(const char* n) { Record(Format("get_property %s", n)); }
    static void FinishProperty(const char* n) { Record(Format("finish_property %s", n)); }
    static const void* GetSource(const char* name)
    {
        Record(Format("get_tfl_source %s", name));
        if (g_active == nullptr)
            return nullptr;
        auto found = g_active->sources.find(name);
        if (found != g_active->sources.end())
            return found->second.data();
        if (g_active->loadSource)
        {
            const std::vector<std::uint8_t>* data = g_active->loadSource(name);
            if (data != nullptr)
            {
                auto& kept = g_active->loaded_[name];
                kept = *data;
                return kept.data();
            }
        }
        return nullptr;
    }
    static std::int32_t GetFontId(const char* n)
    {
        Record(Format("get_font_id %s", n));
        return 0;
    }
    static std::uint8_t GetFontInfo(std::int32_t id, void*)
    {
        Record(Format("get_font_info %d", id));
        return 0;
    }
    static std::uint8_t GetFontCodeInfo(std::int32_t id, std::int32_t code, void*)
    {
        Record(Format("get_font_code_info %d %d", id, code));
        return 0;
    }
    static std::uint8_t CallFunction(const char* name, struct property*)
    {
        Record(Format("call_function %s", name));
        return 0;
    }
    static void* Malloc(void* user, std::int32_t size)
    {
        auto* host = static_cast<RecordingHost*>(user);
        if (host->failAfter_ != 0 && host->allocations_ + 1 >= host->failAfter_)
            return nullptr;
        void* block = std::malloc(static_cast<std::size_t>(size));
        if (block != nullptr)
        {
            host->live_[block] = size;
            ++host->allocations_;
        }
        return block;
    }
    static void* Realloc(void* user, void* old, std::int32_t size)
    {
        auto* host = static_cast<RecordingHost*>(user);
        if (host->failAfter_ != 0 && host->allocations_ + 1 >= host->failAfter_)
            return nullptr;
        void* block = std::realloc(old, static_cast<std::size_t>(size));
        if (block != nullptr)
        {
            host->live_.erase(old);
            host->live_[block] = size;
            ++host->allocations_;
        }
        return block;
    }
    static void Free(void* user, void* block)
    {
        auto* host = static_cast<RecordingHost*>(user);
        host->live_.erase(block);
        std::free(block);
    }
    static void LogHook(int level, const char* module, const char* text)
    {
        static const char kLevels[] = "?FWIM";
        if (g_active != nullptr)
            g_active->log_.push_back(Format("%c %s: %s", kLevels[level], module, text));
    }
    static void LogFatal(const char* module, const char* text) { LogHook(1, module, text); }
    static void LogWarning(const char* module, const char* text) { LogHook(2, module, text); }
    static void LogInfo(const char* module, const char* text) { LogHook(3, module, text); }
    static void LogMisc(const char* module, const char* text) { LogHook(4, module, text); }
};

RecordingHost::RecordingHost()
{
    g_active = this;
    using C = RecordingCallbacks;
    params_.data_version = 0x200;
    params_.init_frame = C::InitFrame;
    params_.finish_frame = C::FinishFrame;
    params_.set_mask = C::SetMask;
    params_.set_blend_func = C::SetBlendFunc;
    params_.set_priority = C::SetPriority;
    params_.set_filter = C::SetFilter;
    params_.draw_primitive = C::DrawPrimitive;
    params_.draw_shape = C::DrawShape;
    params_.load_matrix = C::LoadMatrix;
    params_.load_matrix44 = C::LoadMatrix44;
    params_.load_projection_matrix44 = C::LoadProjection;
    params_.get_screen_size = C::GetScreenSize;
    params_.get_near_far = C::GetNearFar;
    params_.set_draw_rect = C::SetDrawRect;
    params_.get_bitmap_info = C::GetBitmapInfo;
    params_.get_shape_id = C::GetShapeId;
    params_.get_shape_rect = C::GetShapeRect;
    params_.check_in_shape = C::CheckInShape;
    params_.sound_call = C::SoundCall;
    params_.sound_stop = C::SoundStop;
    params_.sound_stop_all = C::SoundStopAll;
    params_.sound_volume = C::SoundVolume;
    params_.sound_pan = C::SoundPan;
    params_.sound_fade = C::SoundFade;
    params_.sound_check_calling = C::SoundCheck;
    params_.mouse_disp = C::MouseDisp;
    params_.send_message = C::SendMessage;
    params_.get_property = C::GetProperty;
    params_.finish_property = C::FinishProperty;
    params_.get_tfl_source = C::GetSource;
    params_.get_font_id = C::GetFontId;
    params_.get_font_info = C::GetFontInfo;
    params_.get_font_code_info = C::GetFontCodeInfo;
    params_.call_function = C::CallFunction;
    params_.user_data = this;
    params_.malloc_cb = C::Malloc;
    params_.realloc_cb = C::Realloc;
    params_.free_cb = C::Free;
}

RecordingHost::~RecordingHost()
{
    for (auto& [block, size] : live_)
        std::free(block);
    if (g_active == this)
        g_active = nullptr;
}

RecordingHost* RecordingHost::Active()
{
    return g_active;
}

void RecordingHost::Record(std::string line)
{
    calls_.push_back(std::move(line));
}

void RecordingHost::Boot(std::uint32_t dataVersion)
{
    g_active = this;
    params_.data_version = dataVersion;
    tfl_boot(&params_);
    tfl_set_error_mode(1);
    tfl_do(TFL_DO_SET_LOG_HOOK, 1, RecordingCallbacks::LogFatal);
    tfl_do(TFL_DO_SET_LOG_HOOK, 2, RecordingCallbacks::LogWarning);
    tfl_do(TFL_DO_SET_LOG_HOOK, 3, RecordingCallbacks::LogInfo);
    tfl_do(TFL_DO_SET_LOG_HOOK, 4, RecordingCallbacks::LogMisc);
}

std::int32_t RecordingHost::Shutdown()
{
    // Hooks are gone after a shutdown; the ones of this run catch its last reports.
    return tfl_shutdown();
}

bool RecordingHost::LogContains(const std::string& piece) const
{
    for (const std::string& line : log_)
        if (line.find(piece) != std::string::npos)
            return true;
    return false;
}

std::size_t RecordingHost::CountCalls(const std::string& prefix) const
{
    std::size_t n = 0;
    for (const std::string& line : calls_)
        if (line.compare(0, prefix.size(), prefix) == 0)
            ++n;
    return n;
}

} // namespace svtools::flash
