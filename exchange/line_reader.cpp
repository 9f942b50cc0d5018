/*
 * Splits a byte source into lines. A memory or file source yields one byte at a time, and
 * GetByte/UngetByte add a push-back stack and the count of consumed bytes. Next builds pieces of
 * at most kMaxLineChars bytes, decides line ends with one byte of look-ahead, and records cut
 * lines. End of file and read errors travel as negative codes and end up in at_end_ or failed_.
 */
#include "exchange/line_reader.h"

#include <sys/stat.h>

#include <utility>

#include "foundation/cp1252.h"

namespace ledgora {

namespace {
constexpr int kEndOfFile = -1;
constexpr int kReadError = -2;
}  // namespace

class TLineReader::TSource {
 public:
  virtual ~TSource() = default;
  // A byte 0..255, kEndOfFile or kReadError.
  virtual int Get() = 0;
};

class TLineReader::TMemorySource final : public TSource {
 public:
  explicit TMemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  int Get() override {
    if (pos_ >= bytes_.size()) return kEndOfFile;
    // The cast to unsigned char keeps bytes 0x80..0xFF positive, so none of them can be taken for
    // kEndOfFile or kReadError.
    return static_cast<unsigned char>(bytes_[pos_++]);
  }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

class TLineReader::TFileSource final : public TSource {
 public:
  explicit TFileSource(std::FILE* file) : file_(file) {}
  ~TFileSource() override { std::fclose(file_); }
  TFileSource(const TFileSource&) = delete;
  TFileSource& operator=(const TFileSource&) = delete;
  int Get() override {
    const int c = std::getc(file_);
    if (c != EOF) return c;
    return std::ferror(file_) ? kReadError : kEndOfFile;
  }

 private:
  std::FILE* file_;
};

TLineReader::TLineReader() = default;
TLineReader::TLineReader(TLineReader&&) noexcept = default;
TLineReader& TLineReader::operator=(TLineReader&&) noexcept = default;
TLineReader::~TLineReader() = default;

TLineReader TLineReader::FromBytes(std::string bytes) {
  TLineReader reader;
  auto source = std::make_unique<TMemorySource>(std::move(bytes));
  // The size is read here because the next line moves the pointer into the reader and leaves
  // source empty.
  reader.size_ = source->Size();
  reader.source_ = std::move(source);
  reader.open_ = true;
  return reader;
}

TLineReader TLineReader::FromFile(const std::string& path) {
  TLineReader reader;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return reader;
  struct stat info {};
  // Some systems let a directory be opened. A directory, like an fstat failure, gives an unopened
  // reader rather than an empty file.
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(file);
    return reader;
  }
  reader.size_ = static_cast<std::uint64_t>(info.st_size);
  reader.source_ = std::make_unique<TFileSource>(file);
  reader.open_ = true;
  return reader;
}

int TLineReader::GetByte() {
  int c;
  if (!pushed_back_.empty()) {
    c = static_cast<unsigned char>(pushed_back_.back());
    pushed_back_.pop_back();
  } else {
    c = source_->Get();
  }
  // Only real bytes advance the position. Pushed-back bytes come back last-in first, so reading
  // resumes in file order.
  if (c >= 0) ++position_;
  return c;
}

void TLineReader::UngetByte(int c) {
  pushed_back_.push_back(static_cast<char>(c));
  --position_;
}

int TLineReader::Percent() const {
  if (size_ == 0) return 100;
  // The position is capped at the size. In the tests, 5 bytes of 305 give 500 / 305 = 1 percent,
  // and an empty source counts as fully read.
  const std::uint64_t p = position_ >= size_ ? size_ : position_;
  return static_cast<int>(p * 100 / size_);
}

bool TLineReader::Next() {
  if (!open_ || at_end_ || failed_) return false;
  std::string bytes;
  bool line_end = false;
  bool any = false;
  // A carriage return is only known to be part of "\r\n" once the next byte
  // is seen; the one byte of look-ahead goes back when it is not a line feed.
  auto line_feed_follows_cr = [this](int& failure) {
    const int next = GetByte();
    if (next == '\n') return true;
    if (next == kReadError) failure = kReadError;
    if (next >= 0) UngetByte(next);
    return false;
  };
  int failure = 0;
  while (bytes.size() < kMaxLineChars) {
    const int c = GetByte();
    if (c == kReadError) {
      failure = kReadError;
      break;
    }
    if (c == kEndOfFile) break;
    any = true;
    if (c == '\n') {
      line_end = true;
      break;
    }
    if (c == '\r' && line_feed_follows_cr(failure)) {
      line_end = true;
      break;
    }
    // A read error met while looking past a carriage return ends the loop without keeping that
    // return.
    if (failure != 0) break;
    bytes.push_back(static_cast<char>(c));
  }
  if (failure == 0 && !line_end && bytes.size() == kMaxLineChars) {
    // A line feed (or "\r\n") right after a full piece closes that piece.
    const int c = GetByte();
    if (c == '\n') {
      line_end = true;
    } else if (c == '\r') {
      if (line_feed_follows_cr(failure)) {
        line_end = true;
      } else {
        // pushed_back_ pops its last byte first, so this return is read before the byte given back
        // just after it.
        UngetByte('\r');  // starts the next piece, before the byte given back
      }
    } else if (c == kReadError) {
      failure = kReadError;
    } else if (c >= 0) {
      UngetByte(c);
    }
  }
  if (failure != 0) {
    failed_ = true;
    return false;
  }
  // A call that reads nothing at all means end of file. A final line without a line end has still
  // been returned once, on the previous call.
  if (!any) {
    at_end_ = true;
    return false;
  }
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  text_ = Cp1252ToUtf8(bytes);
  had_line_end_ = line_end;
  ++line_number_;
  if (!line_end && bytes.size() == kMaxLineChars && !at_end_) {
    // Cut only when something follows: the last line of a file may simply
    // have no line end.
    const int c = GetByte();
    if (c >= 0) {
      UngetByte(c);
      cut_lines_.push_back(line_number_);
    } else if (c == kReadError) {
      failed_ = true;
    }
  }
  return true;
}

}  // namespace ledgora
