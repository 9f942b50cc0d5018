// What the graph of the financial situation draws, taken from the table:
// one curve per account added to the graph and the grand total (points
// only at the dates where the account has a value), and per date the sums
// of the account cells by type (current accounts, deposits, loans, others)
// for the stacked view.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "foundation/kdate.h"

namespace ledgora {

class TSituationTable;

struct TSituationCurve {
  std::string name;     // the account's label ("Total Général" for the total)
  std::string account;  // the situation account's name; empty for the total
  std::vector<std::pair<KDate, double>> points;
};

// The curves: the accounts whose name shown(name) accepts, in row order,
// then the grand total (every column).
template <class Shown>
std::vector<TSituationCurve> SituationCurves(const TSituationTable& table, Shown shown);

// Index in a TSituationStack entry.
enum TSituationStackPart : std::size_t {
  kStackCurrent = 0,
  kStackDeposits = 1,
  kStackLoans = 2,
  kStackOthers = 3
};
struct TSituationStack {
  KDate date;
  std::array<double, 4> sums{};
};
std::vector<TSituationStack> SituationStacks(const TSituationTable& table);

}  // namespace ledgora

#include "analysis/situation_table.h"
#include "storage/situation_account_record.h"

namespace ledgora {

template <class Shown>
std::vector<TSituationCurve> SituationCurves(const TSituationTable& table, Shown shown) {
  std::vector<TSituationCurve> curves;
  const std::vector<KDate>& columns = table.Columns();
  for (const TSituationRow& row : table.Rows()) {
    if (row.kind == TSituationRowKind::Account && row.account && shown(row.account->name)) {
      TSituationCurve curve;
      curve.name = row.caption.empty() ? row.account->name : row.caption;
      curve.account = row.account->name;
      for (std::size_t c = 0; c < columns.size() && c < row.cells.size(); ++c) {
        if (row.cells[c]) curve.points.emplace_back(columns[c], *row.cells[c]);
      }
      curves.push_back(std::move(curve));
    } else if (row.kind == TSituationRowKind::GrandTotal) {
      TSituationCurve curve;
      curve.name = row.caption;
      for (std::size_t c = 0; c < columns.size() && c < row.cells.size(); ++c) {
        curve.points.emplace_back(columns[c], row.cells[c].value_or(0.0));
      }
      curves.push_back(std::move(curve));
    }
  }
  return curves;
}

}  // namespace ledgora
