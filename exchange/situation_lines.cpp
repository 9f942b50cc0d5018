/*
 * Builds situation records from the lines of a block, one line at a time: each line sets one field
 * of the pending item_, and the end code hands the item back and starts an empty one. The flavour
 * only changes which characters mean type, agency, label, amount and end; "R", "$", "F", "D" and
 * "%" mean the same in both. Because item_ lives between calls, the caller must feed the lines in
 * file order.
 */
#include "exchange/situation_lines.h"

#include <string>
#include <utility>

#include "foundation/amount.h"
#include "foundation/nocase.h"

namespace ledgora {

namespace {

// Names are compared without case; any other name gives no type.
std::optional<std::uint16_t> SituationType(std::string_view text) {
  if (EqualsNoCase(text, "CCourant")) return 0;
  if (EqualsNoCase(text, "Depot")) return 1;
  if (EqualsNoCase(text, "Emprunt")) return 2;
  if (EqualsNoCase(text, "Inconnu")) return 9;
  return std::nullopt;
}

}  // namespace

std::optional<TSituationItem> TSituationLines::Apply(std::string_view text, int line) {
  using W = TStatementWidths;
  using statement_text::Cut;
  if (text.empty()) return std::nullopt;
  const bool vxi = flavour_ == TFlavour::Vxi;
  const char code = text[0];
  const std::string_view value = text.substr(1);
  // The first line of a record is the first line applied after the previous end, even when its
  // code is unknown.
  if (item_.first_line == 0) item_.first_line = line;

  // The codes of the two flavours, side by side.
  const char type_code = vxi ? '[' : 'X';
  const char agency_code = vxi ? 'C' : 'L';
  const char label_code = vxi ? 'L' : 'M';
  const char amount_code = vxi ? 'M' : 'T';
  const char end_code = vxi ? ']' : '^';

  // The end code is checked before the field codes, since "M" and "L" mean different fields in
  // each flavour.
  if (code == end_code) {
    TSituationItem done = std::move(item_);
    done.end_line = line;
    item_ = TSituationItem();
    return done;
  }
  if (code == type_code) {
    // An unknown type leaves the type as it was.
    if (auto type = SituationType(value)) item_.type = type;
  } else if (code == 'R') {
    item_.name = Cut(value, W::kSituationName);
  } else if (code == agency_code) {
    item_.agency_label = Cut(value, W::kSituationAgency);
  } else if (code == label_code) {
    item_.label = Cut(value, W::kSituationLabel);
  } else if (code == '$') {
    item_.currency = Cut(value, W::kCurrency);
  } else if (code == amount_code) {
    item_.amount = ParseAmountAuto(value);
  } else if (code == 'F') {
    item_.counter_value = ParseAmountAuto(value);
  } else if (code == 'D') {
    // VXI writes JJ/MM/AAAA; EQIF MM/JJ/AA, sometimes with four digits.
    item_.date = KDate::FromText(value, vxi ? KD_STANDARD : 0u);
  } else if ((vxi && code == 'E') || code == '%') {
    item_.rate_code =
        code == '%' ? TSituationItem::TRateCode::Franc : TSituationItem::TRateCode::Euro;
    item_.rate_text = std::string(value);
    std::string number(value);
    if (vxi) CommaToDot(number);
    item_.rate_number = statement_text::ReadDecimal(number);
  }
  // A line with any other code changes nothing.
  return std::nullopt;
}

}  // namespace ledgora
