// Render targets, back-buffer targets, render-target sets and textures.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Time.h"
#include "vorta/render/gpu/GpuInternal.h"

namespace vorta
{
namespace gpu
{
namespace
{
bool IsColourTargetFormat(std::uint32_t f)
{
    return (f >= 20 && f <= 36) || f == 40 || f == 41 || (f >= 50 && f <= 52) || (f >= 60 && f <= 64) || f == 67 ||
           f == 81 || f == 110 || (f >= 112 && f <= 117);
}

bool IsTargetDepthFormat(std::uint32_t f)
{
    return f == 71 || f == 75 || f == 80 || f == 83 || f == pg::fmt::kIntz || f == pg::fmt::kRawz ||
           f == pg::fmt::kDf24;
}

std::uint32_t ResolveReadableDepth(pg::Device* d)
{
    const std::uint32_t vendor = d->GetAdapterIdentifier().vendorId;
    if (vendor == 0x10DE)
    {
        if (d->CheckDeviceFormat(pg::kUsageDepthStencil, pg::rtype::kTexture, pg::fmt::kRawz) == pg::kOk)
            return pg::fmt::kRawz;
        if (d->CheckDeviceFormat(pg::kUsageDepthStencil, pg::rtype::kTexture, pg::fmt::kIntz) == pg::kOk)
            return pg::fmt::kIntz;
        return GPU_FORMAT_D24R;
    }
    if (vendor == 0x1002)
        return pg::fmt::kDf24;
    return pg::fmt::kD24S8;
}

void ReleaseTargetObjects(RenderTarget& e)
{
    for (pg::Surface*& surface : e.surfaces)
        if (surface != nullptr)
        {
            surface->Release();
            surface = nullptr;
        }
    if (e.texture != nullptr)
    {
        e.texture->Release();
        e.texture = nullptr;
    }
}

void CreateTargetObjects(pg::Device* d, RenderTarget& e)
{
    std::uint32_t format = e.format;
    if (format == GPU_FORMAT_D24R)
        format = ResolveReadableDepth(d);
    const bool windowed = !S().fullScreen;
    auto clampedQuality = [&](std::uint32_t f) {
        std::uint32_t levels = 0;
        if (d->CheckDeviceMultiSampleType(f, windowed, e.multisample, &levels) != pg::kOk || levels == 0)
            return 0u;
        return std::min(e.quality, levels - 1);
    };
    if (IsTargetDepthFormat(format) || format == GPU_FORMAT_D24R)
    {
        if (e.plain)
            d->CreateDepthStencilSurface(e.width, e.height, format, e.multisample, clampedQuality(format), false,
                                         &e.surfaces[0]);
        else if (d->CreateTexture(e.width, e.height, 1, pg::kUsageDepthStencil, format, e.pool, &e.texture) ==
                 pg::kOk)
            e.surfaces[0] = e.texture->GetSurfaceLevel(0);
        else
            e.texture = nullptr;
        e.format = format == GPU_FORMAT_D24R ? e.format : format;
        return;
    }
    if (!IsColourTargetFormat(format))
        return;
    if (e.plain)
        d->CreateRenderTarget(e.width, e.height, format, e.multisample, clampedQuality(format), false,
                              &e.surfaces[0]);
    else
    {
        const std::uint32_t usage = e.pool == pg::kPoolSystemMem ? 0 : pg::kUsageRenderTarget;
        if (d->CreateTexture(e.width, e.height, e.levels, usage, format, e.pool, &e.texture) == pg::kOk)
            for (std::uint32_t l = 0; l < e.levels && l < 13; ++l)
                e.surfaces[l] = e.texture->GetSurfaceLevel(l);
        else
            e.texture = nullptr;
    }
}

std::uint64_t TargetBytes(std::uint32_t format, std::uint32_t w, std::uint32_t h, std::uint32_t levels,
                          std::uint32_t multisample)
{
    std::uint64_t pixels = 0;
    for (std::uint32_t l = 0; l < levels; ++l)
    {
        pixels += static_cast<std::uint64_t>(w) * h;
        if (w == 1 && h == 1)
            break;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    std::uint64_t bytes = pixels * gpu_rendertarget_format_bytes(format);
    if (multisample == 2)
        bytes *= 2;
    else if (multisample == 4)
        bytes *= 4;
    return bytes;
}

void DecodeSampler(TextureEntry& e)
{
    const std::uint32_t f = e.flags;
    std::uint32_t filter = (f >> 1) & 3;
    if (filter == 0)
        filter = 1;
    std::uint32_t anisotropy = (f >> 5) & 0x1F;
    if (anisotropy == 0)
        anisotropy = 1;
    std::uint32_t address = (f >> 10) & 7;
    if (address == 0)
        address = 3;
    e.sampler[0] = address;
    e.sampler[1] = address;
    e.sampler[2] = 3;
    e.sampler[3] = 0;
    e.sampler[4] = filter;
    e.sampler[5] = filter;
    e.sampler[6] = (f >> 3) & 3;
    e.sampler[7] = 0;
    e.sampler[8] = 0;
    e.sampler[9] = anisotropy;
    e.sampler[10] = (f & GPU_TEX_SRGB) != 0 ? 1 : 0;
    e.sampler[11] = 0;
    e.sampler[12] = 0;
}

// Offset of (face, level) in a persistent copy.
std::uint32_t LevelOffset(const TextureEntry& e, std::uint32_t face, std::uint32_t level)
{
    const std::uint32_t faceSize = gpu_image_size(e.width, e.height, e.type == 1 ? e.depth : 1, e.format, 0, e.levels);
    return face * faceSize + (level == 0 ? 0 : gpu_image_size(e.width, e.height, e.type == 1 ? e.depth : 1, e.format, 0, level));
}

gpu_handle NewTexture(std::uint8_t type, std::uint32_t w, std::uint32_t h, std::uint32_t depth, std::uint32_t levels,
                      std::uint32_t format, std::uint32_t flags)
{
    State& s = S();
    if (!s.textures.Started() || w == 0 || h == 0 || depth == 0 || w > 65535 || h > 65535)
        return 0;
    if (levels == 0)
        levels = pg::FullMipChain(w, h, type == 1 ? depth : 1);
    const std::uint32_t faces = type == 2 ? 6 : 1;
    gpu_handle persistent = 0;
    if ((flags & GPU_TEX_PERSISTENT) != 0)
    {
        const std::uint32_t size = faces * gpu_image_size(w, h, type == 1 ? depth : 1, format, 0, levels);
        persistent = gpu_memblock_create(size, GPU_MEM_TEXTURE, 16);
        if (persistent == 0)
            return 0;
    }
    TextureEntry* e = TakeEntry(s.textures);
    if (e == nullptr)
    {
        SpinRelease(s.textures.lock);
        if (persistent != 0)
            gpu_memblock_release(persistent);
        return 0;
    }
    e->type = type;
    e->width = static_cast<std::uint16_t>(w);
    e->height = static_cast<std::uint16_t>(h);
    e->depth = static_cast<std::uint16_t>(depth);
    e->levels = static_cast<std::uint16_t>(levels);
    e->faces = static_cast<std::uint16_t>(faces);
    e->format = format;
    e->flags = flags;
    e->persistent = persistent != 0;
    e->persistentBlock = persistent;
    DecodeSampler(*e);
    const gpu_handle handle = e->handle.load();
    const std::uint8_t systemMemory = (flags & GPU_TEX_SYSTEMMEM) != 0 ? 1 : 0;
    PostEvent(GPU_KIND_TEXTURE, 0, handle, 0, &systemMemory, 1);
    SpinRelease(s.textures.lock);
    return handle;
}

void LockDone(TextureEntry& e)
{
    e.lockedFace = e.lockedLevel = 0xFF;
    e.locked.store(false);
    e.directLock = false;
    if (DropCount(e.refs) == 0)
    {
        const gpu_handle h = e.handle.load();
        S().textures.RetireLocked(e);
        PostEvent(GPU_KIND_TEXTURE, e.alias != 0 ? 2 : 0, h, 4, nullptr, 0);
    }
}
} // namespace

// ---- Render-target pool and handlers ------------------------------------------------------------
bool StartTargetPool(std::uint32_t slots)
{
    return S().targets.Start(GPU_KIND_RENDERTARGET, slots);
}

void EndTargetPool()
{
    State& s = S();
    OwnDevice();
    for (std::uint32_t i = 0; s.targets.Started() && i < s.targets.capacity; ++i)
        ReleaseTargetObjects(s.targets.entries[i]);
    DisownDevice();
    s.targets.End();
    s.targetBytes = 0;
}

void CollectTargets()
{
    CollectPending(
        S().targets,
        [](const RenderTarget& e) {
            return e.texture == nullptr &&
                   std::all_of(std::begin(e.surfaces), std::end(e.surfaces), [](pg::Surface* s) { return s == nullptr; });
        },
        [](RenderTarget&) {});
}

void HandleTarget(pg::Device* d, gpu_handle h, std::uint16_t op, const void*, std::uint32_t, bool)
{
    State& s = S();
    if (op == 0)
    {
        if (RenderTarget* e = s.targets.Find(h))
            CreateTargetObjects(d, *e);
    }
    else if (op == 1)
    {
        if (RenderTarget* e = s.targets.FindCleared(h))
            ReleaseTargetObjects(*e);
    }
}

namespace
{
// A dynamic buffer loses its object and is created again and refilled from its copy.
template <class Entry> void RecreateBuffer(Pool<Entry>& pool, gpu_handle handle)
{
    Entry* e = pool.Find(handle);
    if (e == nullptr)
        return;
    if (e->object != nullptr)
        e->object->Release();
    e->object = nullptr;
    PostEvent(pool.kind, 0, handle, 0, nullptr, 0);
    gpu_memblock_addref(e->memory);
    BufferUpload upload{nullptr, e->memory, e->size, 0, 0, pg::kLockDiscard};
    PostEvent(pool.kind, 0, handle, 1, &upload, sizeof upload);
}
} // namespace

void RecreateTracked(std::uint32_t kind, gpu_handle handle)
{
    State& s = S();
    switch (kind)
    {
    case GPU_KIND_RENDERTARGET:
        if (RenderTarget* e = s.targets.Find(handle))
        {
            ReleaseTargetObjects(*e);
            PostEvent(kind, 0, handle, 0, nullptr, 0);
        }
        break;
    case GPU_KIND_VERTEXBUFFER:
        RecreateBuffer(s.vbs, handle);
        break;
    case GPU_KIND_INDEXBUFFER:
        RecreateBuffer(s.ibs, handle);
        break;
    case GPU_KIND_TEXTURE:
        if (TextureEntry* e = s.textures.Find(handle))
        {
            if (e->object != nullptr)
                e->object->Release();
            e->object = nullptr;
            if (e->alias != 0)
                PostEvent(kind, 0, handle, 1, nullptr, 0);
        }
        break;
    default:
        break;
    }
}

pg::Surface* ExecTargetSurface(gpu_handle h, std::uint32_t level)
{
    RenderTarget* e = S().targets.Find(h);
    return e != nullptr && level < 13 ? e->surfaces[level] : nullptr;
}

RenderTarget* ExecTarget(gpu_handle h)
{
    return S().targets.Find(h);
}

// ---- Back buffers ---------------------------------------------------------------------------------
bool StartBackBufferPool(std::uint32_t slots)
{
    return S().backBuffers.Start(GPU_KIND_BACKBUFFER, slots);
}

void EndBackBufferPool()
{
    State& s = S();
    for (std::uint32_t i = 0; s.backBuffers.Started() && i < s.backBuffers.capacity; ++i)
        if (s.backBuffers.entries[i].surface != nullptr)
            s.backBuffers.entries[i].surface->Release();
    s.backBuffers.End();
}

gpu_handle CreateBackBuffer(std::uint32_t width, std::uint32_t height, std::uint32_t format)
{
    State& s = S();
    if (width > 65535 || height > 65535)
        return 0;
    SpinGuard guard(s.backBuffers.lock);
    BackBuffer* e = s.backBuffers.TakeLocked();
    if (e == nullptr)
        return 0;
    e->width = static_cast<std::uint16_t>(width);
    e->height = static_cast<std::uint16_t>(height);
    e->format = format;
    return e->handle.load();
}

pg::Surface* ExecBackBufferSurface(gpu_handle h)
{
    BackBuffer* e = S().backBuffers.Find(h);
    return e != nullptr ? e->surface : nullptr;
}

// ---- Textures ------------------------------------------------------------------------------------
bool StartTexturePool(std::uint32_t slots)
{
    State& s = S();
    if (!s.textures.Start(GPU_KIND_TEXTURE, slots))
        return false;
    OwnDevice();
    pg::Device* d = s.device;
    const pg::Pool pools[2] = {pg::kPoolManaged, pg::kPoolSystemMem};
    const std::uint32_t magenta = 0xFFFF00FF;
    for (int p = 0; p < 2; ++p)
    {
        pg::Texture* t = nullptr;
        if (d->CreateTexture(1, 1, 1, 0, pg::fmt::kA8R8G8B8, pools[p], &t) == pg::kOk)
        {
            pg::LockedRect r;
            if (t->LockRect(0, r, nullptr, 0) == pg::kOk)
            {
                std::memcpy(r.bits, &magenta, 4);
                t->UnlockRect(0);
            }
        }
        s.defaultTextures[p * 3 + 0] = t;
        pg::VolumeTexture* v = nullptr;
        if (d->CreateVolumeTexture(1, 1, 1, 1, 0, pg::fmt::kA8R8G8B8, pools[p], &v) == pg::kOk)
        {
            pg::LockedBox b;
            if (v->LockBox(0, b, nullptr, 0) == pg::kOk)
            {
                std::memcpy(b.bits, &magenta, 4);
                v->UnlockBox(0);
            }
        }
        s.defaultTextures[p * 3 + 1] = v;
        pg::CubeTexture* c = nullptr;
        if (d->CreateCubeTexture(1, 1, 0, pg::fmt::kA8R8G8B8, pools[p], &c) == pg::kOk)
            for (std::uint32_t face = 0; face < 6; ++face)
            {
                pg::LockedRect r;
                if (c->LockRect(face, 0, r, nullptr, 0) == pg::kOk)
                {
                    std::memcpy(r.bits, &magenta, 4);
                    c->UnlockRect(face, 0);
                }
            }
        s.defaultTextures[p * 3 + 2] = c;
    }
    DisownDevice();
    return true;
}

void EndTexturePool()
{
    State& s = S();
    OwnDevice();
    for (std::uint32_t i = 0; s.textures.Started() && i < s.textures.capacity; ++i)
    {
        TextureEntry& e = s.textures.entries[i];
        if (e.list != 0 && e.persistentBlock != 0)
            gpu_memblock_release(e.persistentBlock);
        if (e.object != nullptr)
            e.object->Release();
        e.object = nullptr;
    }
    for (pg::BaseTexture*& t : s.defaultTextures)
    {
        if (t != nullptr)
            t->Release();
        t = nullptr;
    }
    DisownDevice();
    s.textures.End();
}

void CollectTextures()
{
    CollectPending(
        S().textures, [](const TextureEntry& e) { return e.object == nullptr; },
        [](TextureEntry& e) {
            if (e.persistentBlock != 0)
                gpu_memblock_release(e.persistentBlock);
        });
}

void HandleTexture(pg::Device* d, gpu_handle h, std::uint16_t op, const void* payload, std::uint32_t, bool reset)
{
    State& s = S();
    switch (op)
    {
    case 0:
    {
        TextureEntry* e = s.textures.Find(h);
        if (e == nullptr)
            return;
        const bool system = payload != nullptr && *static_cast<const std::uint8_t*>(payload) == 1;
        const pg::Pool pool = system ? pg::kPoolSystemMem : pg::kPoolManaged;
        pg::Result r = pg::kInvalidCall;
        if (e->type == 0)
        {
            pg::Texture* t = nullptr;
            r = d->CreateTexture(e->width, e->height, e->levels, 0, e->format, pool, &t);
            e->object = t;
        }
        else if (e->type == 1)
        {
            pg::VolumeTexture* t = nullptr;
            r = d->CreateVolumeTexture(e->width, e->height, e->depth, e->levels, 0, e->format, pool, &t);
            e->object = t;
        }
        else
        {
            pg::CubeTexture* t = nullptr;
            r = d->CreateCubeTexture(e->width, e->levels, 0, e->format, pool, &t);
            e->object = t;
        }
        if (r != pg::kOk || e->object == nullptr)
        {
            e->object = s.defaultTextures[(system ? 3 : 0) + e->type];
            if (e->object != nullptr)
                e->object->AddRef();
            e->placeholder = true;
        }
        break;
    }
    case 1:
    {
        TextureEntry* e = s.textures.Find(h);
        if (e == nullptr)
            return;
        RenderTarget* target = s.targets.Find(e->alias);
        if (e->object != nullptr)
            e->object->Release();
        e->object = target != nullptr ? target->texture : nullptr;
        if (e->object != nullptr)
            e->object->AddRef();
        break;
    }
    case 3:
    {
        TextureUpload upload;
        std::memcpy(&upload, payload, sizeof upload);
        TextureEntry* e = s.textures.Find(h);
        auto* object = static_cast<pg::BaseTexture*>(upload.object);
        if (reset || object == nullptr)
            object = e != nullptr ? e->object : nullptr;
        if (e == nullptr || object == nullptr || e->placeholder)
        {
            gpu_memblock_release(upload.memory);
            return;
        }
        const std::uint32_t w = std::max(1u, upload.width), hh = std::max(1u, upload.height),
                            depth = std::max(1u, upload.depth);
        const std::uint32_t rowBytes = gpu_image_pitch(w, upload.format);
        const std::uint32_t rows = pg::IsBlockCompressed(upload.format) ? (hh + 3) / 4 : hh;
        const std::uint32_t levelSize = gpu_image_size(w, hh, upload.type == 1 ? depth : 1, upload.format, 0, 1);
        const auto* src = static_cast<const std::uint8_t*>(
            gpu_memblock_map(upload.memory, pg::kLockReadOnly, upload.offset, levelSize));
        if (src == nullptr)
        {
            gpu_memblock_release(upload.memory);
            return;
        }
        if (upload.type == 1)
        {
            auto* v = static_cast<pg::VolumeTexture*>(object);
            pg::LockedBox box;
            if (v->LockBox(upload.level, box, nullptr, 0) == pg::kOk)
            {
                for (std::uint32_t z = 0; z < depth; ++z)
                    for (std::uint32_t y = 0; y < rows; ++y)
                        std::memcpy(static_cast<std::uint8_t*>(box.bits) + z * box.slicePitch + y * box.rowPitch,
                                    src + (z * rows + y) * rowBytes, rowBytes);
                v->UnlockBox(upload.level);
            }
        }
        else
        {
            pg::LockedRect rect;
            pg::Result r = upload.type == 2
                               ? static_cast<pg::CubeTexture*>(object)->LockRect(upload.face, upload.level, rect,
                                                                                 nullptr, 0)
                               : static_cast<pg::Texture*>(object)->LockRect(upload.level, rect, nullptr, 0);
            if (r == pg::kOk)
            {
                for (std::uint32_t y = 0; y < rows; ++y)
                    std::memcpy(static_cast<std::uint8_t*>(rect.bits) + y * rect.pitch, src + y * rowBytes, rowBytes);
                if (upload.type == 2)
                    static_cast<pg::CubeTexture*>(object)->UnlockRect(upload.face, upload.level);
                else
                    static_cast<pg::Texture*>(object)->UnlockRect(upload.level);
            }
        }
        gpu_memblock_unmap(upload.memory);
        gpu_memblock_release(upload.memory);
        break;
    }
    case 4:
    {
        TextureEntry* e = s.textures.FindCleared(h);
        if (e != nullptr && e->object != nullptr)
        {
            e->object->Release();
            e->object = nullptr;
        }
        break;
    }
    default:
        break;
    }
}

TextureEntry* ExecTexture(gpu_handle h)
{
    return S().textures.Find(h);
}

void ApplySamplerStates(pg::Device* d, std::uint32_t sampler, const TextureEntry& t)
{
    static const std::uint32_t kAddress[8] = {3, 1, 2, 3, 4, 5, 3, 3};
    static const std::uint32_t kFilter[8] = {0, 1, 2, 3, 1, 1, 6, 7};
    for (std::uint32_t i = 0; i < 13; ++i)
    {
        std::uint32_t value = t.sampler[i];
        if (i <= 2)
            value = kAddress[value & 7];
        else if (i >= 4 && i <= 6)
            value = kFilter[value & 7];
        d->SetSamplerState(sampler, i + 1, value);
    }
}
} // namespace gpu
} // namespace vorta

using namespace vorta::gpu;

// ---- Sizes -----------------------------------------------------------------------------------------
std::uint32_t gpu_format_bits(std::uint32_t format)
{
    switch (format)
    {
    case 21: case 22: case 31: case 32: case 33: case 34: case 35: case 71: case 75: case 83: case 112: case 114:
        return 32;
    case 23: case 25: case 26: case 51: case 80: case 81:
        return 16;
    case 27: case 28: case 41: case 50: case 52:
        return 8;
    case 36: case 113: case 115:
        return 64;
    case 116:
        return 128;
    default:
        break;
    }
    if (format == pg::fmt::kDxt3 || format == pg::fmt::kDxt5 || format == pg::fmt::kDxt2 || format == pg::fmt::kDxt4)
        return 8;
    if (format == pg::fmt::kDxt1)
        return 4;
    return 0;
}

std::uint32_t gpu_rendertarget_format_bytes(std::uint32_t f)
{
    if (f == 20)
        return 3;
    if (f == 21 || f == 22 || (f >= 31 && f <= 35) || (f >= 62 && f <= 64) || f == 67 || f == 71 || f == 75 ||
        f == 83 || f == 112 || f == 114 || f == GPU_FORMAT_D24R)
        return 4;
    if ((f >= 23 && f <= 26) || f == 29 || f == 30 || f == 40 || f == 51 || f == 60 || f == 61 || f == 80 ||
        f == 81 || f == 117)
        return 2;
    if (f == 27 || f == 28 || f == 41 || f == 50 || f == 52)
        return 1;
    if (f == 36 || f == 110 || f == 113 || f == 115)
        return 8;
    if (f == 116)
        return 16;
    return 0;
}

std::uint32_t gpu_image_pitch(std::uint32_t width, std::uint32_t format)
{
    if (pg::IsBlockCompressed(format))
        return ((width + 3) / 4) * gpu_format_bits(format) * 2;
    return width * gpu_format_bits(format) / 8;
}

std::uint32_t gpu_image_size(std::uint32_t w, std::uint32_t h, std::uint32_t d, std::uint32_t format,
                             std::uint32_t firstLevel, std::uint32_t count)
{
    w = std::max(1u, w >> firstLevel);
    h = std::max(1u, h >> firstLevel);
    d = std::max(1u, d >> firstLevel);
    const bool block = pg::IsBlockCompressed(format);
    std::uint64_t units = 0;
    for (std::uint32_t n = 0; count == 0 || n < count; ++n)
    {
        if (block)
            units += static_cast<std::uint64_t>((w + 3) / 4) * ((h + 3) / 4) * 16;
        else
            units += static_cast<std::uint64_t>(w) * h * d;
        if (w == 1 && h == 1 && d == 1)
            break;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        d = std::max(1u, d / 2);
    }
    return static_cast<std::uint32_t>(units * gpu_format_bits(format) / 8);
}

// ---- Render targets --------------------------------------------------------------------------------
gpu_handle gpu_rendertarget_create(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                   std::uint32_t flags, const gpu_multisample* multisample)
{
    State& s = S();
    if (!s.targets.Started() || width == 0 || height == 0 || width > 65535 || height > 65535)
        return 0;
    RenderTarget* e = TakeEntry(s.targets);
    if (e == nullptr)
    {
        SpinRelease(s.targets.lock);
        return 0;
    }
    e->width = static_cast<std::uint16_t>(width);
    e->height = static_cast<std::uint16_t>(height);
    e->format = format;
    e->flags = flags;
    e->levels = 1;
    e->multisample = flags & 7;
    e->quality = multisample != nullptr ? multisample->quality : 0;
    e->pool = (flags >> 3) & 3;
    e->plain = (flags & 0x40) != 0 || e->multisample != 0;
    e->bytes = TargetBytes(format, width, height, 1, e->multisample);
    s.targetBytes += e->bytes;
    const gpu_handle h = e->handle.load();
    PostEvent(GPU_KIND_RENDERTARGET, 1, h, 0, nullptr, 0);
    SpinRelease(s.targets.lock);
    return h;
}

std::int32_t gpu_rendertarget_addref(gpu_handle target)
{
    return AddRef(S().targets, target);
}

std::int32_t gpu_rendertarget_release(gpu_handle target)
{
    return ReleaseEntry(S().targets, target, 1, 2, [](RenderTarget& e) { S().targetBytes -= e.bytes; });
}

platform::gpu::Surface* gpu_rendertarget_surface(gpu_handle target, std::uint32_t level)
{
    State& s = S();
    SpinGuard guard(s.targets.lock);
    RenderTarget* e = s.targets.Find(target);
    return e != nullptr && level < 13 ? e->surfaces[level] : nullptr;
}

platform::gpu::Texture* gpu_rendertarget_texture(gpu_handle target)
{
    State& s = S();
    SpinGuard guard(s.targets.lock);
    RenderTarget* e = s.targets.Find(target);
    return e != nullptr ? e->texture : nullptr;
}

std::uint32_t gpu_rendertarget_flags(gpu_handle target)
{
    State& s = S();
    SpinGuard guard(s.targets.lock);
    RenderTarget* e = s.targets.Find(target);
    return e != nullptr ? e->flags : 0;
}

std::uint32_t gpu_rendertarget_format(gpu_handle target)
{
    State& s = S();
    SpinGuard guard(s.targets.lock);
    RenderTarget* e = s.targets.Find(target);
    return e != nullptr ? e->format : 0;
}

std::uint64_t gpu_rendertarget_bytes()
{
    return S().targetBytes.load();
}

// ---- Back buffers ----------------------------------------------------------------------------------
platform::gpu::Surface* gpu_backbuffer_surface(gpu_handle backBuffer)
{
    State& s = S();
    SpinGuard guard(s.backBuffers.lock);
    BackBuffer* e = s.backBuffers.Find(backBuffer);
    return e != nullptr ? e->surface : nullptr;
}

std::int32_t gpu_backbuffer_addref(gpu_handle backBuffer)
{
    State& s = S();
    SpinGuard guard(s.backBuffers.lock);
    BackBuffer* e = s.backBuffers.Find(backBuffer);
    return e == nullptr ? -1 : RaiseCount(e->refs);
}

std::int32_t gpu_backbuffer_release(gpu_handle backBuffer)
{
    State& s = S();
    SpinGuard guard(s.backBuffers.lock);
    BackBuffer* e = s.backBuffers.Find(backBuffer);
    if (e == nullptr)
        return -1;
    // Back-buffer targets are freed with the display table only.
    const std::int32_t left = DropCount(e->refs);
    if (left < 1)
        e->refs.store(1);
    return left < 1 ? 1 : left;
}

// ---- Render-target sets ----------------------------------------------------------------------------
namespace
{
void ReleaseAny(gpu_handle h)
{
    if (gpu_handle_kind(h) == GPU_KIND_RENDERTARGET)
        gpu_rendertarget_release(h);
    else if (gpu_handle_kind(h) == GPU_KIND_BACKBUFFER)
        gpu_backbuffer_release(h);
}
} // namespace

void gpu_rtset_init(gpu_rt_set* set, std::uint32_t width, std::uint32_t height, std::uint8_t byte)
{
    *set = gpu_rt_set{};
    set->width = static_cast<std::uint16_t>(width);
    set->height = static_cast<std::uint16_t>(height);
    set->userByte = byte;
}

gpu_handle gpu_rtset_set_color(gpu_rt_set* set, std::uint32_t index, gpu_handle target)
{
    if (set == nullptr || index >= 4)
        return 0;
    const gpu_handle previous = set->color[index];
    if (previous == target)
        return previous;
    if (previous != 0)
        ReleaseAny(previous);
    set->color[index] = 0;
    if (gpu_handle_kind(target) == GPU_KIND_RENDERTARGET && gpu_rendertarget_addref(target) > 0)
    {
        set->color[index] = target;
        if (index == 0)
            set->srgbFlag = (gpu_rendertarget_flags(target) & 0x20) != 0 ? 1 : 0;
    }
    else if (gpu_handle_kind(target) == GPU_KIND_BACKBUFFER && gpu_backbuffer_addref(target) > 0)
    {
        set->color[index] = target;
        if (index == 0)
            set->srgbFlag = 0;
    }
    return previous;
}

gpu_handle gpu_rtset_set_depth(gpu_rt_set* set, gpu_handle target)
{
    if (set == nullptr)
        return 0;
    const gpu_handle previous = set->depth;
    if (previous == target)
        return previous;
    if (previous != 0)
        gpu_rendertarget_release(previous);
    set->depth = gpu_rendertarget_addref(target) > 0 ? target : 0;
    return previous;
}

void gpu_rtset_clear(gpu_rt_set* set)
{
    if (set == nullptr)
        return;
    for (gpu_handle& h : set->color)
    {
        if (h != 0)
            ReleaseAny(h);
        h = 0;
    }
    if (set->depth != 0)
        gpu_rendertarget_release(set->depth);
    set->depth = 0;
}

// ---- Textures --------------------------------------------------------------------------------------
gpu_handle gpu_texture_create_2d(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t format,
                                 std::uint32_t flags)
{
    return NewTexture(0, width, height, 1, levels, format, flags);
}

gpu_handle gpu_texture_create_volume(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                     std::uint32_t levels, std::uint32_t format, std::uint32_t flags)
{
    return NewTexture(1, width, height, depth, levels, format, flags);
}

gpu_handle gpu_texture_create_cube(std::uint32_t edge, std::uint32_t levels, std::uint32_t format, std::uint32_t flags)
{
    return NewTexture(2, edge, edge, 1, levels, format, flags);
}

gpu_handle gpu_texture_create_from_rendertarget(gpu_handle target, std::uint32_t flags)
{
    State& s = S();
    std::uint32_t w = 0, h = 0, format = 0;
    {
        SpinGuard guard(s.targets.lock);
        RenderTarget* t = s.targets.Find(target);
        if (t == nullptr)
            return 0;
        w = t->width, h = t->height, format = t->format;
    }
    TextureEntry* e = TakeEntry(s.textures);
    if (e == nullptr)
    {
        SpinRelease(s.textures.lock);
        return 0;
    }
    e->type = 0;
    e->width = static_cast<std::uint16_t>(w);
    e->height = static_cast<std::uint16_t>(h);
    e->levels = 1;
    e->format = format;
    e->flags = flags;
    e->alias = target;
    DecodeSampler(*e);
    const gpu_handle handle = e->handle.load();
    PostEvent(GPU_KIND_TEXTURE, 1, handle, 1, nullptr, 0);
    SpinRelease(s.textures.lock);
    return handle;
}

std::int32_t gpu_texture_addref(gpu_handle texture)
{
    return AddRef(S().textures, texture);
}

std::int32_t gpu_texture_release(gpu_handle texture)
{
    State& s = S();
    std::uint8_t followUp = 0;
    {
        SpinGuard guard(s.textures.lock);
        if (TextureEntry* e = s.textures.Find(texture))
            followUp = e->alias != 0 ? 2 : 0;
    }
    return ReleaseEntry(s.textures, texture, 4, followUp);
}

namespace
{
// Steps 1 and 2 of a lock; answers the entry with the pool lock held, or null (lock released).
TextureEntry* BeginLock(gpu_handle texture, std::uint32_t face, std::uint32_t level)
{
    State& s = S();
    SpinAcquire(s.textures.lock);
    TextureEntry* e = s.textures.Find(texture);
    if (e == nullptr || level >= e->levels || face >= e->faces)
    {
        SpinRelease(s.textures.lock);
        return nullptr;
    }
    RaiseCount(e->refs);
    bool expected = false;
    while (!e->locked.compare_exchange_weak(expected, true))
    {
        expected = false;
        SpinRelease(s.textures.lock);
        platform::Sleep(0);
        SpinAcquire(s.textures.lock);
    }
    return e;
}
} // namespace

bool gpu_texture_lock_level(gpu_handle texture, std::uint32_t face, std::uint32_t level, gpu_locked_level* out,
                            std::uint32_t mode)
{
    State& s = S();
    out->pitch = 0;
    out->data = nullptr;
    TextureEntry* e = BeginLock(texture, face, level);
    if (e == nullptr)
        return false;
    if (e->type == 1)
    {
        e->locked.store(false);
        DropCount(e->refs);
        SpinRelease(s.textures.lock);
        return false;
    }
    const std::uint32_t w = std::max(1u, static_cast<std::uint32_t>(e->width) >> level);
    const std::uint32_t h = std::max(1u, static_cast<std::uint32_t>(e->height) >> level);
    const std::uint32_t pitch = gpu_image_pitch(w, e->format);
    e->lockedFace = static_cast<std::uint8_t>(face);
    e->lockedLevel = static_cast<std::uint8_t>(level);
    e->lockPitch = pitch;
    if (e->persistent)
    {
        const std::uint32_t offset = LevelOffset(*e, face, level);
        gpu_memblock_addref(e->persistentBlock);
        e->mappedBlock = e->persistentBlock;
        e->lockOffset = offset;
        out->data = gpu_memblock_map(e->persistentBlock, mode, offset, gpu_image_size(w, h, 1, e->format, 0, 1));
        out->pitch = pitch;
        SpinRelease(s.textures.lock);
        return out->data != nullptr;
    }
    if (e->object != nullptr && mode == pg::kLockReadOnly && !e->placeholder)
    {
        // The device may be current on one thread only, so the direct read takes the device.
        pg::LockedRect rect;
        pg::BaseTexture* object = e->object;
        const std::uint32_t type = e->type;
        SpinRelease(s.textures.lock);
        if (gpu_device_acquire() == nullptr)
        {
            SpinAcquire(s.textures.lock);
            LockDone(*e);
            SpinRelease(s.textures.lock);
            return false;
        }
        const pg::Result r = type == 2 ? static_cast<pg::CubeTexture*>(object)->LockRect(face, level, rect, nullptr,
                                                                                        pg::kLockReadOnly)
                                       : static_cast<pg::Texture*>(object)->LockRect(level, rect, nullptr,
                                                                                     pg::kLockReadOnly);
        gpu_device_release();
        SpinAcquire(s.textures.lock);
        if (r != pg::kOk)
        {
            LockDone(*e);
            SpinRelease(s.textures.lock);
            return false;
        }
        e->directLock = true;
        out->pitch = static_cast<std::uint32_t>(rect.pitch);
        out->data = rect.bits;
        SpinRelease(s.textures.lock);
        return true;
    }
    const gpu_handle block = gpu_memblock_create(gpu_image_size(w, h, 1, e->format, 0, 1), GPU_MEM_TEXTURE, 16);
    if (block == 0)
    {
        LockDone(*e);
        SpinRelease(s.textures.lock);
        return false;
    }
    e->mappedBlock = block;
    e->lockOffset = 0;
    out->data = gpu_memblock_map(block, mode, 0, 0);
    out->pitch = pitch;
    SpinRelease(s.textures.lock);
    return true;
}

bool gpu_texture_lock_volume_level(gpu_handle texture, std::uint32_t level, gpu_locked_volume* out, std::uint32_t mode)
{
    State& s = S();
    *out = gpu_locked_volume{};
    TextureEntry* e = BeginLock(texture, 0, level);
    if (e == nullptr)
        return false;
    if (e->type != 1)
    {
        e->locked.store(false);
        DropCount(e->refs);
        SpinRelease(s.textures.lock);
        return false;
    }
    const std::uint32_t w = std::max(1u, static_cast<std::uint32_t>(e->width) >> level);
    const std::uint32_t h = std::max(1u, static_cast<std::uint32_t>(e->height) >> level);
    const std::uint32_t d = std::max(1u, static_cast<std::uint32_t>(e->depth) >> level);
    const std::uint32_t bits = gpu_format_bits(e->format);
    e->lockedFace = 0;
    e->lockedLevel = static_cast<std::uint8_t>(level);
    e->lockPitch = w * bits / 8;
    if (e->persistent)
    {
        const std::uint32_t offset = LevelOffset(*e, 0, level);
        gpu_memblock_addref(e->persistentBlock);
        e->mappedBlock = e->persistentBlock;
        e->lockOffset = offset;
        out->data = gpu_memblock_map(e->persistentBlock, mode, offset, gpu_image_size(w, h, d, e->format, 0, 1));
    }
    else if (e->object != nullptr && mode == pg::kLockReadOnly && !e->placeholder)
    {
        pg::LockedBox box;
        auto* object = static_cast<pg::VolumeTexture*>(e->object);
        SpinRelease(s.textures.lock);
        const bool have = gpu_device_acquire() != nullptr;
        const pg::Result r = have ? object->LockBox(level, box, nullptr, pg::kLockReadOnly) : pg::kInvalidCall;
        if (have)
            gpu_device_release();
        SpinAcquire(s.textures.lock);
        if (r != pg::kOk)
        {
            LockDone(*e);
            SpinRelease(s.textures.lock);
            return false;
        }
        e->directLock = true;
        out->rowPitch = static_cast<std::uint32_t>(box.rowPitch);
        out->slicePitch = static_cast<std::uint32_t>(box.slicePitch);
        out->data = box.bits;
        SpinRelease(s.textures.lock);
        return true;
    }
    else
    {
        const gpu_handle block = gpu_memblock_create(gpu_image_size(w, h, d, e->format, 0, 1), GPU_MEM_TEXTURE, 16);
        if (block == 0)
        {
            LockDone(*e);
            SpinRelease(s.textures.lock);
            return false;
        }
        e->mappedBlock = block;
        e->lockOffset = 0;
        out->data = gpu_memblock_map(block, mode, 0, 0);
    }
    out->rowPitch = w * bits / 8;
    out->slicePitch = h * w * bits / 8;
    SpinRelease(s.textures.lock);
    return out->data != nullptr;
}

void gpu_texture_unlock(gpu_handle texture)
{
    State& s = S();
    SpinAcquire(s.textures.lock);
    TextureEntry* e = s.textures.Find(texture);
    if (e == nullptr || !e->locked.load())
    {
        SpinRelease(s.textures.lock);
        return;
    }
    if (e->mappedBlock != 0)
    {
        gpu_memblock_unmap(e->mappedBlock);
        const std::uint32_t level = e->lockedLevel;
        TextureUpload upload{e->object,
                             e->mappedBlock,
                             std::max(1u, static_cast<std::uint32_t>(e->width) >> level),
                             std::max(1u, static_cast<std::uint32_t>(e->height) >> level),
                             std::max(1u, static_cast<std::uint32_t>(e->depth) >> level),
                             e->format,
                             e->type,
                             e->lockedFace,
                             static_cast<std::uint8_t>(level),
                             e->lockPitch,
                             e->lockOffset};
        PostEvent(GPU_KIND_TEXTURE, 0, e->handle.load(), 3, &upload, sizeof upload);
        e->mappedBlock = 0;
    }
    else if (e->directLock && e->object != nullptr)
    {
        pg::BaseTexture* object = e->object;
        const std::uint32_t face = e->lockedFace, level = e->lockedLevel, type = e->type;
        SpinRelease(s.textures.lock);
        if (gpu_device_acquire() != nullptr)
        {
            if (type == 1)
                static_cast<pg::VolumeTexture*>(object)->UnlockBox(level);
            else if (type == 2)
                static_cast<pg::CubeTexture*>(object)->UnlockRect(face, level);
            else
                static_cast<pg::Texture*>(object)->UnlockRect(level);
            gpu_device_release();
        }
        SpinAcquire(s.textures.lock);
    }
    LockDone(*e);
    SpinRelease(s.textures.lock);
}

void gpu_texture_write(gpu_handle texture, std::uint32_t firstFace, std::uint32_t faceCount, std::uint32_t firstLevel,
                       std::uint32_t levelCount, const gpu_level_record* records)
{
    State& s = S();
    std::uint32_t levels = 0, faces = 0, w = 0, h = 0, format = 0;
    {
        SpinGuard guard(s.textures.lock);
        TextureEntry* e = s.textures.Find(texture);
        if (e == nullptr || firstLevel >= e->levels || firstFace >= e->faces || records == nullptr)
            return;
        levels = e->levels, faces = e->faces, w = e->width, h = e->height, format = e->format;
    }
    std::uint32_t r = 0;
    for (std::uint32_t face = firstFace; face < firstFace + faceCount && face < faces; ++face)
        for (std::uint32_t level = firstLevel; level < firstLevel + levelCount && level < levels; ++level, ++r)
        {
            const gpu_level_record& record = records[r];
            gpu_locked_level locked;
            if (!gpu_texture_lock_level(texture, face, level, &locked, 0))
                continue;
            const std::uint32_t size =
                gpu_image_size(std::max(1u, w >> level), std::max(1u, h >> level), 1, format, 0, 1);
            const std::uint32_t chunk = record.rowPitch == 0 ? size : record.rowPitch;
            const std::uint32_t rounded = (size + chunk - 1) / chunk * chunk;
            const std::uint32_t copy = std::min({rounded, record.size == 0 ? rounded : record.size, size});
            if (record.data != nullptr)
                std::memcpy(locked.data, record.data, copy);
            gpu_texture_unlock(texture);
        }
}

void gpu_texture_write_volume(gpu_handle texture, std::uint32_t firstLevel, std::uint32_t levelCount,
                              const gpu_volume_level_record* records)
{
    State& s = S();
    std::uint32_t levels = 0, depth = 0;
    {
        SpinGuard guard(s.textures.lock);
        TextureEntry* e = s.textures.Find(texture);
        if (e == nullptr || e->type != 1 || firstLevel >= e->levels || records == nullptr)
            return;
        levels = e->levels;
        depth = std::max(1u, static_cast<std::uint32_t>(e->depth) >> firstLevel);
    }
    for (std::uint32_t level = firstLevel, r = 0; level < firstLevel + levelCount && level < levels; ++level, ++r)
    {
        const gpu_volume_level_record& record = records[r];
        gpu_locked_volume locked;
        if (gpu_texture_lock_volume_level(texture, level, &locked, 0) && record.data != nullptr && record.rowPitch != 0)
        {
            const std::uint32_t rowsPerSlice = (record.size / record.rowPitch + depth - 1) / depth;
            const auto* src = static_cast<const std::uint8_t*>(record.data);
            auto* dst = static_cast<std::uint8_t*>(locked.data);
            const std::uint32_t rowBytes = std::min(record.rowPitch, locked.rowPitch);
            for (std::uint32_t z = 0; z < depth; ++z)
                for (std::uint32_t y = 0; y < rowsPerSlice && y * locked.rowPitch < locked.slicePitch; ++y)
                    std::memcpy(dst + z * locked.slicePitch + y * locked.rowPitch,
                                src + z * record.slicePitch + y * record.rowPitch, rowBytes);
        }
        gpu_texture_unlock(texture);
        depth = std::max(1u, depth / 2);
    }
}

platform::gpu::BaseTexture* gpu_texture_object(gpu_handle texture)
{
    State& s = S();
    SpinGuard guard(s.textures.lock);
    TextureEntry* e = s.textures.Find(texture);
    if (e == nullptr || e->object == nullptr)
        return nullptr;
    RaiseCount(e->refs);
    return e->object;
}

std::uint32_t gpu_texture_levels(gpu_handle texture)
{
    State& s = S();
    SpinGuard guard(s.textures.lock);
    TextureEntry* e = s.textures.Find(texture);
    return e != nullptr ? e->levels : 0;
}

bool gpu_texture_is_placeholder(gpu_handle texture)
{
    State& s = S();
    SpinGuard guard(s.textures.lock);
    TextureEntry* e = s.textures.Find(texture);
    return e != nullptr && e->placeholder;
}

bool gpu_texture_save(const char* path, std::uint32_t fileFormat, gpu_handle texture)
{
    if (path == nullptr || fileFormat != 0)
        return false;
    gpu_locked_level locked;
    std::uint32_t w = 0, h = 0, format = 0;
    {
        State& s = S();
        SpinGuard guard(s.textures.lock);
        TextureEntry* e = s.textures.Find(texture);
        if (e == nullptr || e->object == nullptr || e->type != 0)
            return false;
        w = e->width, h = e->height, format = e->format;
    }
    if (format != pg::fmt::kA8R8G8B8 && format != pg::fmt::kX8R8G8B8)
        return false;
    if (!gpu_texture_lock_level(texture, 0, 0, &locked, pg::kLockReadOnly) || locked.data == nullptr)
        return false;
    // A 32-bit bottom-up bitmap with a 40-byte info header.
    std::vector<std::uint8_t> file(54 + static_cast<std::size_t>(w) * h * 4);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    file[26] = 1;
    file[28] = 32;
    put32(34, w * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        std::memcpy(&file[54 + static_cast<std::size_t>(h - 1 - y) * w * 4],
                    static_cast<const std::uint8_t*>(locked.data) + static_cast<std::size_t>(y) * locked.pitch, w * 4);
    gpu_texture_unlock(texture);
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && ok;
}
