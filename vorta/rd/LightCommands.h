#pragma once
// The render side of the light commands. The game side never touches lights: it posts light commands
// in the render driver's packets, and the driver hands every light packet to ExecuteLightCommands.
// The handler keeps the render side's table of lights (by 32-bit light id) and of light-match keys
// (by 32-bit key handle; handle 0 is the driver's "scene" key), builds light sets under keys through
// the light manager, sets light parameters, and writes a few environment values into the main
// context's accessor.
#include "vorta/rs/LightManager.h"

#include <cstdint>
#include <vector>

namespace vorta
{
namespace rd
{
// A counted block of bytes a packet carries for commands 23 and 29.
class DataBlock : public rs::SharedObject
{
public:
    DataBlock(const void* bytes, std::uint64_t size);
    const void* GetBytes() const { return m_bytes.data(); }
    std::uint64_t GetSize() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// A light packet: a skip byte (non-zero: ignored), the opcodes, and the parameter words read in
// command order. A data-block parameter is the index of a block of the packet; the handler takes
// the block's reference and releases it.
struct LightCommandPacket
{
    std::uint8_t skip = 0;
    std::vector<std::uint32_t> opcodes;
    std::vector<std::uint32_t> words;
    std::vector<zeb::SharedPtr<DataBlock>> blocks;

    void Add(std::uint32_t opcode) { opcodes.push_back(opcode); }
    void Word(std::uint32_t word) { words.push_back(word); }
    void Float(float value);
    // Appends the block and its index as the next word.
    void Block(const void* bytes, std::uint64_t size);
};

// Handles one packet; a packet whose words run out stops at the command that needed more.
void ExecuteLightCommands(LightCommandPacket& packet);

rs::Light* FindLight(std::uint32_t id);
// Takes its first occurrence out of the table (no release).
void RemoveLight(rs::Light* light);
// Releases every light of the table and the set holds commands took and did not give back (the
// render driver's stop).
void ReleaseAllLights();
std::size_t GetLightCount();

// Handle 0 is the render driver's scene key.
rs::LightMatchKey* GetLightKey(std::uint32_t handle);
void CreateLightKey(std::uint32_t handle);
void DeleteLightKey(std::uint32_t handle);
void RenewLightKey(std::uint32_t handle);
// Forgets every key handle (the keys themselves belong to the light manager).
void ClearLightKeys();

// Command codes to light kinds: 1 to 5, 8 and 9 stay; 6 is the cube-map light and 7 the fog; others 0.
std::uint32_t LightKindFromCode(std::uint32_t code);
// A light of the coded class; null for codes above 9 or a failed allocation.
rs::Light* CreateLightOfCode(std::uint32_t code, std::uint32_t id);
} // namespace rd
} // namespace vorta
