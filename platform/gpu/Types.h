#pragma once
// Numeric values of the device interface: Direct3D 9's, so that records written by the renderer
// and stored in its data keep their meaning. Every value is a plain 32-bit word.
#include <cstdint>

namespace platform
{
namespace gpu
{
using Result = std::uint32_t;
using Format = std::uint32_t;
using Pool = std::uint32_t;
using RenderState = std::uint32_t;
using SamplerState = std::uint32_t;
using PrimitiveType = std::uint32_t;
using MultisampleType = std::uint32_t;
using TextureFilter = std::uint32_t;
using QueryType = std::uint32_t;
using ResourceType = std::uint32_t;
using DeviceType = std::uint32_t;
using Color = std::uint32_t; // A << 24 | R << 16 | G << 8 | B
using WindowId = std::uint32_t; // platform::window::WindowHandle

// ---- Results ---------------------------------------------------------------------------------
constexpr Result kOk = 0;
constexpr Result kFalse = 1;
constexpr Result kDeviceLost = 0x88760868u;
constexpr Result kDeviceNotReset = 0x88760869u;
constexpr Result kNotAvailable = 0x8876086Au;
constexpr Result kInvalidCall = 0x8876086Cu;
constexpr Result kOutOfVideoMemory = 0x8876017Cu;
constexpr Result kOutOfMemory = 0x8007000Eu;
inline bool Failed(Result r) { return (r & 0x80000000u) != 0; }

// ---- Formats -----------------------------------------------------------------------------------
namespace fmt
{
constexpr Format kUnknown = 0;
constexpr Format kR8G8B8 = 20;
constexpr Format kA8R8G8B8 = 21;
constexpr Format kX8R8G8B8 = 22;
constexpr Format kR5G6B5 = 23;
constexpr Format kX1R5G5B5 = 24;
constexpr Format kA1R5G5B5 = 25;
constexpr Format kA4R4G4B4 = 26;
constexpr Format kR3G3B2 = 27;
constexpr Format kA8 = 28;
constexpr Format kA8R3G3B2 = 29;
constexpr Format kX4R4G4B4 = 30;
constexpr Format kA2B10G10R10 = 31;
constexpr Format kA8B8G8R8 = 32;
constexpr Format kX8B8G8R8 = 33;
constexpr Format kG16R16 = 34;
constexpr Format kA2R10G10B10 = 35;
constexpr Format kA16B16G16R16 = 36;
constexpr Format kA8P8 = 40;
constexpr Format kP8 = 41;
constexpr Format kL8 = 50;
constexpr Format kA8L8 = 51;
constexpr Format kA4L4 = 52;
constexpr Format kV8U8 = 60;
constexpr Format kL6V5U5 = 61;
constexpr Format kX8L8V8U8 = 62;
constexpr Format kQ8W8V8U8 = 63;
constexpr Format kV16U16 = 64;
constexpr Format kA2W10V10U10 = 67;
constexpr Format kD16Lockable = 70;
constexpr Format kD32 = 71;
constexpr Format kD15S1 = 73;
constexpr Format kD24S8 = 75;
constexpr Format kD24X8 = 77;
constexpr Format kD24X4S4 = 79;
constexpr Format kD16 = 80;
constexpr Format kL16 = 81;
constexpr Format kD32FLockable = 82;
constexpr Format kD24FS8 = 83;
constexpr Format kIndex16 = 101;
constexpr Format kIndex32 = 102;
constexpr Format kQ16W16V16U16 = 110;
constexpr Format kR16F = 111;
constexpr Format kG16R16F = 112;
constexpr Format kA16B16G16R16F = 113;
constexpr Format kR32F = 114;
constexpr Format kG32R32F = 115;
constexpr Format kA32B32G32R32F = 116;
constexpr Format kCxV8U8 = 117;
constexpr std::uint32_t FourCc(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}
constexpr Format kDxt1 = FourCc('D', 'X', 'T', '1');
constexpr Format kDxt2 = FourCc('D', 'X', 'T', '2');
constexpr Format kDxt3 = FourCc('D', 'X', 'T', '3');
constexpr Format kDxt4 = FourCc('D', 'X', 'T', '4');
constexpr Format kDxt5 = FourCc('D', 'X', 'T', '5');
constexpr Format kIntz = FourCc('I', 'N', 'T', 'Z');
constexpr Format kRawz = FourCc('R', 'A', 'W', 'Z');
constexpr Format kDf24 = FourCc('D', 'F', '2', '4');
constexpr Format kDf16 = FourCc('D', 'F', '1', '6');
constexpr Format kNull = FourCc('N', 'U', 'L', 'L');
constexpr Format kForceDword = 0x7FFFFFFF;
} // namespace fmt

// ---- Pools, usages, locks ------------------------------------------------------------------------
constexpr Pool kPoolDefault = 0;
constexpr Pool kPoolManaged = 1;
constexpr Pool kPoolSystemMem = 2;
constexpr Pool kPoolScratch = 3;

constexpr std::uint32_t kUsageRenderTarget = 0x1;
constexpr std::uint32_t kUsageDepthStencil = 0x2;
constexpr std::uint32_t kUsageWriteOnly = 0x8;
constexpr std::uint32_t kUsageDynamic = 0x200;
constexpr std::uint32_t kUsageAutoGenMipmap = 0x400;

constexpr std::uint32_t kLockReadOnly = 0x10;
constexpr std::uint32_t kLockDiscard = 0x2000;
constexpr std::uint32_t kLockNoOverwrite = 0x1000;
constexpr std::uint32_t kLockNoSysLock = 0x800;

// ---- Resource types, devices, creation ------------------------------------------------------------
namespace rtype
{
constexpr ResourceType kSurface = 1;
constexpr ResourceType kVolume = 2;
constexpr ResourceType kTexture = 3;
constexpr ResourceType kVolumeTexture = 4;
constexpr ResourceType kCubeTexture = 5;
constexpr ResourceType kVertexBuffer = 6;
constexpr ResourceType kIndexBuffer = 7;
} // namespace rtype

constexpr DeviceType kDeviceHal = 1;
constexpr DeviceType kDeviceRef = 2;
constexpr DeviceType kDeviceSw = 3;

constexpr std::uint32_t kCreateFpuPreserve = 0x2;
constexpr std::uint32_t kCreateMultithreaded = 0x4;
constexpr std::uint32_t kCreatePureDevice = 0x10;
constexpr std::uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr std::uint32_t kCreateHardwareVertexProcessing = 0x40;
constexpr std::uint32_t kCreateMixedVertexProcessing = 0x80;
constexpr std::uint32_t kCreateAdapterGroupDevice = 0x200;

constexpr std::uint32_t kSdkVersion = 32;

// ---- Multisampling, swap effects, presentation -----------------------------------------------------
constexpr MultisampleType kMultisampleNone = 0;
constexpr MultisampleType kMultisampleNonMaskable = 1;

constexpr std::uint32_t kSwapEffectDiscard = 1;
constexpr std::uint32_t kSwapEffectFlip = 2;
constexpr std::uint32_t kSwapEffectCopy = 3;

constexpr std::uint32_t kPresentIntervalDefault = 0;
constexpr std::uint32_t kPresentIntervalOne = 0x1;
constexpr std::uint32_t kPresentIntervalTwo = 0x2;
constexpr std::uint32_t kPresentIntervalThree = 0x4;
constexpr std::uint32_t kPresentIntervalFour = 0x8;
constexpr std::uint32_t kPresentIntervalImmediate = 0x80000000u;

constexpr std::uint32_t kBackBufferTypeMono = 0;

// ---- Clear flags -----------------------------------------------------------------------------------
constexpr std::uint32_t kClearTarget = 0x1;
constexpr std::uint32_t kClearZBuffer = 0x2;
constexpr std::uint32_t kClearStencil = 0x4;

// ---- Render states ---------------------------------------------------------------------------------
namespace rs
{
constexpr RenderState kZEnable = 7;
constexpr RenderState kFillMode = 8;
constexpr RenderState kShadeMode = 9;
constexpr RenderState kZWriteEnable = 14;
constexpr RenderState kAlphaTestEnable = 15;
constexpr RenderState kLastPixel = 16;
constexpr RenderState kSrcBlend = 19;
constexpr RenderState kDestBlend = 20;
constexpr RenderState kCullMode = 22;
constexpr RenderState kZFunc = 23;
constexpr RenderState kAlphaRef = 24;
constexpr RenderState kAlphaFunc = 25;
constexpr RenderState kDitherEnable = 26;
constexpr RenderState kAlphaBlendEnable = 27;
constexpr RenderState kFogEnable = 28;
constexpr RenderState kSpecularEnable = 29;
constexpr RenderState kStencilEnable = 52;
constexpr RenderState kStencilFail = 53;
constexpr RenderState kStencilZFail = 54;
constexpr RenderState kStencilPass = 55;
constexpr RenderState kStencilFunc = 56;
constexpr RenderState kStencilRef = 57;
constexpr RenderState kStencilMask = 58;
constexpr RenderState kStencilWriteMask = 59;
constexpr RenderState kTextureFactor = 60;
constexpr RenderState kClipping = 136;
constexpr RenderState kLighting = 137;
constexpr RenderState kClipPlaneEnable = 152;
constexpr RenderState kPointSize = 154;
constexpr RenderState kMultisampleAntialias = 161;
constexpr RenderState kMultisampleMask = 162;
constexpr RenderState kColorWriteEnable = 168;
constexpr RenderState kBlendOp = 171;
constexpr RenderState kScissorTestEnable = 174;
constexpr RenderState kSlopeScaleDepthBias = 175;
constexpr RenderState kAntialiasedLineEnable = 176;
constexpr RenderState kTwoSidedStencilMode = 185;
constexpr RenderState kCcwStencilFail = 186;
constexpr RenderState kCcwStencilZFail = 187;
constexpr RenderState kCcwStencilPass = 188;
constexpr RenderState kCcwStencilFunc = 189;
constexpr RenderState kColorWriteEnable1 = 190;
constexpr RenderState kColorWriteEnable2 = 191;
constexpr RenderState kColorWriteEnable3 = 192;
constexpr RenderState kBlendFactor = 193;
constexpr RenderState kSrgbWriteEnable = 194;
constexpr RenderState kDepthBias = 195;
constexpr RenderState kSeparateAlphaBlendEnable = 206;
constexpr RenderState kSrcBlendAlpha = 207;
constexpr RenderState kDestBlendAlpha = 208;
constexpr RenderState kBlendOpAlpha = 209;
constexpr RenderState kCount = 210; // one past the highest state
} // namespace rs

constexpr std::uint32_t kFillPoint = 1;
constexpr std::uint32_t kFillWireframe = 2;
constexpr std::uint32_t kFillSolid = 3;

constexpr std::uint32_t kCullNone = 1;
constexpr std::uint32_t kCullCw = 2;
constexpr std::uint32_t kCullCcw = 3;

namespace cmp
{
constexpr std::uint32_t kNever = 1;
constexpr std::uint32_t kLess = 2;
constexpr std::uint32_t kEqual = 3;
constexpr std::uint32_t kLessEqual = 4;
constexpr std::uint32_t kGreater = 5;
constexpr std::uint32_t kNotEqual = 6;
constexpr std::uint32_t kGreaterEqual = 7;
constexpr std::uint32_t kAlways = 8;
} // namespace cmp

namespace blend
{
constexpr std::uint32_t kZero = 1;
constexpr std::uint32_t kOne = 2;
constexpr std::uint32_t kSrcColor = 3;
constexpr std::uint32_t kInvSrcColor = 4;
constexpr std::uint32_t kSrcAlpha = 5;
constexpr std::uint32_t kInvSrcAlpha = 6;
constexpr std::uint32_t kDestAlpha = 7;
constexpr std::uint32_t kInvDestAlpha = 8;
constexpr std::uint32_t kDestColor = 9;
constexpr std::uint32_t kInvDestColor = 10;
constexpr std::uint32_t kSrcAlphaSat = 11;
constexpr std::uint32_t kBothSrcAlpha = 12;
constexpr std::uint32_t kBothInvSrcAlpha = 13;
constexpr std::uint32_t kBlendFactor = 14;
constexpr std::uint32_t kInvBlendFactor = 15;
constexpr std::uint32_t kSrcColor2 = 16;
constexpr std::uint32_t kInvSrcColor2 = 17;
} // namespace blend

namespace blendop
{
constexpr std::uint32_t kAdd = 1;
constexpr std::uint32_t kSubtract = 2;
constexpr std::uint32_t kRevSubtract = 3;
constexpr std::uint32_t kMin = 4;
constexpr std::uint32_t kMax = 5;
} // namespace blendop

namespace stencilop
{
constexpr std::uint32_t kKeep = 1;
constexpr std::uint32_t kZero = 2;
constexpr std::uint32_t kReplace = 3;
constexpr std::uint32_t kIncrSat = 4;
constexpr std::uint32_t kDecrSat = 5;
constexpr std::uint32_t kInvert = 6;
constexpr std::uint32_t kIncr = 7;
constexpr std::uint32_t kDecr = 8;
} // namespace stencilop

constexpr std::uint32_t kColorWriteRed = 0x1;
constexpr std::uint32_t kColorWriteGreen = 0x2;
constexpr std::uint32_t kColorWriteBlue = 0x4;
constexpr std::uint32_t kColorWriteAlpha = 0x8;

// ---- Sampler states ----------------------------------------------------------------------------------
namespace samp
{
constexpr SamplerState kAddressU = 1;
constexpr SamplerState kAddressV = 2;
constexpr SamplerState kAddressW = 3;
constexpr SamplerState kBorderColor = 4;
constexpr SamplerState kMagFilter = 5;
constexpr SamplerState kMinFilter = 6;
constexpr SamplerState kMipFilter = 7;
constexpr SamplerState kMipMapLodBias = 8;
constexpr SamplerState kMaxMipLevel = 9;
constexpr SamplerState kMaxAnisotropy = 10;
constexpr SamplerState kSrgbTexture = 11;
constexpr SamplerState kElementIndex = 12;
constexpr SamplerState kDmapOffset = 13;
constexpr SamplerState kCount = 14; // one past the highest
} // namespace samp

constexpr std::uint32_t kAddressWrap = 1;
constexpr std::uint32_t kAddressMirror = 2;
constexpr std::uint32_t kAddressClamp = 3;
constexpr std::uint32_t kAddressBorder = 4;
constexpr std::uint32_t kAddressMirrorOnce = 5;

constexpr TextureFilter kFilterNone = 0;
constexpr TextureFilter kFilterPoint = 1;
constexpr TextureFilter kFilterLinear = 2;
constexpr TextureFilter kFilterAnisotropic = 3;
constexpr TextureFilter kFilterPyramidalQuad = 6;
constexpr TextureFilter kFilterGaussianQuad = 7;

constexpr std::uint32_t kMaxTextureStages = 16;
constexpr std::uint32_t kVertexTextureSampler0 = 257; // vertex samplers 257 to 260
constexpr std::uint32_t kVertexTextureSamplers = 4;
constexpr std::uint32_t kMaxRenderTargets = 4;
constexpr std::uint32_t kMaxStreams = 16;
constexpr std::uint32_t kMaxClipPlanes = 6;
constexpr std::uint32_t kVertexFloatConstants = 256;
constexpr std::uint32_t kPixelFloatConstants = 224;
constexpr std::uint32_t kBoolConstants = 16;

// ---- Streams and primitives ------------------------------------------------------------------------
constexpr std::uint32_t kStreamIndexedData = 1u << 30;
constexpr std::uint32_t kStreamInstanceData = 2u << 30;

namespace prim
{
constexpr PrimitiveType kPointList = 1;
constexpr PrimitiveType kLineList = 2;
constexpr PrimitiveType kLineStrip = 3;
constexpr PrimitiveType kTriangleList = 4;
constexpr PrimitiveType kTriangleStrip = 5;
constexpr PrimitiveType kTriangleFan = 6;
} // namespace prim

// ---- Vertex declarations ---------------------------------------------------------------------------
namespace decltype_
{
constexpr std::uint8_t kFloat1 = 0;
constexpr std::uint8_t kFloat2 = 1;
constexpr std::uint8_t kFloat3 = 2;
constexpr std::uint8_t kFloat4 = 3;
constexpr std::uint8_t kColor = 4;
constexpr std::uint8_t kUbyte4 = 5;
constexpr std::uint8_t kShort2 = 6;
constexpr std::uint8_t kShort4 = 7;
constexpr std::uint8_t kUbyte4N = 8;
constexpr std::uint8_t kShort2N = 9;
constexpr std::uint8_t kShort4N = 10;
constexpr std::uint8_t kUshort2N = 11;
constexpr std::uint8_t kUshort4N = 12;
constexpr std::uint8_t kUdec3 = 13;
constexpr std::uint8_t kDec3N = 14;
constexpr std::uint8_t kFloat16x2 = 15;
constexpr std::uint8_t kFloat16x4 = 16;
constexpr std::uint8_t kUnused = 17;
} // namespace decltype_

namespace usage
{
constexpr std::uint8_t kPosition = 0;
constexpr std::uint8_t kBlendWeight = 1;
constexpr std::uint8_t kBlendIndices = 2;
constexpr std::uint8_t kNormal = 3;
constexpr std::uint8_t kPointSize = 4;
constexpr std::uint8_t kTexCoord = 5;
constexpr std::uint8_t kTangent = 6;
constexpr std::uint8_t kBinormal = 7;
constexpr std::uint8_t kTessFactor = 8;
constexpr std::uint8_t kPositionT = 9;
constexpr std::uint8_t kColor = 10;
constexpr std::uint8_t kFog = 11;
constexpr std::uint8_t kDepth = 12;
constexpr std::uint8_t kSample = 13;
} // namespace usage

// 8 bytes, as the device layer stores them in memory blocks.
struct VertexElement
{
    std::uint16_t stream = 0;
    std::uint16_t offset = 0;
    std::uint8_t type = 0;
    std::uint8_t method = 0;
    std::uint8_t usage = 0;
    std::uint8_t usageIndex = 0;
};
static_assert(sizeof(VertexElement) == 8);
constexpr VertexElement kDeclEnd{0xFF, 0, decltype_::kUnused, 0, 0, 0};

// ---- Queries -----------------------------------------------------------------------------------------
constexpr QueryType kQueryEvent = 8;
constexpr QueryType kQueryOcclusion = 9;
constexpr std::uint32_t kIssueEnd = 0x1;
constexpr std::uint32_t kIssueBegin = 0x2;
constexpr std::uint32_t kGetDataFlush = 0x1;

// ---- Caps ----------------------------------------------------------------------------------------------
constexpr std::uint32_t kPMiscCapsMrtIndependentBitDepths = 0x00040000;
constexpr std::uint32_t kPMiscCapsSeparateAlphaBlend = 0x00020000;

// ---- Records -------------------------------------------------------------------------------------------
struct Rect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct Box
{
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0, front = 0, back = 0;
};

struct Viewport
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct LockedRect
{
    std::int32_t pitch = 0;
    void* bits = nullptr;
};

struct LockedBox
{
    std::int32_t rowPitch = 0;
    std::int32_t slicePitch = 0;
    void* bits = nullptr;
};

struct SurfaceDesc
{
    Format format = fmt::kUnknown;
    ResourceType type = rtype::kSurface;
    std::uint32_t usage = 0;
    Pool pool = kPoolDefault;
    MultisampleType multisample = kMultisampleNone;
    std::uint32_t multisampleQuality = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct VolumeDesc
{
    Format format = fmt::kUnknown;
    std::uint32_t usage = 0;
    Pool pool = kPoolDefault;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
};

struct PresentParameters
{
    std::uint32_t backBufferWidth = 0;
    std::uint32_t backBufferHeight = 0;
    Format backBufferFormat = fmt::kA8R8G8B8;
    std::uint32_t backBufferCount = 1;
    MultisampleType multisampleType = kMultisampleNone;
    std::uint32_t multisampleQuality = 0;
    std::uint32_t swapEffect = kSwapEffectDiscard;
    WindowId deviceWindow = 0;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = fmt::kD16;
    std::uint32_t flags = 0;
    std::uint32_t fullScreenRefreshRate = 0;
    std::uint32_t presentationInterval = kPresentIntervalOne;
};

struct DeviceCaps
{
    std::uint32_t maxStreams = kMaxStreams;
    std::uint32_t maxSimultaneousTextures = kMaxTextureStages;
    std::uint32_t numSimultaneousRts = kMaxRenderTargets;
    std::uint32_t maxUserClipPlanes = kMaxClipPlanes;
    std::uint32_t maxVertexShaderConstants = kVertexFloatConstants;
    std::uint32_t primitiveMiscCaps = kPMiscCapsMrtIndependentBitDepths | kPMiscCapsSeparateAlphaBlend;
    std::uint32_t vertexShaderVersion = 0xFFFE0300;
    std::uint32_t pixelShaderVersion = 0xFFFF0300;
    std::uint32_t maxTextureWidth = 16384;
    std::uint32_t maxTextureHeight = 16384;
};

struct AdapterIdentifier
{
    char driver[64] = {};      // the renderer string
    char description[256] = {}; // the version string
    std::uint32_t vendorId = 0;
    std::uint32_t deviceId = 0;
};

// Per-format facts the device layer and the devices share.
// Bits per pixel (4 for DXT1, 8 for DXT2 to DXT5), 0 for formats nothing here stores.
std::uint32_t BitsPerPixel(Format format);
bool IsBlockCompressed(Format format);
bool IsDepthFormat(Format format);
// Bytes of one row of a level of that width (a row of 4x4 blocks for block formats).
std::uint32_t RowPitch(Format format, std::uint32_t width);
// Rows of a level of that height (rows of blocks for block formats).
std::uint32_t RowCount(Format format, std::uint32_t height);
// Levels of a full mip chain down to 1 x 1 (x 1).
std::uint32_t FullMipChain(std::uint32_t width, std::uint32_t height, std::uint32_t depth = 1);
// A device's render and sampler states after creation and after a reset.
void DefaultRenderStates(std::uint32_t states[rs::kCount]);
void DefaultSamplerStates(std::uint32_t states[samp::kCount]);
} // namespace gpu
} // namespace platform
