// The corpus the fuzz targets of the readers grew (a reduced set of their
// inputs, kept under testdata/fuzz/): every file goes through the same
// checks again, in every test run.
#include <gtest/gtest.h>

#include <filesystem>

#define LEDGORA_FUZZ_FAIL() ADD_FAILURE()
#include "exchange/eqif_reader.h"
#include "exchange/fuzz_reader_checks.h"
#include "exchange/vxi_reader.h"
#include "platform/files.h"

namespace ledgora {
namespace {

template <class Run>
void RunFiles(const std::string& folder, Run run) {
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(LEDGORA_TESTDATA_DIR "/fuzz/") + folder)) {
    const auto bytes = platform::ReadFile(entry.path().string());
    ASSERT_TRUE(bytes.has_value());
    SCOPED_TRACE(entry.path().filename().string());
    run(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    ++files;
  }
  EXPECT_GT(files, 100);
}

template <class Reader>
void RunCorpus(const std::string& folder) {
  RunFiles(folder, fuzz::RunReader<Reader>);
}

TEST(FuzzCorpus, VxiReader) {
  RunCorpus<TVxiReader>("vxi");
}

TEST(FuzzCorpus, EqifReader) {
  RunCorpus<TEqifReader>("eqif");
}

TEST(FuzzCorpus, OfxReader) {
  RunFiles("ofx", fuzz::RunOfx);
}

TEST(FuzzCorpus, QifReader) {
  RunFiles("qif", fuzz::RunQif);
}

}  // namespace
}  // namespace ledgora
