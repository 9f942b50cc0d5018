/*
 * Converts between bitmap files and their packed form. UnpackBitmap checks the magic, the pixel
 * offset and the stream header, then copies the headers and expands the value/count pairs.
 * PackBitmap copies the headers and run-length packs the pixel bytes. Both leave every header byte
 * before the pixel offset unchanged except the first two and the file size field, and the stream
 * header sits exactly at that offset, so a packed file unpacks to the original.
 */
#include "convertix/packed_bitmap.h"

#include <new>

namespace ledgora::convertix {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderMinSize = 12;  // the smallest information header
constexpr std::size_t kStreamHeaderSize = 8;

std::uint32_t Read32(std::span<const unsigned char> data, std::size_t at) {
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 |
         static_cast<std::uint32_t>(data[at + 3]) << 24;
}

void Write32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

void Append32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}  // namespace

std::optional<std::vector<unsigned char>> UnpackBitmap(std::span<const unsigned char> packed) {
  // Below 34 bytes there is no room for the file header, the smallest information header and the
  // stream header; this also keeps the subtractions below from wrapping.
  if (packed.size() < kFileHeaderSize + kInfoHeaderMinSize + kStreamHeaderSize) return std::nullopt;
  if ((packed[0] | packed[1] << 8) != kPackedBitmapMagic) return std::nullopt;
  const std::uint32_t offset = Read32(packed, 10);
  // Capping the offset at the size minus 8 guarantees that both 32-bit stream fields can be read.
  if (offset < kFileHeaderSize + kInfoHeaderMinSize || offset > packed.size() - kStreamHeaderSize) {
    return std::nullopt;
  }
  const std::uint32_t stream_length = Read32(packed, offset);
  const std::uint32_t unpacked_size = Read32(packed, offset + 4);
  const std::size_t stream_at = offset + kStreamHeaderSize;
  // An odd length would leave a value without its count; with the length bounded by the bytes
  // after the stream header, the loop reads only inside the data.
  if (stream_length % 2 != 0 || stream_length > packed.size() - stream_at ||
      unpacked_size > kMaxUnpackedSize) {
    return std::nullopt;
  }
  try {
    std::vector<unsigned char> out(packed.begin(), packed.begin() + offset);
    out.reserve(offset + unpacked_size);
    out[0] = 'B';
    out[1] = 'M';
    Write32(out, 2, offset + unpacked_size);
    for (std::size_t i = stream_at; i < stream_at + stream_length; i += 2) {
      const unsigned char value = packed[i];
      const std::size_t count = packed[i + 1];
      // Checked before inserting, so a stream that announces too little never grows the output
      // past the announced size; a count of 0 inserts nothing.
      if (out.size() - offset + count > unpacked_size) return std::nullopt;
      out.insert(out.end(), count, value);
    }
    if (out.size() - offset != unpacked_size) return std::nullopt;
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::vector<unsigned char>> PackBitmap(std::span<const unsigned char> bitmap) {
  if (bitmap.size() < kFileHeaderSize + kInfoHeaderMinSize || bitmap[0] != 'B' ||
      bitmap[1] != 'M') {
    return std::nullopt;
  }
  const std::uint32_t offset = Read32(bitmap, 10);
  if (offset < kFileHeaderSize + kInfoHeaderMinSize || offset > bitmap.size()) return std::nullopt;
  const std::span<const unsigned char> pixels = bitmap.subspan(offset);
  std::vector<unsigned char> stream;
  // Runs stop at 255 because the count is one byte; the test's pixels 1,1,1,0,0,0,0,1 give the
  // stream 1,3, 0,4, 1,1.
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t run = 1;
    while (run < 255 && i + run < pixels.size() && pixels[i + run] == pixels[i]) ++run;
    stream.push_back(pixels[i]);
    stream.push_back(static_cast<unsigned char>(run));
    i += run;
  }
  std::vector<unsigned char> out(bitmap.begin(), bitmap.begin() + offset);
  out[0] = static_cast<unsigned char>(kPackedBitmapMagic & 0xFF);
  out[1] = static_cast<unsigned char>(kPackedBitmapMagic >> 8);
  Append32(out, static_cast<std::uint32_t>(stream.size()));
  Append32(out, static_cast<std::uint32_t>(pixels.size()));
  out.insert(out.end(), stream.begin(), stream.end());
  Write32(out, 2, static_cast<std::uint32_t>(out.size()));
  return out;
}

}  // namespace ledgora::convertix
