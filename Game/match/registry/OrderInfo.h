#pragma once
// One side's line-up ("ORDER_H", "ORDER_A").
// Category "INFO", Copy block; the key is formatted by its owner and passed to Attach.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct OrderInfo
{
    // Its fields are laid out with the accessors that read and write them.

    // "ORDER_H" for side 0, "ORDER_A" otherwise, into a buffer of 32 characters.
    static const char* GetBlockName(char (&buffer)[32], std::uint32_t side);
};

class OrderInfoRef : public ReferenceCopy<OrderInfo>
{
public:
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
