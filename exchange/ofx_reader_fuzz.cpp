// Fuzz target: the OFX reader on any byte string taken as a whole file
// (the checks: fuzz_reader_checks.h).
//
//   cmake -S . -B build-fuzz -G Ninja -DLEDGORA_WITH_QT=OFF -DLEDGORA_FUZZ=ON \
//         -DLEDGORA_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
//   build-fuzz/bin/fuzz_ofx_reader -max_total_time=1200 corpus/ exchange/testdata/fuzz/ofx/
#include "exchange/fuzz_reader_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return ledgora::fuzz::RunOfx(data, size);
}
