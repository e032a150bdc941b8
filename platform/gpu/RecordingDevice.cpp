#include "platform/gpu/RecordingDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace platform
{
namespace gpu
{
namespace
{
class Recorder;

// Every object of this device carries its log name.
struct Named
{
    std::string name;
};

std::string Hex(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

std::string FloatText(float f)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
    return text;
}

std::uint32_t LevelsFor(std::uint32_t levels, std::uint32_t w, std::uint32_t h, std::uint32_t d = 1)
{
    const std::uint32_t full = FullMipChain(w, h, d);
    return levels == 0 || levels > full ? full : levels;
}

// One image: a level of a texture or face, or a surface's own pixels.
struct Image
{
    Format format = fmt::kUnknown;
    std::uint32_t width = 0, height = 0, depth = 1;
    std::vector<std::uint8_t> bytes;
    std::uint32_t Pitch() const { return std::max(1u, RowPitch(format, width)); }
    std::uint32_t Slice() const { return Pitch() * std::max(1u, RowCount(format, height)); }
    void Allocate() { bytes.assign(static_cast<std::size_t>(Slice()) * depth, 0); }
};

class RecSurface : public Surface, public Named
{
public:
    RecSurface(Device* device, std::shared_ptr<Image> image, SurfaceDesc desc, Resource* owner)
        : Surface(device), m_image(std::move(image)), m_desc(desc), m_owner(owner)
    {
        if (m_owner != nullptr)
            m_owner->AddRef();
    }
    ~RecSurface() override
    {
        if (m_owner != nullptr)
            m_owner->Release();
    }
    SurfaceDesc GetDesc() const override { return m_desc; }
    Result LockRect(LockedRect& out, const Rect* rect, std::uint32_t) override
    {
        const std::uint32_t pitch = m_image->Pitch();
        std::uint8_t* bits = m_image->bytes.data();
        if (rect != nullptr)
            bits += static_cast<std::size_t>(RowCount(m_desc.format, rect->top)) * pitch +
                    RowPitch(m_desc.format, rect->left);
        out.pitch = static_cast<std::int32_t>(pitch);
        out.bits = bits;
        return kOk;
    }
    Result UnlockRect() override { return kOk; }
    Image& GetImage() { return *m_image; }

private:
    std::shared_ptr<Image> m_image;
    SurfaceDesc m_desc;
    Resource* m_owner; // the texture this surface is a level of, kept alive while the surface is
};

class Recorder;
void LogLine(Device* device, std::string line);

class RecTexture : public Texture, public Named
{
public:
    RecTexture(Device* device, std::uint32_t w, std::uint32_t h, std::uint32_t levels, std::uint32_t usage,
               Format format, Pool pool)
        : Texture(device), m_usage(usage), m_pool(pool)
    {
        for (std::uint32_t l = 0; l < levels; ++l)
        {
            auto image = std::make_shared<Image>();
            image->format = format;
            image->width = std::max(1u, w >> l);
            image->height = std::max(1u, h >> l);
            image->Allocate();
            m_levels.push_back(std::move(image));
        }
    }
    ResourceType GetType() const override { return rtype::kTexture; }
    std::uint32_t GetLevelCount() const override { return static_cast<std::uint32_t>(m_levels.size()); }
    SurfaceDesc GetLevelDesc(std::uint32_t level) const override
    {
        SurfaceDesc desc;
        if (level >= m_levels.size())
            return desc;
        desc.format = m_levels[level]->format;
        desc.type = rtype::kSurface;
        desc.usage = m_usage;
        desc.pool = m_pool;
        desc.width = m_levels[level]->width;
        desc.height = m_levels[level]->height;
        return desc;
    }
    Surface* GetSurfaceLevel(std::uint32_t level) override
    {
        if (level >= m_levels.size())
            return nullptr;
        auto* surface = new RecSurface(GetDevice(), m_levels[level], GetLevelDesc(level), this);
        surface->name = name + ".L" + std::to_string(level);
        return surface;
    }
    Result LockRect(std::uint32_t level, LockedRect& out, const Rect* rect, std::uint32_t flags) override
    {
        if (level >= m_levels.size())
            return kInvalidCall;
        LogLine(GetDevice(), "LockRect(" + name + "," + std::to_string(level) + "," + Hex(flags) + ")");
        Image& image = *m_levels[level];
        std::uint8_t* bits = image.bytes.data();
        if (rect != nullptr)
            bits += static_cast<std::size_t>(RowCount(image.format, rect->top)) * image.Pitch() +
                    RowPitch(image.format, rect->left);
        out.pitch = static_cast<std::int32_t>(image.Pitch());
        out.bits = bits;
        return kOk;
    }
    Result UnlockRect(std::uint32_t level) override
    {
        LogLine(GetDevice(), "UnlockRect(" + name + "," + std::to_string(level) + ")");
        return level < m_levels.size() ? kOk : kInvalidCall;
    }
    Image& Level(std::uint32_t level) { return *m_levels[level]; }

private:
    std::uint32_t m_usage;
    Pool m_pool;
    std::vector<std::shared_ptr<Image>> m_levels;
};

class RecVolume : public VolumeTexture, public Named
{
public:
    RecVolume(Device* device, std::uint32_t w, std::uint32_t h, std::uint32_t d, std::uint32_t levels,
              Format format, Pool pool)
        : VolumeTexture(device), m_pool(pool)
    {
        for (std::uint32_t l = 0; l < levels; ++l)
        {
            Image image;
            image.format = format;
            image.width = std::max(1u, w >> l);
            image.height = std::max(1u, h >> l);
            image.depth = std::max(1u, d >> l);
            image.Allocate();
            m_levels.push_back(std::move(image));
        }
    }
    ResourceType GetType() const override { return rtype::kVolumeTexture; }
    std::uint32_t GetLevelCount() const override { return static_cast<std::uint32_t>(m_levels.size()); }
    VolumeDesc GetLevelDesc(std::uint32_t level) const override
    {
        VolumeDesc desc;
        if (level < m_levels.size())
        {
            desc.format = m_levels[level].format;
            desc.pool = m_pool;
            desc.width = m_levels[level].width;
            desc.height = m_levels[level].height;
            desc.depth = m_levels[level].depth;
        }
        return desc;
    }
    Result LockBox(std::uint32_t level, LockedBox& out, const Box*, std::uint32_t flags) override
    {
        if (level >= m_levels.size())
            return kInvalidCall;
        LogLine(GetDevice(), "LockBox(" + name + "," + std::to_string(level) + "," + Hex(flags) + ")");
        out.rowPitch = static_cast<std::int32_t>(m_levels[level].Pitch());
        out.slicePitch = static_cast<std::int32_t>(m_levels[level].Slice());
        out.bits = m_levels[level].bytes.data();
        return kOk;
    }
    Result UnlockBox(std::uint32_t level) override
    {
        LogLine(GetDevice(), "UnlockBox(" + name + "," + std::to_string(level) + ")");
        return kOk;
    }

private:
    Pool m_pool;
    std::vector<Image> m_levels;
};

class RecCube : public CubeTexture, public Named
{
public:
    RecCube(Device* device, std::uint32_t edge, std::uint32_t levels, Format format, Pool pool)
        : CubeTexture(device), m_pool(pool), m_levels(levels)
    {
        for (std::uint32_t f = 0; f < 6; ++f)
            for (std::uint32_t l = 0; l < levels; ++l)
            {
                auto image = std::make_shared<Image>();
                image->format = format;
                image->width = image->height = std::max(1u, edge >> l);
                image->Allocate();
                m_images.push_back(std::move(image));
            }
    }
    ResourceType GetType() const override { return rtype::kCubeTexture; }
    std::uint32_t GetLevelCount() const override { return m_levels; }
    SurfaceDesc GetLevelDesc(std::uint32_t level) const override
    {
        SurfaceDesc desc;
        if (level < m_levels)
        {
            desc.format = m_images[level]->format;
            desc.pool = m_pool;
            desc.width = desc.height = m_images[level]->width;
        }
        return desc;
    }
    Surface* GetCubeMapSurface(std::uint32_t face, std::uint32_t level) override
    {
        if (face >= 6 || level >= m_levels)
            return nullptr;
        auto* surface = new RecSurface(GetDevice(), m_images[face * m_levels + level], GetLevelDesc(level), this);
        surface->name = name + ".F" + std::to_string(face) + "L" + std::to_string(level);
        return surface;
    }
    Result LockRect(std::uint32_t face, std::uint32_t level, LockedRect& out, const Rect*,
                    std::uint32_t flags) override
    {
        if (face >= 6 || level >= m_levels)
            return kInvalidCall;
        LogLine(GetDevice(), "LockRect(" + name + "," + std::to_string(face) + "," + std::to_string(level) + "," +
                                 Hex(flags) + ")");
        Image& image = *m_images[face * m_levels + level];
        out.pitch = static_cast<std::int32_t>(image.Pitch());
        out.bits = image.bytes.data();
        return kOk;
    }
    Result UnlockRect(std::uint32_t face, std::uint32_t level) override
    {
        LogLine(GetDevice(), "UnlockRect(" + name + "," + std::to_string(face) + "," + std::to_string(level) + ")");
        return kOk;
    }

private:
    Pool m_pool;
    std::uint32_t m_levels;
    std::vector<std::shared_ptr<Image>> m_images;
};

template <class Base> class RecBuffer : public Base, public Named
{
public:
    RecBuffer(Device* device, std::uint32_t size, Format format) : Base(device), m_bytes(size), m_format(format) {}
    Result Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override
    {
        LogLine(this->GetDevice(), "Lock(" + name + "," + std::to_string(offset) + "," + std::to_string(size) + "," +
                                       Hex(flags) + ")");
        if (data == nullptr || offset > m_bytes.size())
            return kInvalidCall;
        *data = m_bytes.data() + offset;
        return kOk;
    }
    Result Unlock() override
    {
        LogLine(this->GetDevice(), "Unlock(" + name + ")");
        return kOk;
    }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_bytes.size()); }
    Format GetFormatValue() const { return m_format; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    Format m_format;
};

class RecIndexBuffer : public IndexBuffer, public Named
{
public:
    RecIndexBuffer(Device* device, std::uint32_t size, Format format)
        : IndexBuffer(device), m_bytes(size), m_format(format)
    {
    }
    Result Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override
    {
        LogLine(GetDevice(),
                "Lock(" + name + "," + std::to_string(offset) + "," + std::to_string(size) + "," + Hex(flags) + ")");
        if (data == nullptr || offset > m_bytes.size())
            return kInvalidCall;
        *data = m_bytes.data() + offset;
        return kOk;
    }
    Result Unlock() override
    {
        LogLine(GetDevice(), "Unlock(" + name + ")");
        return kOk;
    }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(m_bytes.size()); }
    Format GetFormat() const override { return m_format; }

private:
    std::vector<std::uint8_t> m_bytes;
    Format m_format;
};

class RecDeclaration : public VertexDeclaration, public Named
{
public:
    using VertexDeclaration::VertexDeclaration;
};
class RecVertexShader : public VertexShader, public Named
{
public:
    using VertexShader::VertexShader;
};
class RecPixelShader : public PixelShader, public Named
{
public:
    using PixelShader::PixelShader;
};

class RecQuery : public Query, public Named
{
public:
    RecQuery(Device* device, QueryType type) : Query(device), m_type(type) {}
    QueryType GetType() const override { return m_type; }
    Result Issue(std::uint32_t flags) override
    {
        LogLine(GetDevice(), "Issue(" + name + "," + std::to_string(flags) + ")");
        if ((flags & kIssueEnd) != 0)
            m_ended = true;
        return kOk;
    }
    Result GetData(void* data, std::uint32_t size, std::uint32_t) override
    {
        if (!m_ended)
            return kFalse;
        if (data != nullptr && size >= 4)
        {
            const std::uint32_t value = m_type == kQueryEvent ? 1u : m_samples;
            std::memcpy(data, &value, 4);
        }
        return kOk;
    }
    std::uint32_t m_samples = 0;

private:
    QueryType m_type;
    bool m_ended = false;
};

class RecSwapChain : public SwapChain, public Named
{
public:
    RecSwapChain(Device* device, const PresentParameters& parameters, std::uint32_t index)
        : SwapChain(device), m_parameters(parameters)
    {
        for (std::uint32_t k = 0; k < std::max(1u, parameters.backBufferCount); ++k)
        {
            auto image = std::make_shared<Image>();
            image->format = parameters.backBufferFormat;
            image->width = parameters.backBufferWidth;
            image->height = parameters.backBufferHeight;
            image->Allocate();
            SurfaceDesc desc;
            desc.format = image->format;
            desc.usage = kUsageRenderTarget;
            desc.width = image->width;
            desc.height = image->height;
            auto* surface = new RecSurface(device, image, desc, nullptr);
            surface->name = "bb" + (index == 0 ? std::string() : std::to_string(index) + ".") + std::to_string(k);
            m_backBuffers.push_back(surface);
        }
        name = "swap" + std::to_string(index);
    }
    ~RecSwapChain() override
    {
        for (RecSurface* surface : m_backBuffers)
            surface->Release();
    }
    Result Present(const Rect*, const Rect*, WindowId, std::uint32_t) override;
    Surface* GetBackBuffer(std::uint32_t index) override
    {
        if (index >= m_backBuffers.size())
            return nullptr;
        m_backBuffers[index]->AddRef();
        return m_backBuffers[index];
    }
    PresentParameters GetPresentParameters() const override { return m_parameters; }

private:
    PresentParameters m_parameters;
    std::vector<RecSurface*> m_backBuffers;
};

std::string Name(const Resource* resource)
{
    if (resource == nullptr)
        return "null";
    const auto* named = dynamic_cast<const Named*>(resource);
    return named != nullptr ? named->name : "?";
}

class Recorder : public RecordingDevice
{
public:
    Recorder(const PresentParameters* parameters, std::uint32_t count)
    {
        m_parameters.assign(parameters, parameters + count);
        DefaultStates();
        MakeSwapChains();
    }
    ~Recorder() override
    {
        ReleaseBindings();
        DropSwapChains();
    }

    // ---- Log ---------------------------------------------------------------------------------
    void Write(std::string line)
    {
        m_log.push_back(std::move(line));
    }
    void WriteCreation(std::string line)
    {
        if (m_logCreations)
            m_log.push_back(std::move(line));
    }
    std::vector<std::string> TakeLog() override
    {
        std::vector<std::string> out;
        out.swap(m_log);
        return out;
    }
    void ClearLog() override { m_log.clear(); }
    void SetLogCreations(bool log) override { m_logCreations = log; }
    void FailCreations(Kind kind, bool fail) override { m_fail[static_cast<int>(kind)] = fail; }
    void SetLostCooperativeLevel(Result result) override { m_lostLevel = result; }
    void SetResetResult(Result result) override { m_resetResult = result; }
    void SetVendorId(std::uint32_t vendorId) override { m_vendor = vendorId; }
    void SetAcceptedDepthTextureFormats(const std::vector<Format>& formats) override { m_depthFormats = formats; }
    std::uint32_t GetRenderStateValue(RenderState state) const override
    {
        return state < rs::kCount ? m_renderStates[state] : 0;
    }
    std::uint32_t GetSamplerStateValue(std::uint32_t sampler, SamplerState type) const override
    {
        const std::uint32_t index = SamplerSlot(sampler);
        return index < 20 && type < samp::kCount ? m_samplerStates[index][type] : 0;
    }
    std::uint32_t LiveObjects() const override { return m_live; }

    // ---- Device ------------------------------------------------------------------------------
    void MakeCurrent() override {}
    void ReleaseCurrent() override {}
    DeviceCaps GetDeviceCaps() const override { return DeviceCaps{}; }
    AdapterIdentifier GetAdapterIdentifier() const override
    {
        AdapterIdentifier id;
        std::snprintf(id.driver, sizeof id.driver, "recording");
        id.vendorId = m_vendor;
        return id;
    }
    Result CheckDeviceFormat(std::uint32_t usage, ResourceType, Format format) const override
    {
        if ((usage & kUsageDepthStencil) != 0 && (format == fmt::kIntz || format == fmt::kRawz || format == fmt::kDf24))
            return std::find(m_depthFormats.begin(), m_depthFormats.end(), format) != m_depthFormats.end()
                       ? kOk
                       : kNotAvailable;
        return BitsPerPixel(format) != 0 ? kOk : kNotAvailable;
    }
    Result CheckDeviceMultiSampleType(Format, bool, MultisampleType type, std::uint32_t* quality) const override
    {
        if (quality != nullptr)
            *quality = 1;
        return type <= 4 ? kOk : kNotAvailable;
    }
    Result TestCooperativeLevel() override { return m_lost ? m_lostLevel : kOk; }
    Result Reset(const PresentParameters* parameters, std::uint32_t count) override
    {
        Write("Reset(" + std::to_string(count) + ")");
        if (m_resetResult != kOk)
            return m_resetResult;
        if (m_lost && m_lostLevel != kDeviceNotReset)
            return kDeviceLost;
        m_parameters.assign(parameters, parameters + count);
        ReleaseBindings();
        DropSwapChains();
        DefaultStates();
        MakeSwapChains();
        m_lost = false;
        return kOk;
    }
    Result Present(const Rect* source, const Rect* dest, WindowId window, const void*) override
    {
        Write("Present(" + std::string(source != nullptr ? "rect" : "null") + "," +
              (dest != nullptr ? "rect" : "null") + "," + std::to_string(window) + ")");
        return m_lost ? kDeviceLost : kOk;
    }
    Result PresentChain(std::uint32_t index)
    {
        Write("PresentSwapChain(" + std::to_string(index) + ")");
        return m_lost ? kDeviceLost : kOk;
    }
    std::uint32_t GetNumberOfSwapChains() const override { return static_cast<std::uint32_t>(m_chains.size()); }
    SwapChain* GetSwapChain(std::uint32_t index) override
    {
        if (index >= m_chains.size())
            return nullptr;
        m_chains[index]->AddRef();
        return m_chains[index];
    }
    Surface* GetBackBuffer(std::uint32_t chain, std::uint32_t index) override
    {
        return chain < m_chains.size() ? m_chains[chain]->GetBackBuffer(index) : nullptr;
    }
    void SimulateDeviceLoss() override { m_lost = true; }

    template <class Concrete, class T>
    Result Made(Kind kind, Concrete* object, const char* prefix, T** out, std::string args)
    {
        object->name = prefix + std::to_string(++m_serial);
        WriteCreation(std::string("Create") + KindName(kind) + "(" + args + ")=" + object->name);
        *out = object;
        return kOk;
    }
    bool Refuse(Kind kind, const std::string& args)
    {
        if (!m_fail[static_cast<int>(kind)])
            return false;
        WriteCreation(std::string("Create") + KindName(kind) + "(" + args + ")=failed");
        return true;
    }
    static const char* KindName(Kind kind)
    {
        static const char* const names[] = {"Texture",      "VolumeTexture", "CubeTexture", "VertexBuffer",
                                            "IndexBuffer",  "RenderTarget",  "DepthStencilSurface",
                                            "OffscreenPlainSurface", "VertexDeclaration", "VertexShader",
                                            "PixelShader",  "Query"};
        return names[static_cast<int>(kind)];
    }

    Result CreateTexture(std::uint32_t w, std::uint32_t h, std::uint32_t levels, std::uint32_t usage, Format format,
                         Pool pool, Texture** out) override
    {
        const std::string args = std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(levels) + "," +
                                 Hex(usage) + "," + std::to_string(format) + "," + std::to_string(pool);
        if (out == nullptr || w == 0 || h == 0 || Refuse(Kind::kTexture, args))
            return kOutOfVideoMemory;
        auto* t = new Counted<RecTexture>(this, w, h, LevelsFor(levels, w, h), usage, format, pool);
        return Made(Kind::kTexture, t, "tex", out, args);
    }
    Result CreateVolumeTexture(std::uint32_t w, std::uint32_t h, std::uint32_t d, std::uint32_t levels, std::uint32_t,
                               Format format, Pool pool, VolumeTexture** out) override
    {
        const std::string args = std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(d) + "," +
                                 std::to_string(levels) + "," + std::to_string(format) + "," + std::to_string(pool);
        if (out == nullptr || w == 0 || h == 0 || d == 0 || Refuse(Kind::kVolumeTexture, args))
            return kOutOfVideoMemory;
        auto* t = new Counted<RecVolume>(this, w, h, d, LevelsFor(levels, w, h, d), format, pool);
        return Made(Kind::kVolumeTexture, t, "vol", out, args);
    }
    Result CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t, Format format, Pool pool,
                             CubeTexture** out) override
    {
        const std::string args = std::to_string(edge) + "," + std::to_string(levels) + "," + std::to_string(format) +
                                 "," + std::to_string(pool);
        if (out == nullptr || edge == 0 || Refuse(Kind::kCubeTexture, args))
            return kOutOfVideoMemory;
        auto* t = new Counted<RecCube>(this, edge, LevelsFor(levels, edge, edge), format, pool);
        return Made(Kind::kCubeTexture, t, "cube", out, args);
    }
    Result CreateVertexBuffer(std::uint32_t size, std::uint32_t usage, std::uint32_t fvf, Pool pool,
                              VertexBuffer** out) override
    {
        const std::string args =
            std::to_string(size) + "," + Hex(usage) + "," + std::to_string(fvf) + "," + std::to_string(pool);
        if (out == nullptr || size == 0 || Refuse(Kind::kVertexBuffer, args))
            return kOutOfVideoMemory;
        auto* b = new Counted<RecBuffer<VertexBuffer>>(this, size, 0);
        return Made(Kind::kVertexBuffer, b, "vb", out, args);
    }
    Result CreateIndexBuffer(std::uint32_t size, std::uint32_t usage, Format format, Pool pool,
                             IndexBuffer** out) override
    {
        const std::string args =
            std::to_string(size) + "," + Hex(usage) + "," + std::to_string(format) + "," + std::to_string(pool);
        if (out == nullptr || size == 0 || Refuse(Kind::kIndexBuffer, args))
            return kOutOfVideoMemory;
        auto* b = new Counted<RecIndexBuffer>(this, size, format);
        return Made(Kind::kIndexBuffer, b, "ib", out, args);
    }
    Result MakeSurface(Kind kind, const char* prefix, std::uint32_t w, std::uint32_t h, Format format,
                       std::uint32_t usage, Pool pool, MultisampleType ms, std::uint32_t quality, Surface** out,
                       const std::string& extra)
    {
        const std::string args = std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(format) + "," +
                                 std::to_string(ms) + "," + std::to_string(quality) + extra;
        if (out == nullptr || w == 0 || h == 0 || Refuse(kind, args))
            return kOutOfVideoMemory;
        auto image = std::make_shared<Image>();
        image->format = format;
        image->width = w;
        image->height = h;
        image->Allocate();
        SurfaceDesc desc;
        desc.format = format;
        desc.usage = usage;
        desc.pool = pool;
        desc.multisample = ms;
        desc.multisampleQuality = quality;
        desc.width = w;
        desc.height = h;
        auto* s = new Counted<RecSurface>(this, image, desc, nullptr);
        return Made(kind, s, prefix, out, args);
    }
    Result CreateRenderTarget(std::uint32_t w, std::uint32_t h, Format format, MultisampleType ms,
                              std::uint32_t quality, bool lockable, Surface** out) override
    {
        return MakeSurface(Kind::kRenderTarget, "rt", w, h, format, kUsageRenderTarget, kPoolDefault, ms, quality, out,
                           lockable ? ",lockable" : "");
    }
    Result CreateDepthStencilSurface(std::uint32_t w, std::uint32_t h, Format format, MultisampleType ms,
                                     std::uint32_t quality, bool discard, Surface** out) override
    {
        return MakeSurface(Kind::kDepthStencil, "ds", w, h, format, kUsageDepthStencil, kPoolDefault, ms, quality, out,
                           discard ? ",discard" : "");
    }
    Result CreateOffscreenPlainSurface(std::uint32_t w, std::uint32_t h, Format format, Pool pool,
                                       Surface** out) override
    {
        return MakeSurface(Kind::kOffscreen, "surf", w, h, format, 0, pool, 0, 0, out, "," + std::to_string(pool));
    }
    Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) override
    {
        std::string args;
        for (const VertexElement* e = elements; e != nullptr && e->stream != 0xFF; ++e)
            args += (args.empty() ? "" : ";") + std::to_string(e->stream) + ":" + std::to_string(e->offset) + ":" +
                    std::to_string(e->type) + ":" + std::to_string(e->usage) + ":" + std::to_string(e->usageIndex);
        if (out == nullptr || elements == nullptr || Refuse(Kind::kDeclaration, args))
            return kInvalidCall;
        auto* d = new Counted<RecDeclaration>(this);
        return Made(Kind::kDeclaration, d, "decl", out, args);
    }
    Result CreateVertexShader(const void* code, std::uint32_t size, VertexShader** out) override
    {
        const std::string args(static_cast<const char*>(code), std::min<std::uint32_t>(size, 24));
        if (out == nullptr || code == nullptr || Refuse(Kind::kVertexShader, args))
            return kInvalidCall;
        auto* s = new Counted<RecVertexShader>(this);
        return Made(Kind::kVertexShader, s, "vs", out, args);
    }
    Result CreatePixelShader(const void* code, std::uint32_t size, PixelShader** out) override
    {
        const std::string args(static_cast<const char*>(code), std::min<std::uint32_t>(size, 24));
        if (out == nullptr || code == nullptr || Refuse(Kind::kPixelShader, args))
            return kInvalidCall;
        auto* s = new Counted<RecPixelShader>(this);
        return Made(Kind::kPixelShader, s, "ps", out, args);
    }
    Result CreateQuery(QueryType type, Query** out) override
    {
        if (out == nullptr || Refuse(Kind::kQuery, std::to_string(type)))
            return kNotAvailable;
        auto* q = new Counted<RecQuery>(this, type);
        return Made(Kind::kQuery, q, "q", out, std::to_string(type));
    }

    // ---- Targets -----------------------------------------------------------------------------
    Result SetRenderTarget(std::uint32_t index, Surface* surface) override
    {
        Write("SetRenderTarget(" + std::to_string(index) + "," + Name(surface) + ")");
        if (index >= kMaxRenderTargets)
            return kInvalidCall;
        Rebind(m_targets[index], surface);
        if (index == 0 && surface != nullptr)
        {
            // As on the real device, setting target 0 sets the viewport to its size.
            const SurfaceDesc desc = surface->GetDesc();
            m_viewport = Viewport{0, 0, desc.width, desc.height, 0.0f, 1.0f};
        }
        return kOk;
    }
    Result SetDepthStencilSurface(Surface* surface) override
    {
        Write("SetDepthStencilSurface(" + Name(surface) + ")");
        Rebind(m_depth, surface);
        return kOk;
    }
    Result Clear(std::uint32_t count, const Rect*, std::uint32_t flags, Color color, float z,
                 std::uint32_t stencil) override
    {
        Write("Clear(" + std::to_string(count) + "," + Hex(flags) + "," + Hex(color) + "," + FloatText(z) + "," +
              std::to_string(stencil) + ")");
        if ((flags & kClearTarget) != 0)
            for (Surface* target : m_targets)
            {
                auto* s = dynamic_cast<RecSurface*>(target);
                if (s == nullptr || BitsPerPixel(s->GetImage().format) != 32)
                    continue;
                Image& image = s->GetImage();
                for (std::uint32_t y = m_viewport.y; y < std::min(image.height, m_viewport.y + m_viewport.height); ++y)
                    for (std::uint32_t x = m_viewport.x; x < std::min(image.width, m_viewport.x + m_viewport.width);
                         ++x)
                        std::memcpy(image.bytes.data() + y * image.Pitch() + x * 4, &color, 4);
            }
        return kOk;
    }
    Result StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                       TextureFilter filter) override
    {
        Write("StretchRect(" + Name(source) + "," + (sourceRect != nullptr ? "rect" : "null") + "," + Name(dest) +
              "," + (destRect != nullptr ? "rect" : "null") + "," + std::to_string(filter) + ")");
        CopyImage(source, dest);
        return source != nullptr && dest != nullptr ? kOk : kInvalidCall;
    }
    Result GetRenderTargetData(Surface* target, Surface* dest) override
    {
        Write("GetRenderTargetData(" + Name(target) + "," + Name(dest) + ")");
        return CopyImage(target, dest) ? kOk : kInvalidCall;
    }
    static bool CopyImage(Surface* source, Surface* dest)
    {
        auto* s = dynamic_cast<RecSurface*>(source);
        auto* d = dynamic_cast<RecSurface*>(dest);
        if (s == nullptr || d == nullptr || s->GetImage().bytes.size() != d->GetImage().bytes.size())
            return false;
        d->GetImage().bytes = s->GetImage().bytes;
        return true;
    }

    // ---- States ------------------------------------------------------------------------------
    Result SetRenderState(RenderState state, std::uint32_t value) override
    {
        Write("SetRenderState(" + std::to_string(state) + "," + std::to_string(value) + ")");
        if (state >= rs::kCount)
            return kInvalidCall;
        m_renderStates[state] = value;
        return kOk;
    }
    Result SetSamplerState(std::uint32_t sampler, SamplerState type, std::uint32_t value) override
    {
        Write("SetSamplerState(" + std::to_string(sampler) + "," + std::to_string(type) + "," + std::to_string(value) +
              ")");
        const std::uint32_t index = SamplerSlot(sampler);
        if (index >= 20 || type >= samp::kCount)
            return kInvalidCall;
        m_samplerStates[index][type] = value;
        return kOk;
    }
    Result SetViewport(const Viewport& v) override
    {
        Write("SetViewport(" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.width) + "," +
              std::to_string(v.height) + "," + FloatText(v.minZ) + "," + FloatText(v.maxZ) + ")");
        m_viewport = v;
        return kOk;
    }
    Result SetScissorRect(const Rect& r) override
    {
        Write("SetScissorRect(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
              "," + std::to_string(r.bottom) + ")");
        return kOk;
    }
    Result SetClipPlane(std::uint32_t index, const float p[4]) override
    {
        Write("SetClipPlane(" + std::to_string(index) + "," + FloatText(p[0]) + "," + FloatText(p[1]) + "," +
              FloatText(p[2]) + "," + FloatText(p[3]) + ")");
        return index < kMaxClipPlanes ? kOk : kInvalidCall;
    }
    Result SetTexture(std::uint32_t sampler, BaseTexture* texture) override
    {
        Write("SetTexture(" + std::to_string(sampler) + "," + Name(texture) + ")");
        const std::uint32_t index = SamplerSlot(sampler);
        if (index >= 20)
            return kInvalidCall;
        Rebind(m_textures[index], texture);
        return kOk;
    }
    BaseTexture* GetTexture(std::uint32_t sampler) override { return HeldTexture(m_textures, sampler); }

    // ---- Geometry ----------------------------------------------------------------------------
    Result SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t offset,
                           std::uint32_t stride) override
    {
        Write("SetStreamSource(" + std::to_string(stream) + "," + Name(buffer) + "," + std::to_string(offset) + "," +
              std::to_string(stride) + ")");
        if (stream >= kMaxStreams)
            return kInvalidCall;
        Rebind(m_streams[stream], buffer);
        return kOk;
    }
    Result SetStreamSourceFreq(std::uint32_t stream, std::uint32_t setting) override
    {
        Write("SetStreamSourceFreq(" + std::to_string(stream) + "," + Hex(setting) + ")");
        return kOk;
    }
    Result SetIndices(IndexBuffer* buffer) override
    {
        Write("SetIndices(" + Name(buffer) + ")");
        Rebind(m_indices, buffer);
        return kOk;
    }
    Result SetVertexDeclaration(VertexDeclaration* d) override
    {
        Write("SetVertexDeclaration(" + Name(d) + ")");
        Rebind(m_declaration, d);
        return kOk;
    }
    Result SetVertexShader(VertexShader* s) override
    {
        Write("SetVertexShader(" + Name(s) + ")");
        Rebind(m_vs, s);
        return kOk;
    }
    Result SetPixelShader(PixelShader* s) override
    {
        Write("SetPixelShader(" + Name(s) + ")");
        Rebind(m_ps, s);
        return kOk;
    }
    template <class T> static std::string Values(const T* data, std::uint32_t count)
    {
        std::string out;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if constexpr (std::is_same_v<T, float>)
                out += "," + FloatText(data[i]);
            else
                out += "," + std::to_string(data[i]);
        }
        return out;
    }
    Result SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) override
    {
        Write("SetVertexShaderConstantF(" + std::to_string(start) + "," + std::to_string(count) +
              Values(data, count * 4) + ")");
        return kOk;
    }
    Result SetVertexShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) override
    {
        Write("SetVertexShaderConstantB(" + std::to_string(start) + "," + std::to_string(count) + Values(data, count) +
              ")");
        return kOk;
    }
    Result SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) override
    {
        Write("SetPixelShaderConstantF(" + std::to_string(start) + "," + std::to_string(count) +
              Values(data, count * 4) + ")");
        return kOk;
    }
    Result SetPixelShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) override
    {
        Write("SetPixelShaderConstantB(" + std::to_string(start) + "," + std::to_string(count) + Values(data, count) +
              ")");
        return kOk;
    }

    // ---- Drawing -----------------------------------------------------------------------------
    Result BeginScene() override
    {
        Write("BeginScene()");
        return kOk;
    }
    Result EndScene() override
    {
        Write("EndScene()");
        return kOk;
    }
    Result DrawPrimitive(PrimitiveType type, std::uint32_t start, std::uint32_t count) override
    {
        Write("DrawPrimitive(" + std::to_string(type) + "," + std::to_string(start) + "," + std::to_string(count) + ")");
        return kOk;
    }
    Result DrawIndexedPrimitive(PrimitiveType type, std::int32_t base, std::uint32_t minIndex, std::uint32_t vertices,
                                std::uint32_t startIndex, std::uint32_t count) override
    {
        Write("DrawIndexedPrimitive(" + std::to_string(type) + "," + std::to_string(base) + "," +
              std::to_string(minIndex) + "," + std::to_string(vertices) + "," + std::to_string(startIndex) + "," +
              std::to_string(count) + ")");
        return kOk;
    }
    void BeginEvent(Color color, const char16_t* name) override { Write("BeginEvent(" + Hex(color) + "," + Narrow(name) + ")"); }
    void EndEvent() override { Write("EndEvent()"); }
    void SetMarker(Color color, const char16_t* name) override { Write("SetMarker(" + Hex(color) + "," + Narrow(name) + ")"); }
    static std::string Narrow(const char16_t* text)
    {
        std::string out;
        for (; text != nullptr && *text != 0; ++text)
            out += *text < 0x80 ? static_cast<char>(*text) : '?';
        return out;
    }

    // Objects count themselves so that tests can see leaks.
    template <class T> class Counted final : public T
    {
    public:
        template <class... A> Counted(Recorder* owner, A&&... args) : T(owner, std::forward<A>(args)...), m_owner(owner)
        {
            ++m_owner->m_live;
        }
        ~Counted() override { --m_owner->m_live; }

    private:
        Recorder* m_owner;
    };

private:
    void ReleaseBindings()
    {
        for (auto& t : m_textures)
            Rebind<BaseTexture>(t, nullptr);
        for (auto& t : m_targets)
            Rebind<Surface>(t, nullptr);
        for (auto& s : m_streams)
            Rebind<VertexBuffer>(s, nullptr);
        Rebind<Surface>(m_depth, nullptr);
        Rebind<IndexBuffer>(m_indices, nullptr);
        Rebind<VertexDeclaration>(m_declaration, nullptr);
        Rebind<VertexShader>(m_vs, nullptr);
        Rebind<PixelShader>(m_ps, nullptr);
    }
    void DefaultStates()
    {
        DefaultRenderStates(m_renderStates);
        for (auto& sampler : m_samplerStates)
            DefaultSamplerStates(sampler);
    }
    void MakeSwapChains()
    {
        for (std::uint32_t i = 0; i < m_parameters.size(); ++i)
            m_chains.push_back(new RecSwapChain(this, m_parameters[i], i));
        if (!m_parameters.empty())
            m_viewport = Viewport{0, 0, m_parameters[0].backBufferWidth, m_parameters[0].backBufferHeight, 0, 1};
        Surface* back = GetBackBuffer(0, 0);
        Rebind(m_targets[0], back);
        if (back != nullptr)
            back->Release();
    }
    void DropSwapChains()
    {
        for (RecSwapChain* chain : m_chains)
            chain->Release();
        m_chains.clear();
    }

    std::vector<std::string> m_log;
    bool m_logCreations = true;
    bool m_fail[static_cast<int>(Kind::kCount)] = {};
    bool m_lost = false;
    Result m_lostLevel = kDeviceNotReset;
    Result m_resetResult = kOk;
    std::uint32_t m_vendor = 0x1AF4;
    std::vector<Format> m_depthFormats;
    std::uint32_t m_serial = 0;
    std::uint32_t m_live = 0;
    std::vector<PresentParameters> m_parameters;
    std::vector<RecSwapChain*> m_chains;
    std::uint32_t m_renderStates[rs::kCount] = {};
    std::uint32_t m_samplerStates[20][samp::kCount] = {};
    Viewport m_viewport;
    BaseTexture* m_textures[20] = {};
    Surface* m_targets[kMaxRenderTargets] = {};
    Surface* m_depth = nullptr;
    VertexBuffer* m_streams[kMaxStreams] = {};
    IndexBuffer* m_indices = nullptr;
    VertexDeclaration* m_declaration = nullptr;
    VertexShader* m_vs = nullptr;
    PixelShader* m_ps = nullptr;
};

Result RecSwapChain::Present(const Rect*, const Rect*, WindowId, std::uint32_t)
{
    auto* recorder = static_cast<Recorder*>(GetDevice());
    return recorder->PresentChain(static_cast<std::uint32_t>(name.back() - '0'));
}

void LogLine(Device* device, std::string line)
{
    static_cast<Recorder*>(device)->WriteCreation(std::move(line));
}
} // namespace

std::string RecordingDevice::NameOf(const Resource* resource)
{
    return Name(resource);
}

Result CreateRecordingDevice(DeviceType, WindowId, std::uint32_t, const PresentParameters* parameters,
                             std::uint32_t count, Device** out)
{
    for (std::uint32_t i = 0; i < count; ++i)
        if (parameters[i].backBufferWidth == 0 || parameters[i].backBufferHeight == 0)
            return kInvalidCall;
    *out = new Recorder(parameters, count);
    return kOk;
}
} // namespace gpu
} // namespace platform
