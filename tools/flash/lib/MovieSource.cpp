#include "tools/flash/lib/MovieSource.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace svtools::flash
{
namespace
{
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string current;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        char c = line[i];
        if (c == '#')
            break;
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            if (!current.empty())
                words.push_back(current);
            current.clear();
        }
        else
            current += c;
    }
    if (!current.empty())
        words.push_back(current);
    return words;
}

bool Integer(const std::string& word, long long lo, long long hi, long long& out)
{
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 0);
    if (word.empty() || *end != 0 || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool Real(const std::string& word, float& out)
{
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return !word.empty() && *end == 0;
}

struct Parser
{
    Movie& movie;
    std::vector<std::string> lines;
    std::size_t n = 0;
    std::string error;

    bool Fail(const std::string& message)
    {
        error = "line " + std::to_string(n + 1) + ": " + message;
        return false;
    }

    bool U16(const std::string& word, std::uint16_t& out)
    {
        long long v;
        if (!Integer(word, 0, 0xFFFF, v))
            return Fail("expected a number from 0 to 65535, got " + word);
        out = static_cast<std::uint16_t>(v);
        return true;
    }

    // Collects the lines up to the matching "end" of an action text.
    bool ActionText(ActionBlock& block)
    {
        block.firstLine = static_cast<std::uint32_t>(n + 2);
        int depth = 1;
        std::string text;
        while (++n < lines.size())
        {
            std::vector<std::string> w = Words(lines[n]);
            if (!w.empty() && (w[0] == "function"))
                ++depth;
            if (w.size() == 1 && w[0] == "end" && --depth == 0)
            {
                block.source = text;
                return true;
            }
            text += lines[n] + "\n";
        }
        return Fail("action without end");
    }

    bool Place(const std::vector<std::string>& w, PlaceRecord& p)
    {
        if (w.size() < 2 || !U16(w[1], p.depth))
            return Fail("place needs a depth");
        for (std::size_t i = 2; i < w.size(); ++i)
        {
            const std::string& key = w[i];
            auto count = [&](std::size_t k) {
                if (i + k >= w.size())
                    return Fail(key + " needs " + std::to_string(k) + " values");
                return true;
            };
            auto reals = [&](float* out, std::size_t k) {
                if (!count(k))
                    return false;
                for (std::size_t j = 0; j < k; ++j)
                    if (!Real(w[i + 1 + j], out[j]))
                        return Fail(key + " takes numbers");
                i += k;
                return true;
            };
            std::uint16_t v16 = 0;
            if (key == "move")
                p.move = true;
            else if (key == "id" || key == "until" || key == "ratio" || key == "clip-depth")
            {
                if (!count(1) || !U16(w[++i], v16))
                    return false;
                if (key == "id")
                    p.character = v16;
                else if (key == "until")
                    p.until = v16;
                else if (key == "ratio")
                    p.ratio = v16;
                else
                    p.clipDepth = v16;
            }
            else if (key == "name")
            {
                if (!count(1))
                    return false;
                p.name = w[++i];
            }
            else if (key == "blend")
            {
                long long v;
                if (!count(1) || !Integer(w[++i], 0, 255, v))
                    return Fail("blend takes 0 to 255");
                p.blend = static_cast<std::uint8_t>(v);
            }
            else if (key == "visible")
            {
                long long v;
                if (!count(1) || !Integer(w[++i], 0, 1, v))
                    return Fail("visible takes 0 or 1");
                p.visible = v != 0;
            }
            else if (key == "host-shape")
            {
                long long v;
                if (!count(1) || !Integer(w[++i], 0, 0xFFFFFFFFLL, v))
                    return Fail("host-shape takes a 32-bit id");
                p.hostShape = static_cast<std::uint32_t>(v);
            }
            else if (key == "translate" || key == "scale" || key == "rotate" || key == "pivot")
            {
                std::array<float, 2> v{};
                if (!reals(v.data(), 2))
                    return false;
                if (key == "translate")
                    p.translate = v;
                else if (key == "scale")
                    p.scale = v;
                else if (key == "rotate")
                    p.rotateSkew = v;
                else
                    p.pivot = v;
            }
            else if (key == "color-mul")
            {
                std::array<float, 4> v{};
                if (!reals(v.data(), 4))
                    return false;
                p.colorMul = v;
            }
            else if (key == "color-add")
            {
                std::array<float, 4> v{};
                if (!reals(v.data(), 4))
                    return false;
                p.colorAdd = std::array<int, 4>{static_cast<int>(v[0]), static_cast<int>(v[1]),
                                                static_cast<int>(v[2]), static_cast<int>(v[3])};
            }
            else
                return Fail("unknown place parameter " + key);
        }
        return true;
    }

    // Statements of a timeline up to "end" (sprites) or the end of the source (the movie).
    bool Timeline(flash::Timeline& t, bool sprite)
    {
        while (++n < lines.size())
        {
            std::vector<std::string> w = Words(lines[n]);
            if (w.empty())
                continue;
            const std::string& s = w[0];
            if (s == "end" && w.size() == 1)
            {
                if (sprite)
                    return true;
                return Fail("end outside a sprite");
            }
            if (s == "frame")
            {
                t.frames.emplace_back();
                continue;
            }
            if (s == "frames")
            {
                long long count;
                if (w.size() != 2 || !Integer(w[1], 1, 0xFFFF, count))
                    return Fail("frames takes a count");
                for (long long k = 0; k < count; ++k)
                    t.frames.emplace_back();
                continue;
            }
            if (s == "label" || s == "place" || s == "remove" || s == "action")
            {
                if (t.frames.empty())
                    return Fail(s + " before the first frame");
                Frame& frame = t.frames.back();
                if (s == "label")
                {
                    if (w.size() != 2)
                        return Fail("label takes one name");
                    frame.labels.push_back(w[1]);
                }
                else if (s == "place")
                {
                    ControlTag tag;
                    tag.kind = ControlTag::Kind::Place;
                    if (!Place(w, tag.place))
                        return false;
                    frame.tags.push_back(tag);
                }
                else if (s == "remove")
                {
                    ControlTag tag;
                    tag.kind = ControlTag::Kind::Remove;
                    if (w.size() != 2 || !U16(w[1], tag.remove.depth))
                        return Fail("remove takes a depth");
                    frame.tags.push_back(tag);
                }
                else
                {
                    ControlTag tag;
                    tag.kind = ControlTag::Kind::Action;
                    if (!ActionText(tag.action))
                        return false;
                    frame.tags.push_back(tag);
                }
                continue;
            }
            if (sprite)
                return Fail(s + " is not allowed inside a sprite");
            if (!MovieStatement(w))
                return false;
        }
        if (sprite)
            return Fail("sprite without end");
        return true;
    }

    bool MovieStatement(const std::vector<std::string>& w)
    {
        const std::string& s = w[0];
        long long v = 0;
        if (s == "movie")
        {
            if (w.size() != 2)
                return Fail("movie takes a name");
            movie.name = w[1];
        }
        else if (s == "version")
        {
            if (w.size() != 2 || !Integer(w[1], 0, 0xFFFF, v))
                return Fail("version takes a number");
            movie.version = static_cast<std::uint16_t>(v);
        }
        else if (s == "data-version")
        {
            if (w.size() != 2 || !Integer(w[1], 0, 255, v))
                return Fail("data-version takes a byte");
            movie.dataVersion = static_cast<std::uint8_t>(v);
        }
        else if (s == "stage")
        {
            std::uint16_t a = 0, b = 0, c = 0, d = 0;
            if (w.size() == 3 && U16(w[1], b) && U16(w[2], d))
                movie.stage = {0, b, 0, d};
            else if (w.size() == 5 && U16(w[1], a) && U16(w[2], b) && U16(w[3], c) && U16(w[4], d))
                movie.stage = {a, b, c, d};
            else
                return Fail("stage takes width height, or left right top bottom");
        }
        else if (s == "rate")
        {
            if (w.size() < 2 || w.size() > 3 || !Real(w[1], movie.frameRate) ||
                (w.size() == 3 && w[2] != "fixed"))
                return Fail("rate takes frames per second and optionally fixed");
            movie.fixedRate = w.size() == 3;
        }
        else if (s == "background")
        {
            if (w.size() != 2 || !Integer(w[1], 0, 0xFFFFFFFFLL, v))
                return Fail("background takes a 32-bit colour");
            movie.background = static_cast<std::uint32_t>(v);
        }
        else if (s == "script")
        {
            if (w.size() != 2 || (w[1] != "as2" && w[1] != "as3"))
                return Fail("script takes as2 or as3");
            movie.as3 = w[1] == "as3";
        }
        else if (s == "vud-paths")
        {
            if (w.size() != 2 || (w[1] != "new" && w[1] != "old"))
                return Fail("vud-paths takes new or old");
            movie.newVudPaths = w[1] == "new";
        }
        else if (s == "image")
        {
            std::uint16_t id = 0;
            if (w.size() < 3 || !U16(w[1], id))
                return Fail("image takes an id and a name");
            Image& image = movie.AddImage(id, w[2]);
            for (std::size_t i = 3; i < w.size(); ++i)
            {
                if (w[i] == "alpha")
                    image.alpha = true;
                else if (w[i] == "keep")
                    image.keepFlag = true;
                else if (w[i] == "nohost")
                    image.host = false;
                else if (w[i] == "size" && i + 2 < w.size())
                {
                    long long width, height;
                    if (!Integer(w[i + 1], 0, 32767, width) || !Integer(w[i + 2], 0, 32767, height))
                        return Fail("size takes a width and a height");
                    image.width = static_cast<std::int16_t>(width);
                    image.height = static_cast<std::int16_t>(height);
                    i += 2;
                }
                else
                    return Fail("unknown image option " + w[i]);
            }
        }
        else if (s == "shape")
        {
            std::uint16_t id = 0;
            if (w.size() != 2 || !U16(w[1], id))
                return Fail("shape takes an id");
            movie.AddShape(id);
        }
        else if (s == "sprite")
        {
            std::uint16_t id = 0;
            if (w.size() != 2 || !U16(w[1], id))
                return Fail("sprite takes an id");
            Sprite& sprite = movie.AddSprite(id);
            flash::Timeline t;
            if (!Timeline(t, true))
                return false;
            sprite.timeline = std::move(t);
        }
        else if (s == "tag")
        {
            // tag <code> <bytes in hex>: a record the compiler does not model, written as given.
            std::uint16_t code = 0;
            if (w.size() < 2 || !U16(w[1], code) || code > 1023)
                return Fail("tag takes a code from 0 to 1023 and hex bytes");
            std::vector<std::uint8_t> data;
            for (std::size_t i = 2; i < w.size(); ++i)
            {
                const std::string& hex = w[i];
                if (hex.size() % 2 != 0)
                    return Fail("tag bytes come as pairs of hex digits");
                for (std::size_t k = 0; k < hex.size(); k += 2)
                {
                    long long v;
                    if (!Integer("0x" + hex.substr(k, 2), 0, 255, v))
                        return Fail("bad hex byte " + hex.substr(k, 2));
                    data.push_back(static_cast<std::uint8_t>(v));
                }
            }
            movie.AddRawTag(code, std::move(data));
        }
        else if (s == "export")
        {
            Export e;
            if (w.size() != 3 || !U16(w[1], e.id))
                return Fail("export takes an id and a name");
            e.name = w[2];
            movie.exports.push_back(e);
        }
        else if (s == "import")
        {
            if (w.size() != 2)
                return Fail("import takes a movie name");
            movie.imports.push_back(ImportSource{w[1], {}});
        }
        else if (s == "asset")
        {
            std::uint16_t id = 0;
            if (movie.imports.empty())
                return Fail("asset before an import");
            if (w.size() != 3 || !U16(w[1], id))
                return Fail("asset takes a local id and an export name");
            movie.imports.back().assets.emplace_back(id, w[2]);
        }
        else if (s == "initaction")
        {
            InitAction init;
            if (w.size() < 2 || !U16(w[1], init.character))
                return Fail("initaction takes a character id");
            if (w.size() == 4 && w[2] == "frame")
            {
                if (!U16(w[3], init.frame))
                    return false;
            }
            else if (w.size() != 2)
                return Fail("initaction takes an id and optionally frame <n>");
            if (!ActionText(init.action))
                return false;
            movie.initActions.push_back(init);
        }
        else
            return Fail("unknown statement " + s);
        return true;
    }
};
} // namespace

bool ParseMovieSource(const std::string& text, Movie& movie, std::string& error)
{
    Parser p{movie, {}, 0, {}};
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        p.lines.push_back(line);
    p.n = static_cast<std::size_t>(-1);
    if (!p.Timeline(movie.timeline, false))
    {
        error = p.error;
        return false;
    }
    if (movie.name.empty())
    {
        error = "the source names no movie";
        return false;
    }
    return true;
}

} // namespace svtools::flash
