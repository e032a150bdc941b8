// The typed stream reader over outside bytes. The bytes drive it as the entity reader would, a kind at
// a time: each step reads an operation byte (a value kind, an array, a seek or an alignment) and then
// what it names. Every value read, written to a fresh stream and read back, is the same value, and the
// read position never leaves the stream.
#include "zeb/kernel/stream/StreamInterpreter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using zeb::StreamInterpreter;

// A value of any kind: plain bytes, or a string for kind 12.
struct Value
{
    std::uint8_t bytes[8] = {};
    std::string text;
};

void* Target(Value& v, std::int32_t kind)
{
    return kind == zeb::kStreamString ? static_cast<void*>(&v.text) : static_cast<void*>(v.bytes);
}

// Writes the value in its kind and reads it back through a stream of the same byte order.
void CheckRoundTrip(Value& read, std::int32_t kind, bool swap)
{
    StreamInterpreter out(swap);
    out.Write(kind, Target(read, kind));
    Value back;
    out.Read(kind, zeb::StreamValueSize(kind), Target(back, kind));
    if (std::memcmp(back.bytes, read.bytes, sizeof back.bytes) != 0 || back.text != read.text)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > StreamInterpreter::kMaxSize)
        return 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    StreamInterpreter in((data[0] & 1) != 0);
    in.Attach(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    in.Seek(1, 0);
    // Seeks may go back: the steps are counted so every input ends.
    for (int step = 0; step < 4096 && in.GetReadPosition() < in.GetSize(); ++step)
    {
        std::uint8_t op = 0;
        in.Read(zeb::kStreamUInt8, 1, &op);
        std::uint8_t arg = 0;
        const std::int32_t kind = op % 16;
        if (kind <= zeb::kStreamString)
        {
            Value v;
            in.Read(kind, zeb::StreamValueSize(kind), Target(v, kind));
            CheckRoundTrip(v, kind, in.GetSwap());
        }
        else if (kind == 13)
        {
            in.Read(zeb::kStreamUInt8, 1, &arg);
            const std::int32_t elementKind = arg % 13;
            const std::uint32_t count = arg / 13 % 8;
            std::vector<std::string> texts(count);
            std::vector<std::uint8_t> plain(8 * count + 1);
            in.ReadArray(elementKind, zeb::StreamValueSize(elementKind),
                         elementKind == zeb::kStreamString ? static_cast<void*>(texts.data())
                                                           : static_cast<void*>(plain.data()),
                         count);
        }
        else if (kind == 14)
        {
            in.Read(zeb::kStreamUInt8, 1, &arg);
            in.Seek(static_cast<std::int8_t>(arg), op / 16 % 4);
        }
        else
        {
            in.Read(zeb::kStreamUInt8, 1, &arg);
            std::uint8_t padding = 0;
            in.AlignRead(arg, &padding);
        }
        if (in.GetReadPosition() > in.GetSize())
            std::abort();
    }
    return 0;
}
