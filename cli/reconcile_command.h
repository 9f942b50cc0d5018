// ledgora-cli reconcile: the reconciliation of an account's typed operations
// with its downloaded ones.
//
//   reconcile BOOK ACCOUNT [--json]
//   reconcile BOOK ACCOUNT --typed ID,... [--downloaded ID,...] [--yes|--no] [--json]
//
// Without --typed the two lists are printed (each operation with its
// identifier; a typed one with the downloaded operation proposed for it).
// With --typed the operations are reconciled: --downloaded names the
// downloaded ones, or, for one typed operation, the proposed one is taken.
// The questions of the rule are answered by --yes or --no, else asked on the
// terminal; the lists left are printed after. An account with nothing to
// reconcile gives the rule's message and exit code 1.
#pragma once

#include <iosfwd>

#include "cli/cli_arguments.h"

namespace ledgora {
class TUserPort;
}

namespace ledgora::cli {

TCommandSpec ReconcileCommandSpec();

// Exit codes: 0 reconciled or listed, 1 refused (nothing to reconcile, a
// question answered No, no proposed match), 2 bad command line (an
// identifier that is not in its list), 3 storage failure.
int RunReconcileCommand(const TParsedCommand& command, std::ostream& out, TUserPort& port,
                        bool json, bool save, bool force);

}  // namespace ledgora::cli
