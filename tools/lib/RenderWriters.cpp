#include "tools/lib/RenderWriters.h"

#include "tools/lib/TextSources.h"

#include <map>

namespace svtools
{
namespace
{
void Put32(Bytes& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Append32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Align(Bytes& out, std::size_t to)
{
    while (out.size() % to != 0)
        out.push_back(0);
}

// The generator block's string table: every text once, zero-terminated.
class Strings
{
public:
    std::uint32_t Add(const std::string& text)
    {
        const auto it = m_offsets.find(text);
        if (it != m_offsets.end())
            return it->second;
        const std::uint32_t offset = static_cast<std::uint32_t>(m_bytes.size());
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_bytes.push_back(0);
        m_offsets.emplace(text, offset);
        return offset;
    }
    const Bytes& Data() const { return m_bytes; }

private:
    Bytes m_bytes;
    std::map<std::string, std::uint32_t> m_offsets;
};
} // namespace

bool WriteShaderPack(const ShaderPackSource& source, Bytes& out, std::string& error)
{
    const std::size_t keyCount = source.parameters.size();
    if (keyCount > 255)
    {
        error = "more than 255 parameters";
        return false;
    }
    out.assign(32, 0);
    Put32(out, 0, source.mode);
    Put32(out, 16, static_cast<std::uint32_t>(keyCount));
    Put32(out, 20, static_cast<std::uint32_t>(source.entries.size()));
    Put32(out, 28, static_cast<std::uint32_t>(source.variants.size()));

    // The index block.
    Align(out, 16);
    const std::size_t index = out.size();
    out.resize(out.size() + 48, 0);
    Put32(out, 4, static_cast<std::uint32_t>(index));

    // Parameter names: length, name, zero, padding to (length + 5) & ~3.
    Put32(out, index + 32, static_cast<std::uint32_t>(out.size()));
    for (const std::string& name : source.parameters)
    {
        if (name.size() > 255)
        {
            error = "a parameter name longer than 255 bytes";
            return false;
        }
        const std::size_t start = out.size();
        out.push_back(static_cast<std::uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        out.resize(start + ((name.size() + 5) & ~std::size_t{3}), 0);
    }
    // Variants: length, the key bytes, name, zero, padding to (length + keys + 5) & ~3.
    Put32(out, index + 40, static_cast<std::uint32_t>(out.size()));
    for (const ShaderPackSource::Variant& variant : source.variants)
    {
        if (variant.name.size() > 255 || variant.key.size() > keyCount)
        {
            error = "variant \"" + variant.name + "\" has a name longer than 255 bytes or too many key values";
            return false;
        }
        const std::size_t start = out.size();
        out.push_back(static_cast<std::uint8_t>(variant.name.size()));
        for (std::size_t k = 0; k < keyCount; ++k)
            out.push_back(k < variant.key.size() ? variant.key[k] : 0);
        out.insert(out.end(), variant.name.begin(), variant.name.end());
        out.resize(start + ((variant.name.size() + keyCount + 5) & ~std::size_t{3}), 0);
    }

    // Entries, each 16-byte aligned: sizes, key, vertex code, pixel code.
    Align(out, 16);
    Put32(out, index + 16, static_cast<std::uint32_t>(out.size()));
    std::map<std::string, std::uint32_t> firstVertex;
    std::map<std::string, std::uint32_t> firstPixel;
    for (std::size_t i = 0; i < source.entries.size(); ++i)
    {
        const ShaderPackSource::Entry& entry = source.entries[i];
        if (entry.key.size() > keyCount)
        {
            error = "a shader's key has more values than there are parameters";
            return false;
        }
        auto block = [&](const std::string& code, std::map<std::string, std::uint32_t>& seen) -> Bytes
        {
            Bytes bytes(code.begin(), code.end());
            if (source.mode >= 2)
            {
                const auto it = seen.find(code);
                if (it != seen.end())
                {
                    bytes.clear();
                    Append32(bytes, it->second);
                }
                else
                    seen.emplace(code, static_cast<std::uint32_t>(i));
            }
            return bytes;
        };
        if (source.mode >= 2 && (entry.vertex.size() == 4 || entry.pixel.size() == 4))
        {
            error = "code of exactly 4 bytes would read as a shared block";
            return false;
        }
        const Bytes vertex = block(entry.vertex, firstVertex);
        const Bytes pixel = block(entry.pixel, firstPixel);
        if (vertex.size() > 0xFFFF || pixel.size() > 0xFFFF)
        {
            error = "a code block longer than 65,535 bytes";
            return false;
        }
        Align(out, 16);
        out.push_back(static_cast<std::uint8_t>(vertex.size()));
        out.push_back(static_cast<std::uint8_t>(vertex.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(pixel.size()));
        out.push_back(static_cast<std::uint8_t>(pixel.size() >> 8));
        for (std::size_t k = 0; k < keyCount; ++k)
            out.push_back(k < entry.key.size() ? entry.key[k] : 0);
        Align(out, 16);
        out.insert(out.end(), vertex.begin(), vertex.end());
        Align(out, 16);
        out.insert(out.end(), pixel.begin(), pixel.end());
        Align(out, 16);
    }

    if (!source.generatorBlock)
        return true;
    // The generator block: header, pass table, group table, entry records, value lists, strings.
    Put32(out, 12, 1);
    Align(out, 16);
    const std::size_t generator = out.size();
    Put32(out, 8, static_cast<std::uint32_t>(generator));
    out.resize(out.size() + 32, 0);
    Strings strings;
    const std::size_t passes = out.size();
    for (const ShaderPackSource::Pass& pass : source.passes)
    {
        Append32(out, strings.Add(pass.name));
        Append32(out, pass.ignoreMask);
    }
    const std::size_t groups = out.size();
    out.resize(out.size() + 12 * source.groups.size(), 0);
    for (std::size_t g = 0; g < source.groups.size(); ++g)
    {
        const ShaderPackSource::Group& group = source.groups[g];
        const std::size_t records = out.size();
        Put32(out, groups + 12 * g, strings.Add(group.name));
        Put32(out, groups + 12 * g + 4, static_cast<std::uint32_t>(group.entries.size()));
        Put32(out, groups + 12 * g + 8, static_cast<std::uint32_t>(records));
        out.resize(out.size() + 28 * group.entries.size(), 0);
        for (std::size_t e = 0; e < group.entries.size(); ++e)
        {
            const ShaderPackSource::GroupEntry& entry = group.entries[e];
            const std::size_t at = records + 28 * e;
            Put32(out, at, strings.Add(entry.parameter));
            Put32(out, at + 4, static_cast<std::uint32_t>(entry.index));
            Put32(out, at + 8, entry.subset ? 1u : 0u);
            Put32(out, at + 12, static_cast<std::uint32_t>(entry.values.size()));
            Put32(out, at + 16, static_cast<std::uint32_t>(out.size()));
            for (const std::string& value : entry.values)
                Append32(out, strings.Add(value));
            Put32(out, at + 20, static_cast<std::uint32_t>(entry.selected.size()));
            Put32(out, at + 24, static_cast<std::uint32_t>(out.size()));
            for (std::int32_t position : entry.selected)
                Append32(out, static_cast<std::uint32_t>(position));
        }
    }
    const std::size_t table = out.size();
    out.insert(out.end(), strings.Data().begin(), strings.Data().end());
    Align(out, 16);
    Put32(out, generator, 0x4E454753);
    Put32(out, generator + 4, 1);
    Put32(out, generator + 8, static_cast<std::uint32_t>(table));
    Put32(out, generator + 12, static_cast<std::uint32_t>(strings.Data().size()));
    Put32(out, generator + 16, static_cast<std::uint32_t>(source.passes.size()));
    Put32(out, generator + 20, static_cast<std::uint32_t>(passes));
    Put32(out, generator + 24, static_cast<std::uint32_t>(source.groups.size()));
    Put32(out, generator + 28, static_cast<std::uint32_t>(groups));
    return true;
}

bool ParseShaderPackSource(const std::string& text, const std::function<bool(const std::string&, std::string&)>& readFile,
                           ShaderPackSource& out, std::string& error)
{
    out = ShaderPackSource();
    std::vector<std::vector<std::string>> values;
    auto parameterIndex = [&](const std::string& name) -> int
    {
        for (std::size_t i = 0; i < out.parameters.size(); ++i)
            if (out.parameters[i] == name)
                return static_cast<int>(i);
        return -1;
    };
    // PARAMETER=value assignments into a key.
    auto readKey = [&](const SourceWords& words, std::size_t from, std::vector<std::uint8_t>& key, int line) -> bool
    {
        key.assign(out.parameters.size(), 0);
        for (std::size_t w = from; w < words.size(); ++w)
        {
            const std::size_t eq = words[w].find('=');
            const int p = eq == std::string::npos ? -1 : parameterIndex(words[w].substr(0, eq));
            if (p < 0)
                return Fail(error, line, "\"" + words[w] + "\" is not PARAMETER=value of a declared parameter");
            const std::string value = words[w].substr(eq + 1);
            const auto& list = values[static_cast<std::size_t>(p)];
            std::size_t v = 0;
            while (v < list.size() && list[v] != value)
                ++v;
            if (v == list.size())
                return Fail(error, line, "\"" + value + "\" is not a value of " + out.parameters[static_cast<std::size_t>(p)]);
            key[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(v);
        }
        return true;
    };
    for (const auto& [line, words] : SplitSourceLines(text))
    {
        const std::string& kind = words[0];
        if (kind == "mode" && words.size() == 2)
        {
            std::uint64_t mode = 0;
            if (!ParseNumber(words[1], 2, mode))
                return Fail(error, line, "the mode is 0, 1 or 2");
            out.mode = static_cast<std::uint32_t>(mode);
        }
        else if (kind == "parameter" && words.size() >= 3)
        {
            if (parameterIndex(words[1]) >= 0 || words.size() - 2 > 255)
                return Fail(error, line, "a parameter given twice or with more than 255 values");
            out.parameters.push_back(words[1]);
            values.emplace_back(words.begin() + 2, words.end());
        }
        else if (kind == "pass" && words.size() >= 2)
        {
            ShaderPackSource::Pass pass;
            pass.name = words[1];
            for (std::size_t w = 2; w < words.size(); ++w)
            {
                if (words[w] == "ignore")
                    continue;
                const int p = parameterIndex(words[w]);
                if (p < 1 || p > 14)
                    return Fail(error, line, "a pass ignores only declared parameters 1 to 14");
                pass.ignoreMask |= 1u << p;
            }
            out.passes.push_back(pass);
        }
        else if (kind == "variant" && words.size() >= 2)
        {
            ShaderPackSource::Variant variant;
            variant.name = words[1];
            if (!readKey(words, 2, variant.key, line))
                return false;
            out.variants.push_back(std::move(variant));
        }
        else if (kind == "shader" && words.size() >= 3)
        {
            ShaderPackSource::Entry entry;
            if (!readFile(words[1], entry.vertex) || !readFile(words[2], entry.pixel))
                return Fail(error, line, "cannot read " + words[1] + " or " + words[2]);
            if (!readKey(words, 3, entry.key, line))
                return false;
            out.entries.push_back(std::move(entry));
        }
        else
            return Fail(error, line, "unknown or incomplete line \"" + kind + "\"");
    }
    ShaderPackSource::Group group;
    group.name = "parameters";
    for (std::size_t p = 0; p < out.parameters.size(); ++p)
    {
        ShaderPackSource::GroupEntry entry;
        entry.parameter = out.parameters[p];
        entry.index = static_cast<std::int32_t>(p);
        entry.values = values[p];
        group.entries.push_back(std::move(entry));
    }
    out.groups.push_back(std::move(group));
    return true;
}

bool ParseSolidImageSource(const std::string& text, std::uint32_t& width, std::uint32_t& height,
                           std::uint32_t& argb, std::string& error)
{
    bool sized = false;
    bool coloured = false;
    for (const auto& [line, words] : SplitSourceLines(text))
    {
        std::uint64_t a = 0, b = 0;
        if (words[0] == "size" && words.size() == 3 && ParseNumber(words[1], 4096, a) && ParseNumber(words[2], 4096, b) &&
            a != 0 && b != 0)
        {
            width = static_cast<std::uint32_t>(a);
            height = static_cast<std::uint32_t>(b);
            sized = true;
        }
        else if (words[0] == "color" && words.size() == 2 && ParseNumber(words[1], 0xFFFFFFFFu, a))
        {
            argb = static_cast<std::uint32_t>(a);
            coloured = true;
        }
        else
            return Fail(error, line, "expected \"size <width> <height>\" or \"color <0xAARRGGBB>\"");
    }
    if (!sized || !coloured)
        return Fail(error, 0, "both a size and a colour are needed");
    return true;
}

Bytes WriteSolidDds(std::uint32_t width, std::uint32_t height, std::uint32_t argb)
{
    Bytes out(128, 0);
    Put32(out, 0, 0x20534444); // "DDS "
    Put32(out, 4, 124);
    Put32(out, 8, 0x100F);      // caps, height, width, pitch, pixel format
    Put32(out, 12, height);
    Put32(out, 16, width);
    Put32(out, 20, width * 4);
    Put32(out, 76, 32);
    Put32(out, 80, 0x41);       // RGB with alpha
    Put32(out, 88, 32);
    Put32(out, 92, 0x00FF0000);
    Put32(out, 96, 0x0000FF00);
    Put32(out, 100, 0x000000FF);
    Put32(out, 104, 0xFF000000);
    Put32(out, 108, 0x1000);    // texture
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(width) * height; ++i)
        Append32(out, argb);    // memory order blue, green, red, alpha
    return out;
}
} // namespace svtools
