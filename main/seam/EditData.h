#pragma once
// What the appearance readers need of the edit data layer, and no more: the descriptor lookup of
// player-appearance fields. The layer's field table is not built yet; only field 0, the entry's
// 32-bit appearance id, is known here. Any other field has no descriptor (the lookup answers false
// and says once in the log why). This moves to the edit data layer, under the same name, when it
// is written.
#include <cstdint>

namespace edit
{
struct FieldDescriptor
{
    std::uint32_t fieldId = 0;
    bool (*getter)(const void* record, std::uint32_t* value) = nullptr;
    bool (*setter)(void* record, const std::uint32_t* value) = nullptr;
    std::uint32_t minimum = 0;
    std::uint32_t defaultValue = 0;
    std::uint32_t maximum = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t kind = 0;
};

constexpr std::uint32_t kPlayerAppearanceLastField = 122;

// The descriptor of a player-appearance field of the given entry; false when there is none.
bool FindPlayerAppearanceFieldDescriptor(const void* entry, FieldDescriptor* out, std::uint32_t fieldId);

// Adds a heap id to the edit data layer's heap table (kept in order; a repeat is ignored).
void RegisterHeap(std::uint32_t heapId);
bool IsHeapRegistered(std::uint32_t heapId);
} // namespace edit
