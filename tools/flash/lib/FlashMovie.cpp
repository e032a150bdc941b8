// The writer lays a movie out as header, export and import tables, init actions, the top-level tag
// block (sprites' blocks nested in their tags) and the string buffer last. Every multi-byte field is
// written through one recorder of field positions, so the big-endian form and its layout codes come
// from the same list as the little-endian bytes.
#include "tools/flash/lib/FlashMovie.h"

#include "tools/flash/lib/ActionAssembler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace svtools::flash
{
namespace
{
constexpr std::uint32_t kHeaderSize = 56;
constexpr std::uint32_t kBlockHeaderSize = 40;
constexpr std::uint16_t kNever = 0xFFFF;

std::uint8_t Fold(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c + 32) : c;
}

bool FoldedLess(const std::string& a, const std::string& b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        std::uint8_t x = Fold(static_cast<std::uint8_t>(a[i])), y = Fold(static_cast<std::uint8_t>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// The string buffer: the empty text at offset 0 (a plain buffer begins with a zero byte), every
// text NUL-terminated and zero-padded to a multiple of 4 bytes, each text once.
class StringPool
{
public:
    StringPool() { bytes_.assign(4, 0); }

    std::uint32_t Intern(const std::string& text)
    {
        if (text.empty())
            return 0;
        auto found = offsets_.find(text);
        if (found != offsets_.end())
            return found->second;
        std::uint32_t offset = static_cast<std::uint32_t>(bytes_.size());
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        std::size_t padded = (text.size() + 4) & ~std::size_t{3};
        bytes_.resize(offset + padded, 0);
        offsets_[text] = offset;
        return offset;
    }

    std::uint32_t Find(const std::string& text) const
    {
        auto found = offsets_.find(text);
        return found != offsets_.end() ? found->second : 0;
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::map<std::string, std::uint32_t> offsets_;
};

// Bytes with the positions and widths of every multi-byte field.
class Block
{
public:
    std::size_t Size() const { return bytes.size(); }
    void U8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void Raw(const std::vector<std::uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    void Pad4()
    {
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    void U16(std::uint32_t v)
    {
        fields.emplace_back(bytes.size(), 2);
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v)
    {
        fields.emplace_back(bytes.size(), 4);
        for (int i = 0; i < 4; ++i)
            U8((v >> (8 * i)) & 0xFF);
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void F32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Patch32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    }
    void Patch16(std::size_t at, std::uint32_t v)
    {
        bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    // An action block: its constant pool words are the only little-endian fields inside.
    void Actions(const std::vector<std::uint8_t>& data)
    {
        std::size_t base = bytes.size();
        Raw(data);
        if (data.size() >= 4 && (data[1] & 1))
        {
            unsigned count = data[2] | (data[3] << 8);
            for (unsigned k = 0; k <= count; ++k)
                fields.emplace_back(base + 2 + 2 * k, 2);
        }
    }

    std::vector<std::uint8_t> bytes;
    std::vector<std::pair<std::size_t, int>> fields;
};

std::int32_t Fixed(float v, float unit)
{
    return static_cast<std::int32_t>(std::lround(v * unit));
}

struct Context
{
    const Movie& movie;
    const WriteOptions& options;
    StringPool strings;
    std::string error;
    std::map<const ActionBlock*, std::vector<std::uint8_t>> assembled;

    bool Fail(const std::string& message)
    {
        if (error.empty())
            error = message;
        return false;
    }

    bool Plain(const std::string& text, std::uint16_t& out)
    {
        std::uint32_t offset = strings.Intern(text);
        if (offset > 0xFFFF)
            return Fail("text \"" + text + "\" lies beyond the 64 KiB that plain string offsets reach");
        out = static_cast<std::uint16_t>(offset);
        return true;
    }

    std::uint16_t PlainOf(const std::string& text) const
    {
        return static_cast<std::uint16_t>(strings.Find(text));
    }

    bool Assemble(const ActionBlock& block)
    {
        std::vector<std::uint8_t> bytes;
        std::string message;
        bool tooFar = false;
        StringInterner interner = [&](const std::string& text) {
            std::uint32_t offset = strings.Intern(text);
            if (offset >= 0x40000)
                tooFar = true;
            return offset;
        };
        if (!AssembleActions(block.source, block.firstLine, interner, bytes, message))
            return Fail(message);
        if (tooFar)
            return Fail("action texts lie beyond the 256 KiB that string references reach");
        assembled[&block] = std::move(bytes);
        return true;
    }

    void TagHeader(Block& b, std::uint16_t code, std::uint32_t length)
    {
        if (options.longTags || length >= (1u << 22))
        {
            b.U32((static_cast<std::uint32_t>(code) << 22) | 1u);
            b.U32(length);
        }
        else
            b.U32((static_cast<std::uint32_t>(code) << 22) | length);
    }

    // Writes a record whose data the callback writes; the length is patched afterwards and the data
    // padded to an even length, then to a whole word.
    template <typename Fn>
    void Record(Block& b, std::uint16_t code, Fn writeData)
    {
        std::size_t header = b.Size();
        TagHeader(b, code, 0);
        std::size_t lengthAt = (options.longTags) ? header + 4 : header;
        std::size_t start = b.Size();
        writeData(b);
        if ((b.Size() - start) % 2)
            b.U8(0);
        std::uint32_t length = static_cast<std::uint32_t>(b.Size() - start);
        if (!options.longTags && length >= (1u << 22))
        {
            error = "tag data too long";
            return;
        }
        if (options.longTags)
            b.Patch32(lengthAt, length);
        else
            b.Patch32(header, (static_cast<std::uint32_t>(code) << 22) | length);
        b.Pad4();
    }

    void Place(Block& b, const PlaceRecord& p, std::uint16_t until)
    {
        std::uint32_t f = 0;
        if (p.move)
            f |= 0x1;
        if (p.character)
            f |= 0x2;
        if (p.scale || p.rotateSkew || p.translate)
            f |= 0x4;
        if (p.colorMul || p.colorAdd)
            f |= 0x8;
        if (p.ratio)
            f |= 0x10;
        if (p.name)
            f |= 0x20;
        if (p.clipDepth)
            f |= 0x40;
        if (p.scale)
            f |= 0x100;
        if (p.rotateSkew)
            f |= 0x200;
        if (p.translate)
            f |= 0x400;
        if (p.colorMul)
            f |= 0x800;
        if (p.colorAdd)
            f |= 0x1000;
        if (p.blend)
            f |= 0x20000;
        if (p.visible)
            f |= 0x200000 | (*p.visible ? 0x400000 : 0);
        if (p.pivot)
            f |= 0x1000000;
        if (p.hostShape)
            f |= 0x2000000;
        std::size_t start = b.Size();
        b.U32(f);
        b.U16(p.depth);
        b.U16(until);
        if (p.character)
            b.U16(*p.character);
        if (p.ratio)
            b.U16(*p.ratio);
        if (p.name)
            b.U16(CodedReference(strings.Find(*p.name)));
        if (p.clipDepth)
            b.U16(*p.clipDepth);
        if (p.blend)
            b.U8(*p.blend);
        while ((b.Size() - start) % 4)
            b.U8(0);
        if (p.scale)
        {
            b.I32(Fixed((*p.scale)[0], 1024.0f));
            b.I32(Fixed((*p.scale)[1], 1024.0f));
        }
        if (p.rotateSkew)
        {
            b.I32(Fixed((*p.rotateSkew)[0], 1024.0f));
            b.I32(Fixed((*p.rotateSkew)[1], 1024.0f));
        }
        if (p.translate)
        {
            b.I32(Fixed((*p.translate)[0], 20.0f));
            b.I32(Fixed((*p.translate)[1], 20.0f));
        }
        if (p.colorMul)
            for (float m : *p.colorMul)
                b.I16(static_cast<std::int16_t>(std::lround(m * 255.0f)));
        if (p.colorAdd)
            for (int a : *p.colorAdd)
                b.I16(static_cast<std::int16_t>(a));
        if (p.pivot)
        {
            b.I32(Fixed((*p.pivot)[0], 20.0f));
            b.I32(Fixed((*p.pivot)[1], 20.0f));
        }
        if (p.hostShape)
            b.U32(*p.hostShape);
    }

    // Until-frames: an object lives until the first later frame that removes its depth.
    std::vector<std::vector<std::uint16_t>> UntilFrames(const Timeline& t)
    {
        std::vector<std::vector<std::uint16_t>> result(t.frames.size());
        std::map<std::uint16_t, std::uint16_t> active;
        for (std::size_t i = 0; i < t.frames.size(); ++i)
        {
            for (const ControlTag& tag : t.frames[i].tags)
            {
                std::uint16_t until = kNever;
                if (tag.kind == ControlTag::Kind::Place)
                {
                    const PlaceRecord& p = tag.place;
                    if (p.until)
                        until = *p.until;
                    else if (p.move)
                        until = active.count(p.depth) ? active[p.depth] : kNever;
                    else
                    {
                        for (std::size_t j = i + 1; j < t.frames.size() && until == kNever; ++j)
                            for (const ControlTag& later : t.frames[j].tags)
                                if (later.kind == ControlTag::Kind::Remove && later.remove.depth == p.depth)
                                {
                                    until = static_cast<std::uint16_t>(std::min<std::size_t>(j, 0xFFFE));
                                    break;
                                }
                        active[p.depth] = until;
                    }
                }
                result[i].push_back(until);
            }
        }
        return result;
    }

    bool TagBlock(Block& b, const Timeline& t, bool top)
    {
        if (t.frames.size() > 0x7FFFFFFF)
            return Fail("too many frames");
        std::size_t start = b.Size();
        std::vector<std::pair<std::string, std::uint16_t>> labels;
        for (std::size_t i = 0; i < t.frames.size(); ++i)
            for (const std::string& label : t.frames[i].labels)
                labels.emplace_back(label, static_cast<std::uint16_t>(i));
        if (labels.size() > 0xFFFF)
            return Fail("too many frame labels");
        std::stable_sort(labels.begin(), labels.end(),
                         [](const auto& x, const auto& y) { return FoldedLess(x.first, y.first); });
        std::uint16_t flags = labels.empty() ? 0 : 0x2;
        b.U16(flags);
        b.U16(static_cast<std::uint32_t>(labels.size()));
        b.U32(static_cast<std::uint32_t>(t.frames.size()));
        std::size_t countAt = b.Size();
        b.U32(0);
        std::size_t labelAt = b.Size();
        b.U32(0);
        std::size_t frameAt = b.Size();
        b.U32(0);
        std::size_t firstAt = b.Size();
        b.U32(0);
        b.U32(0); // scenes
        b.U32(0); // script-label length (s = 1 with the frame index)
        std::size_t indexAt = b.Size();
        b.U32(0);
        b.U32(0);

        b.Patch32(labelAt, static_cast<std::uint32_t>(b.Size() - start));
        for (const auto& [name, frame] : labels)
        {
            b.U16(frame);
            b.U16(PlainOf(name));
        }
        if (!labels.empty())
        {
            b.Patch32(indexAt, static_cast<std::uint32_t>(b.Size() - start));
            for (const auto& label : labels)
                b.U16(label.second);
            b.Pad4();
        }

        std::uint32_t definitions = 0;
        if (top)
            definitions = static_cast<std::uint32_t>(movie.definitions.size());
        b.Patch32(frameAt, static_cast<std::uint32_t>(b.Size() - start));
        std::uint32_t index = definitions;
        for (const Frame& frame : t.frames)
        {
            if (frame.tags.size() > 0xFFF || index > 0xFFFFF)
                return Fail("too many control tags in a frame");
            b.U32(index | (static_cast<std::uint32_t>(frame.tags.size()) << 20));
            index += static_cast<std::uint32_t>(frame.tags.size());
        }
        b.Patch32(countAt, index);
        b.Patch32(firstAt, static_cast<std::uint32_t>(b.Size() - start));

        if (top)
            for (const Definition& d : movie.definitions)
                if (!DefinitionRecord(b, d))
                    return false;
        auto until = UntilFrames(t);
        for (std::size_t i = 0; i < t.frames.size(); ++i)
        {
            for (std::size_t k = 0; k < t.frames[i].tags.size(); ++k)
            {
                const ControlTag& tag = t.frames[i].tags[k];
                switch (tag.kind)
                {
                case ControlTag::Kind::Place:
                    Record(b, kTagPlaceObject, [&](Block& d) { Place(d, tag.place, until[i][k]); });
                    break;
                case ControlTag::Kind::Remove:
                    Record(b, kTagRemoveObject, [&](Block& d) {
                        d.U16(0);
                        d.U16(tag.remove.depth);
                    });
                    break;
                case ControlTag::Kind::Action:
                    Record(b, kTagDoAction, [&](Block& d) { d.Actions(assembled[&tag.action]); });
                    break;
                }
            }
        }
        return error.empty();
    }

    bool DefinitionRecord(Block& b, const Definition& d)
    {
        switch (d.kind)
        {
        case Definition::Kind::Image:
        {
            const Image& image = movie.images[d.index];
            Record(b, kTagImage, [&](Block& data) {
                std::uint32_t flags = (image.host ? 0x4u : 0u) | (image.alpha ? 0x2u : 0u) | (image.keepFlag ? 0x1u : 0u);
                data.U32(flags);
                data.U16(image.id);
                data.U16(PlainOf(image.name));
                data.I16(image.width);
                data.I16(image.height);
            });
            break;
        }
        case Definition::Kind::Shape:
        {
            const Shape& shape = movie.shapes[d.index];
            Record(b, kTagShape, [&](Block& data) {
                data.U16(0);
                data.U16(shape.id);
            });
            break;
        }
        case Definition::Kind::Raw:
        {
            const RawTag& raw = movie.rawTags[d.index];
            if (raw.code > 1023)
                return Fail("tag code above 1023");
            Record(b, raw.code, [&](Block& data) { data.Raw(raw.data); });
            break;
        }
        case Definition::Kind::Sprite:
        {
            const Sprite& sprite = movie.sprites[d.index];
            bool ok = true;
            Record(b, kTagDefineSprite, [&](Block& data) {
                // The nested block always lies by offset, right after these twelve bytes.
                data.U16(1);
                data.U16(sprite.id);
                data.U32(12);
                data.U32(0);
                ok = TagBlock(data, sprite.timeline, false);
            });
            if (!ok)
                return false;
            break;
        }
        }
        return error.empty();
    }
};

std::vector<std::uint16_t> LayoutCodes(std::vector<std::pair<std::size_t, int>> fields)
{
    std::sort(fields.begin(), fields.end());
    std::vector<std::uint16_t> codes;
    std::size_t cursor = 0;
    std::size_t i = 0;
    while (i < fields.size())
    {
        std::size_t at = fields[i].first;
        int width = fields[i].second;
        std::size_t units = (at - cursor) / 2;
        while (units > 0x7F)
        {
            std::size_t take = std::min<std::size_t>(units - 0x7F, 0x1FFF);
            if (take == 0)
                break;
            codes.push_back(static_cast<std::uint16_t>(take));
            units -= take;
        }
        std::size_t count = 1;
        while (i + count < fields.size() && count < 64 && fields[i + count].second == width &&
               fields[i + count].first == at + count * static_cast<std::size_t>(width))
            ++count;
        std::uint16_t type = width == 2 ? 1 : width == 4 ? 2 : 3;
        codes.push_back(static_cast<std::uint16_t>((type << 13) | ((count - 1) << 7) | units));
        cursor = at + count * static_cast<std::size_t>(width);
        i += count;
    }
    codes.push_back(0);
    return codes;
}

} // namespace

Image& Movie::AddImage(std::uint16_t id, std::string imageName)
{
    images.push_back(Image{id, std::move(imageName)});
    definitions.push_back({Definition::Kind::Image, images.size() - 1});
    return images.back();
}

Shape& Movie::AddShape(std::uint16_t id)
{
    shapes.push_back(Shape{id});
    definitions.push_back({Definition::Kind::Shape, shapes.size() - 1});
    return shapes.back();
}

Sprite& Movie::AddSprite(std::uint16_t id)
{
    sprites.push_back(Sprite{id, {}});
    definitions.push_back({Definition::Kind::Sprite, sprites.size() - 1});
    return sprites.back();
}

RawTag& Movie::AddRawTag(std::uint16_t code, std::vector<std::uint8_t> data)
{
    rawTags.push_back(RawTag{code, std::move(data)});
    definitions.push_back({Definition::Kind::Raw, rawTags.size() - 1});
    return rawTags.back();
}

bool WriteMovie(const Movie& movie, const WriteOptions& options, WrittenMovie& out, std::string& error)
{
    Context c{movie, options, {}, {}, {}};
    std::set<std::uint16_t> ids;
    auto claim = [&](std::uint16_t id) {
        if (id == 0xFFFF || !ids.insert(id).second)
            return c.Fail("character id " + std::to_string(id) + " is used twice or reserved");
        return true;
    };
    for (const Image& image : movie.images)
        claim(image.id);
    for (const Shape& shape : movie.shapes)
        claim(shape.id);
    for (const Sprite& sprite : movie.sprites)
        claim(sprite.id);
    if (movie.version != 0x100 && movie.version != 0x200)
        c.Fail("version must be 0x100 or 0x200");
    if (movie.exports.size() > 0x7FFF || movie.imports.size() > 0x7FFF)
        c.Fail("too many exports or imports");

    // Texts reached by plain 16-bit offsets go first, so they stay within 64 KiB.
    std::uint16_t ignored = 0;
    c.Plain(movie.name, ignored);
    for (const Export& e : movie.exports)
        c.Plain(e.name, ignored);
    for (const ImportSource& s : movie.imports)
    {
        c.Plain(s.movie, ignored);
        for (const auto& asset : s.assets)
            c.Plain(asset.second, ignored);
    }
    for (const Image& image : movie.images)
        c.Plain(image.name, ignored);
    std::vector<const Timeline*> timelines{&movie.timeline};
    for (const Sprite& sprite : movie.sprites)
        timelines.push_back(&sprite.timeline);
    for (const Timeline* t : timelines)
        for (const Frame& f : t->frames)
            for (const std::string& label : f.labels)
                c.Plain(label, ignored);
    // Instance names are coded references, which reach 256 KiB.
    for (const Timeline* t : timelines)
        for (const Frame& f : t->frames)
            for (const ControlTag& tag : f.tags)
                if (tag.kind == ControlTag::Kind::Place && tag.place.name &&
                    c.strings.Intern(*tag.place.name) >= 0x40000)
                    c.Fail("instance names lie beyond the 256 KiB that string references reach");
    for (const Timeline* t : timelines)
        for (const Frame& f : t->frames)
            for (const ControlTag& tag : f.tags)
                if (tag.kind == ControlTag::Kind::Action)
                    c.Assemble(tag.action);
    for (const InitAction& init : movie.initActions)
        c.Assemble(init.action);
    if (!c.error.empty())
    {
        error = c.error;
        return false;
    }

    Block b;
    std::uint32_t magic = 0x544C3200u | movie.dataVersion;
    b.U32(magic);
    b.U32(0); // total size
    b.U16(movie.version);
    b.U16(c.PlainOf(movie.name));
    std::uint32_t flags = 0;
    if (movie.background)
        flags |= 0x1;
    if (movie.fixedRate)
        flags |= 0x2;
    if (!movie.initActions.empty())
        flags |= 0x4;
    if (movie.as3)
        flags |= 0x8;
    if (movie.newVudPaths)
        flags |= 0x40 | 0x80;
    b.U32(flags);
    for (std::uint16_t s : movie.stage)
        b.U16(s);
    if (movie.fixedRate)
        b.I32(Fixed(movie.frameRate, 1024.0f));
    else
        b.F32(movie.frameRate);
    b.U32(movie.background.value_or(0));
    b.U16(static_cast<std::uint32_t>(movie.exports.size()));
    b.U16(static_cast<std::uint32_t>(movie.imports.size()));
    std::size_t topAt = b.Size();
    b.U32(0);
    std::size_t exportAt = b.Size();
    b.U32(0);
    std::size_t importAt = b.Size();
    b.U32(0);
    std::size_t stringsAt = b.Size();
    b.U32(0);
    std::size_t stringsSizeAt = b.Size();
    b.U32(0);
    std::size_t initWordAt = b.Size();
    if (!movie.initActions.empty())
        b.U32(0);

    std::vector<Export> exports = movie.exports;
    std::stable_sort(exports.begin(), exports.end(), [](const Export& x, const Export& y) { return FoldedLess(x.name, y.name); });
    b.Patch32(exportAt, exports.empty() ? 0 : static_cast<std::uint32_t>(b.Size()));
    for (const Export& e : exports)
    {
        b.U16(e.id);
        b.U16(c.PlainOf(e.name));
    }
    b.Patch32(importAt, movie.imports.empty() ? 0 : static_cast<std::uint32_t>(b.Size()));
    for (const ImportSource& s : movie.imports)
    {
        b.U16(c.PlainOf(s.movie));
        b.U16(static_cast<std::uint32_t>(s.assets.size()));
    }
    for (const ImportSource& s : movie.imports)
        for (const auto& [local, name] : s.assets)
        {
            b.U16(local);
            b.U16(c.PlainOf(name));
        }
    b.Pad4();

    if (!movie.initActions.empty())
    {
        std::size_t table = b.Size();
        b.Patch32(initWordAt, static_cast<std::uint32_t>(table));
        b.U16(0);
        b.U16(static_cast<std::uint32_t>(movie.initActions.size()));
        std::vector<std::size_t> offsetAt;
        for (const InitAction& init : movie.initActions)
        {
            b.U16(init.character);
            b.U16(init.frame);
            offsetAt.push_back(b.Size());
            b.U32(0);
            b.U32(static_cast<std::uint32_t>(c.assembled[&init.action].size()));
        }
        for (std::size_t k = 0; k < movie.initActions.size(); ++k)
        {
            b.Patch32(offsetAt[k], static_cast<std::uint32_t>(b.Size() - table));
            b.Actions(c.assembled[&movie.initActions[k].action]);
            b.Pad4();
        }
    }

    b.Patch32(topAt, static_cast<std::uint32_t>(b.Size()));
    if (!c.TagBlock(b, movie.timeline, true))
    {
        error = c.error;
        return false;
    }
    b.Pad4();
    std::vector<std::uint8_t> strings = c.strings.Bytes();
    b.Patch32(stringsAt, static_cast<std::uint32_t>(b.Size()));
    b.Patch32(stringsSizeAt, static_cast<std::uint32_t>(strings.size()));
    std::size_t stringStart = b.Size();
    b.Raw(strings);
    b.Patch32(4, static_cast<std::uint32_t>(b.Size()));

    out.byteOrderInfo = LayoutCodes(b.fields);
    if (options.scrambleStrings)
        for (std::size_t i = 0; i < strings.size(); ++i)
            b.bytes[stringStart + i] = static_cast<std::uint8_t>(b.bytes[stringStart + i] + kScrambleBase + i);
    if (options.bigEndian)
        for (const auto& [at, width] : b.fields)
            std::reverse(b.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         b.bytes.begin() + static_cast<std::ptrdiff_t>(at) + width);
    out.bytes = std::move(b.bytes);
    return true;
}

std::vector<std::uint8_t> ByteOrderInfoBytes(const std::vector<std::uint16_t>& info)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t code : info)
    {
        bytes.push_back(static_cast<std::uint8_t>(code & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(code >> 8));
    }
    return bytes;
}

} // namespace svtools::flash
