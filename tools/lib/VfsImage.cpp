// The writer of image files and the conversion of property documents, both through the runtime's
// own property library so that the bytes are exactly what its readers take.
#include "tools/lib/VfsImage.h"

#include "sdk/win_lib/ozv2/ozv-mdigest.h"
#include "sdk/win_lib/ozv2/ozv-property.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace svtools
{
namespace
{
constexpr std::uint32_t kMagic = 0x6CAD8F89u;

bool ReadWhole(const std::filesystem::path& path, std::vector<std::uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream s(path);
    std::string part;
    while (std::getline(s, part, '/'))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::string TreePath(const std::string& path)
{
    std::string out;
    for (const std::string& part : SplitPath(path))
        out += "/" + EncodeImageName(part);
    return out;
}

extern "C" int32_t CollectBytes(void* context, const void* data, int32_t size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
    return size;
}

struct Reader
{
    const std::vector<std::uint8_t>* data;
    std::size_t at;
};

extern "C" int32_t ReadBytes(void* context, void* buffer, int32_t size)
{
    auto* r = static_cast<Reader*>(context);
    std::size_t n = std::min(static_cast<std::size_t>(size), r->data->size() - r->at);
    std::memcpy(buffer, r->data->data() + r->at, n);
    r->at += n;
    return static_cast<int32_t>(n);
}
} // namespace

std::string EncodeImageName(const std::string& component)
{
    static const char kEscaped[] = " $+-.:@~";
    std::string out;
    if (!component.empty() && std::isdigit(static_cast<unsigned char>(component[0])))
        out += '_';
    for (char c : component)
    {
        const char* e = c != '\0' ? std::strchr(kEscaped, c) : nullptr;
        if (c == '_')
            out += "__";
        else if (e != nullptr)
        {
            out += '_';
            out += static_cast<char>('A' + (e - kEscaped));
        }
        else
            out += c;
    }
    return out;
}

bool ReadImageManifest(const std::filesystem::path& manifest, ImageSpec& out, std::string& error)
{
    std::ifstream in(manifest);
    if (!in)
    {
        error = "cannot read " + manifest.string();
        return false;
    }
    std::filesystem::path base = manifest.parent_path();
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        std::string where = manifest.string() + ":" + std::to_string(number) + ": ";
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        if (key == "timestamp")
            words >> out.timestamp;
        else if (key == "fingerprint")
            out.fingerprint = true;
        else if (key == "long_names")
            out.long_names = true;
        else if (key == "super")
        {
            ImageSpec::Super super;
            std::string sub;
            words >> super.file >> sub;
            super.spec = std::make_shared<ImageSpec>();
            if (super.file.empty() || sub.empty() || !ReadImageManifest(base / sub, *super.spec, error))
            {
                error = where + (error.empty() ? "super needs <image file> <manifest>" : error);
                return false;
            }
            out.supers.push_back(super);
        }
        else if (key == "dir" || key == "file")
        {
            ImageSpec::Entry e;
            e.directory = key == "dir";
            words >> std::quoted(e.path);
            if (e.path.empty() || e.path[0] != '/')
            {
                error = where + "a path must begin with '/'";
                return false;
            }
            std::string word;
            if (!e.directory)
            {
                words >> std::quoted(word);
                if (word == "super")
                {
                    words >> e.super >> std::quoted(e.super_path);
                    if (e.super < 1 || e.super > static_cast<int>(out.supers.size()) || e.super_path.empty())
                    {
                        error = where + "super <k> names a super declared above, then its path";
                        return false;
                    }
                }
                else if (word.empty() || !ReadWhole(base / word, e.data))
                {
                    error = where + "cannot read the source file " + word;
                    return false;
                }
            }
            while (words >> word)
            {
                if (word != "time" || !(words >> e.time))
                {
                    error = where + "unknown word " + word;
                    return false;
                }
                e.has_time = true;
            }
            out.entries.push_back(e);
        }
        else
        {
            error = where + "unknown line " + key;
            return false;
        }
    }
    return true;
}

bool BuildImage(const ImageSpec& spec, std::vector<std::uint8_t>& out, std::string& error, ImageLayout* layout)
{
    // The supers first: their layouts place the files this image keeps in them.
    std::vector<ImageLayout> super_layouts;
    std::vector<std::vector<std::uint8_t>> super_md5;
    for (const ImageSpec::Super& s : spec.supers)
    {
        std::vector<std::uint8_t> bytes;
        ImageLayout sub;
        if (!BuildImage(*s.spec, bytes, error, &sub))
            return false;
        std::uint32_t start = s.spec->fingerprint ? 36u : 20u;
        std::uint32_t data_offset = (static_cast<std::uint32_t>(bytes[16]) << 24) | (bytes[17] << 16) |
                                    (bytes[18] << 8) | bytes[19];
        std::vector<std::uint8_t> md5(16);
        ozv_mdigest_calc(OZV_MDIGEST_MD5, bytes.data() + start, data_offset - start, md5.data(), 16);
        super_layouts.push_back(sub);
        super_md5.push_back(md5);
    }

    std::vector<std::uint64_t> memory(1 << 20);
    uint32_t flags = 0x0F | (spec.long_names ? 0x1000u : 0u);
    property* tree = property_create(flags, memory.data(), static_cast<uint32_t>(memory.size() * 8));
    property_node* root = property_node_create(tree, nullptr, PROPERTY_TYPE_VOID, "image");
    property_node* imgfs = property_node_create(nullptr, root, PROPERTY_TYPE_VOID, "imgfs");
    // Supers are same-name siblings in order: append mode while they are made.
    property_set_flag(tree, 0x10, 0);
    for (std::size_t k = 0; k < spec.supers.size(); ++k)
    {
        property_node* s = property_node_create(nullptr, root, PROPERTY_TYPE_STR, "_super_", spec.supers[k].file.c_str());
        property_node_create(nullptr, s, PROPERTY_TYPE_BIN, "md5", super_md5[k].data(), 16);
    }
    property_set_flag(tree, 0, 0x10);
    std::vector<std::uint8_t> data;
    for (const ImageSpec::Entry& e : spec.entries)
    {
        std::string path = TreePath(e.path);
        property_node* n;
        if (e.directory)
            n = e.has_time ? property_node_create(nullptr, imgfs, PROPERTY_TYPE_S32, path.c_str(), e.time)
                           : property_node_create(nullptr, imgfs, PROPERTY_TYPE_VOID, path.c_str());
        else
        {
            std::uint32_t base, size;
            if (e.super > 0)
            {
                const ImageLayout& sub = super_layouts[static_cast<std::size_t>(e.super - 1)];
                auto it = sub.find(e.super_path);
                if (it == sub.end())
                {
                    error = e.path + ": super " + std::to_string(e.super) + " has no " + e.super_path;
                    return false;
                }
                base = it->second.first;
                size = it->second.second;
            }
            else
            {
                while (data.size() % 4 != 0)
                    data.push_back(0);
                base = static_cast<std::uint32_t>(data.size());
                size = static_cast<std::uint32_t>(e.data.size());
                data.insert(data.end(), e.data.begin(), e.data.end());
            }
            if (layout != nullptr)
                (*layout)[e.path] = {base, size};
            int32_t v[3] = {static_cast<int32_t>(base), static_cast<int32_t>(size), e.time};
            n = property_node_create(nullptr, imgfs, e.has_time ? PROPERTY_TYPE_3S32 : PROPERTY_TYPE_2S32,
                                     path.c_str(), v);
            if (n != nullptr && e.super > 0)
                property_node_create(nullptr, n, PROPERTY_TYPE_U8, "i", e.super);
        }
        if (n == nullptr)
        {
            error = e.path + ": the file tree refuses this path (code " + std::to_string(property_get_error(tree)) + ")";
            return false;
        }
    }
    std::vector<std::uint8_t> tree_bytes;
    if (property_part_write(tree, nullptr, CollectBytes, &tree_bytes) < 0)
    {
        error = "cannot write the file tree";
        return false;
    }
    Reader sizing{&tree_bytes, 0};
    int32_t tree_size = spec.long_names ? property_read_query_memsize_long(ReadBytes, &sizing, nullptr, nullptr)
                                        : property_read_query_memsize(ReadBytes, &sizing, nullptr, nullptr);
    std::uint32_t start = spec.fingerprint ? 36u : 20u;
    std::uint32_t data_offset = (start + static_cast<std::uint32_t>(tree_bytes.size()) + 15u) & ~15u;
    tree_bytes.resize(data_offset - start, 0);
    std::uint16_t image_flags = static_cast<std::uint16_t>((spec.fingerprint ? 2u : 0u) | (spec.long_names ? 4u : 0u));
    out.clear();
    PutU32(out, kMagic);
    PutU16(out, image_flags);
    PutU16(out, static_cast<std::uint16_t>(image_flags ^ 0xFFFFu));
    PutU32(out, static_cast<std::uint32_t>(spec.timestamp));
    PutU32(out, static_cast<std::uint32_t>(tree_size));
    PutU32(out, data_offset);
    if (spec.fingerprint)
    {
        std::uint8_t md5[16];
        ozv_mdigest_calc(OZV_MDIGEST_MD5, tree_bytes.data(), tree_bytes.size(), md5, 16);
        out.insert(out.end(), md5, md5 + 16);
    }
    out.insert(out.end(), tree_bytes.begin(), tree_bytes.end());
    out.insert(out.end(), data.begin(), data.end());
    return true;
}

bool ConvertPropertyDocument(const std::string& source, const std::string& out_extension,
                             std::vector<std::uint8_t>& out, std::string& error)
{
    std::vector<std::uint8_t> bytes(source.begin(), source.end());
    Reader sizing{&bytes, 0};
    int32_t size = property_read_query_memsize(ReadBytes, &sizing, nullptr, nullptr);
    if (size < 0)
    {
        error = "not a property document (code " + std::to_string(size) + ")";
        return false;
    }
    std::vector<std::uint64_t> memory(static_cast<std::size_t>(size) / 8 + 1);
    property* p = property_create(0x17, memory.data(), static_cast<uint32_t>(size));
    Reader reader{&bytes, 0};
    int32_t r = property_read(p, nullptr, ReadBytes, &reader);
    if (r < 0)
    {
        error = "cannot read the document (code " + std::to_string(r) + ")";
        return false;
    }
    uint32_t flags = property_set_flag(p, 0, 0);
    uint32_t form = out_extension == ".bin" ? 0x8u : (out_extension == ".json" ? 0x800u : 0u);
    uint32_t read_form = (flags & 0x80000000u) != 0 ? 0x8u : ((flags & 0x40000000u) != 0 ? 0x800u : 0u);
    if (out_extension != ".bin" && out_extension != ".xml" && out_extension != ".json")
    {
        error = "the output must end in .bin, .xml or .json";
        return false;
    }
    if (form == read_form)
    {
        out = bytes;
        return true;
    }
    property_set_flag(p, form, 0x808);
    out.clear();
    if (property_part_write(p, nullptr, CollectBytes, &out) < 0)
    {
        error = "cannot write the document";
        return false;
    }
    return true;
}
} // namespace svtools
