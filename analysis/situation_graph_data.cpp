/*
 * Sums the account cells of the situation table into four parts per date column, picked by account
 * type, for the stacked graph. Caption and total rows are skipped, and an empty cell adds nothing.
 */
#include "analysis/situation_graph_data.h"

namespace ledgora {

std::vector<TSituationStack> SituationStacks(const TSituationTable& table) {
  const std::vector<KDate>& columns = table.Columns();
  std::vector<TSituationStack> stacks(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) stacks[c].date = columns[c];
  for (const TSituationRow& row : table.Rows()) {
    if (row.kind != TSituationRowKind::Account || !row.account) continue;
    // Any type other than current, deposit or loan falls in the others part.
    std::size_t part = kStackOthers;
    switch (row.account->type) {
      case kSituationCurrent:
        part = kStackCurrent;
        break;
      case kSituationDeposit:
        part = kStackDeposits;
        break;
      case kSituationLoan:
        part = kStackLoans;
        break;
      default:
        break;
    }
    for (std::size_t c = 0; c < columns.size() && c < row.cells.size(); ++c) {
      if (row.cells[c]) stacks[c].sums[part] += *row.cells[c];
    }
  }
  return stacks;
}

}  // namespace ledgora
