// Line-by-line reading of the bank's exchange files (VXI, EQIF, QIF).
//
// The files are Windows-1252 text written on Windows, read the way the
// system has always read them:
//   - A line is at most kMaxLineChars bytes of the file. A longer line is cut
//     into pieces of that size, each read as a line of its own; only the last
//     piece carries the line end. A line feed that comes right after a full
//     piece still belongs to that piece (no empty line follows).
//   - The line feed is removed. A carriage return directly before the line
//     feed is removed too: the files were opened in text mode on Windows,
//     which hands "\r\n" over as "\n". Any other carriage return is kept as
//     a character of the line.
//   - A NUL byte ends the text of its line (what follows it up to the line
//     end is dropped): the line was a C string.
//   - The text is converted to UTF-8 (Cp1252ToUtf8), so each of the 256
//     characters may take up to three bytes in Text().
// HadLineEnd() tells whether the last line was closed by a line feed: the
// last line of a file may have none, and "ERREUR" means something else then.
//
// A read failure part way through the file is not taken for its end: Next()
// returns false and Failed() is true. Nothing here throws.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ledgora {

class TLineReader {
 public:
  static constexpr std::size_t kMaxLineChars = 256;

  // Reads the bytes of a file held in memory (tests, fuzz targets).
  static TLineReader FromBytes(std::string bytes);
  // Opens a file; IsOpen() is false when it cannot be opened.
  static TLineReader FromFile(const std::string& path);

  TLineReader(TLineReader&&) noexcept;
  TLineReader& operator=(TLineReader&&) noexcept;
  ~TLineReader();

  bool IsOpen() const { return open_; }

  // Reads the next line. False at the end of the file or on a read error
  // (then Failed() is true); the last line read stays available.
  bool Next();

  // The last line read, in UTF-8, without its line end.
  const std::string& Text() const { return text_; }
  // The last line as the program used to see it before removing the line
  // feed: Text() followed by "\n" when it had one (messages quote it so).
  std::string RawText() const { return had_line_end_ ? text_ + "\n" : text_; }
  bool HadLineEnd() const { return had_line_end_; }
  // 1-based number of the last line read (pieces of a cut line count as
  // lines); 0 before the first.
  int LineNumber() const { return line_number_; }
  // Bytes of the file consumed so far, and the file's size: the progress
  // percentage is Position() * 100 / Size().
  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return size_; }
  int Percent() const;

  bool AtEnd() const { return at_end_; }
  // The numbers of the lines that were cut at kMaxLineChars (their rest was
  // read as the next line), in order.
  const std::vector<int>& CutLines() const { return cut_lines_; }
  bool Failed() const { return failed_; }

 private:
  class TSource;
  class TMemorySource;
  class TFileSource;

  TLineReader();
  int GetByte();
  void UngetByte(int c);

  std::unique_ptr<TSource> source_;
  bool open_ = false;
  std::string text_;
  bool had_line_end_ = false;
  std::vector<int> cut_lines_;
  int line_number_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  std::string pushed_back_;  // bytes given back, the next one last
};

}  // namespace ledgora
