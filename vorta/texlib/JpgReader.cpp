// JPEG through libjpeg-turbo. Debian ships the 6b interface (library version 62) of the IJG
// library, not version 9: the decompressor is created with the 6b version and structure size
// (jpeg_create_decompress does that), jpeg_mem_src takes a const buffer, and nothing else the
// reader uses differs. Errors return to the reader through a recovery point.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "vorta/texlib/Readers.h"

namespace vorta
{
namespace texlib
{
namespace
{
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf recovery;
};

void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->recovery, 1);
}
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}
void FormatMessage(j_common_ptr, char* buffer)
{
    if (buffer != nullptr)
        buffer[0] = '\0';
}
void ResetErrors(j_common_ptr info)
{
    info->err->num_warnings = 0;
    info->err->msg_code = 0;
}

struct Decoder
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    std::uint32_t* pixels = nullptr;
    bool created = false;
};

constexpr std::uint64_t kMaxJpgPixels = 0x4000000;

std::int32_t Decode(Decoder& d, const void* data, std::uint64_t size, TextureSet* set, const TextureReader& reader)
{
    std::memset(&d.errors.base, 0, sizeof d.errors.base);
    d.errors.base.error_exit = &ErrorExit;
    d.errors.base.emit_message = &EmitMessage;
    d.errors.base.output_message = &OutputMessage;
    d.errors.base.format_message = &FormatMessage;
    d.errors.base.reset_error_mgr = &ResetErrors;
    d.info.err = &d.errors.base;
    if (setjmp(d.errors.recovery) != 0)
        return kInvalidData;
    jpeg_create_decompress(&d.info);
    d.created = true;
    jpeg_mem_src(&d.info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size & 0xFFFFFFFFu));
    jpeg_read_header(&d.info, TRUE);
    if (!reader.IsSizeAllowed(d.info.image_width, d.info.image_height) ||
        static_cast<std::uint64_t>(d.info.image_width) * d.info.image_height > kMaxJpgPixels)
        return kInvalidData;
    // Grey files decode as RGB; files the library cannot turn into RGB (CMYK) are refused.
    if (d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK)
        return kInvalidData;
    d.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.info);
    if (d.info.output_components != 3)
        return kInvalidData;
    const JDIMENSION width = d.info.output_width, height = d.info.output_height;
    d.pixels = static_cast<std::uint32_t*>(AllocateBuffer(static_cast<std::size_t>(width) * height * 4));
    if (d.pixels == nullptr)
        return kInvalidData;
    JSAMPARRAY row = (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE,
                                                 width * static_cast<JDIMENSION>(d.info.output_components), 1);
    while (d.info.output_scanline < height)
    {
        const JDIMENSION y = d.info.output_scanline;
        jpeg_read_scanlines(&d.info, row, 1);
        const JSAMPLE* s = row[0];
        for (JDIMENSION x = 0; x < width; ++x, s += 3)
            d.pixels[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | static_cast<std::uint32_t>(s[0]) << 16 | static_cast<std::uint32_t>(s[1]) << 8 | s[2];
    }
    jpeg_finish_decompress(&d.info);
    RawImage* image = new (std::nothrow)
        RawImage(kFormatA8R8G8B8, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                 static_cast<std::int32_t>(width * 4), d.pixels, width * height * 4, 1, RawImage::kOwned, false);
    if (image == nullptr)
        return kInvalidData;
    RawImagePtr held(image);
    if (!image->IsValid())
        return kInvalidData;
    set->SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1);
    set->SetImage(0, held);
    return kOk;
}
} // namespace

std::int32_t JpgTextureReader::Read(TextureSet* set, const void* data, std::uint64_t size)
{
    // The library reports empty input itself; a null set is refused here before it starts.
    if (data == nullptr || (size & 0xFFFFFFFFu) == 0 || set == nullptr)
        return kInvalidData;
    Decoder* d = new (std::nothrow) Decoder();
    if (d == nullptr)
        return kOutOfMemory;
    const std::int32_t result = Decode(*d, data, size, set, *this);
    if (d->created)
        jpeg_destroy_decompress(&d->info);
    FreeBuffer(d->pixels);
    delete d;
    return result;
}
} // namespace texlib
} // namespace vorta
