#pragma once
// Image files of the runtime's image filesystem (docs/VirtualFileSystem.md) and property documents
// in their three forms: the readable manifest of an image, the writer of the image bytes, and the
// conversion of a property document from one form to another.
//
// Manifest lines ('#' starts a comment; a path or source with spaces goes in double quotes):
//   timestamp <seconds>                      the image's timestamp (seconds since 1970)
//   fingerprint                              write the MD5 fingerprint of the file tree
//   long_names                               the file tree uses long node names
//   super <image file> <manifest>            a super image beside this one, built from its own
//                                            manifest (relative to this one)
//   dir <path> [time <seconds>]              a directory
//   file <path> <source> [time <seconds>]    a file whose bytes are the source file's
//   file <path> super <k> <path in super>    a file whose bytes lie in super image k (1 to 8)
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace svtools
{
struct ImageSpec
{
    struct Entry
    {
        std::string path;
        bool directory = false;
        std::vector<std::uint8_t> data;
        bool has_time = false;
        std::int32_t time = 0;
        int super = 0;
        std::string super_path;
    };
    struct Super
    {
        std::string file;
        std::shared_ptr<ImageSpec> spec;
    };
    std::int32_t timestamp = 0;
    bool fingerprint = false;
    bool long_names = false;
    std::vector<Super> supers;
    std::vector<Entry> entries;
};

// Reads a manifest and the files it names; false with a message naming the line.
bool ReadImageManifest(const std::filesystem::path& manifest, ImageSpec& out, std::string& error);

// Where each file's bytes lie in an image's data area: path -> {offset, size}.
using ImageLayout = std::map<std::string, std::pair<std::uint32_t, std::uint32_t>>;

// The image bytes: header, fingerprint, the file tree in the binary property form, the data.
bool BuildImage(const ImageSpec& spec, std::vector<std::uint8_t>& out, std::string& error,
                ImageLayout* layout = nullptr);

// The node name of one path component in the image's file tree ("1st.txt" -> "_1st_Etxt").
std::string EncodeImageName(const std::string& component);

// Reads a property document in any form and writes it in the form of the output's extension
// (".bin", ".xml" or ".json"); a document already in that form is kept byte for byte.
bool ConvertPropertyDocument(const std::string& source, const std::string& out_extension,
                             std::vector<std::uint8_t>& out, std::string& error);
} // namespace svtools
