// The OpenGL 4.5 core device. The rules by which Direct3D 9 conventions map onto OpenGL are in
// docs/gpu-translation.md; the short form:
// - clip control upper-left, depth 0 to 1: row 0 of every image is its top row, no flips;
// - the back buffers are textures, presented by a flipping blit into the window;
// - vertex positions move by half a pixel, so pixel centres fall where Direct3D 9 puts them;
// - constants live in uniform buffers shared by all programs; alpha test and clip planes run in
//   a prelude and epilogue wrapped around the shader text, which is GLSL;
// - sampler states become cached sampler objects; 8-bit colour images are stored sRGB-capable so
//   that sRGB read and write are switches.
#include "platform/gpu/GlDevice.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Window.h"

namespace platform
{
namespace gpu
{
namespace
{
std::mutex g_infoLock;
std::string g_renderer;
// Counts texture deletions: a deleted name can come back for a new texture, so the units'
// remembered bindings are forgotten whenever one goes.
std::atomic<std::uint32_t> g_textureDeletions{0};

// ---- Formats ------------------------------------------------------------------------------------
struct GlFormat
{
    GLenum internal = 0;
    GLenum format = 0;
    GLenum type = 0;
    bool compressed = false;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool depth = false;
    bool stencil = false;
};

GlFormat FormatOf(Format f)
{
    GlFormat g;
    auto set = [&](GLenum i, GLenum fo, GLenum t) {
        g.internal = i;
        g.format = fo;
        g.type = t;
    };
    auto swz = [&](GLint r, GLint gg, GLint b, GLint a) {
        g.swizzle[0] = r, g.swizzle[1] = gg, g.swizzle[2] = b, g.swizzle[3] = a;
    };
    switch (f)
    {
    case fmt::kA8R8G8B8:
        set(GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        break;
    case fmt::kX8R8G8B8:
        set(GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case fmt::kA8B8G8R8:
        set(GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV);
        break;
    case fmt::kX8B8G8R8:
        set(GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV);
        swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case fmt::kR5G6B5:
        set(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        break;
    case fmt::kA1R5G5B5:
        set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
        break;
    case fmt::kX1R5G5B5:
        set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
        swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case fmt::kA4R4G4B4:
        set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
        break;
    case fmt::kX4R4G4B4:
        set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
        swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case fmt::kA2B10G10R10:
        set(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
        break;
    case fmt::kA2R10G10B10:
        set(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV);
        break;
    case fmt::kG16R16:
        set(GL_RG16, GL_RG, GL_UNSIGNED_SHORT);
        break;
    case fmt::kA16B16G16R16:
        set(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT);
        break;
    case fmt::kA8:
        set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
        swz(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
        break;
    case fmt::kL8:
        set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
        swz(GL_RED, GL_RED, GL_RED, GL_ONE);
        break;
    case fmt::kA8L8:
        set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE);
        swz(GL_RED, GL_RED, GL_RED, GL_GREEN);
        break;
    case fmt::kL16:
        set(GL_R16, GL_RED, GL_UNSIGNED_SHORT);
        swz(GL_RED, GL_RED, GL_RED, GL_ONE);
        break;
    case fmt::kR16F:
        set(GL_R16F, GL_RED, GL_HALF_FLOAT);
        swz(GL_RED, GL_ONE, GL_ONE, GL_ONE);
        break;
    case fmt::kG16R16F:
        set(GL_RG16F, GL_RG, GL_HALF_FLOAT);
        swz(GL_RED, GL_GREEN, GL_ONE, GL_ONE);
        break;
    case fmt::kA16B16G16R16F:
        set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
        break;
    case fmt::kR32F:
        set(GL_R32F, GL_RED, GL_FLOAT);
        swz(GL_RED, GL_ONE, GL_ONE, GL_ONE);
        break;
    case fmt::kG32R32F:
        set(GL_RG32F, GL_RG, GL_FLOAT);
        swz(GL_RED, GL_GREEN, GL_ONE, GL_ONE);
        break;
    case fmt::kA32B32G32R32F:
        set(GL_RGBA32F, GL_RGBA, GL_FLOAT);
        break;
    case fmt::kDxt1:
        set(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0, 0);
        g.compressed = true;
        break;
    case fmt::kDxt2:
    case fmt::kDxt3:
        set(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0);
        g.compressed = true;
        break;
    case fmt::kDxt4:
    case fmt::kDxt5:
        set(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0);
        g.compressed = true;
        break;
    case fmt::kD16:
    case fmt::kD16Lockable:
        set(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
        g.depth = true;
        break;
    case fmt::kD32:
        set(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        g.depth = true;
        break;
    case fmt::kD24S8:
    case fmt::kD24X8:
    case fmt::kD24X4S4:
    case fmt::kD15S1:
    case fmt::kIntz:
    case fmt::kRawz:
    case fmt::kDf24:
        set(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
        g.depth = g.stencil = true;
        break;
    case fmt::kD24FS8:
        set(GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV);
        g.depth = g.stencil = true;
        break;
    default:
        break;
    }
    return g;
}

GLenum CompareOf(std::uint32_t f)
{
    return f >= 1 && f <= 8 ? GL_NEVER + (f - 1) : GL_ALWAYS;
}

GLenum StencilOpOf(std::uint32_t op)
{
    static const GLenum kOps[9] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                   GL_DECR_WRAP};
    return op <= 8 ? kOps[op] : GL_KEEP;
}

GLenum BlendOf(std::uint32_t b)
{
    switch (b)
    {
    case blend::kZero: return GL_ZERO;
    case blend::kOne: return GL_ONE;
    case blend::kSrcColor: return GL_SRC_COLOR;
    case blend::kInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case blend::kSrcAlpha: return GL_SRC_ALPHA;
    case blend::kInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case blend::kDestAlpha: return GL_DST_ALPHA;
    case blend::kInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case blend::kDestColor: return GL_DST_COLOR;
    case blend::kInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case blend::kSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    case blend::kBlendFactor: return GL_CONSTANT_COLOR;
    case blend::kInvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    case blend::kSrcColor2: return GL_SRC1_COLOR;
    case blend::kInvSrcColor2: return GL_ONE_MINUS_SRC1_COLOR;
    default: return GL_ONE;
    }
}

GLenum BlendOpOf(std::uint32_t op)
{
    switch (op)
    {
    case blendop::kSubtract: return GL_FUNC_SUBTRACT;
    case blendop::kRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case blendop::kMin: return GL_MIN;
    case blendop::kMax: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

class GlDevice;

// ---- Images -------------------------------------------------------------------------------------
// A GL texture (or CPU memory for the system-memory pool) with its levels' staging for locks.
struct Storage
{
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    Format format = fmt::kUnknown;
    GlFormat gl;
    std::uint32_t width = 0, height = 0, depth = 1, levels = 1, faces = 1;
    Pool pool = kPoolManaged;
    std::uint32_t usage = 0;
    std::vector<std::vector<std::uint8_t>> cpu; // per face * levels + level, system memory only
    std::vector<std::uint8_t> staging;
    std::uint32_t lockFlags = 0;
    std::int32_t lockedIndex = -1;
    bool external = false; // owned by a swap chain

    std::uint32_t W(std::uint32_t l) const { return std::max(1u, width >> l); }
    std::uint32_t H(std::uint32_t l) const { return std::max(1u, height >> l); }
    std::uint32_t D(std::uint32_t l) const { return target == GL_TEXTURE_3D ? std::max(1u, depth >> l) : 1; }
    std::uint32_t Pitch(std::uint32_t l) const { return std::max(1u, RowPitch(format, W(l))); }
    std::uint32_t Slice(std::uint32_t l) const { return Pitch(l) * std::max(1u, RowCount(format, H(l))); }
    std::uint32_t LevelBytes(std::uint32_t l) const { return Slice(l) * D(l); }

    bool Create()
    {
        gl = FormatOf(format);
        if (pool == kPoolSystemMem || pool == kPoolScratch)
        {
            cpu.resize(static_cast<std::size_t>(faces) * levels);
            for (std::uint32_t f = 0; f < faces; ++f)
                for (std::uint32_t l = 0; l < levels; ++l)
                    cpu[f * levels + l].assign(LevelBytes(l), 0);
            return true;
        }
        if (gl.internal == 0)
            return false;
        while (glGetError() != GL_NO_ERROR)
        {
        }
        glCreateTextures(target, 1, &name);
        if (target == GL_TEXTURE_3D)
            glTextureStorage3D(name, static_cast<GLsizei>(levels), gl.internal, static_cast<GLsizei>(width),
                               static_cast<GLsizei>(height), static_cast<GLsizei>(depth));
        else
            glTextureStorage2D(name, static_cast<GLsizei>(levels), gl.internal, static_cast<GLsizei>(width),
                               static_cast<GLsizei>(height));
        if (!gl.depth)
            glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, gl.swizzle);
        glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
        if (glGetError() != GL_NO_ERROR)
        {
            glDeleteTextures(1, &name);
            name = 0;
            return false;
        }
        return true;
    }
    void Destroy()
    {
        if (name != 0 && !external)
        {
            glDeleteTextures(1, &name);
            g_textureDeletions.fetch_add(1);
        }
        name = 0;
    }
    // Reads a level (one face) from the device into `out` packed by Pitch.
    void Read(std::uint32_t face, std::uint32_t level, std::uint8_t* out)
    {
        if (name == 0)
        {
            const auto& src = cpu[face * levels + level];
            std::memcpy(out, src.data(), src.size());
            return;
        }
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const GLint z = target == GL_TEXTURE_CUBE_MAP ? static_cast<GLint>(face) : 0;
        const GLsizei d = static_cast<GLsizei>(target == GL_TEXTURE_CUBE_MAP ? 1 : D(level));
        const GLsizei bytes = static_cast<GLsizei>(LevelBytes(level));
        if (gl.compressed)
            glGetCompressedTextureSubImage(name, static_cast<GLint>(level), 0, 0, z, static_cast<GLsizei>(W(level)),
                                           static_cast<GLsizei>(H(level)), d, bytes, out);
        else
            glGetTextureSubImage(name, static_cast<GLint>(level), 0, 0, z, static_cast<GLsizei>(W(level)),
                                 static_cast<GLsizei>(H(level)), d, gl.format, gl.type, bytes, out);
    }
    void Write(std::uint32_t face, std::uint32_t level, const std::uint8_t* in)
    {
        if (name == 0)
        {
            auto& dst = cpu[face * levels + level];
            std::memcpy(dst.data(), in, dst.size());
            return;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLsizei w = static_cast<GLsizei>(W(level)), h = static_cast<GLsizei>(H(level));
        if (target == GL_TEXTURE_2D)
        {
            if (gl.compressed)
                glCompressedTextureSubImage2D(name, static_cast<GLint>(level), 0, 0, w, h, gl.internal,
                                              static_cast<GLsizei>(LevelBytes(level)), in);
            else
                glTextureSubImage2D(name, static_cast<GLint>(level), 0, 0, w, h, gl.format, gl.type, in);
        }
        else
        {
            const GLint z = target == GL_TEXTURE_CUBE_MAP ? static_cast<GLint>(face) : 0;
            const GLsizei d = static_cast<GLsizei>(target == GL_TEXTURE_CUBE_MAP ? 1 : D(level));
            if (gl.compressed)
                glCompressedTextureSubImage3D(name, static_cast<GLint>(level), 0, 0, z, w, h, d, gl.internal,
                                              static_cast<GLsizei>(LevelBytes(level)), in);
            else
                glTextureSubImage3D(name, static_cast<GLint>(level), 0, 0, z, w, h, d, gl.format, gl.type, in);
        }
    }
    Result Lock(std::uint32_t face, std::uint32_t level, std::uint32_t flags, void** bits)
    {
        if (level >= levels || face >= faces || lockedIndex >= 0)
            return kInvalidCall;
        lockedIndex = static_cast<std::int32_t>(face * levels + level);
        lockFlags = flags;
        if (name == 0)
        {
            *bits = cpu[lockedIndex].data();
            return kOk;
        }
        staging.assign(LevelBytes(level), 0);
        if ((flags & kLockDiscard) == 0)
            Read(face, level, staging.data());
        *bits = staging.data();
        return kOk;
    }
    Result Unlock(std::uint32_t face, std::uint32_t level)
    {
        if (lockedIndex != static_cast<std::int32_t>(face * levels + level))
            return kInvalidCall;
        if (name != 0 && (lockFlags & kLockReadOnly) == 0)
            Write(face, level, staging.data());
        lockedIndex = -1;
        return kOk;
    }
};

class GlSurface : public Surface
{
public:
    GlSurface(Device* device, std::shared_ptr<Storage> storage, std::uint32_t face, std::uint32_t level,
              Resource* owner)
        : Surface(device), m_storage(std::move(storage)), m_face(face), m_level(level), m_owner(owner)
    {
        if (m_owner != nullptr)
            m_owner->AddRef();
    }
    ~GlSurface() override
    {
        if (m_owner == nullptr)
            m_storage->Destroy();
        else
            m_owner->Release();
    }
    SurfaceDesc GetDesc() const override
    {
        SurfaceDesc d;
        d.format = m_storage->format;
        d.usage = m_storage->usage;
        d.pool = m_storage->pool;
        d.width = m_storage->W(m_level);
        d.height = m_storage->H(m_level);
        return d;
    }
    Result LockRect(LockedRect& out, const Rect* rect, std::uint32_t flags) override
    {
        void* bits = nullptr;
        const Result r = m_storage->Lock(m_face, m_level, flags, &bits);
        if (r != kOk)
            return r;
        out.pitch = static_cast<std::int32_t>(m_storage->Pitch(m_level));
        out.bits = static_cast<std::uint8_t*>(bits) +
                   (rect != nullptr ? static_cast<std::size_t>(RowCount(m_storage->format, rect->top)) * out.pitch +
                                          RowPitch(m_storage->format, rect->left)
                                    : 0);
        return kOk;
    }
    Result UnlockRect() override { return m_storage->Unlock(m_face, m_level); }
    Storage& Store() { return *m_storage; }
    std::uint32_t Face() const { return m_face; }
    std::uint32_t Level() const { return m_level; }

private:
    std::shared_ptr<Storage> m_storage;
    std::uint32_t m_face;
    std::uint32_t m_level;
    Resource* m_owner;
};

class GlTexture : public Texture
{
public:
    GlTexture(Device* device, std::shared_ptr<Storage> s) : Texture(device), m_s(std::move(s)) {}
    ~GlTexture() override { m_s->Destroy(); }
    ResourceType GetType() const override { return rtype::kTexture; }
    std::uint32_t GetLevelCount() const override { return m_s->levels; }
    SurfaceDesc GetLevelDesc(std::uint32_t level) const override
    {
        SurfaceDesc d;
        d.format = m_s->format;
        d.usage = m_s->usage;
        d.pool = m_s->pool;
        d.width = m_s->W(level);
        d.height = m_s->H(level);
        return d;
    }
    Surface* GetSurfaceLevel(std::uint32_t level) override
    {
        return level < m_s->levels ? new GlSurface(GetDevice(), m_s, 0, level, this) : nullptr;
    }
    Result LockRect(std::uint32_t level, LockedRect& out, const Rect*, std::uint32_t flags) override
    {
        void* bits = nullptr;
        const Result r = m_s->Lock(0, level, flags, &bits);
        out.pitch = r == kOk ? static_cast<std::int32_t>(m_s->Pitch(level)) : 0;
        out.bits = bits;
        return r;
    }
    Result UnlockRect(std::uint32_t level) override { return m_s->Unlock(0, level); }
    Storage& Store() { return *m_s; }

private:
    std::shared_ptr<Storage> m_s;
};

class GlVolume : public VolumeTexture
{
public:
    GlVolume(Device* device, std::shared_ptr<Storage> s) : VolumeTexture(device), m_s(std::move(s)) {}
    ~GlVolume() override { m_s->Destroy(); }
    ResourceType GetType() const override { return rtype::kVolumeTexture; }
    std::uint32_t GetLevelCount() const override { return m_s->levels; }
    VolumeDesc GetLevelDesc(std::uint32_t level) const override
    {
        VolumeDesc d;
        d.format = m_s->format;
        d.pool = m_s->pool;
        d.width = m_s->W(level);
        d.height = m_s->H(level);
        d.depth = m_s->D(level);
        return d;
    }
    Result LockBox(std::uint32_t level, LockedBox& out, const Box*, std::uint32_t flags) override
    {
        void* bits = nullptr;
        const Result r = m_s->Lock(0, level, flags, &bits);
        out.rowPitch = static_cast<std::int32_t>(m_s->Pitch(level));
        out.slicePitch = static_cast<std::int32_t>(m_s->Slice(level));
        out.bits = bits;
        return r;
    }
    Result UnlockBox(std::uint32_t level) override { return m_s->Unlock(0, level); }
    Storage& Store() { return *m_s; }

private:
    std::shared_ptr<Storage> m_s;
};

class GlCube : public CubeTexture
{
public:
    GlCube(Device* device, std::shared_ptr<Storage> s) : CubeTexture(device), m_s(std::move(s)) {}
    ~GlCube() override { m_s->Destroy(); }
    ResourceType GetType() const override { return rtype::kCubeTexture; }
    std::uint32_t GetLevelCount() const override { return m_s->levels; }
    SurfaceDesc GetLevelDesc(std::uint32_t level) const override
    {
        SurfaceDesc d;
        d.format = m_s->format;
        d.pool = m_s->pool;
        d.width = d.height = m_s->W(level);
        return d;
    }
    Surface* GetCubeMapSurface(std::uint32_t face, std::uint32_t level) override
    {
        return face < 6 && level < m_s->levels ? new GlSurface(GetDevice(), m_s, face, level, this) : nullptr;
    }
    Result LockRect(std::uint32_t face, std::uint32_t level, LockedRect& out, const Rect*,
                    std::uint32_t flags) override
    {
        void* bits = nullptr;
        const Result r = m_s->Lock(face, level, flags, &bits);
        out.pitch = static_cast<std::int32_t>(m_s->Pitch(level));
        out.bits = bits;
        return r;
    }
    Result UnlockRect(std::uint32_t face, std::uint32_t level) override { return m_s->Unlock(face, level); }
    Storage& Store() { return *m_s; }

private:
    std::shared_ptr<Storage> m_s;
};

Storage* StorageOf(BaseTexture* t)
{
    if (auto* a = dynamic_cast<GlTexture*>(t))
        return &a->Store();
    if (auto* b = dynamic_cast<GlCube*>(t))
        return &b->Store();
    if (auto* c = dynamic_cast<GlVolume*>(t))
        return &c->Store();
    return nullptr;
}

// ---- Buffers ------------------------------------------------------------------------------------
class GlBufferData
{
public:
    explicit GlBufferData(std::uint32_t size) : bytes(size)
    {
        glCreateBuffers(1, &name);
        glNamedBufferStorage(name, size, nullptr, GL_DYNAMIC_STORAGE_BIT);
    }
    ~GlBufferData() { glDeleteBuffers(1, &name); }
    Result Lock(std::uint32_t offset, std::uint32_t size, void** data)
    {
        if (data == nullptr || offset > bytes.size())
            return kInvalidCall;
        lockOffset = offset;
        lockSize = size == 0 ? static_cast<std::uint32_t>(bytes.size()) - offset
                             : std::min<std::uint32_t>(size, static_cast<std::uint32_t>(bytes.size()) - offset);
        *data = bytes.data() + offset;
        return kOk;
    }
    Result Unlock()
    {
        if (lockSize != 0)
            glNamedBufferSubData(name, lockOffset, lockSize, bytes.data() + lockOffset);
        lockSize = 0;
        return kOk;
    }
    GLuint name = 0;
    std::vector<std::uint8_t> bytes; // the CPU shadow, so a lock never reads back
    std::uint32_t lockOffset = 0, lockSize = 0;
};

class GlVertexBuffer : public VertexBuffer
{
public:
    GlVertexBuffer(Device* d, std::uint32_t size) : VertexBuffer(d), data(size) {}
    Result Lock(std::uint32_t offset, std::uint32_t size, void** out, std::uint32_t) override
    {
        return data.Lock(offset, size, out);
    }
    Result Unlock() override { return data.Unlock(); }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(data.bytes.size()); }
    GlBufferData data;
};

class GlIndexBuffer : public IndexBuffer
{
public:
    GlIndexBuffer(Device* d, std::uint32_t size, Format format) : IndexBuffer(d), data(size), format(format) {}
    Result Lock(std::uint32_t offset, std::uint32_t size, void** out, std::uint32_t) override
    {
        return data.Lock(offset, size, out);
    }
    Result Unlock() override { return data.Unlock(); }
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(data.bytes.size()); }
    Format GetFormat() const override { return format; }
    GlBufferData data;
    Format format;
};

class GlDeclaration : public VertexDeclaration
{
public:
    GlDeclaration(Device* d, std::vector<VertexElement> e) : VertexDeclaration(d), elements(std::move(e)) {}
    std::vector<VertexElement> elements;
};

class GlVertexShader : public VertexShader
{
public:
    GlVertexShader(Device* d, GLuint s) : VertexShader(d), shader(s) {}
    ~GlVertexShader() override;
    GLuint shader;
};

class GlPixelShader : public PixelShader
{
public:
    GlPixelShader(Device* d, GLuint s) : PixelShader(d), shader(s) {}
    ~GlPixelShader() override;
    GLuint shader;
};

class GlQuery : public Query
{
public:
    GlQuery(Device* d, QueryType type) : Query(d), m_type(type)
    {
        if (type == kQueryOcclusion)
            glCreateQueries(GL_SAMPLES_PASSED, 1, &m_query);
    }
    ~GlQuery() override;
    QueryType GetType() const override { return m_type; }
    Result Issue(std::uint32_t flags) override;
    Result GetData(void* data, std::uint32_t size, std::uint32_t flags) override;
    void Poll();

    QueryType m_type;
    GLuint m_query = 0;
    GLsync m_sync = nullptr;
    std::atomic<bool> m_signalled{false};
    bool m_active = false;
};

class GlSwapChain : public SwapChain
{
public:
    GlSwapChain(Device* d, const PresentParameters& p) : SwapChain(d), m_parameters(p)
    {
        for (std::uint32_t k = 0; k < std::max(1u, p.backBufferCount); ++k)
        {
            auto s = std::make_shared<Storage>();
            s->format = p.backBufferFormat == fmt::kUnknown ? fmt::kX8R8G8B8 : p.backBufferFormat;
            s->width = p.backBufferWidth;
            s->height = p.backBufferHeight;
            s->pool = kPoolDefault;
            s->usage = kUsageRenderTarget;
            s->Create();
            m_buffers.push_back(new GlSurface(d, s, 0, 0, nullptr));
        }
    }
    ~GlSwapChain() override
    {
        for (GlSurface* b : m_buffers)
            b->Release();
    }
    Result Present(const Rect* source, const Rect* dest, WindowId window, std::uint32_t flags) override;
    Surface* GetBackBuffer(std::uint32_t index) override
    {
        if (index >= m_buffers.size())
            return nullptr;
        m_buffers[index]->AddRef();
        return m_buffers[index];
    }
    PresentParameters GetPresentParameters() const override { return m_parameters; }
    GlSurface* Buffer(std::uint32_t i) const { return m_buffers[i]; }

private:
    PresentParameters m_parameters;
    std::vector<GlSurface*> m_buffers;
};

// ---- Shader text --------------------------------------------------------------------------------
const char kCommonPrelude[] = R"(#version 450 core
layout(std140, binding = 2) uniform DeviceState
{
    vec4 sv_pixel;          // 1 / viewport width, 1 / viewport height
    vec4 sv_clipPlane[6];
    ivec4 sv_flags;         // x clip-plane mask, y alpha function, z alpha reference, w alpha test
    ivec4 vb[4];            // vertex bool constants 0 to 15
    ivec4 pb[4];            // pixel bool constants 0 to 15
};
#define SV_BOOL(set, i) (set[(i) >> 2][(i) & 3] != 0)
)";

const char kVertexPrelude[] = R"(layout(std140, binding = 0) uniform VertexConstants { vec4 vc[256]; };
#define SV_POSITION 0
#define SV_BLENDWEIGHT 1
#define SV_BLENDINDICES 2
#define SV_NORMAL 3
#define SV_TANGENT 4
#define SV_BINORMAL 5
#define SV_COLOR0 6
#define SV_COLOR1 7
#define SV_TEXCOORD0 8
#define SV_TEXCOORD1 9
#define SV_TEXCOORD2 10
#define SV_TEXCOORD3 11
#define SV_TEXCOORD4 12
#define SV_TEXCOORD5 13
#define SV_TEXCOORD6 14
#define SV_TEXCOORD7 15
out gl_PerVertex { vec4 gl_Position; float gl_PointSize; float gl_ClipDistance[6]; };
#define main sv_user_main
#line 1
)";

const char kVertexEpilogue[] = R"(
#undef main
void main()
{
    sv_user_main();
    for (int i = 0; i < 6; ++i)
        gl_ClipDistance[i] = ((sv_flags.x >> i) & 1) != 0 ? dot(gl_Position, sv_clipPlane[i]) : 0.0;
    // Half a pixel right and down; downwards 1/256 pixel less, so that an edge lying exactly on
    // pixel centres takes the top row and leaves the bottom one as Direct3D's fill rule does
    // (with the upper-left origin OpenGL would break those ties the other way).
    gl_Position.xy += vec2(sv_pixel.x, -sv_pixel.y * (127.0 / 128.0)) * gl_Position.w;
}
)";

const char kPixelPrelude[] = R"(layout(std140, binding = 1) uniform PixelConstants { vec4 pc[224]; };
layout(location = 0) out vec4 oC0;
layout(location = 1) out vec4 oC1;
layout(location = 2) out vec4 oC2;
layout(location = 3) out vec4 oC3;
#define main sv_user_main
#line 1
)";

const char kPixelEpilogue[] = R"(
#undef main
bool sv_pass(int f, float a, float r)
{
    if (f == 1) return false;
    if (f == 2) return a < r;
    if (f == 3) return a == r;
    if (f == 4) return a <= r;
    if (f == 5) return a > r;
    if (f == 6) return a != r;
    if (f == 7) return a >= r;
    return true;
}
void main()
{
    sv_user_main();
    if (sv_flags.w != 0 && !sv_pass(sv_flags.y, floor(clamp(oC0.a, 0.0, 1.0) * 255.0 + 0.5), float(sv_flags.z)))
        discard;
}
)";

struct DeviceStateBlock
{
    float pixel[4];
    float clipPlanes[6][4];
    std::int32_t flags[4];
    std::int32_t vb[16];
    std::int32_t pb[16];
};
static_assert(sizeof(DeviceStateBlock) == 16 + 96 + 16 + 64 + 64);

GLuint Compile(GLenum stage, const void* code, std::uint32_t size)
{
    const char* prelude2 = stage == GL_VERTEX_SHADER ? kVertexPrelude : kPixelPrelude;
    const char* epilogue = stage == GL_VERTEX_SHADER ? kVertexEpilogue : kPixelEpilogue;
    const GLchar* parts[4] = {kCommonPrelude, prelude2, static_cast<const GLchar*>(code), epilogue};
    const GLint lengths[4] = {-1, -1, static_cast<GLint>(size), -1};
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 4, parts, lengths);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0)
    {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "gpu: a %s shader does not compile:\n%s\n",
                     stage == GL_VERTEX_SHADER ? "vertex" : "pixel", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

int AttributeLocation(std::uint8_t usageValue, std::uint8_t index)
{
    switch (usageValue)
    {
    case usage::kPosition:
    case usage::kPositionT:
        return index == 0 ? 0 : -1;
    case usage::kBlendWeight:
        return index == 0 ? 1 : -1;
    case usage::kBlendIndices:
        return index == 0 ? 2 : -1;
    case usage::kNormal:
        return index == 0 ? 3 : -1;
    case usage::kTangent:
        return index == 0 ? 4 : -1;
    case usage::kBinormal:
        return index == 0 ? 5 : -1;
    case usage::kColor:
        return index < 2 ? 6 + index : -1;
    case usage::kTexCoord:
        return index < 8 ? 8 + index : -1;
    default:
        return -1;
    }
}

// Components, GL type, normalised, as-integer for a declaration type.
struct AttribFormat
{
    GLint size;
    GLenum type;
    GLboolean normalised;
};
bool AttribOf(std::uint8_t t, AttribFormat& f)
{
    switch (t)
    {
    case decltype_::kFloat1: f = {1, GL_FLOAT, GL_FALSE}; return true;
    case decltype_::kFloat2: f = {2, GL_FLOAT, GL_FALSE}; return true;
    case decltype_::kFloat3: f = {3, GL_FLOAT, GL_FALSE}; return true;
    case decltype_::kFloat4: f = {4, GL_FLOAT, GL_FALSE}; return true;
    case decltype_::kColor: f = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
    case decltype_::kUbyte4: f = {4, GL_UNSIGNED_BYTE, GL_FALSE}; return true;
    case decltype_::kShort2: f = {2, GL_SHORT, GL_FALSE}; return true;
    case decltype_::kShort4: f = {4, GL_SHORT, GL_FALSE}; return true;
    case decltype_::kUbyte4N: f = {4, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
    case decltype_::kShort2N: f = {2, GL_SHORT, GL_TRUE}; return true;
    case decltype_::kShort4N: f = {4, GL_SHORT, GL_TRUE}; return true;
    case decltype_::kUshort2N: f = {2, GL_UNSIGNED_SHORT, GL_TRUE}; return true;
    case decltype_::kUshort4N: f = {4, GL_UNSIGNED_SHORT, GL_TRUE}; return true;
    case decltype_::kUdec3: f = {3, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE}; return true;
    case decltype_::kDec3N: f = {3, GL_INT_2_10_10_10_REV, GL_TRUE}; return true;
    case decltype_::kFloat16x2: f = {2, GL_HALF_FLOAT, GL_FALSE}; return true;
    case decltype_::kFloat16x4: f = {4, GL_HALF_FLOAT, GL_FALSE}; return true;
    default: return false;
    }
}

// ---- The device ------------------------------------------------------------------------------------
class GlDevice final : public Device
{
public:
    ~GlDevice() override;
    bool Start(WindowId focus, const PresentParameters* parameters, std::uint32_t count);

    void MakeCurrent() override
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        m_owner.store(std::this_thread::get_id());
    }
    void ReleaseCurrent() override
    {
        PollQueries();
        m_owner.store(std::thread::id());
        SDL_GL_MakeCurrent(m_window, nullptr);
    }
    bool IsCurrentHere() const { return m_owner.load() == std::this_thread::get_id(); }

    DeviceCaps GetDeviceCaps() const override { return DeviceCaps{}; }
    AdapterIdentifier GetAdapterIdentifier() const override { return m_identifier; }
    Result CheckDeviceFormat(std::uint32_t usageBits, ResourceType, Format format) const override
    {
        const GlFormat g = FormatOf(format);
        if (g.internal == 0)
            return kNotAvailable;
        if ((usageBits & kUsageDepthStencil) != 0 && !g.depth)
            return kNotAvailable;
        // The readable depth formats are chosen by the adapter's vendor; here every one of them
        // is an ordinary depth texture, so none is offered by its own name.
        if (format == fmt::kIntz || format == fmt::kRawz || format == fmt::kDf24)
            return kNotAvailable;
        return kOk;
    }
    Result CheckDeviceMultiSampleType(Format, bool, MultisampleType type, std::uint32_t* quality) const override
    {
        if (quality != nullptr)
            *quality = type == kMultisampleNone ? 1 : 0;
        return type == kMultisampleNone ? kOk : kNotAvailable;
    }
    Result TestCooperativeLevel() override { return m_lost ? kDeviceNotReset : kOk; }
    Result Reset(const PresentParameters* parameters, std::uint32_t count) override;
    Result Present(const Rect* source, const Rect* dest, WindowId window, const void*) override
    {
        PresentChain(0, source, dest, window);
        return m_lost ? kDeviceLost : kOk;
    }
    Result PresentChain(std::uint32_t index, const Rect* source, const Rect* dest, WindowId window);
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

    Result MakeStorage(GLenum target, std::uint32_t w, std::uint32_t h, std::uint32_t d, std::uint32_t levels,
                       std::uint32_t faces, std::uint32_t usageBits, Format format, Pool pool,
                       std::shared_ptr<Storage>& out)
    {
        if (w == 0 || h == 0 || d == 0 || w > 16384 || h > 16384)
            return kInvalidCall;
        auto s = std::make_shared<Storage>();
        s->target = target;
        s->format = format;
        s->width = w;
        s->height = h;
        s->depth = d;
        s->levels = levels == 0 ? FullMipChain(w, h, target == GL_TEXTURE_3D ? d : 1)
                                : std::min(levels, FullMipChain(w, h, target == GL_TEXTURE_3D ? d : 1));
        s->faces = faces;
        s->pool = pool;
        s->usage = usageBits;
        if (!s->Create())
            return kOutOfVideoMemory;
        out = std::move(s);
        return kOk;
    }
    Result CreateTexture(std::uint32_t w, std::uint32_t h, std::uint32_t levels, std::uint32_t usageBits,
                         Format format, Pool pool, Texture** out) override
    {
        std::shared_ptr<Storage> s;
        const Result r = MakeStorage(GL_TEXTURE_2D, w, h, 1, levels, 1, usageBits, format, pool, s);
        if (r != kOk)
            return r;
        *out = new GlTexture(this, s);
        return kOk;
    }
    Result CreateVolumeTexture(std::uint32_t w, std::uint32_t h, std::uint32_t d, std::uint32_t levels,
                               std::uint32_t usageBits, Format format, Pool pool, VolumeTexture** out) override
    {
        std::shared_ptr<Storage> s;
        const Result r = MakeStorage(GL_TEXTURE_3D, w, h, d, levels, 1, usageBits, format, pool, s);
        if (r != kOk)
            return r;
        *out = new GlVolume(this, s);
        return kOk;
    }
    Result CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usageBits, Format format,
                             Pool pool, CubeTexture** out) override
    {
        std::shared_ptr<Storage> s;
        const Result r = MakeStorage(GL_TEXTURE_CUBE_MAP, edge, edge, 1, levels, 6, usageBits, format, pool, s);
        if (r != kOk)
            return r;
        *out = new GlCube(this, s);
        return kOk;
    }
    Result CreateVertexBuffer(std::uint32_t size, std::uint32_t, std::uint32_t, Pool, VertexBuffer** out) override
    {
        if (out == nullptr || size == 0)
            return kInvalidCall;
        *out = new GlVertexBuffer(this, size);
        return kOk;
    }
    Result CreateIndexBuffer(std::uint32_t size, std::uint32_t, Format format, Pool, IndexBuffer** out) override
    {
        if (out == nullptr || size == 0 || (format != fmt::kIndex16 && format != fmt::kIndex32))
            return kInvalidCall;
        *out = new GlIndexBuffer(this, size, format);
        return kOk;
    }
    Result SurfaceOf(std::uint32_t w, std::uint32_t h, Format format, std::uint32_t usageBits, Pool pool,
                     Surface** out)
    {
        std::shared_ptr<Storage> s;
        const Result r = MakeStorage(GL_TEXTURE_2D, w, h, 1, 1, 1, usageBits, format, pool, s);
        if (r != kOk)
            return r;
        *out = new GlSurface(this, s, 0, 0, nullptr);
        return kOk;
    }
    Result CreateRenderTarget(std::uint32_t w, std::uint32_t h, Format format, MultisampleType, std::uint32_t, bool,
                              Surface** out) override
    {
        return SurfaceOf(w, h, format, kUsageRenderTarget, kPoolDefault, out);
    }
    Result CreateDepthStencilSurface(std::uint32_t w, std::uint32_t h, Format format, MultisampleType, std::uint32_t,
                                     bool, Surface** out) override
    {
        return SurfaceOf(w, h, format, kUsageDepthStencil, kPoolDefault, out);
    }
    Result CreateOffscreenPlainSurface(std::uint32_t w, std::uint32_t h, Format format, Pool pool,
                                       Surface** out) override
    {
        return SurfaceOf(w, h, format, 0, pool, out);
    }
    Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) override
    {
        if (elements == nullptr || out == nullptr)
            return kInvalidCall;
        std::vector<VertexElement> list;
        for (const VertexElement* e = elements; e->stream != 0xFF && list.size() < 64; ++e)
            list.push_back(*e);
        *out = new GlDeclaration(this, std::move(list));
        return kOk;
    }
    Result CreateVertexShader(const void* code, std::uint32_t size, VertexShader** out) override
    {
        const GLuint s = code != nullptr ? Compile(GL_VERTEX_SHADER, code, size) : 0;
        if (s == 0)
            return kInvalidCall;
        *out = new GlVertexShader(this, s);
        return kOk;
    }
    Result CreatePixelShader(const void* code, std::uint32_t size, PixelShader** out) override
    {
        const GLuint s = code != nullptr ? Compile(GL_FRAGMENT_SHADER, code, size) : 0;
        if (s == 0)
            return kInvalidCall;
        *out = new GlPixelShader(this, s);
        return kOk;
    }
    Result CreateQuery(QueryType type, Query** out) override
    {
        if (type != kQueryEvent && type != kQueryOcclusion)
            return kNotAvailable;
        auto* q = new GlQuery(this, type);
        m_queries.push_back(q);
        *out = q;
        return kOk;
    }
    void Forget(GlQuery* q) { m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), q), m_queries.end()); }
    void ForgetShader(GLuint shader)
    {
        for (auto it = m_programs.begin(); it != m_programs.end();)
        {
            if (it->first.first == shader || it->first.second == shader)
            {
                glDeleteProgram(it->second);
                if (m_boundProgram == it->second)
                    m_boundProgram = 0;
                it = m_programs.erase(it);
            }
            else
                ++it;
        }
    }
    void PollQueries()
    {
        for (GlQuery* q : m_queries)
            q->Poll();
    }

    Result SetRenderTarget(std::uint32_t index, Surface* surface) override
    {
        if (index >= kMaxRenderTargets || (index == 0 && surface == nullptr))
            return kInvalidCall;
        Rebind(m_targets[index], static_cast<GlSurface*>(surface));
        m_framebufferDirty = true;
        if (index == 0)
        {
            const SurfaceDesc d = surface->GetDesc();
            SetViewport(Viewport{0, 0, d.width, d.height, 0.0f, 1.0f});
            SetScissorRect(Rect{0, 0, static_cast<std::int32_t>(d.width), static_cast<std::int32_t>(d.height)});
        }
        return kOk;
    }
    Result SetDepthStencilSurface(Surface* surface) override
    {
        Rebind(m_depth, static_cast<GlSurface*>(surface));
        m_framebufferDirty = true;
        return kOk;
    }
    Result Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, Color color, float z,
                 std::uint32_t stencil) override;
    Result StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                       TextureFilter filter) override;
    Result GetRenderTargetData(Surface* target, Surface* dest) override;

    Result SetRenderState(RenderState state, std::uint32_t value) override;
    Result SetSamplerState(std::uint32_t sampler, SamplerState type, std::uint32_t value) override
    {
        const std::uint32_t i = SamplerSlot(sampler);
        if (i >= 20 || type == 0 || type >= samp::kCount)
            return kInvalidCall;
        m_samplerStates[i][type] = value;
        return kOk;
    }
    Result SetViewport(const Viewport& v) override
    {
        m_viewport = v;
        glViewport(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
                   static_cast<GLsizei>(v.height));
        glDepthRangef(v.minZ, v.maxZ);
        m_stateBlock.pixel[0] = v.width != 0 ? 1.0f / static_cast<float>(v.width) : 0.0f;
        m_stateBlock.pixel[1] = v.height != 0 ? 1.0f / static_cast<float>(v.height) : 0.0f;
        m_stateDirty = true;
        return kOk;
    }
    Result SetScissorRect(const Rect& r) override
    {
        m_scissor = r;
        glScissor(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
        return kOk;
    }
    Result SetClipPlane(std::uint32_t index, const float plane[4]) override
    {
        if (index >= kMaxClipPlanes)
            return kInvalidCall;
        std::memcpy(m_stateBlock.clipPlanes[index], plane, 16);
        m_stateDirty = true;
        return kOk;
    }
    Result SetTexture(std::uint32_t sampler, BaseTexture* texture) override
    {
        const std::uint32_t i = SamplerSlot(sampler);
        if (i >= 20)
            return kInvalidCall;
        Rebind(m_textures[i], texture);
        return kOk;
    }
    BaseTexture* GetTexture(std::uint32_t sampler) override { return HeldTexture(m_textures, sampler); }
    Result SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t offset,
                           std::uint32_t stride) override
    {
        if (stream >= kMaxStreams)
            return kInvalidCall;
        Rebind(m_streams[stream].buffer, buffer);
        m_streams[stream].offset = offset;
        m_streams[stream].stride = stride;
        auto* b = static_cast<GlVertexBuffer*>(buffer);
        glVertexArrayVertexBuffer(m_vao, stream, b != nullptr ? b->data.name : 0, offset,
                                  static_cast<GLsizei>(stride));
        return kOk;
    }
    Result SetStreamSourceFreq(std::uint32_t stream, std::uint32_t setting) override
    {
        if (stream >= kMaxStreams)
            return kInvalidCall;
        m_frequency[stream] = setting;
        glVertexArrayBindingDivisor(m_vao, stream, (setting & kStreamInstanceData) != 0 ? (setting & 0x3FFFFFFF) : 0);
        return kOk;
    }
    Result SetIndices(IndexBuffer* buffer) override
    {
        Rebind(m_indices, buffer);
        auto* b = static_cast<GlIndexBuffer*>(buffer);
        glVertexArrayElementBuffer(m_vao, b != nullptr ? b->data.name : 0);
        return kOk;
    }
    Result SetVertexDeclaration(VertexDeclaration* d) override
    {
        if (d == m_declaration)
            return kOk;
        Rebind(m_declaration, d);
        ApplyDeclaration();
        return kOk;
    }
    Result SetVertexShader(VertexShader* s) override
    {
        Rebind(m_vs, s);
        return kOk;
    }
    Result SetPixelShader(PixelShader* s) override
    {
        Rebind(m_ps, s);
        return kOk;
    }
    Result SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) override
    {
        return Constants(m_vertexConstants, kVertexFloatConstants, m_vcDirtyLow, m_vcDirtyHigh, start, data, count);
    }
    Result SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) override
    {
        return Constants(m_pixelConstants, kPixelFloatConstants, m_pcDirtyLow, m_pcDirtyHigh, start, data, count);
    }
    Result SetVertexShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) override
    {
        for (std::uint32_t i = 0; i < count && start + i < kBoolConstants; ++i)
            m_stateBlock.vb[start + i] = data[i] != 0 ? 1 : 0;
        m_stateDirty = true;
        return kOk;
    }
    Result SetPixelShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) override
    {
        for (std::uint32_t i = 0; i < count && start + i < kBoolConstants; ++i)
            m_stateBlock.pb[start + i] = data[i] != 0 ? 1 : 0;
        m_stateDirty = true;
        return kOk;
    }
    Result BeginScene() override { return kOk; }
    Result EndScene() override
    {
        glFlush();
        return kOk;
    }
    Result DrawPrimitive(PrimitiveType type, std::uint32_t start, std::uint32_t count) override;
    Result DrawIndexedPrimitive(PrimitiveType type, std::int32_t base, std::uint32_t minIndex,
                                std::uint32_t vertices, std::uint32_t startIndex, std::uint32_t count) override;
    void BeginEvent(Color, const char16_t* name) override
    {
        const std::string text = Narrow(name);
        glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, static_cast<GLsizei>(text.size()), text.c_str());
        ++m_eventDepth;
    }
    void EndEvent() override
    {
        if (m_eventDepth == 0)
            return;
        --m_eventDepth;
        glPopDebugGroup();
    }
    void SetMarker(Color, const char16_t* name) override
    {
        const std::string text = Narrow(name);
        glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 0, GL_DEBUG_SEVERITY_NOTIFICATION,
                             static_cast<GLsizei>(text.size()), text.c_str());
    }

private:
    static std::string Narrow(const char16_t* text)
    {
        std::string out;
        for (; text != nullptr && *text != 0 && out.size() < 200; ++text)
            out += *text < 0x80 ? static_cast<char>(*text) : '?';
        return out;
    }
    Result Constants(float* store, std::uint32_t capacity, std::uint32_t& low, std::uint32_t& high,
                     std::uint32_t start, const float* data, std::uint32_t count)
    {
        if (data == nullptr || start >= capacity)
            return kInvalidCall;
        count = std::min(count, capacity - start);
        std::memcpy(store + 4 * start, data, 16u * count);
        low = std::min(low, start);
        high = std::max(high, start + count);
        return kOk;
    }
    void DefaultStates();
    void ApplyDeclaration();
    void ApplyFramebuffer();
    void ApplyCull();
    void ApplyBlend();
    void ApplyStencil();
    void ApplyDepthBias();
    void PrepareDraw();
    GLuint SamplerFor(const std::uint32_t* states);
    void MakeChains(const PresentParameters* parameters, std::uint32_t count);
    void DropChains();
    void ReleaseBindings();
    bool Bound();

    SDL_Window* m_window = nullptr;
    bool m_ownWindow = false;
    SDL_GLContext m_context = nullptr;
    std::atomic<std::thread::id> m_owner{};
    AdapterIdentifier m_identifier;
    bool m_lost = false;
    std::vector<GlSwapChain*> m_chains;
    std::vector<GlQuery*> m_queries;

    GLuint m_vao = 0;
    GLuint m_drawFbo = 0, m_readFbo = 0;
    GLuint m_ubo[3] = {};
    float m_vertexConstants[4 * kVertexFloatConstants] = {};
    float m_pixelConstants[4 * kPixelFloatConstants] = {};
    std::uint32_t m_vcDirtyLow = 0, m_vcDirtyHigh = kVertexFloatConstants;
    std::uint32_t m_pcDirtyLow = 0, m_pcDirtyHigh = kPixelFloatConstants;
    DeviceStateBlock m_stateBlock = {};
    bool m_stateDirty = true;
    std::uint32_t m_renderStates[rs::kCount] = {};
    std::uint32_t m_samplerStates[20][samp::kCount] = {};
    std::map<std::vector<std::uint32_t>, GLuint> m_samplers;
    std::map<std::pair<GLuint, GLuint>, GLuint> m_programs;
    GLuint m_boundProgram = 0;
    Viewport m_viewport;
    Rect m_scissor;
    GlSurface* m_targets[kMaxRenderTargets] = {};
    GlSurface* m_depth = nullptr;
    bool m_framebufferDirty = true;
    BaseTexture* m_textures[20] = {};
    struct Stream
    {
        VertexBuffer* buffer = nullptr;
        std::uint32_t offset = 0, stride = 0;
    } m_streams[kMaxStreams];
    std::uint32_t m_frequency[kMaxStreams] = {};
    IndexBuffer* m_indices = nullptr;
    VertexDeclaration* m_declaration = nullptr;
    VertexShader* m_vs = nullptr;
    PixelShader* m_ps = nullptr;
    std::uint32_t m_eventDepth = 0;
    GLuint m_unitTexture[20] = {};
    GLuint m_unitSampler[20] = {};
    std::uint32_t m_seenDeletions = 0;
};

GlVertexShader::~GlVertexShader()
{
    static_cast<GlDevice*>(GetDevice())->ForgetShader(shader);
    glDeleteShader(shader);
}

GlPixelShader::~GlPixelShader()
{
    static_cast<GlDevice*>(GetDevice())->ForgetShader(shader);
    glDeleteShader(shader);
}

GlQuery::~GlQuery()
{
    static_cast<GlDevice*>(GetDevice())->Forget(this);
    if (m_query != 0)
        glDeleteQueries(1, &m_query);
    if (m_sync != nullptr)
        glDeleteSync(m_sync);
}

Result GlQuery::Issue(std::uint32_t flags)
{
    if (m_type == kQueryOcclusion)
    {
        if ((flags & kIssueBegin) != 0 && !m_active)
        {
            glBeginQuery(GL_SAMPLES_PASSED, m_query);
            m_active = true;
        }
        else if ((flags & kIssueEnd) != 0 && m_active)
        {
            glEndQuery(GL_SAMPLES_PASSED);
            m_active = false;
        }
        return kOk;
    }
    if ((flags & kIssueEnd) != 0)
    {
        if (m_sync != nullptr)
            glDeleteSync(m_sync);
        m_sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        m_signalled.store(false);
    }
    return kOk;
}

void GlQuery::Poll()
{
    if (m_type != kQueryEvent || m_sync == nullptr || m_signalled.load())
        return;
    if (glClientWaitSync(m_sync, 0, 0) != GL_TIMEOUT_EXPIRED)
        m_signalled.store(true);
}

Result GlQuery::GetData(void* data, std::uint32_t size, std::uint32_t)
{
    auto* device = static_cast<GlDevice*>(GetDevice());
    std::uint32_t value = 0;
    if (m_type == kQueryEvent)
    {
        // A thread without the context sees what the device saw when it last let go of it.
        if (device->IsCurrentHere())
            Poll();
        if (!m_signalled.load())
            return kFalse;
        value = 1;
    }
    else
    {
        if (!device->IsCurrentHere())
            return kFalse;
        GLuint available = 0;
        glGetQueryObjectuiv(m_query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (available == 0)
            return kFalse;
        glGetQueryObjectuiv(m_query, GL_QUERY_RESULT, &value);
    }
    if (data != nullptr && size >= 4)
        std::memcpy(data, &value, 4);
    return kOk;
}

Result GlSwapChain::Present(const Rect* source, const Rect* dest, WindowId window, std::uint32_t)
{
    auto* device = static_cast<GlDevice*>(GetDevice());
    return device->PresentChain(0, source, dest, window);
}

// ---- Device body ---------------------------------------------------------------------------------
bool GlDevice::Start(WindowId focus, const PresentParameters* parameters, std::uint32_t count)
{
    KeepGlLibrariesLoaded();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const WindowId window = parameters[0].deviceWindow != 0 ? parameters[0].deviceWindow : focus;
    m_window = static_cast<SDL_Window*>(window::GetNativeWindow(window));
    if (m_window != nullptr && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_OPENGL) == 0)
        m_window = nullptr;
    if (m_window == nullptr)
    {
        m_window = SDL_CreateWindow("gpu", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_ownWindow = true;
    }
    if (m_window == nullptr)
        return false;
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr)
        return false;
    SDL_GL_MakeCurrent(m_window, m_context);
    if (epoxy_gl_version() < 45)
        return false;
    {
        std::lock_guard<std::mutex> guard(g_infoLock);
        g_renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::snprintf(m_identifier.driver, sizeof m_identifier.driver, "%s", g_renderer.c_str());
        std::snprintf(m_identifier.description, sizeof m_identifier.description, "%s",
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    }
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glCreateVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glCreateFramebuffers(1, &m_drawFbo);
    glCreateFramebuffers(1, &m_readFbo);
    glCreateBuffers(3, m_ubo);
    glNamedBufferStorage(m_ubo[0], sizeof m_vertexConstants, nullptr, GL_DYNAMIC_STORAGE_BIT);
    glNamedBufferStorage(m_ubo[1], sizeof m_pixelConstants, nullptr, GL_DYNAMIC_STORAGE_BIT);
    glNamedBufferStorage(m_ubo[2], sizeof(DeviceStateBlock), nullptr, GL_DYNAMIC_STORAGE_BIT);
    for (GLuint i = 0; i < 3; ++i)
        glBindBufferBase(GL_UNIFORM_BUFFER, i, m_ubo[i]);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    MakeChains(parameters, count);
    DefaultStates();
    SDL_GL_SetSwapInterval(0);
    return true;
}

GlDevice::~GlDevice()
{
    if (m_context != nullptr)
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        ReleaseBindings();
        DropChains();
        for (auto& [key, program] : m_programs)
            glDeleteProgram(program);
        for (auto& [key, sampler] : m_samplers)
            glDeleteSamplers(1, &sampler);
        glDeleteBuffers(3, m_ubo);
        glDeleteFramebuffers(1, &m_drawFbo);
        glDeleteFramebuffers(1, &m_readFbo);
        glDeleteVertexArrays(1, &m_vao);
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_ownWindow && m_window != nullptr)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlDevice::MakeChains(const PresentParameters* parameters, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        m_chains.push_back(new GlSwapChain(this, parameters[i]));
    Surface* back = m_chains[0]->GetBackBuffer(0);
    for (auto& t : m_targets)
        Rebind<GlSurface>(t, nullptr);
    SetRenderTarget(0, back);
    back->Release();
}

void GlDevice::DropChains()
{
    for (GlSwapChain* c : m_chains)
        c->Release();
    m_chains.clear();
}

void GlDevice::ReleaseBindings()
{
    for (auto& t : m_textures)
        Rebind<BaseTexture>(t, nullptr);
    for (auto& t : m_targets)
        Rebind<GlSurface>(t, nullptr);
    Rebind<GlSurface>(m_depth, nullptr);
    for (auto& s : m_streams)
        Rebind<VertexBuffer>(s.buffer, nullptr);
    Rebind<IndexBuffer>(m_indices, nullptr);
    Rebind<VertexDeclaration>(m_declaration, nullptr);
    Rebind<VertexShader>(m_vs, nullptr);
    Rebind<PixelShader>(m_ps, nullptr);
    glVertexArrayElementBuffer(m_vao, 0);
    for (GLuint i = 0; i < kMaxStreams; ++i)
        glVertexArrayVertexBuffer(m_vao, i, 0, 0, 0);
    m_framebufferDirty = true;
}

Result GlDevice::Reset(const PresentParameters* parameters, std::uint32_t count)
{
    if (parameters == nullptr || count == 0)
        return kInvalidCall;
    ReleaseBindings();
    DropChains();
    MakeChains(parameters, count);
    DefaultStates();
    m_lost = false;
    return kOk;
}

void GlDevice::DefaultStates()
{
    std::uint32_t states[rs::kCount];
    DefaultRenderStates(states);
    for (RenderState state = 0; state < rs::kCount; ++state)
        SetRenderState(state, states[state]);
    for (auto& sampler : m_samplerStates)
        DefaultSamplerStates(sampler);
    m_stateDirty = true;
}

Result GlDevice::SetRenderState(RenderState state, std::uint32_t v)
{
    if (state >= rs::kCount)
        return kInvalidCall;
    m_renderStates[state] = v;
    auto enable = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    switch (state)
    {
    case rs::kZEnable:
        enable(GL_DEPTH_TEST, v != 0);
        break;
    case rs::kZWriteEnable:
        glDepthMask(v != 0 ? GL_TRUE : GL_FALSE);
        break;
    case rs::kZFunc:
        glDepthFunc(CompareOf(v));
        break;
    case rs::kFillMode:
        glPolygonMode(GL_FRONT_AND_BACK, v == kFillPoint ? GL_POINT : v == kFillWireframe ? GL_LINE : GL_FILL);
        break;
    case rs::kCullMode:
        ApplyCull();
        break;
    case rs::kAlphaTestEnable:
        m_stateBlock.flags[3] = v != 0 ? 1 : 0;
        m_stateDirty = true;
        break;
    case rs::kAlphaFunc:
        m_stateBlock.flags[1] = static_cast<std::int32_t>(v);
        m_stateDirty = true;
        break;
    case rs::kAlphaRef:
        m_stateBlock.flags[2] = static_cast<std::int32_t>(v & 0xFF);
        m_stateDirty = true;
        break;
    case rs::kClipPlaneEnable:
        m_stateBlock.flags[0] = static_cast<std::int32_t>(v & 0x3F);
        for (std::uint32_t i = 0; i < kMaxClipPlanes; ++i)
            enable(GL_CLIP_DISTANCE0 + i, (v >> i & 1) != 0);
        m_stateDirty = true;
        break;
    case rs::kAlphaBlendEnable:
        enable(GL_BLEND, v != 0);
        break;
    case rs::kSrcBlend:
    case rs::kDestBlend:
    case rs::kBlendOp:
    case rs::kSrcBlendAlpha:
    case rs::kDestBlendAlpha:
    case rs::kBlendOpAlpha:
    case rs::kSeparateAlphaBlendEnable:
        ApplyBlend();
        break;
    case rs::kBlendFactor:
        glBlendColor(static_cast<float>(v >> 16 & 0xFF) / 255.0f, static_cast<float>(v >> 8 & 0xFF) / 255.0f,
                     static_cast<float>(v & 0xFF) / 255.0f, static_cast<float>(v >> 24) / 255.0f);
        break;
    case rs::kColorWriteEnable:
    case rs::kColorWriteEnable1:
    case rs::kColorWriteEnable2:
    case rs::kColorWriteEnable3:
    {
        const GLuint index = state == rs::kColorWriteEnable ? 0 : state - rs::kColorWriteEnable1 + 1;
        glColorMaski(index, (v & 1) != 0, (v & 2) != 0, (v & 4) != 0, (v & 8) != 0);
        break;
    }
    case rs::kStencilEnable:
        enable(GL_STENCIL_TEST, v != 0);
        break;
    case rs::kStencilFunc:
    case rs::kStencilRef:
    case rs::kStencilMask:
    case rs::kStencilFail:
    case rs::kStencilZFail:
    case rs::kStencilPass:
    case rs::kTwoSidedStencilMode:
    case rs::kCcwStencilFunc:
    case rs::kCcwStencilFail:
    case rs::kCcwStencilZFail:
    case rs::kCcwStencilPass:
        ApplyStencil();
        break;
    case rs::kStencilWriteMask:
        glStencilMask(v);
        break;
    case rs::kScissorTestEnable:
        enable(GL_SCISSOR_TEST, v != 0);
        break;
    case rs::kSrgbWriteEnable:
        enable(GL_FRAMEBUFFER_SRGB, v != 0);
        break;
    case rs::kDepthBias:
    case rs::kSlopeScaleDepthBias:
        ApplyDepthBias();
        break;
    case rs::kMultisampleAntialias:
        enable(GL_MULTISAMPLE, v != 0);
        break;
    case rs::kMultisampleMask:
        glSampleMaski(0, v);
        enable(GL_SAMPLE_MASK, v != 0xFFFFFFFF);
        break;
    default:
        break; // states of the fixed-function pipeline do nothing here
    }
    return kOk;
}

// Front faces are the ones wound clockwise on the screen, as in Direct3D.
void GlDevice::ApplyCull()
{
    glFrontFace(GL_CW);
    const std::uint32_t mode = m_renderStates[rs::kCullMode];
    if (mode == kCullCw || mode == kCullCcw)
    {
        glEnable(GL_CULL_FACE);
        glCullFace(mode == kCullCw ? GL_FRONT : GL_BACK);
    }
    else
        glDisable(GL_CULL_FACE);
}

void GlDevice::ApplyBlend()
{
    auto factor = [](std::uint32_t b, bool source, GLenum& out, GLenum& other, bool& both) {
        both = false;
        if (b == blend::kBothSrcAlpha)
        {
            out = source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
            other = source ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
            both = true;
        }
        else if (b == blend::kBothInvSrcAlpha)
        {
            out = source ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
            other = source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
            both = true;
        }
        else
            out = BlendOf(b);
    };
    GLenum src = GL_ONE, dst = GL_ZERO, other = GL_ZERO, srcA = GL_ONE, dstA = GL_ZERO, otherA = GL_ZERO;
    bool both = false, bothA = false;
    factor(m_renderStates[rs::kSrcBlend], true, src, other, both);
    if (both)
        dst = other;
    else
        factor(m_renderStates[rs::kDestBlend], false, dst, other, both);
    GLenum op = BlendOpOf(m_renderStates[rs::kBlendOp]);
    GLenum opA = op;
    if (m_renderStates[rs::kSeparateAlphaBlendEnable] != 0)
    {
        factor(m_renderStates[rs::kSrcBlendAlpha], true, srcA, otherA, bothA);
        if (bothA)
            dstA = otherA;
        else
            factor(m_renderStates[rs::kDestBlendAlpha], false, dstA, otherA, bothA);
        opA = BlendOpOf(m_renderStates[rs::kBlendOpAlpha]);
    }
    else
    {
        srcA = src;
        dstA = dst;
    }
    glBlendFuncSeparate(src, dst, srcA, dstA);
    glBlendEquationSeparate(op, opA);
}

void GlDevice::ApplyStencil()
{
    const std::uint32_t* r = m_renderStates;
    const GLint ref = static_cast<GLint>(r[rs::kStencilRef]);
    const GLuint mask = r[rs::kStencilMask];
    // Clockwise faces are the front ones (see ApplyCull) and take the ordinary states.
    glStencilFuncSeparate(GL_FRONT, CompareOf(r[rs::kStencilFunc]), ref, mask);
    glStencilOpSeparate(GL_FRONT, StencilOpOf(r[rs::kStencilFail]), StencilOpOf(r[rs::kStencilZFail]),
                        StencilOpOf(r[rs::kStencilPass]));
    const bool twoSided = r[rs::kTwoSidedStencilMode] != 0;
    glStencilFuncSeparate(GL_BACK, CompareOf(twoSided ? r[rs::kCcwStencilFunc] : r[rs::kStencilFunc]), ref, mask);
    glStencilOpSeparate(GL_BACK, StencilOpOf(twoSided ? r[rs::kCcwStencilFail] : r[rs::kStencilFail]),
                        StencilOpOf(twoSided ? r[rs::kCcwStencilZFail] : r[rs::kStencilZFail]),
                        StencilOpOf(twoSided ? r[rs::kCcwStencilPass] : r[rs::kStencilPass]));
}

void GlDevice::ApplyDepthBias()
{
    float slope = 0.0f, bias = 0.0f;
    std::memcpy(&slope, &m_renderStates[rs::kSlopeScaleDepthBias], 4);
    std::memcpy(&bias, &m_renderStates[rs::kDepthBias], 4);
    // Direct3D's bias is in depth units; OpenGL's in steps of the depth buffer's resolution.
    const bool sixteen = m_depth != nullptr && (m_depth->Store().format == fmt::kD16);
    const float units = bias * (sixteen ? 65535.0f : 16777215.0f);
    const bool on = slope != 0.0f || bias != 0.0f;
    on ? glEnable(GL_POLYGON_OFFSET_FILL) : glDisable(GL_POLYGON_OFFSET_FILL);
    on ? glEnable(GL_POLYGON_OFFSET_LINE) : glDisable(GL_POLYGON_OFFSET_LINE);
    on ? glEnable(GL_POLYGON_OFFSET_POINT) : glDisable(GL_POLYGON_OFFSET_POINT);
    glPolygonOffset(slope, units);
}

void Attach(GLuint fbo, GLenum attachment, GlSurface* s)
{
    if (s == nullptr || s->Store().name == 0)
    {
        glNamedFramebufferTexture(fbo, attachment, 0, 0);
        return;
    }
    Storage& st = s->Store();
    if (st.target == GL_TEXTURE_2D)
        glNamedFramebufferTexture(fbo, attachment, st.name, static_cast<GLint>(s->Level()));
    else
        glNamedFramebufferTextureLayer(fbo, attachment, st.name, static_cast<GLint>(s->Level()),
                                       static_cast<GLint>(s->Face()));
}

void GlDevice::ApplyFramebuffer()
{
    if (!m_framebufferDirty)
        return;
    GLenum buffers[kMaxRenderTargets];
    for (std::uint32_t i = 0; i < kMaxRenderTargets; ++i)
    {
        Attach(m_drawFbo, GL_COLOR_ATTACHMENT0 + i, m_targets[i]);
        buffers[i] = m_targets[i] != nullptr ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    GlSurface* d = m_depth;
    const GlFormat df = d != nullptr ? d->Store().gl : GlFormat{};
    glNamedFramebufferTexture(m_drawFbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    glNamedFramebufferTexture(m_drawFbo, GL_DEPTH_ATTACHMENT, 0, 0);
    if (d != nullptr)
        Attach(m_drawFbo, df.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, d);
    glNamedFramebufferDrawBuffers(m_drawFbo, kMaxRenderTargets, buffers);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
    m_framebufferDirty = false;
    ApplyDepthBias();
}

Result GlDevice::Clear(std::uint32_t, const Rect*, std::uint32_t flags, Color color, float z, std::uint32_t stencil)
{
    ApplyFramebuffer();
    // Clear covers the viewport, cut by the scissor rectangle when the scissor test is on, and
    // writes whole values whatever the write masks say.
    Rect area{static_cast<std::int32_t>(m_viewport.x), static_cast<std::int32_t>(m_viewport.y),
              static_cast<std::int32_t>(m_viewport.x + m_viewport.width),
              static_cast<std::int32_t>(m_viewport.y + m_viewport.height)};
    if (m_renderStates[rs::kScissorTestEnable] != 0)
    {
        area.left = std::max(area.left, m_scissor.left);
        area.top = std::max(area.top, m_scissor.top);
        area.right = std::min(area.right, m_scissor.right);
        area.bottom = std::min(area.bottom, m_scissor.bottom);
    }
    if (area.right <= area.left || area.bottom <= area.top)
        return kOk;
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
    glDisable(GL_FRAMEBUFFER_SRGB);
    if ((flags & kClearTarget) != 0)
    {
        const float c[4] = {static_cast<float>(color >> 16 & 0xFF) / 255.0f,
                            static_cast<float>(color >> 8 & 0xFF) / 255.0f, static_cast<float>(color & 0xFF) / 255.0f,
                            static_cast<float>(color >> 24) / 255.0f};
        for (GLint i = 0; i < static_cast<GLint>(kMaxRenderTargets); ++i)
            if (m_targets[i] != nullptr)
            {
                glColorMaski(static_cast<GLuint>(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glClearBufferfv(GL_COLOR, i, c);
            }
    }
    const bool depth = (flags & kClearZBuffer) != 0 && m_depth != nullptr;
    const bool stencilToo = (flags & kClearStencil) != 0 && m_depth != nullptr && m_depth->Store().gl.stencil;
    if (depth)
        glDepthMask(GL_TRUE);
    if (stencilToo)
        glStencilMask(0xFFFFFFFF);
    if (depth && stencilToo)
        glClearBufferfi(GL_DEPTH_STENCIL, 0, z, static_cast<GLint>(stencil));
    else if (depth)
        glClearBufferfv(GL_DEPTH, 0, &z);
    else if (stencilToo)
    {
        const GLint s = static_cast<GLint>(stencil);
        glClearBufferiv(GL_STENCIL, 0, &s);
    }
    // Put back what the clear set aside.
    for (RenderState s : {rs::kColorWriteEnable, rs::kColorWriteEnable1, rs::kColorWriteEnable2,
                          rs::kColorWriteEnable3, rs::kZWriteEnable, rs::kStencilWriteMask, rs::kScissorTestEnable,
                          rs::kSrgbWriteEnable})
        SetRenderState(s, m_renderStates[s]);
    SetScissorRect(m_scissor);
    return kOk;
}

Result GlDevice::StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                             TextureFilter filter)
{
    auto* s = static_cast<GlSurface*>(source);
    auto* d = static_cast<GlSurface*>(dest);
    if (s == nullptr || d == nullptr || s->Store().name == 0 || d->Store().name == 0)
        return kInvalidCall;
    const SurfaceDesc sd = s->GetDesc(), dd = d->GetDesc();
    const Rect sr = sourceRect != nullptr ? *sourceRect
                                          : Rect{0, 0, static_cast<std::int32_t>(sd.width),
                                                 static_cast<std::int32_t>(sd.height)};
    const Rect dr = destRect != nullptr ? *destRect
                                        : Rect{0, 0, static_cast<std::int32_t>(dd.width),
                                               static_cast<std::int32_t>(dd.height)};
    const bool depth = s->Store().gl.depth;
    const GLenum attachment = depth ? (s->Store().gl.stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT)
                                    : GL_COLOR_ATTACHMENT0;
    GLuint fbos[2];
    glCreateFramebuffers(2, fbos);
    Attach(fbos[0], attachment, s);
    Attach(fbos[1], attachment, d);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
    glBlitNamedFramebuffer(fbos[0], fbos[1], sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right,
                           dr.bottom, depth ? GL_DEPTH_BUFFER_BIT | (s->Store().gl.stencil ? GL_STENCIL_BUFFER_BIT : 0)
                                            : GL_COLOR_BUFFER_BIT,
                           depth || filter != kFilterLinear ? GL_NEAREST : GL_LINEAR);
    glDeleteFramebuffers(2, fbos);
    SetRenderState(rs::kSrgbWriteEnable, m_renderStates[rs::kSrgbWriteEnable]);
    SetRenderState(rs::kScissorTestEnable, m_renderStates[rs::kScissorTestEnable]);
    return kOk;
}

Result GlDevice::GetRenderTargetData(Surface* target, Surface* dest)
{
    auto* s = static_cast<GlSurface*>(target);
    auto* d = static_cast<GlSurface*>(dest);
    if (s == nullptr || d == nullptr)
        return kInvalidCall;
    const SurfaceDesc sd = s->GetDesc(), dd = d->GetDesc();
    if (sd.width != dd.width || sd.height != dd.height || sd.format != dd.format)
        return kInvalidCall;
    std::vector<std::uint8_t> bytes(s->Store().LevelBytes(s->Level()));
    s->Store().Read(s->Face(), s->Level(), bytes.data());
    LockedRect r;
    if (d->LockRect(r, nullptr, kLockDiscard) != kOk)
        return kInvalidCall;
    std::memcpy(r.bits, bytes.data(), std::min<std::size_t>(bytes.size(), d->Store().LevelBytes(d->Level())));
    d->UnlockRect();
    return kOk;
}

Result GlDevice::PresentChain(std::uint32_t index, const Rect* source, const Rect* dest, WindowId)
{
    if (index >= m_chains.size())
        return kInvalidCall;
    GlSurface* back = m_chains[index]->Buffer(0);
    PollQueries();
    if (back->Store().name != 0)
    {
        // The back buffer holds its top row first; the window's first row is its bottom one.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        const SurfaceDesc bd = back->GetDesc();
        const Rect sr = source != nullptr ? *source
                                          : Rect{0, 0, static_cast<std::int32_t>(bd.width),
                                                 static_cast<std::int32_t>(bd.height)};
        const Rect dr = dest != nullptr ? *dest : Rect{0, 0, w, h};
        Attach(m_readFbo, GL_COLOR_ATTACHMENT0, back);
        glDisable(GL_FRAMEBUFFER_SRGB);
        glDisable(GL_SCISSOR_TEST);
        glBlitNamedFramebuffer(m_readFbo, 0, sr.left, sr.top, sr.right, sr.bottom, dr.left, h - dr.top, dr.right,
                               h - dr.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(m_window);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
        SetRenderState(rs::kSrgbWriteEnable, m_renderStates[rs::kSrgbWriteEnable]);
        SetRenderState(rs::kScissorTestEnable, m_renderStates[rs::kScissorTestEnable]);
    }
    return m_lost ? kDeviceLost : kOk;
}

void GlDevice::ApplyDeclaration()
{
    for (GLuint i = 0; i < 16; ++i)
        glDisableVertexArrayAttrib(m_vao, i);
    auto* d = static_cast<GlDeclaration*>(m_declaration);
    if (d == nullptr)
        return;
    for (const VertexElement& e : d->elements)
    {
        const int location = AttributeLocation(e.usage, e.usageIndex);
        AttribFormat f;
        if (location < 0 || !AttribOf(e.type, f))
            continue;
        const auto loc = static_cast<GLuint>(location);
        glEnableVertexArrayAttrib(m_vao, loc);
        glVertexArrayAttribFormat(m_vao, loc, f.size, f.type, f.normalised, e.offset);
        glVertexArrayAttribBinding(m_vao, loc, e.stream);
    }
}

GLuint GlDevice::SamplerFor(const std::uint32_t* s)
{
    std::vector<std::uint32_t> key(s + 1, s + samp::kCount);
    auto it = m_samplers.find(key);
    if (it != m_samplers.end())
        return it->second;
    GLuint sampler = 0;
    glCreateSamplers(1, &sampler);
    auto address = [](std::uint32_t a) -> GLint {
        switch (a)
        {
        case kAddressMirror: return GL_MIRRORED_REPEAT;
        case kAddressClamp: return GL_CLAMP_TO_EDGE;
        case kAddressBorder: return GL_CLAMP_TO_BORDER;
        case kAddressMirrorOnce: return GL_MIRROR_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
        }
    };
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, address(s[samp::kAddressU]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, address(s[samp::kAddressV]));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, address(s[samp::kAddressW]));
    const Color b = s[samp::kBorderColor];
    const float border[4] = {static_cast<float>(b >> 16 & 0xFF) / 255.0f, static_cast<float>(b >> 8 & 0xFF) / 255.0f,
                             static_cast<float>(b & 0xFF) / 255.0f, static_cast<float>(b >> 24) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    const std::uint32_t mag = s[samp::kMagFilter], min = s[samp::kMinFilter], mip = s[samp::kMipFilter];
    const bool minLinear = min == kFilterLinear || min == kFilterAnisotropic;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag == kFilterPoint || mag == kFilterNone ? GL_NEAREST : GL_LINEAR);
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == kFilterPoint)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip == kFilterLinear || mip == kFilterAnisotropic)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    float bias = 0.0f;
    std::memcpy(&bias, &s[samp::kMipMapLodBias], 4);
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[samp::kMaxMipLevel]));
    if (min == kFilterAnisotropic && s[samp::kMaxAnisotropy] > 1)
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(s[samp::kMaxAnisotropy]));
    glSamplerParameteri(sampler, GL_TEXTURE_SRGB_DECODE_EXT,
                        s[samp::kSrgbTexture] != 0 ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
    m_samplers.emplace(std::move(key), sampler);
    return sampler;
}

void GlDevice::PrepareDraw()
{
    ApplyFramebuffer();
    // The program of the vertex/pixel pair, linked at its first use.
    const GLuint vs = m_vs != nullptr ? static_cast<GlVertexShader*>(m_vs)->shader : 0;
    const GLuint ps = m_ps != nullptr ? static_cast<GlPixelShader*>(m_ps)->shader : 0;
    GLuint program = 0;
    if (vs != 0)
    {
        auto it = m_programs.find({vs, ps});
        if (it == m_programs.end())
        {
            program = glCreateProgram();
            glAttachShader(program, vs);
            if (ps != 0)
                glAttachShader(program, ps);
            glLinkProgram(program);
            GLint ok = 0;
            glGetProgramiv(program, GL_LINK_STATUS, &ok);
            if (ok == 0)
            {
                char log[2048] = {};
                glGetProgramInfoLog(program, sizeof log, nullptr, log);
                std::fprintf(stderr, "gpu: a shader pair does not link:\n%s\n", log);
                glDeleteProgram(program);
                program = 0;
            }
            m_programs.emplace(std::make_pair(vs, ps), program);
        }
        else
            program = it->second;
    }
    if (program != m_boundProgram)
    {
        glUseProgram(program);
        m_boundProgram = program;
    }
    if (m_vcDirtyHigh > m_vcDirtyLow)
        glNamedBufferSubData(m_ubo[0], 16 * m_vcDirtyLow, 16 * (m_vcDirtyHigh - m_vcDirtyLow),
                             m_vertexConstants + 4 * m_vcDirtyLow);
    if (m_pcDirtyHigh > m_pcDirtyLow)
        glNamedBufferSubData(m_ubo[1], 16 * m_pcDirtyLow, 16 * (m_pcDirtyHigh - m_pcDirtyLow),
                             m_pixelConstants + 4 * m_pcDirtyLow);
    m_vcDirtyLow = kVertexFloatConstants, m_vcDirtyHigh = 0;
    m_pcDirtyLow = kPixelFloatConstants, m_pcDirtyHigh = 0;
    if (m_stateDirty)
        glNamedBufferSubData(m_ubo[2], 0, sizeof m_stateBlock, &m_stateBlock);
    m_stateDirty = false;
    // Units are rebound only when their texture or sampler changed since the last draw.
    const std::uint32_t deletions = g_textureDeletions.load();
    if (deletions != m_seenDeletions)
    {
        std::fill(std::begin(m_unitTexture), std::end(m_unitTexture), ~0u);
        m_seenDeletions = deletions;
    }
    for (GLuint unit = 0; unit < 20; ++unit)
    {
        Storage* s = m_textures[unit] != nullptr ? StorageOf(m_textures[unit]) : nullptr;
        const GLuint name = s != nullptr ? s->name : 0;
        const GLuint sampler = name != 0 ? SamplerFor(m_samplerStates[unit]) : 0;
        if (name != m_unitTexture[unit])
        {
            glBindTextureUnit(unit, name);
            m_unitTexture[unit] = name;
        }
        if (sampler != m_unitSampler[unit])
        {
            glBindSampler(unit, sampler);
            m_unitSampler[unit] = sampler;
        }
    }
}

GLenum ModeOf(PrimitiveType type, std::uint32_t primitives, GLsizei& count)
{
    switch (type)
    {
    case prim::kPointList:
        count = static_cast<GLsizei>(primitives);
        return GL_POINTS;
    case prim::kLineList:
        count = static_cast<GLsizei>(primitives * 2);
        return GL_LINES;
    case prim::kLineStrip:
        count = static_cast<GLsizei>(primitives + 1);
        return GL_LINE_STRIP;
    case prim::kTriangleStrip:
        count = static_cast<GLsizei>(primitives + 2);
        return GL_TRIANGLE_STRIP;
    case prim::kTriangleFan:
        count = static_cast<GLsizei>(primitives + 2);
        return GL_TRIANGLE_FAN;
    default:
        count = static_cast<GLsizei>(primitives * 3);
        return GL_TRIANGLES;
    }
}

Result GlDevice::DrawPrimitive(PrimitiveType type, std::uint32_t start, std::uint32_t primitives)
{
    if (m_vs == nullptr || primitives == 0)
        return kInvalidCall;
    PrepareDraw();
    if (m_boundProgram == 0)
        return kInvalidCall;
    GLsizei count = 0;
    const GLenum mode = ModeOf(type, primitives, count);
    glDrawArrays(mode, static_cast<GLint>(start), count);
    return kOk;
}

Result GlDevice::DrawIndexedPrimitive(PrimitiveType type, std::int32_t base, std::uint32_t, std::uint32_t,
                                      std::uint32_t startIndex, std::uint32_t primitives)
{
    if (m_vs == nullptr || m_indices == nullptr || primitives == 0)
        return kInvalidCall;
    PrepareDraw();
    if (m_boundProgram == 0)
        return kInvalidCall;
    GLsizei count = 0;
    const GLenum mode = ModeOf(type, primitives, count);
    const bool wide = static_cast<GlIndexBuffer*>(m_indices)->format == fmt::kIndex32;
    // Stream 0 marked as indexed data repeats the geometry for each instance.
    GLsizei instances = 1;
    if ((m_frequency[0] & kStreamIndexedData) != 0)
        instances = static_cast<GLsizei>(std::max(1u, m_frequency[0] & 0x3FFFFFFF));
    const auto offset = static_cast<std::uintptr_t>(startIndex) * (wide ? 4u : 2u);
    glDrawElementsInstancedBaseVertex(mode, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(offset), instances, base);
    return kOk;
}
} // namespace

Result CreateGlDevice(DeviceType, WindowId focusWindow, std::uint32_t, const PresentParameters* parameters,
                      std::uint32_t count, Device** out)
{
    for (std::uint32_t i = 0; i < count; ++i)
        if (parameters[i].backBufferWidth == 0 || parameters[i].backBufferHeight == 0)
            return kInvalidCall;
    auto* device = new GlDevice();
    if (!device->Start(focusWindow, parameters, count))
    {
        delete device;
        return kNotAvailable;
    }
    device->ReleaseCurrent();
    *out = device;
    return kOk;
}

void KeepGlLibrariesLoaded()
{
    static const bool done = [] {
        // The software rasteriser is loaded by EGL for each display and dropped with it.
        for (const char* name : {"libEGL.so.1", "libGL.so.1", "libGLX.so.0",
                                 "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        return true;
    }();
    (void)done;
}

std::string GlRendererString()
{
    std::lock_guard<std::mutex> guard(g_infoLock);
    return g_renderer;
}
} // namespace gpu
} // namespace platform
