// ledgora-cli synthesis, movements and budget: the table of mode 2, the
// list of mode 6 and the budget commands, over the analysis core.
//
//   synthesis BOOK [--month YYYY-MM] [--months N] [--display realised|budget|deviation]
//                  [--currency CODE] [--project NAME] [--json]
//   movements BOOK [--category "Cat:Sub"] [--project NAME] [--from DATE] [--to DATE]
//                  [--sort KEY] [--desc] [--currency CODE] [--json]
//   budget BOOK auto | reset | set CATEGORY AMOUNT [--month M] [--francs] | copy FROM TO
//
// Accounts are included by their stored synthesis flag. Defaults come from
// the profile as in the windows. Exit codes: 0 done, 1 refused (a question
// answered No, a category that takes no amount), 2 bad command line, 3
// storage failure.
#pragma once

#include <iosfwd>
#include <vector>

#include "cli/cli_arguments.h"

namespace ledgora {
class TUserPort;
}

namespace ledgora::cli {

struct TAnalysisIo {
  std::ostream& out;
  std::ostream& err;
  TUserPort& port;
  bool json = false;
  bool save = true;
  bool force = false;
};

// The command table rows of the three commands.
std::vector<TCommandSpec> AnalysisCommandSpecs();

int RunSynthesis(const TParsedCommand& command, const TAnalysisIo& io);
int RunMovements(const TParsedCommand& command, const TAnalysisIo& io);
int RunBudget(const TParsedCommand& command, const TAnalysisIo& io);

}  // namespace ledgora::cli
