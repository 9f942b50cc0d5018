/*
 * Tests the line reader on bytes in memory and on files. A table of byte strings is checked
 * against the lines expected, the counts behind the progress percentage are checked, and so are
 * files that cannot be opened or read. Lines drains a reader and also checks that it stopped at
 * the end, without failure, having consumed every byte.
 */
#include "exchange/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ledgora {
namespace {

struct TLineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;  // each followed by "|" when it had its line end
};

std::vector<std::string> Lines(const std::string& bytes) {
  TLineReader reader = TLineReader::FromBytes(bytes);
  std::vector<std::string> out;
  while (reader.Next()) out.push_back(reader.Text() + (reader.HadLineEnd() ? "|" : ""));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.Failed());
  // Position must equal the input size; a byte left in push-back would leave it one short.
  EXPECT_EQ(reader.Position(), bytes.size());
  return out;
}

class LineReaderCases : public ::testing::TestWithParam<TLineCase> {};

TEST_P(LineReaderCases, SplitsAsTheFilesWereAlwaysRead) {
  EXPECT_EQ(Lines(GetParam().bytes), GetParam().lines);
}

const std::string k256(256, 'a');

// Each case gives the bytes and the lines expected, with "|" marking a line end. The 256-byte
// cases check that a line feed or CRLF right after a full piece closes that piece, and that a lone
// return there starts the next piece.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineReaderCases,
    ::testing::Values(
        TLineCase{"empty", "", {}}, TLineCase{"last_without_end", "a\nb", {"a|", "b"}},
        TLineCase{"empty_lines", "\n\n", {"|", "|"}},
        TLineCase{"crlf_is_a_line_end", "a\r\nb\r\n", {"a|", "b|"}},
        TLineCase{"lone_cr_is_kept", "a\rb\n\r", {"a\rb|", "\r"}},
        TLineCase{"full_piece_keeps_its_line_feed", k256 + "\nb\n", {k256 + "|", "b|"}},
        TLineCase{"full_piece_keeps_its_crlf", k256 + "\r\nb", {k256 + "|", "b"}},
        TLineCase{"long_line_cut_in_pieces", k256 + k256 + "xyz\n", {k256, k256, "xyz|"}},
        TLineCase{"cr_after_full_piece_starts_next", k256 + "\rx\n", {k256, "\rx|"}},
        TLineCase{"windows_1252_to_utf8", "\xE9t\xE9 \x80\x81\n", {"été €\xC2\x81|"}},
        TLineCase{"nul_ends_the_text", std::string("ab\0cd\nef", 8), {"ab|", "ef"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineReader, CountsLinesAndBytesForTheProgress) {
  // The first line takes 5 bytes. The 300 'x' bytes are then read as a 256-byte piece and a
  // 44-byte rest, which makes three lines.
  TLineReader reader = TLineReader::FromBytes("abc\r\n" + std::string(300, 'x'));
  EXPECT_EQ(reader.Size(), 305u);
  ASSERT_TRUE(reader.Next());
  EXPECT_EQ(reader.LineNumber(), 1);
  EXPECT_EQ(reader.Position(), 5u);
  // 5 * 100 / 305 rounds down to 1.
  EXPECT_EQ(reader.Percent(), 1);
  ASSERT_TRUE(reader.Next());
  ASSERT_TRUE(reader.Next());
  EXPECT_EQ(reader.LineNumber(), 3);
  EXPECT_EQ(reader.Text(), std::string(44, 'x'));
  EXPECT_EQ(reader.Percent(), 100);
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(reader.Text(), std::string(44, 'x'));  // the last line stays
}

TEST(LineReader, FilesThatCannotBeReadAreNotTakenForEmptyOnes) {
  EXPECT_FALSE(TLineReader::FromFile("/nonexistent/file.vxi").IsOpen());
  EXPECT_FALSE(TLineReader::FromFile("/").IsOpen());
  // The process's own memory at offset 0 opens but fails on the first read.
  TLineReader failing = TLineReader::FromFile("/proc/self/mem");
  ASSERT_TRUE(failing.IsOpen());
  EXPECT_FALSE(failing.Next());
  EXPECT_TRUE(failing.Failed());
  // AtEnd stays false, so a failed read is told apart from the end of an empty file.
  EXPECT_FALSE(failing.AtEnd());
}

TEST(LineReader, ReadsAFile) {
  TLineReader reader = TLineReader::FromFile(LEDGORA_TESTDATA_DIR "/vxi/two_blocks.vxi");
  ASSERT_TRUE(reader.IsOpen());
  int lines = 0;
  while (reader.Next()) ++lines;
  EXPECT_GT(lines, 10);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Position(), reader.Size());
}

}  // namespace
}  // namespace ledgora
