// Byte-order conversion: the big-endian form with its layout codes turns into the little-endian
// block byte for byte, and a scrambled string buffer is restored.
#include "sdk/win_lib/tfl/MovieFixtures.h"
#include "sdk/win_lib/tfl/TflTestSupport.h"

namespace
{
using tfltest::PlayerTest;

const char* kRich = R"(movie rich
stage 0 800 0 600
rate 24 fixed
background 0xFF112233
image 1 bg_main size 800 600
shape 2
sprite 3
  frame
    label off
    place 1 id 2 name face scale 2 0.5 rotate 0.25 -0.25 color-mul 1 0.5 0.25 1 color-add 10 -20 30 0
  frame
    label on
    remove 1
end
export 3 button
import library
  asset 40 skin
initaction 3 frame 1
  push int 7, string "init"
  trace
end
frame
  label intro
  place 1 id 3 name ok translate 10.5 -4 pivot 1 1 blend 3 visible 1 clip-depth 9 ratio 2
  action
    constants "a" "b"
    push string "a", float 1.5, int64 -2, byte -3, reg 1, const 300
    function f (x:r1, y) flags 1 regs 3
      push string "b"
      return
    end
    trace
  end
frame
  remove 1
)";

TEST_F(PlayerTest, BigEndianFormConvertsToTheLittleEndianBlock)
{
    std::vector<std::uint16_t> info;
    std::vector<std::uint8_t> little = tfltest::Compile(kRich, {}, &info);
    std::vector<std::uint8_t> big = tfltest::Compile(kRich, {.bigEndian = true, .scrambleStrings = true});
    ASSERT_EQ(big.size(), little.size());
    EXPECT_NE(big, little);
    EXPECT_TRUE(tfl_is_byte_swapped_data(big.data()));
    EXPECT_EQ(tfl_data_change_byte_order(big.data(), info.data()), 0);
    EXPECT_EQ(big, little);
    // A second conversion finds native data and a restored buffer and changes nothing.
    EXPECT_EQ(tfl_do(TFL_DO_CONVERT_BYTE_ORDER, big.data(), info.data()), 0);
    EXPECT_EQ(big, little);
    EXPECT_FALSE(Logged("unusual"));
}

TEST_F(PlayerTest, NativeBlockHasOnlyItsStringsRestored)
{
    std::vector<std::uint8_t> plain = tfltest::Compile(kRich);
    std::vector<std::uint8_t> scrambled = tfltest::Compile(kRich, {.scrambleStrings = true});
    std::uint32_t stream = Stream(scrambled);
    EXPECT_EQ(tfl_stream_get_data(stream, "test") != nullptr, true);
    EXPECT_TRUE(Logged("tfl data is not restored"));
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    EXPECT_EQ(tfl_data_change_byte_order(scrambled.data(), nullptr), 0);
    EXPECT_EQ(scrambled, plain);
}

TEST_F(PlayerTest, LayoutCodesWalkForward)
{
    // {0x4080, 0}: skip nothing, reverse two 32-bit values: the magic and the size.
    std::vector<std::uint8_t> block = tfltest::kPlaceAndAction;
    std::reverse(block.begin(), block.begin() + 4);
    std::reverse(block.begin() + 4, block.begin() + 8);
    const std::uint16_t two[] = {0x4080, 0};
    EXPECT_EQ(tfl_data_change_byte_order(block.data(), two), 0);
    EXPECT_EQ(block, tfltest::kPlaceAndAction);
    // {0x4000, 0} reverses the magic alone; 0x0005 skips ten bytes first.
    block = tfltest::kPlaceAndAction;
    std::reverse(block.begin(), block.begin() + 4);
    std::reverse(block.begin() + 10, block.begin() + 12);
    const std::uint16_t skip[] = {0x4000, 0x0003, 0x2000, 0};
    EXPECT_EQ(tfl_data_change_byte_order_sized(block.data(), static_cast<std::uint32_t>(block.size()), skip), 0);
    EXPECT_EQ(block, tfltest::kPlaceAndAction);
}

TEST_F(PlayerTest, ByteOrderFailuresAreReported)
{
    std::vector<std::uint8_t> block = tfltest::kPlaceAndAction;
    std::reverse(block.begin(), block.begin() + 4);
    EXPECT_EQ(tfl_data_change_byte_order(block.data(), nullptr), TFL_ERR_NOT_DATA);
    EXPECT_TRUE(Logged("no change byte order info"));
    const std::uint16_t unknown[] = {0xA000, 0x4000, 0};
    EXPECT_EQ(tfl_data_change_byte_order_sized(block.data(), static_cast<std::uint32_t>(block.size()), unknown), 0);
    EXPECT_TRUE(Logged("unknown byte order data type(5)."));
    std::vector<std::uint8_t> junk(64, 0x11);
    EXPECT_EQ(tfl_data_change_byte_order_sized(junk.data(), 64, unknown), TFL_ERR_NOT_DATA);
    EXPECT_TRUE(Logged("??? this is not tfl data"));
    // Codes that run past the block convert nothing beyond it.
    block = tfltest::kPlaceAndAction;
    std::reverse(block.begin(), block.begin() + 4);
    const std::uint16_t far[] = {0x4000, 0x1FFF, 0x1FFF, 0x5F80, 0};
    EXPECT_EQ(tfl_data_change_byte_order_sized(block.data(), static_cast<std::uint32_t>(block.size()), far), 0);
}
} // namespace
