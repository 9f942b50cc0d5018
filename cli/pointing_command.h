// ledgora-cli point: pointing an account against a bank statement, as
// "&Pointer le compte..." does in the program.
//
//   point BOOK ACCOUNT [--date D] [--closing X] [--opening Y] [--tick ID,...]
//         [--untick ID,...] [--finish | --postpone] [--json]
//
// The statement is stored in the account (the dialog's OK), the operations
// named are ticked or unticked, then the command prints the ticked debits
// (TD), the ticked credits (TC), the difference and, when it is not zero,
// the likely causes with the operations to tick or untick. --finish is
// "&Terminer", --postpone "A&journer"; without either the pointing stays in
// progress in the book (statement and ticks kept) and resumes with the next
// command or in the program. Values left out are the ones the dialog would
// propose (those of a postponed pointing, the previous statement date plus
// one month, the known opening balance).
//
// Exit codes: 0 done; 1 refused (a statement field missing or refused, an
// operation that cannot be ticked, --finish or --postpone not carried out);
// 2 bad command line or unknown operation; 3 storage failure.
#pragma once

#include <iosfwd>

#include "cli/cli_arguments.h"

namespace ledgora {
class TUserPort;
}

namespace ledgora::cli {

// The line of the command table.
TCommandSpec PointCommandSpec();

int RunPointCommand(const TParsedCommand& command, std::ostream& out, TUserPort& port, bool json,
                    bool save, bool force);

}  // namespace ledgora::cli
