// ledgora-cli periodic: gives an operation its periodicity, as the dialog
// "Périodicité de l'opération" does.
//
//   periodic BOOK OP-ID FREQUENCY [--every N --unit days|weeks|months|years] [--json]
//
// FREQUENCY: unique, daily, weekly, monthly, bimonthly, quarterly,
// half-yearly, yearly or custom (or the French name of the list, or its index
// 0 to 8); custom needs --every (0 to 365) and --unit, which no other
// frequency takes. The chain is printed after the change: the operation,
// its frequency and the next date. The occurrences themselves are created
// when the book is next opened (by the program or any ledgora-cli command).
#pragma once

#include <iosfwd>

#include "cli/cli_arguments.h"

namespace ledgora {
class TUserPort;
}

namespace ledgora::cli {

TCommandSpec PeriodicCommandSpec();

// Exit codes: 0 done, 2 bad command line (an unknown operation or
// frequency), 3 storage failure. Throws TUsageError, TCommandFailure and
// TXOrvanet like the other commands.
int RunPeriodicCommand(const TParsedCommand& command, std::ostream& out, TUserPort& port, bool json,
                       bool save, bool force);

}  // namespace ledgora::cli
