// Packed bitmaps: a round trip, and damaged resources that must not be drawn.
#include <gtest/gtest.h>

#include <vector>

#include "convertix/packed_bitmap.h"

namespace ledgora::convertix {
namespace {

// A 4 x 2 bitmap file, 8 bits a pixel, two palette entries.
std::vector<unsigned char> SmallBitmap() {
  // A 14-byte file header, a 40-byte information header and 8 bytes of palette (two 4-byte
  // entries), so the pixels start at 62 and the file is 70 bytes.
  std::vector<unsigned char> file(14 + 40 + 8, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(10, 14 + 40 + 8);
  put32(14, 40);
  put32(18, 4);
  put32(22, 2);
  file[26] = 1;
  file[28] = 8;
  const unsigned char pixels[] = {1, 1, 1, 0, 0, 0, 0, 1};
  file.insert(file.end(), std::begin(pixels), std::end(pixels));
  put32(2, static_cast<std::uint32_t>(file.size()));
  return file;
}

TEST(PackedBitmap, RoundTripGivesTheBitmapBack) {
  const auto bitmap = SmallBitmap();
  const auto packed = PackBitmap(bitmap);
  ASSERT_TRUE(packed);
  EXPECT_EQ((*packed)[0] | (*packed)[1] << 8, kPackedBitmapMagic);
  const auto unpacked = UnpackBitmap(*packed);
  ASSERT_TRUE(unpacked);
  EXPECT_EQ(*unpacked, bitmap);
}

TEST(PackedBitmap, DamagedResourcesAreNotDrawn) {
  const auto good = *PackBitmap(SmallBitmap());
  const std::size_t offset = 14 + 40 + 8;
  struct TDamage {
    const char* name;
    std::size_t at;
    unsigned char value;
  };
  // Each entry changes one byte of a good packed file: byte 11 raises the pixel offset by 0x7F00,
  // the byte at the offset sets a stream length of 255 or the odd 5 instead of 6, and the unpacked
  // size becomes 3 or 9 instead of 8, or gains a top byte beyond the size limit.
  const TDamage damages[] = {
      {"OtherMagic", 0, 'B'},
      {"PixelOffsetPastTheEnd", 11, 0x7F},
      {"StreamLongerThanTheData", offset, 0xFF},
      {"OddStreamLength", offset, 5},
      {"UnpackedSizeTooSmall", offset + 4, 3},
      {"UnpackedSizeTooLarge", offset + 4, 9},
      {"HugeUnpackedSize", offset + 7, 0x7F},
  };
  for (const TDamage& d : damages) {
    auto bad = good;
    bad[d.at] = d.value;
    EXPECT_FALSE(UnpackBitmap(bad)) << d.name;
  }
  // A zero count is skipped.
  auto with_gap = good;
  // Puts a pair of value 7 with count 0 at the start of the stream, and grows the stream length
  // from 6 to 8 to include it.
  with_gap.insert(with_gap.begin() + offset + 8, {7, 0});
  with_gap[offset] += 2;
  EXPECT_EQ(UnpackBitmap(with_gap), UnpackBitmap(good));
  // Cut anywhere: never drawn, never read past the end.
  for (std::size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(UnpackBitmap(std::span(good.data(), n))) << n;
  }
  // Ten bytes cannot hold the file header and the smallest information header.
  EXPECT_FALSE(PackBitmap(std::vector<unsigned char>(10, 'B')));
}

}  // namespace
}  // namespace ledgora::convertix
