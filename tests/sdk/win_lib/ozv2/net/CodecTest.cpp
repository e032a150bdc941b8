// The LZ77 compressed streams and the CRC-16/X-25: decoding of hand-made streams, round trips
// over text, binary and incompressible data with the buffers handed over in odd pieces, and
// truncated and damaged streams.
#include "sdk/win_lib/ozv2/NetTestSupport.h"
#include "sdk/win_lib/ozv2/ozv-cstream.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

using ozvtest::LogCapture;

namespace
{

using Bytes = std::vector<std::uint8_t>;

struct Decoded
{
    Bytes out;
    int status = -1;
    int ended = 0;
};

// Runs a stream with the input and the output room handed over in pieces of the given sizes,
// closing the input after the last byte; stops past out_limit bytes of output.
Decoded Run(std::uint32_t op, const Bytes& in, std::size_t in_piece, std::size_t out_piece, std::size_t out_limit)
{
    ozv_cstream* s = ozv_cstream_create(op);
    EXPECT_NE(s, nullptr);
    Decoded d;
    std::vector<std::uint8_t> room(out_piece);
    std::size_t at = 0;
    for (;;)
    {
        if (s->avail_in == 0)
        {
            std::size_t n = std::min(in_piece, in.size() - at);
            s->next_in = in.data() + at;
            s->avail_in = n > 0 ? static_cast<std::int32_t>(n) : -1;
            at += n;
        }
        s->next_out = room.data();
        s->avail_out = static_cast<std::int32_t>(room.size());
        d.ended = ozv_cstream_operate(s);
        d.out.insert(d.out.end(), room.data(), s->next_out);
        if (d.ended || d.out.size() > out_limit)
            break;
    }
    d.status = ozv_cstream_finish(s);
    ozv_cstream_destroy(s);
    return d;
}

Decoded Decode(const Bytes& in, std::size_t in_piece = 1 << 20, std::size_t out_piece = 1 << 20,
               std::size_t out_limit = 1 << 26)
{
    return Run(OZV_CSTREAM_LZ77_INFLATE, in, in_piece, out_piece, out_limit);
}

Bytes Encode(const Bytes& in, std::size_t in_piece = 1 << 20, std::size_t out_piece = 1 << 20)
{
    Decoded d = Run(OZV_CSTREAM_LZ77_DEFLATE, in, in_piece, out_piece, SIZE_MAX);
    EXPECT_EQ(d.status, 0);
    return d.out;
}

TEST(Lz77Decode, HandMadeStreams)
{
    Decoded a = Decode({0x01, 0x41, 0x00, 0x00});
    EXPECT_EQ(a.out, Bytes({'A'}));
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.ended, 1);

    // A literal, then a pair reaching one byte back for 18 bytes: the copy feeds itself.
    Decoded x = Decode({0x01, 0x58, 0x00, 0x1F, 0x00, 0x00});
    EXPECT_EQ(x.out, Bytes(19, 'X'));
    EXPECT_EQ(x.status, 0);

    // A pair before any output reads the zero bytes of the starting window.
    Decoded z = Decode({0x00, 0x00, 0x50, 0x00, 0x00});
    EXPECT_EQ(z.out, Bytes(3, 0));
    EXPECT_EQ(z.status, 0);
}

TEST(Lz77Decode, OneByteOfRoomAtATimeResumesInsideAPair)
{
    Decoded d = Decode({0x01, 0x58, 0x00, 0x1F, 0x00, 0x00}, 1, 1);
    EXPECT_EQ(d.out, Bytes(19, 'X'));
    EXPECT_EQ(d.status, 0);
}

TEST(Lz77Decode, InputClosedEarlyEndsAbnormally)
{
    // Closed inside a pair.
    Decoded d = Decode({0x01, 0x58, 0x00});
    EXPECT_EQ(d.out, Bytes({'X'}));
    EXPECT_EQ(d.ended, 1);
    EXPECT_EQ(d.status, 2);
    // Nothing at all.
    EXPECT_EQ(Decode({}).status, 2);
    // Open input with nothing more yet: the stream waits, still running.
    ozv_cstream* s = ozv_cstream_create(OZV_CSTREAM_LZ77_INFLATE);
    const std::uint8_t part[] = {0x01, 0x41};
    std::uint8_t out[4];
    s->next_in = part;
    s->avail_in = 2;
    s->next_out = out;
    s->avail_out = 4;
    EXPECT_EQ(ozv_cstream_operate(s), 0);
    EXPECT_EQ(ozv_cstream_finish(s), 1);
    ozv_cstream_destroy(s);
}

TEST(Lz77Encode, GroupsLiteralsAndTheEndMark)
{
    EXPECT_EQ(Encode({'a', 'b', 'c'}), Bytes({0x07, 'a', 'b', 'c', 0x00, 0x00}));
    EXPECT_EQ(Encode({}), Bytes({0x00, 0x00, 0x00}));

    Bytes zeros(10000, 0);
    Bytes packed = Encode(zeros);
    // Pairs of 18 bytes almost throughout: about 10000 / 18 pairs of 2 bytes plus flag bytes.
    EXPECT_LT(packed.size(), 1300u);
    std::size_t long_pairs = 0;
    for (std::size_t i = 0; i + 1 < packed.size(); ++i)
        long_pairs += (packed[i + 1] & 0x0F) == 0x0F && (packed[i] != 0 || packed[i + 1] != 0);
    EXPECT_GT(long_pairs, 500u);
    Decoded d = Decode(packed);
    EXPECT_EQ(d.status, 0);
    EXPECT_TRUE(d.out == zeros);
}

Bytes Text(std::size_t size)
{
    static const char* const kWords[] = {"match ", "ball ", "keeper ", "the ", "a ", "pass ", "shot ", "goal. ",
                                         "Strikevale ", "league ", "cup ", "season\n"};
    std::mt19937 rng(7);
    Bytes out;
    while (out.size() < size)
    {
        const char* w = kWords[rng() % 12];
        out.insert(out.end(), w, w + std::strlen(w));
    }
    out.resize(size);
    return out;
}

Bytes Binary(std::size_t size)
{
    // Records of a fixed layout with slowly changing fields.
    Bytes out;
    for (std::uint32_t i = 0; out.size() < size; ++i)
    {
        std::uint8_t record[16] = {0x5A, 0xA5, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0, 0,
                                   1,    2,    static_cast<std::uint8_t>(i * 7), 0,  0, 0, 0xFF, 0xFF, 0x10, 0x20};
        out.insert(out.end(), record, record + 16);
    }
    out.resize(size);
    return out;
}

Bytes Noise(std::size_t size)
{
    std::mt19937 rng(11);
    Bytes out(size);
    for (std::uint8_t& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

TEST(Lz77RoundTrip, CorpusInOddPieces)
{
    struct Piece
    {
        std::size_t in;
        std::size_t out;
    };
    const Piece pieces[] = {{1 << 20, 1 << 20}, {1, 1}, {7, 3}, {4096, 17}, {13, 65536}};
    const std::size_t sizes[] = {0, 1, 2, 17, 18, 19, 4078, 4095, 4096, 4097, 9000, 100000};
    for (auto make : {Text, Binary, Noise})
    {
        for (std::size_t size : sizes)
        {
            Bytes data = make(size);
            Bytes reference = Encode(data);
            for (const Piece& p : pieces)
            {
                if (size > 20000 && p.in < 8)
                    continue; // the one-byte pieces are covered by the smaller sizes
                Bytes packed = Encode(data, p.in, p.out);
                ASSERT_EQ(packed, reference) << "size " << size << " pieces " << p.in << "/" << p.out;
                Decoded d = Decode(packed, p.out, p.in);
                ASSERT_EQ(d.status, 0);
                ASSERT_TRUE(d.out == data) << "size " << size;
            }
        }
    }
    // Text shrinks; noise grows by at most its flag bytes and the end mark.
    EXPECT_LT(Encode(Text(100000)).size(), 60000u);
    EXPECT_LE(Encode(Noise(100000)).size(), 100000u + 100000u / 8 + 4);
}

TEST(Lz77RoundTrip, TruncatedAndDamagedStreams)
{
    Bytes data = Text(3000);
    Bytes packed = Encode(data);
    // Every cut before the end mark is an abnormal end, and what came out is a prefix.
    for (std::size_t cut = 0; cut + 2 <= packed.size(); cut += 7)
    {
        Bytes part(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
        Decoded d = Decode(part);
        ASSERT_EQ(d.status, 2) << cut;
        ASSERT_LE(d.out.size(), data.size());
        ASSERT_TRUE(std::equal(d.out.begin(), d.out.end(), data.begin())) << cut;
    }
    // A destroyed end mark: the stream runs out without one.
    Bytes no_end = packed;
    no_end[no_end.size() - 1] = 0x31;
    EXPECT_EQ(Decode(no_end).status, 2);
    // Damage anywhere in a stream of literals never gives back the data as a clean stream.
    Bytes noise = Noise(3000);
    Bytes literal = Encode(noise);
    std::mt19937 rng(3);
    for (int i = 0; i < 200; ++i)
    {
        Bytes bad = literal;
        std::size_t at = rng() % bad.size();
        bad[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        Decoded d = Decode(bad, 1 << 20, 1 << 20, 1 << 20);
        ASSERT_TRUE(d.status == 0 || d.status == 2);
        EXPECT_FALSE(d.status == 0 && d.out == noise) << "byte " << at;
    }
}

TEST(Lz77Stream, BadObjectsAndOperators)
{
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_cstream_create(2), nullptr);
    EXPECT_TRUE(LogCapture::Get().Contains("W:cstream: cannot operator '2'"));
    ozv_cstream* s = ozv_cstream_create(OZV_CSTREAM_LZ77_INFLATE);
    s->mark = 0;
    s->status = 7;
    ozv_cstream_reset(s);
    EXPECT_TRUE(LogCapture::Get().Contains("W:cstream: bad object"));
    EXPECT_EQ(s->status, 7);
    s->mark = 0xDE;
    ozv_cstream_reset(s);
    EXPECT_EQ(s->status, 1);
    EXPECT_EQ(s->avail_in, 0);
    ozv_cstream_destroy(s);
}

TEST(Lz77Stream, ResetStartsAnIndependentStream)
{
    Bytes first = Encode(Text(500));
    Bytes second = Encode(Binary(500));
    ozv_cstream* s = ozv_cstream_create(OZV_CSTREAM_LZ77_INFLATE);
    std::vector<std::uint8_t> out(2000);
    for (const Bytes* b : {&first, &second})
    {
        s->next_in = b->data();
        s->avail_in = static_cast<std::int32_t>(b->size());
        s->next_out = out.data();
        s->avail_out = static_cast<std::int32_t>(out.size());
        EXPECT_EQ(ozv_cstream_operate(s), 1);
        EXPECT_EQ(ozv_cstream_finish(s), 0);
        EXPECT_EQ(s->next_out - out.data(), 500);
        ozv_cstream_reset(s);
    }
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 500, Binary(500).begin()));
    ozv_cstream_destroy(s);
}

TEST(Crc16, X25CheckValueAndChaining)
{
    EXPECT_EQ(ozv_crc16(0, "123456789", 9), 0x906E);
    std::uint16_t c = ozv_crc16(0, "1234", 4);
    EXPECT_EQ(ozv_crc16(c, "56789", 5), 0x906E);
    EXPECT_EQ(ozv_crc16(0x1234, "x", 0), 0x1234);
    EXPECT_EQ(ozv_crc16(0x1234, "x", -1), 0x1234);
}

} // namespace
