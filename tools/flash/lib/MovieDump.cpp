#include "tools/flash/lib/MovieDump.h"

#include "tools/flash/lib/ActionAssembler.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace svtools::flash
{
namespace
{
const char* TagName(unsigned code)
{
    switch (code)
    {
    case 120: return "TL2_DEFINE_FONT";
    case 121: return "TL2_DEFINE_SPRITE";
    case 122: return "TL2_DO_ACTION";
    case 123: return "TL2_DEFINE_BUTTON";
    case 124: return "TL2_DEFINE_BUTTON_SOUND";
    case 125: return "TL2_DEFINE_TEXT";
    case 126: return "TL2_DEFINE_EDIT_TEXT";
    case 127: return "TL2_PLACE_OBJECT";
    case 128: return "TL2_REMOVE_OBJECT";
    case 129: return "TL2_START_SOUND";
    case 130: return "TL2_DEFINE_MORPH_SHAPE";
    case 131: return "TL2_IMAGE";
    case 132: return "TL2_SHAPE";
    case 133: return "TL2_SOUND";
    case 134: return "TL2_VIDEO";
    case 136: return "TL2_PLACE_CAMERA";
    case 137: return "TL2_SCALING_GRID";
    default: return "UNKNOWN";
    }
}

std::string Hex(std::uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
    return text;
}

struct Dumper
{
    const std::vector<std::uint8_t>& b;
    std::ostringstream out;
    std::uint32_t strings = 0;
    std::uint32_t stringsSize = 0;
    int depth = 0;

    bool In(std::uint64_t at, std::uint64_t length) const { return at <= b.size() && length <= b.size() - at; }
    std::uint32_t U16(std::uint64_t at) const { return In(at, 2) ? b[at] | (b[at + 1] << 8) : 0; }
    std::uint32_t U32(std::uint64_t at) const
    {
        return In(at, 4) ? static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) |
                               (static_cast<std::uint32_t>(b[at + 3]) << 24)
                         : 0;
    }
    std::string Text(std::uint32_t offset) const
    {
        if (offset >= stringsSize || !In(strings + static_cast<std::uint64_t>(offset), 1))
            return "<out of range " + Hex(offset) + ">";
        std::string s;
        for (std::uint64_t i = strings + static_cast<std::uint64_t>(offset); i < b.size() && i < strings + stringsSize && b[i]; ++i)
            s += static_cast<char>(b[i]);
        return "\"" + s + "\"";
    }
    std::string Coded(std::uint32_t ref) const { return Text((ref & 0xFFFCu) + ((ref & 3u) << 16)); }
    std::string Indent() const { return std::string(static_cast<std::size_t>(depth) * 2, ' '); }

    void Place(std::uint64_t d, std::uint32_t length)
    {
        std::uint64_t end = d + length;
        std::uint32_t f = U32(d);
        out << " flags=" << Hex(f) << " depth=" << U16(d + 4) << " until=" << U16(d + 6);
        std::uint64_t at = d + 8;
        if (f & 0x80000000u)
            at += 4;
        if (f & 0x2)
            out << " id=" << U16(at), at += 2;
        if (f & 0x10)
            out << " ratio=" << U16(at), at += 2;
        if (f & 0x20)
            out << " name=" << Coded(U16(at)), at += 2;
        if (f & 0x40)
            out << " clip-depth=" << U16(at), at += 2;
        if (f & 0x20000)
            out << " blend=" << (In(at, 1) ? b[at] : 0), at += 1;
        at = d + ((at - d + 3) & ~std::uint64_t{3});
        auto pair = [&](const char* what, double unit) {
            out << " " << what << "=" << static_cast<std::int32_t>(U32(at)) / unit << ","
                << static_cast<std::int32_t>(U32(at + 4)) / unit;
            at += 8;
        };
        if (f & 0x100)
            pair("scale", 1024.0);
        if (f & 0x200)
            pair("rotate", 1024.0);
        if (f & 0x400)
            pair("translate", 20.0);
        for (std::uint32_t bit : {0x800u, 0x1000u})
            if (f & bit)
            {
                out << (bit == 0x800 ? " color-mul=" : " color-add=");
                for (int k = 0; k < 4; ++k, at += 2)
                    out << (k ? "," : "") << static_cast<std::int16_t>(U16(at));
            }
        if (f & 0x200000)
            out << " visible=" << ((f & 0x400000) ? 1 : 0);
        if (f & 0x1000000)
            pair("pivot", 20.0);
        if (f & 0x2000000)
            out << " host-shape=" << U32(at), at += 4;
        if (at > end)
            out << " <record shorter than its fields>";
    }

    void Block(std::uint64_t at)
    {
        if (depth > 8 || !In(at, 40))
        {
            out << Indent() << "tag block at " << Hex(at) << " out of range\n";
            return;
        }
        std::uint32_t flags = U16(at), labels = U16(at + 2), frames = U32(at + 4), count = U32(at + 8);
        std::uint32_t labelTable = U32(at + 12), frameTable = U32(at + 16), first = U32(at + 20);
        out << Indent() << "tag block at " << Hex(at) << ": flags=" << Hex(flags) << " labels=" << labels
            << " frames=" << frames << " records=" << count << "\n";
        for (std::uint32_t i = 0; i < labels && In(at + labelTable + 4 * i, 4); ++i)
            out << Indent() << "  label " << Text(U16(at + labelTable + 4 * i + 2)) << " frame "
                << U16(at + labelTable + 4 * i) << "\n";
        for (std::uint32_t i = 0; i < frames && In(at + frameTable + 4 * i, 4) && i < 100000; ++i)
        {
            std::uint32_t e = U32(at + frameTable + 4 * i);
            out << Indent() << "  frame " << i << ": tags " << (e & 0xFFFFF) << " count " << (e >> 20) << "\n";
        }
        std::uint64_t r = at + first;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (!In(r, 4))
            {
                out << Indent() << "  record " << i << " out of range\n";
                return;
            }
            std::uint32_t header = U32(r);
            unsigned code = header >> 22;
            std::uint64_t data = r + 4;
            std::uint32_t length = header & 0x3FFFFF;
            bool isLong = header & 1;
            if (isLong)
            {
                length = U32(r + 4) & ~1u;
                data = r + 8;
            }
            out << Indent() << "  [" << i << "] " << TagName(code) << " (" << code << ") length " << length
                << (isLong ? " long" : "");
            if (!In(data, length))
            {
                out << " <out of range>\n";
                return;
            }
            if (code == 127)
                Place(data, length);
            else if (code == 128)
                out << " depth=" << U16(data + 2);
            else if (code == 131)
                out << " flags=" << Hex(U32(data)) << " id=" << U16(data + 4) << " name=" << Text(U16(data + 6))
                    << " size=" << static_cast<std::int16_t>(U16(data + 8)) << "x"
                    << static_cast<std::int16_t>(U16(data + 10));
            else if (code == 132)
                out << " id=" << U16(data + 2);
            else if (code == 121)
                out << " id=" << U16(data + 2) << " flags=" << Hex(U16(data));
            out << "\n";
            if (code == 122)
                for (const std::string& line : DisassembleActions(b.data() + data, length))
                    out << Indent() << "      " << line << "\n";
            if (code == 121 && length >= 4)
            {
                std::uint64_t nested = (U16(data) & 1) ? data + U32(data + 4) : data + 4;
                ++depth;
                Block(nested);
                --depth;
            }
            r = data + ((static_cast<std::uint64_t>(length) + 3) & ~std::uint64_t{3});
        }
    }

    std::string Run()
    {
        if (b.size() < 56)
            return "block of " + std::to_string(b.size()) + " bytes is too short for a header\n";
        std::uint32_t magic = U32(0);
        out << "magic " << Hex(magic) << " data-version " << (magic & 0xFF) << " size " << U32(4) << " (file "
            << b.size() << ")\n";
        if ((magic & 0x7F7F7F00u) != 0x544C3200u)
            out << "not version-2 data in native byte order\n";
        strings = U32(48);
        stringsSize = U32(52);
        if (!In(strings, stringsSize))
            stringsSize = 0;
        std::uint32_t flags = U32(12);
        out << "version " << Hex(U16(8)) << " name " << Text(U16(10)) << " flags " << Hex(flags) << "\n";
        out << "stage " << U16(16) << " " << U16(18) << " " << U16(20) << " " << U16(22) << "\n";
        if (flags & 0x2)
            out << "rate " << static_cast<std::int32_t>(U32(24)) / 1024.0 << " fixed\n";
        else
        {
            float rate;
            std::uint32_t bits = U32(24);
            std::memcpy(&rate, &bits, sizeof rate);
            out << "rate " << rate << "\n";
        }
        if (flags & 0x1)
            out << "background " << Hex(U32(28)) << "\n";
        std::int16_t exports = static_cast<std::int16_t>(U16(32));
        std::int16_t imports = static_cast<std::int16_t>(U16(34));
        std::uint32_t exportTable = U32(40), importTable = U32(44);
        for (int i = 0; i < exports; ++i)
            out << "export " << U16(exportTable + 4u * i) << " " << Text(U16(exportTable + 4u * i + 2)) << "\n";
        std::uint32_t asset = importTable + 4u * static_cast<std::uint32_t>(imports > 0 ? imports : 0);
        for (int i = 0; i < imports; ++i)
        {
            std::uint32_t n = U16(importTable + 4u * i + 2);
            out << "import " << Text(U16(importTable + 4u * i)) << " assets " << n << "\n";
            for (std::uint32_t k = 0; k < n && k < 65536; ++k, asset += 4)
                out << "  asset " << U16(asset) << " " << Text(U16(asset + 2)) << "\n";
        }
        if (flags & 0x4)
        {
            std::uint32_t table = U32(56);
            std::uint32_t count = U16(table + 2);
            out << "init actions " << count << "\n";
            for (std::uint32_t k = 0; k < count && In(table + 4 + 12 * k, 12); ++k)
            {
                std::uint64_t e = table + 4 + 12 * k;
                out << "  character " << U16(e) << " frame " << U16(e + 2) << " length " << U32(e + 8) << "\n";
                if (In(table + static_cast<std::uint64_t>(U32(e + 4)), U32(e + 8)))
                    for (const std::string& line : DisassembleActions(b.data() + table + U32(e + 4), U32(e + 8)))
                        out << "      " << line << "\n";
            }
        }
        Block(U32(36));
        out << "strings at " << Hex(strings) << " size " << stringsSize << "\n";
        for (std::uint32_t at = 0; at < stringsSize;)
        {
            std::string text;
            std::uint32_t i = at;
            while (i < stringsSize && b[strings + i])
                text += static_cast<char>(b[strings + i++]);
            if (!text.empty())
                out << "  " << Hex(at) << " \"" << text << "\"\n";
            at += static_cast<std::uint32_t>((text.size() + 4) & ~std::size_t{3});
        }
        return out.str();
    }
};
} // namespace

std::string DumpMovie(const std::vector<std::uint8_t>& bytes)
{
    Dumper d{bytes, {}, 0, 0, 0};
    return d.Run();
}

} // namespace svtools::flash
