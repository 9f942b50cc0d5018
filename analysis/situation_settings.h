// The profile settings of the financial situation table.
//
// Section "Setup":
//   "PRCFilter"          0 (default): rows grouped by agency label; non-zero: by type.
//   "PrcControlDisplay"  the display currency, as its index in the "Devise"
//                        list (0 francs, 1 euros, then the other legacy
//                        currencies); default 1. Read when the view is
//                        created, written back when it is destroyed; an
//                        index outside the list is taken as 1.
//   "PreremplirColPRC"   the check box "&Pré-remplir la colonne"; default 1.
// Section "PrcDroite": the width in pixels of date column n under the key n
// (decimal; 0 is the first date, the caption column is not counted). A missing key takes the value
// of key "0", or 80 when that is missing or not positive, and is stored.
// Section "PrcGraphe": the situation accounts added to the graph, one key per
// account name (value 1).
#pragma once

#include <string>

#include "analysis/situation_table.h"

namespace ledgora {

TSituationGrouping ReadSituationGrouping();
void WriteSituationGrouping(TSituationGrouping grouping);

long ReadSituationCurrencyIndex();
void WriteSituationCurrencyIndex(long index);

bool ReadSituationPrefill();
void WriteSituationPrefill(bool prefill);

int SituationColumnWidth(int column);
void WriteSituationColumnWidth(int column, int width);

bool SituationInGraph(const std::string& account_name);
void SetSituationInGraph(const std::string& account_name, bool shown);

}  // namespace ledgora
