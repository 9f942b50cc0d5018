// Packed bitmaps: the calculator's larger pictures (the bank's logo, the
// picture of the about box) are kept as bitmap files whose pixel data is
// run-length packed.
//
//   offset  size  field
//   0       2     magic 0xAB02 (where a bitmap file has "BM"), little endian
//   2       4     size of the bitmap file
//   6       4     reserved words
//   10      4     offset of the pixel data
//   14      ...   bitmap information header and palette, as in the file
//   offset  4     length of the packed stream in bytes
//   +4      4     size of the unpacked pixel data
//   +8      ...   byte pairs (value, count): count copies of value; a count
//                 of 0 is skipped
//
// Qt-free; the dialog loads the unpacked file as an ordinary bitmap.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ledgora::convertix {

inline constexpr std::uint16_t kPackedBitmapMagic = 0xAB02;
// Pixel data larger than this is not a picture of the calculator.
inline constexpr std::uint32_t kMaxUnpackedSize = 16u << 20;

// The complete bitmap file ("BM"), or none when the magic differs, a field
// points outside the data, the stream does not give exactly the announced
// size, or memory cannot be obtained: the picture is then not drawn.
std::optional<std::vector<unsigned char>> UnpackBitmap(std::span<const unsigned char> packed);

// Packs a complete bitmap file; none when it is not one.
std::optional<std::vector<unsigned char>> PackBitmap(std::span<const unsigned char> bitmap);

}  // namespace ledgora::convertix
