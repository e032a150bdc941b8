#pragma once
// Writers of the renderer's data files: the shader pack from its readable source, and small
// uncompressed DDS images. docs/RENDERER.md gives the pack's byte layout.
#include "tools/lib/DataWriters.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace svtools
{
struct ShaderPackSource
{
    struct Variant
    {
        std::string name;
        std::vector<std::uint8_t> key;
    };
    struct Entry
    {
        std::vector<std::uint8_t> key;
        std::string vertex;
        std::string pixel;
    };
    struct Pass
    {
        std::string name;
        std::uint32_t ignoreMask = 0;
    };
    struct GroupEntry
    {
        std::string parameter;
        std::int32_t index = -1;
        bool subset = false;
        std::vector<std::string> values;
        std::vector<std::int32_t> selected;
    };
    struct Group
    {
        std::string name;
        std::vector<GroupEntry> entries;
    };

    // 0: no names or variants; 1: names and variants; 2: identical code is stored once.
    std::uint32_t mode = 1;
    std::vector<std::string> parameters;
    std::vector<Variant> variants;
    std::vector<Entry> entries;
    std::vector<Pass> passes;
    std::vector<Group> groups;
    bool generatorBlock = true;
};

// The pack's bytes (16-byte aligned throughout, little-endian). With mode 2 a code block equal to
// an earlier entry's becomes a 4-byte reference to that entry. False (with a message) for a code
// block longer than 65,535 bytes, a key longer than the parameter list or a value above 255, and
// in mode 2 for own code of exactly 4 bytes, which would read as a reference.
bool WriteShaderPack(const ShaderPackSource& source, Bytes& out, std::string& error);

// The readable source:
//   mode <0|1|2>
//   parameter <NAME> <value> [value ...]          the first value is the default; key order
//   pass <name> [ignore <PARAMETER> ...]
//   variant <name> [<PARAMETER>=<value> ...]
//   shader <vertex file> <pixel file> [<PARAMETER>=<value> ...]
// Every parameter makes one entry (all its values) of the group "parameters". Code files are read
// through readFile, relative to the source.
bool ParseShaderPackSource(const std::string& text, const std::function<bool(const std::string&, std::string&)>& readFile,
                           ShaderPackSource& out, std::string& error);

// An uncompressed 32-bit DDS (A8R8G8B8) of one colour: "size <width> <height>" and
// "color <0xAARRGGBB>".
bool ParseSolidImageSource(const std::string& text, std::uint32_t& width, std::uint32_t& height,
                           std::uint32_t& argb, std::string& error);
Bytes WriteSolidDds(std::uint32_t width, std::uint32_t height, std::uint32_t argb);
} // namespace svtools
