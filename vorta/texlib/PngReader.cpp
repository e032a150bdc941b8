// PNG through libpng: reading to A8R8G8B8, writing image 0 of a set, palette-indexed reading.
// libpng reports errors by longjmp to the recovery point each call sets, so the state those calls
// clean up is kept in plain records rather than objects with destructors.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorta/texlib/Readers.h"

namespace vorta
{
namespace texlib
{
namespace
{
// The read cursor, bounded by the size given to the reader.
struct ReadCursor
{
    const std::uint8_t* next;
    const std::uint8_t* end;
};

void ReadData(png_structp png, png_bytep out, png_size_t length)
{
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    if (static_cast<std::size_t>(cursor->end - cursor->next) < length)
        png_error(png, "the PNG data ends early");
    std::memcpy(out, cursor->next, length);
    cursor->next += length;
}

struct WriteBuffer
{
    std::uint8_t* data;
    std::size_t capacity;
    std::size_t length;
};

void WriteData(png_structp png, png_bytep in, png_size_t length)
{
    auto* buffer = static_cast<WriteBuffer*>(png_get_io_ptr(png));
    if (buffer->length + length > buffer->capacity)
    {
        std::size_t capacity = buffer->capacity * 2;
        if (capacity < buffer->length + length)
            capacity = buffer->length + length;
        void* grown = std::realloc(buffer->data, capacity);
        if (grown == nullptr)
        {
            std::fprintf(stderr, "can't realloc: new_data_len(%lu), data_len(%lu)\n",
                         static_cast<unsigned long>(capacity), static_cast<unsigned long>(buffer->capacity));
            png_error(png, "png_data_write_func failed");
        }
        buffer->data = static_cast<std::uint8_t*>(grown);
        buffer->capacity = capacity;
    }
    std::memcpy(buffer->data + buffer->length, in, length);
    buffer->length += length;
}

bool HasSignature(const void* data, std::uint64_t size)
{
    return png_sig_cmp(static_cast<png_const_bytep>(data), 0, size < 8 ? static_cast<png_size_t>(size) : 8) == 0 &&
           size >= 8;
}

// Plain pointers only: libpng's longjmp would skip destructors.
struct ReadState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytepp rowPointers = nullptr;
    RawImage* image = nullptr; // one reference held
};

void Release(ReadState& s)
{
    if (s.png != nullptr)
        png_destroy_read_struct(&s.png, s.info != nullptr ? &s.info : nullptr, nullptr);
    FreeBuffer(s.rowPointers);
    if (s.image != nullptr)
        s.image->Release();
    s = ReadState{};
}

// Colour images and pictures beyond this are not textures of this game.
constexpr std::uint64_t kMaxPngPixels = 0x4000000;

std::int32_t Decode(ReadState& s, ReadCursor& cursor, TextureSet* set, const TextureReader& reader)
{
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (s.png == nullptr)
        return kOutOfMemory;
    s.info = png_create_info_struct(s.png);
    if (s.info == nullptr)
        return kOutOfMemory;
    if (setjmp(png_jmpbuf(s.png)) != 0)
        return kInvalidData;
    png_set_read_fn(s.png, &cursor, &ReadData);
    png_read_info(s.png, s.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (!reader.IsSizeAllowed(width, height) || static_cast<std::uint64_t>(width) * height > kMaxPngPixels)
        return kInvalidArgument;
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(s.png);
    if (colour == PNG_COLOR_TYPE_PALETTE || (colour == PNG_COLOR_TYPE_GRAY && depth < 8))
        png_set_expand(s.png);
    if (depth > 8)
        png_set_strip_16(s.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(s.png);
    double gamma = 0.0;
    if (png_get_gAMA(s.png, s.info, &gamma) != 0)
        png_set_gamma(s.png, 2.2, gamma);
    // Interlaced files need every pass; the whole image is read at once, so ask for them.
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    const int channels = png_get_channels(s.png, s.info);
    if (channels != 3 && channels != 4)
        return kInvalidData;
    // libpng decodes straight into the image's own buffer, and three-channel rows are widened to
    // words in place, from the right so that nothing is overwritten before it is read.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    RawImage* image = new (std::nothrow) RawImage(kFormatA8R8G8B8, static_cast<std::int32_t>(width),
                                                  static_cast<std::int32_t>(height), static_cast<std::int32_t>(rowBytes),
                                                  static_cast<std::uint32_t>(rowBytes * height), 1, false);
    if (image == nullptr)
        return kOutOfMemory;
    image->AddRef();
    s.image = image;
    if (!image->IsValid())
        return kInvalidData;
    s.rowPointers = static_cast<png_bytepp>(AllocateBuffer(sizeof(png_bytep) * height));
    if (s.rowPointers == nullptr)
        return kOutOfMemory;
    for (png_uint_32 y = 0; y < height; ++y)
        s.rowPointers[y] = image->GetData() + y * rowBytes;
    png_bytep trans = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    png_get_tRNS(s.png, s.info, &trans, &transCount, &transColour);
    png_set_bgr(s.png);
    png_read_image(s.png, s.rowPointers);
    png_read_end(s.png, nullptr);
    if (channels == 3)
        for (png_uint_32 y = 0; y < height; ++y)
        {
            png_bytep row = s.rowPointers[y];
            for (png_uint_32 x = width; x-- > 0;)
            {
                const png_bytep p = row + x * 3; // B, G, R
                const std::uint32_t word = 0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 |
                                           static_cast<std::uint32_t>(p[1]) << 8 | p[0];
                std::memcpy(row + x * 4, &word, 4);
            }
        }
    set->SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1);
    set->SetImage(0, RawImagePtr(image));
    return kOk;
}

// Palette-indexed reading: the decoder with png_read_png and no transformations.
struct IndexedState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
};

void ReleaseIndexed(IndexedState& s)
{
    if (s.png != nullptr)
        png_destroy_read_struct(&s.png, s.info != nullptr ? &s.info : nullptr, nullptr);
    s = IndexedState{};
}

// Decodes a palette file: with `rows` the whole image (png_read_png without transformations),
// without them only the header, to learn the size first.
bool ReadIndexedFile(IndexedState& s, ReadCursor& cursor, bool rows)
{
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (s.png == nullptr)
        return false;
    s.info = png_create_info_struct(s.png);
    if (s.info == nullptr)
        return false;
    if (setjmp(png_jmpbuf(s.png)) != 0)
        return false;
    png_set_read_fn(s.png, &cursor, &ReadData);
    if (rows)
        png_read_png(s.png, s.info, PNG_TRANSFORM_IDENTITY, nullptr);
    else
        png_read_info(s.png, s.info);
    return static_cast<std::uint64_t>(png_get_image_width(s.png, s.info)) * png_get_image_height(s.png, s.info) <=
           kMaxPngPixels;
}

void FillPalette(png_structp png, png_infop info, std::vector<std::uint32_t>& palette)
{
    palette.clear();
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) == 0)
        return;
    png_bytep trans = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    if (png_get_tRNS(png, info, &trans, &transCount, &transColour) == 0)
        transCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t alpha = i < transCount ? trans[i] : 255u;
        palette.push_back(alpha << 24 | static_cast<std::uint32_t>(entries[i].red) << 16 |
                          static_cast<std::uint32_t>(entries[i].green) << 8 | entries[i].blue);
    }
}

// Decodes the headers and rows of a palette PNG; false (with the state released) on any error.
std::int32_t OpenIndexed(IndexedState& s, const void* data, std::uint64_t size)
{
    ReadCursor probe{static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size};
    const bool sane = ReadIndexedFile(s, probe, false);
    ReleaseIndexed(s);
    if (!sane)
        return kInvalidData;
    ReadCursor cursor{static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size};
    if (!ReadIndexedFile(s, cursor, true))
    {
        ReleaseIndexed(s);
        return kInvalidData;
    }
    return kOk;
}
} // namespace

std::int32_t PngTextureReader::Read(TextureSet* set, const void* data, std::uint64_t size)
{
    if (set == nullptr || data == nullptr || size == 0 || !HasSignature(data, size))
        return kInvalidArgument;
    ReadCursor cursor{static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size};
    ReadState state;
    const std::int32_t result = Decode(state, cursor, set, *this);
    Release(state);
    return result;
}

std::uint32_t PngTextureReader::ImageByteSize(const TextureSet& set)
{
    const RawImagePtr image = set.GetImage(0);
    return image ? image->GetSize() : 0;
}

namespace
{
struct WriteState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep rows = nullptr;
    png_bytepp rowPointers = nullptr;
    WriteBuffer buffer{nullptr, 0, 0};
};

bool Encode(WriteState& s, const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, bool withAlpha)
{
    const std::uint32_t channels = withAlpha ? 4 : 3;
    s.rows = static_cast<png_bytep>(AllocateBuffer(static_cast<std::size_t>(width) * height * channels));
    s.rowPointers = static_cast<png_bytepp>(AllocateBuffer(sizeof(png_bytep) * height));
    if (s.rows == nullptr || s.rowPointers == nullptr)
        return false;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        s.rowPointers[y] = s.rows + static_cast<std::size_t>(y) * width * channels;
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4; // B, G, R, A
            png_bytep o = s.rowPointers[y] + x * channels;
            o[0] = p[2], o[1] = p[1], o[2] = p[0];
            if (withAlpha)
                o[3] = p[3];
        }
    }
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (s.png == nullptr)
        return false;
    s.info = png_create_info_struct(s.png);
    if (s.info == nullptr)
        return false;
    if (setjmp(png_jmpbuf(s.png)) != 0)
        return false;
    png_set_write_fn(s.png, &s.buffer, &WriteData, nullptr);
    png_set_IHDR(s.png, s.info, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    png_write_image(s.png, s.rowPointers);
    png_write_end(s.png, nullptr);
    return true;
}
} // namespace

std::int32_t PngTextureReader::Write(const TextureSet& set, void* out, std::uint32_t capacity, bool withAlpha)
{
    const RawImagePtr image = set.GetImage(0);
    const std::int32_t width = set.width(), height = set.height();
    if (!image || image->GetData() == nullptr || out == nullptr || width <= 0 || height <= 0 ||
        static_cast<std::uint64_t>(width) * height * 4 > image->GetSize())
        return 0;
    WriteState state;
    const bool ok = Encode(state, image->GetData(), static_cast<std::uint32_t>(width),
                           static_cast<std::uint32_t>(height), withAlpha);
    std::int32_t length = 0;
    // An encoding larger than the caller's buffer is refused rather than written past its end.
    if (ok && state.buffer.length <= capacity)
    {
        std::memcpy(out, state.buffer.data, state.buffer.length);
        length = static_cast<std::int32_t>(state.buffer.length);
    }
    std::free(state.buffer.data);
    if (state.png != nullptr)
        png_destroy_write_struct(&state.png, state.info != nullptr ? &state.info : nullptr);
    FreeBuffer(state.rows);
    FreeBuffer(state.rowPointers);
    return length;
}

std::int32_t PngTextureReader::ReadIndexed(PaletteTextureData* target, const void* data, std::uint64_t size,
                                           std::vector<std::uint32_t>* palette)
{
    if (target == nullptr || data == nullptr || size == 0 || !HasSignature(data, size))
        return kInvalidArgument;
    IndexedState s;
    const std::int32_t opened = OpenIndexed(s, data, size);
    if (opened != kOk)
        return opened;
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (colour != PNG_COLOR_TYPE_PALETTE)
    {
        ReleaseIndexed(s);
        return kInvalidArgument;
    }
    const std::uint32_t perByte = 8 / static_cast<std::uint32_t>(depth);
    const std::uint32_t mask = (1u << depth) - 1;
    png_bytepp rows = png_get_rows(s.png, s.info);
    target->indices.resize(static_cast<std::size_t>(width) * height);
    for (png_uint_32 y = 0; y < height; ++y)
        for (png_uint_32 i = 0; i < width; ++i)
        {
            const std::uint8_t byte = rows[y][i / perByte];
            const std::uint32_t shift = 8 - static_cast<std::uint32_t>(depth) * (i % perByte + 1);
            target->indices[static_cast<std::size_t>(y) * width + i] = static_cast<std::uint8_t>(byte >> shift & mask);
        }
    target->set.SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1);
    if (palette != nullptr)
        FillPalette(s.png, s.info, *palette);
    else
    {
        std::vector<std::uint32_t> temporary;
        FillPalette(s.png, s.info, temporary);
        target->Expand(temporary);
    }
    ReleaseIndexed(s);
    return kOk;
}

std::int32_t PngTextureReader::ReadPalette(std::vector<std::uint32_t>* palette, const void* data, std::uint64_t size)
{
    if (palette == nullptr || data == nullptr || size == 0 || !HasSignature(data, size))
        return kInvalidArgument;
    IndexedState s;
    const std::int32_t opened = OpenIndexed(s, data, size);
    if (opened != kOk)
        return opened;
    FillPalette(s.png, s.info, *palette);
    ReleaseIndexed(s);
    return kOk;
}

void PaletteTextureData::Expand(const std::vector<std::uint32_t>& palette)
{
    const std::int32_t width = set.width(), height = set.height();
    const std::size_t count = indices.size();
    if (width <= 0 || height <= 0 || count < static_cast<std::size_t>(width) * height)
        return;
    auto* words = static_cast<std::uint32_t*>(AllocateBuffer(count * 4));
    if (words == nullptr)
        return;
    for (std::size_t k = 0; k < count; ++k)
    {
        const std::uint32_t entry = indices[k] < palette.size() ? palette[indices[k]] : 0u;
        // The palette word's bytes in memory order b0..b3 become b3 << 24 | b0 << 16 | b1 << 8 | b2:
        // 0xAARRGGBB turns into 0xAABBGGRR, red and blue exchanged.
        const std::uint32_t b0 = entry & 0xFF, b1 = entry >> 8 & 0xFF, b2 = entry >> 16 & 0xFF, b3 = entry >> 24;
        words[k] = b3 << 24 | b0 << 16 | b1 << 8 | b2;
    }
    RawImage* image = new (std::nothrow)
        RawImage(kFormatA8R8G8B8, width, height, width * 4, words, static_cast<std::uint32_t>(width * height * 4), 1,
                 RawImage::kOwned, false);
    FreeBuffer(words);
    set.EraseImage(0);
    if (image != nullptr)
        set.SetImage(0, RawImagePtr(image));
}
} // namespace texlib
} // namespace vorta
