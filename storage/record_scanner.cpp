#include "storage/record_scanner.h"

#include "storage/book_header.h"
#include "storage/record_buffer.h"
#include "storage/xorvanet.h"

namespace ledgora {

TRecordScanner::TRecordScanner(TBookReader& reader, int version, std::string file_name)
    : reader_(reader),
      version_(version),
      file_name_(std::move(file_name)),
      position_(HeaderSize(EffectiveVersion(version))) {}

bool TRecordScanner::IsKindSize(std::uint32_t size) const {
  for (std::size_t i = 0; i < kRecordTypeCount; ++i) {
    if (RecordSize(static_cast<TRecordType>(i), version_) == size) return true;
  }
  return false;
}

bool TRecordScanner::Next(TScannedRecord& record) {
  const std::uint64_t size = reader_.Size();
  if (position_ >= size) return false;
  const std::uint64_t left = size - position_;
  std::uint8_t bytes[3];
  if (left < sizeof bytes) {
    // Not even a whole tag and size: the start of a record cut by the end.
    truncated_ = left;
    return false;
  }
  reader_.Read(position_, bytes, sizeof bytes);
  record.offset = static_cast<std::uint32_t>(position_);
  record.tag = static_cast<char>(bytes[0]);
  record.size = LoadU16(bytes + 1);
  if (record.Released()) {
    // Also stops a size of 0, which would never move on.
    if (record.size < 7) throw TXOrvanet(kOrvDamaged, file_name_);
    record.length = record.size;
  } else {
    const std::optional<TRecordType> type = TypeOfTag(record.tag);
    if (!type) throw TXOrvanet(kOrvDamaged, file_name_);
    record.type = *type;
    // A record of a kind is always written whole with its kind's size: any
    // other size field is damage, and the next record starts after the
    // kind's size all the same.
    record.length = static_cast<std::uint32_t>(RecordSize(*type, version_));
  }
  if (record.length > left) {
    // A released slot has the size of a kind; any other size running past
    // the end is damage, not a cut record: taking it for one would drop
    // every record after it.
    if (record.Released() && !IsKindSize(record.size)) throw TXOrvanet(kOrvDamaged, file_name_);
    truncated_ = left;
    return false;
  }
  if (!record.Released() && record.SizeRepaired()) repaired_.push_back(record);
  position_ += record.length;
  return true;
}

}  // namespace ledgora
