// Fuzz target: the plain QIF reader and the date-order guess on any byte
// string taken as a whole file (the checks: fuzz_reader_checks.h).
//
//   build-fuzz/bin/fuzz_qif_reader -max_total_time=1200 corpus/ exchange/testdata/fuzz/qif/
#include "exchange/fuzz_reader_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ledgora::fuzz::RunQif(data, size);
}
