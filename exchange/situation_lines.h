// The lines of a financial situation block, in the VXI flavour ("PRC"
// block) or the EQIF flavour (body of an "!SType:PRC" file): one record per
// "]" (VXI) or "^" (EQIF) line. The caller ends the block at "###" or at the
// end of the file; a record not ended by then is dropped.
#pragma once

#include <optional>
#include <string_view>

#include "exchange/statement.h"

namespace ledgora {

class TSituationLines {
 public:
  enum class TFlavour { Vxi, Eqif };
  explicit TSituationLines(TFlavour flavour) : flavour_(flavour) {}

  // Applies one line (line feed removed); returns the record it ends.
  std::optional<TSituationItem> Apply(std::string_view text, int line);

 private:
  TFlavour flavour_;
  TSituationItem item_;
};

}  // namespace ledgora
