// Helpers of the property tests: trees in their own buffers, documents read from strings in
// pieces of a chosen size, and serial forms written into strings.
#pragma once

#include "sdk/win_lib/ozv2/ozv-property.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace proptest
{

struct Source
{
    std::string data;
    std::size_t at = 0;
    std::size_t piece = 1u << 30; // bytes handed out per call
    bool fail = false;            // the callback reports a failure instead of data
};

extern "C" inline int32_t ReadSource(void* context, void* buffer, int32_t size)
{
    auto* s = static_cast<Source*>(context);
    if (s->fail)
        return -1;
    std::size_t n = std::min({s->data.size() - s->at, static_cast<std::size_t>(size), s->piece});
    std::memcpy(buffer, s->data.data() + s->at, n);
    s->at += n;
    return static_cast<int32_t>(n);
}

struct Sink
{
    std::string data;
    std::vector<int32_t> calls;
    int32_t refuse_after = -1; // calls accepted before the callback takes fewer bytes than offered
};

extern "C" inline int32_t WriteSink(void* context, const void* data, int32_t size)
{
    auto* s = static_cast<Sink*>(context);
    if (s->refuse_after >= 0 && static_cast<int32_t>(s->calls.size()) >= s->refuse_after)
        return size > 0 ? size - 1 : -1;
    s->calls.push_back(size);
    s->data.append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    return size;
}

// A property in a buffer of its own (the buffer outlives the handle).
class Tree
{
public:
    explicit Tree(uint32_t flags = 0x17, std::size_t bytes = 64 * 1024) : memory_((bytes + 7) / 8 + 1)
    {
        prop_ = property_create(flags, memory_.data(), static_cast<uint32_t>(bytes));
    }
    property* operator->() const { return prop_; }
    property* get() const { return prop_; }
    property_node* Root() const { return property_get_root(prop_); }

    // Reads a document: the read's result.
    int32_t Read(const std::string& text, std::size_t piece = 1u << 30)
    {
        Source s{text, 0, piece};
        return property_read(prop_, nullptr, ReadSource, &s);
    }

    // Writes the whole tree in the form the flags choose.
    std::string Write(int32_t* result = nullptr) const
    {
        Sink sink;
        int32_t r = property_part_write(prop_, nullptr, WriteSink, &sink);
        if (result != nullptr)
            *result = r;
        return sink.data;
    }

    uint32_t Flags() const { return property_set_flag(prop_, 0, 0); }

private:
    std::vector<uint64_t> memory_;
    property* prop_ = nullptr;
};

inline int32_t QuerySize(const std::string& text, uint32_t* nodes = nullptr, uint32_t* bytes = nullptr)
{
    Source s{text};
    return property_read_query_memsize(ReadSource, &s, nodes, bytes);
}

inline std::string NodeText(property_node* node)
{
    char buffer[4096] = {};
    int32_t n = property_node_read(node, PROPERTY_TYPE_STR, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer) : std::string();
}

inline std::string Name(property_node* node)
{
    char buffer[4200] = {};
    return property_node_name(node, buffer, sizeof buffer) == 0 ? std::string(buffer) : std::string("?");
}

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace proptest
