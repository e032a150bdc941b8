#pragma once
// The movie compiler's model and writer: a movie with its stage, frame rate, host-named images and
// shapes, sprites, exports and imports, frames of place, remove and action records, labels and init
// actions, written as a converted movie data block ("2LT", version 0x200 or 0x100). The block is
// little-endian with a plain string buffer; the big-endian form (with the layout codes that the
// player's byte-order conversion needs) and the scrambled string buffer are options for testing that
// conversion. docs/FlashMovies.md describes the layout decisions.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace svtools::flash
{

// Tag codes of converted movie data.
enum TagCode : std::uint16_t
{
    kTagDefineSprite = 121,
    kTagDoAction = 122,
    kTagPlaceObject = 127,
    kTagRemoveObject = 128,
    kTagImage = 131,
    kTagShape = 132,
};

// Scramble base of the string buffer: stored byte i is the plain byte plus (base + i).
constexpr std::uint8_t kScrambleBase = 0xA7;

// One place (or move) record. Units as in the source: pixels, scale factors, colour multipliers as
// factors of 1 and colour offsets in 1/255 steps.
struct PlaceRecord
{
    std::uint16_t depth = 1;
    bool move = false;
    std::optional<std::uint16_t> until; // computed from the remove records when absent
    std::optional<std::uint16_t> character;
    std::optional<std::uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<std::uint16_t> clipDepth;
    std::optional<std::uint8_t> blend;
    std::optional<std::array<float, 2>> scale;
    std::optional<std::array<float, 2>> rotateSkew;
    std::optional<std::array<float, 2>> translate;
    std::optional<std::array<float, 4>> colorMul;
    std::optional<std::array<int, 4>> colorAdd;
    std::optional<bool> visible;
    std::optional<std::array<float, 2>> pivot;
    std::optional<std::uint32_t> hostShape;
};

struct RemoveRecord
{
    std::uint16_t depth = 1;
};

// An action block: the assembled bytes (marker 0xFF first) and the strings its references name.
struct ActionBlock
{
    std::string source;             // assembler text
    std::uint32_t firstLine = 0;    // line of the source where the text starts, for messages
};

struct ControlTag
{
    enum class Kind
    {
        Place,
        Remove,
        Action,
    } kind = Kind::Place;
    PlaceRecord place;
    RemoveRecord remove;
    ActionBlock action;
};

struct Frame
{
    std::vector<std::string> labels;
    std::vector<ControlTag> tags;
};

struct Timeline
{
    std::vector<Frame> frames;
};

struct Image
{
    std::uint16_t id = 0;
    std::string name;
    bool host = true;
    bool alpha = false;
    bool keepFlag = false; // flag 0x1, passed to the bitmap record
    std::int16_t width = 0;
    std::int16_t height = 0;
};

struct Shape
{
    std::uint16_t id = 0;
};

// A tag record given as raw bytes (for data the compiler does not model, and for tests).
struct RawTag
{
    std::uint16_t code = 0;
    std::vector<std::uint8_t> data;
};

struct Sprite
{
    std::uint16_t id = 0;
    Timeline timeline;
};

struct Export
{
    std::uint16_t id = 0;
    std::string name;
};

struct ImportSource
{
    std::string movie;
    std::vector<std::pair<std::uint16_t, std::string>> assets; // local id, export name
};

struct InitAction
{
    std::uint16_t character = 0;
    std::uint16_t frame = 0;
    ActionBlock action;
};

// A definition in the order the source gives it.
struct Definition
{
    enum class Kind
    {
        Image,
        Shape,
        Sprite,
        Raw,
    } kind = Kind::Image;
    std::size_t index = 0;
};

struct Movie
{
    std::string name;
    std::uint16_t version = 0x200;
    std::uint8_t dataVersion = 0;
    std::array<std::uint16_t, 4> stage{0, 640, 0, 480}; // left, right, top, bottom in pixels
    float frameRate = 30.0f;
    bool fixedRate = false;
    std::optional<std::uint32_t> background;
    bool as3 = false;
    bool newVudPaths = false;
    std::vector<Image> images;
    std::vector<Shape> shapes;
    std::vector<Sprite> sprites;
    std::vector<RawTag> rawTags;
    std::vector<Definition> definitions;
    std::vector<Export> exports;
    std::vector<ImportSource> imports;
    std::vector<InitAction> initActions;
    Timeline timeline;

    Image& AddImage(std::uint16_t id, std::string imageName);
    Shape& AddShape(std::uint16_t id);
    Sprite& AddSprite(std::uint16_t id);
    RawTag& AddRawTag(std::uint16_t code, std::vector<std::uint8_t> data);
};

struct WriteOptions
{
    bool bigEndian = false;
    bool scrambleStrings = false;
    // Every tag record in the long form (length in a second word), whatever its length.
    bool longTags = false;
};

struct WrittenMovie
{
    std::vector<std::uint8_t> bytes;
    // Layout codes of the byte-order conversion, ended by 0: present for every form; they describe
    // the multi-byte fields of the block.
    std::vector<std::uint16_t> byteOrderInfo;
};

// Writes the movie; false with a message for movies the format cannot hold (duplicate ids, names
// beyond the string buffer's reach, broken action text).
bool WriteMovie(const Movie& movie, const WriteOptions& options, WrittenMovie& out, std::string& error);

// The byte-order codes of a little-endian block as 16-bit values, for writing next to a block.
std::vector<std::uint8_t> ByteOrderInfoBytes(const std::vector<std::uint16_t>& info);

} // namespace svtools::flash
