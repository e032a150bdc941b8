#pragma once
// The shader pack ("spack.bin"): the program's generated shaders as permutations of a fixed set of
// parameters. The container keeps its specified layout: a header, an index block, the parameter
// (key) names, named variants and the entries, each a parameter key and two code blocks (vertex and
// pixel shader; GLSL text here). The value names, the pass names with the parameters each pass
// ignores, and the groups of parameter entries live in a generator block of our own that the header
// points at (its offset at +8, flag bit 0 at +12). docs/RENDERER.md gives the byte layout.
//
// Parse copies the bytes and checks every offset, length and reference against them; a pack that
// does not fit is refused whole with a reason.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorta
{
namespace rs
{
class ShaderPack
{
public:
    static constexpr std::uint32_t kHeaderSize = 32;
    static constexpr std::uint32_t kIndexBlockSize = 48;
    static constexpr std::uint32_t kGeneratorMagic = 0x4E454753; // "SGEN"
    static constexpr std::uint32_t kGeneratorVersion = 1;
    static constexpr std::uint32_t kGeneratorHeaderSize = 32;
    static constexpr std::uint32_t kPassRecordSize = 8;
    static constexpr std::uint32_t kGroupRecordSize = 12;
    static constexpr std::uint32_t kEntryRecordSize = 28;
    static constexpr std::uint32_t kFlagGeneratorBlock = 0x1;
    // An entry of the generator block that selects a subset of its values.
    static constexpr std::uint32_t kEntrySubset = 0x1;

    struct Variant
    {
        std::string name;
        std::vector<std::uint8_t> key;
    };
    struct Entry
    {
        std::vector<std::uint8_t> key;
        std::string_view vertexCode;
        std::string_view pixelCode;
        // With mode 2 or more, the earlier entry whose code a 4-byte block names; -1 for own code.
        std::int32_t vertexFrom = -1;
        std::int32_t pixelFrom = -1;
    };
    struct Pass
    {
        std::string name;
        // Bit i: the pass ignores parameter i (1 to 14).
        std::uint32_t ignoreMask = 0;
    };
    struct ParameterEntry
    {
        std::string parameterName;
        // Negative: the entry is not used.
        std::int32_t parameterIndex = -1;
        bool subset = false;
        std::vector<std::string> values;
        std::vector<std::int32_t> selected;
    };
    struct Group
    {
        std::string name;
        std::vector<ParameterEntry> entries;
    };

    // False (with a reason) when the bytes do not hold a whole pack; the pack is then empty.
    bool Parse(const void* data, std::uint64_t size);
    const std::string& GetError() const { return m_error; }
    void Clear();

    std::uint32_t GetMode() const { return m_mode; }
    const std::vector<std::string>& GetParameterNames() const { return m_parameters; }
    const std::vector<Variant>& GetVariants() const { return m_variants; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    const std::vector<Pass>& GetPasses() const { return m_passes; }
    const std::vector<Group>& GetGroups() const { return m_groups; }

private:
    bool Fail(const char* reason);

    std::vector<char> m_bytes;
    std::string m_error;
    std::uint32_t m_mode = 0;
    std::vector<std::string> m_parameters;
    std::vector<Variant> m_variants;
    std::vector<Entry> m_entries;
    std::vector<Pass> m_passes;
    std::vector<Group> m_groups;
};
} // namespace rs
} // namespace vorta
