// TRecordScanner: walks a book file record by record, in file order.
//
// The records of a book stand one after the other from the end of its header
// to the end of the file (a new record takes a released slot of its size or
// goes to the end), so the file can be read without its chains: each frame's
// size leads to the next record. This is how the rebuild and the archive
// read a book they must not trust, and how the identifiers in use are found
// when a counter has gone round.
//
// What a crash or a bad write leaves is walked over, not refused:
//   - a live record's size field that is not its kind's size in the file's
//     version (a record is always written whole, with that size): the walk
//     steps over the kind's size, and the record is listed in
//     SizesRepaired();
//   - a last record that the end of the file cuts (an append stopped part
//     way): the walk ends before it, and TruncatedBytes() tells how many
//     bytes it held.
//
// Errors: TXOrvanet 20905 naming the file when the walk cannot go on: a tag
// that is none of the nine kinds nor 'X', or a released slot whose size is
// too small for its frame or runs past the end of the file without being
// the size of a kind (a released slot has no kind to step over).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/book_reader.h"
#include "storage/record.h"

namespace ledgora {

struct TScannedRecord {
  std::uint32_t offset = 0;
  char tag = 0;  // a kind's letter, or 'X' for a released slot
  // The size field as found in the frame.
  std::uint16_t size = 0;
  // The bytes the walk stepped over: the size field, or for a live record
  // the kind's size in the file's version.
  std::uint32_t length = 0;
  // The kind of a live record (meaningless for 'X').
  TRecordType type = TRecordType::Account;
  bool Released() const { return tag == kReleasedTag; }
  // The size field was not the kind's size.
  bool SizeRepaired() const { return length != size; }
};

class TRecordScanner {
 public:
  // version: the file's (2 to 24; 0 stands for 24). The walk starts at the
  // end of that version's header.
  TRecordScanner(TBookReader& reader, int version, std::string file_name);

  // The next record; false at the end of the file or at a last record that
  // the end of the file cuts.
  bool Next(TScannedRecord& record);
  // Where the walk stands, and the file's size (for a percentage).
  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return reader_.Size(); }

  // Once Next has returned false: the bytes of the incomplete last record
  // (0 when the file ends on a whole record).
  std::uint64_t TruncatedBytes() const { return truncated_; }
  // The live records walked so far whose size field was not their kind's.
  const std::vector<TScannedRecord>& SizesRepaired() const { return repaired_; }

 private:
  bool IsKindSize(std::uint32_t size) const;

  TBookReader& reader_;
  int version_;
  std::string file_name_;
  std::uint64_t position_;
  std::uint64_t truncated_ = 0;
  std::vector<TScannedRecord> repaired_;
};

}  // namespace ledgora
