// ledgora-cli situation: the financial situation table of a book, and the
// commands that change it.
//
//   situation BOOK [--by agency|type] [--currency CODE] [--json]
//   situation BOOK add-column DATE [--prefill]
//   situation BOOK set ACCOUNT DATE AMOUNT [--rate R]
//   situation BOOK retrieve ACCOUNT DATE [--rate R] [--yes|--no]
//
// The table is printed after every command: one line per row in order
// (caption, account, "Total", "Total Général") with its kind, caption, group,
// and one cell per date in the display currency; JSON with --json. ACCOUNT
// is a situation account's name (its currency and R.I.B.), or its label when
// one account alone carries it. DATE is AAAA-MM-JJ, JJ/MM/AAAA or "today".
#pragma once

#include <iosfwd>

#include "cli/cli_arguments.h"
#include "cli/terminal_user_port.h"

namespace ledgora::cli {

// The line of the command table.
TCommandSpec SituationCommandSpec();

// Runs the command; the exit code (kExitOk, kExitRefused). Throws
// TUsageError, TCommandFailure and TXOrvanet like the other commands.
int RunSituationCommand(const TParsedCommand& command, std::ostream& out, TTerminalUserPort& port,
                        bool json, bool save, bool force);

}  // namespace ledgora::cli
