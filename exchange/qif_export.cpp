/*
 * Turns one account's operations into QIF text and writes it to a file, using settings that depend
 * on the chosen dialect. A predefined dialect's settings come from a five-character code in the
 * profile, and the custom dialect's from separate keys in section "Setup". ExportQif builds the
 * whole text in memory, one line per field code, with a "^" closing each operation. It looks up
 * category names in a flat table built once per export, then converts the text to code page 1252
 * and writes it to the file in a single call.
 */
#include "exchange/qif_export.h"

#include <cmath>

#include "exchange/statement.h"
#include "foundation/amount.h"
#include "foundation/cp1252.h"
#include "foundation/kdate.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/account_record.h"
#include "storage/category_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"
#include "storage/split_line_record.h"

namespace ledgora {
namespace {

// Parallel tables indexed by the dialect's value: the name, the profile key and the default code.
// The custom dialect has an empty key and an empty code.
constexpr const char* kNames[] = {"Microsoft Money", "Quicken 1 à 5 pour Windows",
                                  "Quicken 6, 98, 99 et 2000", "Tous comptes faits 3.0 (Mac)",
                                  "QIF personnalisé..."};
constexpr const char* kKeys[] = {"Money", "Quicken1", "Quicken2", "TCF", ""};
constexpr const char* kCodes[] = {"10000", "02001", "00001", "10100", ""};

// A value outside 0 to 4 falls back to 0 (Money), so the tables are never read past their fifth
// entry. For example, 7 gives 0.
int Index(TQifDialect d) {
  const int i = static_cast<int>(d);
  return i >= 0 && i <= 4 ? i : 0;
}

// US form when us_amounts is set; otherwise the French form that FormatAmount builds from these
// separator arguments.
std::string AmountText(double amount, const TQifExportSettings& s) {
  return s.us_amounts ? FormatAmountUS(amount) : FormatAmount(amount, '\0', ',');
}

// "Cat" or "Cat:Sub" of a category, by its identifier; empty when unknown.
class TCategoryNames {
 public:
  // Each main category is listed, followed by its subcategories. A subcategory's entry keeps its
  // parent's name as main, with has_sub true.
  explicit TCategoryNames(TDatabase& db) {
    for (TCategoryRecord& c : db.Categories().Records<TCategoryRecord>()) {
      names_.push_back({c.id, c.name, std::string(), false});
      if (const TRecordList* subs = c.SubCategoriesIfAny()) {
        for (TCategoryRecord& sub : subs->Records<TCategoryRecord>()) {
          names_.push_back({sub.id, c.name, sub.name, true});
        }
      }
    }
  }
  // Main and sub-category names, has_sub false for a main category.
  bool Find(std::uint32_t id, std::string& main, std::string& sub, bool& has_sub) const {
    for (const TEntry& e : names_) {
      if (e.id == id) {
        main = e.main;
        sub = e.sub;
        has_sub = e.has_sub;
        return true;
      }
    }
    return false;
  }

 private:
  struct TEntry {
    std::uint32_t id;
    std::string main;
    std::string sub;
    bool has_sub;
  };
  std::vector<TEntry> names_;
};

}  // namespace

const char* QifDialectName(TQifDialect dialect) { return kNames[Index(dialect)]; }
const char* QifDialectKey(TQifDialect dialect) { return kKeys[Index(dialect)]; }
const char* QifDialectDefaultCode(TQifDialect dialect) { return kCodes[Index(dialect)]; }

TQifExportSettings QifSettingsOfCode(std::string_view code, TQifDialect dialect) {
  // When the code is still not five characters long, only the custom dialect's empty default can
  // be the cause.
  if (code.size() != 5) code = QifDialectDefaultCode(dialect);
  TQifExportSettings s;
  // The custom dialect with an unusable code gets the struct's defaults: US dates and amounts, no
  // apostrophe, two-digit years, label as memo.
  if (code.size() != 5) return s;
  // "0" US, "1" French; any other character is read as not French.
  s.us_dates = code[0] != '1';
  s.us_amounts = code[1] != '1';
  // Any character other than '1' or '2' gives mode 0.
  s.apostrophe = code[2] == '1' ? 1 : code[2] == '2' ? 2 : 0;
  s.year4 = code[3] == '1';
  s.payee = code[4] == '1';
  // The "!Type:Bank" header depends only on the dialect, never on the code.
  s.money_header = dialect == TQifDialect::Money;
  return s;
}

TQifExportSettings QifDialectSettings(TQifDialect dialect) {
  if (dialect == TQifDialect::Custom) {
    TQifExportSettings s;
    // DateUS and MontantUS default to 1, so a profile without these keys exports US dates and
    // amounts.
    s.year4 = platform::ProfileReadInt("Setup", "Annee4", 0) != 0;
    s.us_dates = platform::ProfileReadInt("Setup", "DateUS", 1) != 0;
    s.us_amounts = platform::ProfileReadInt("Setup", "MontantUS", 1) != 0;
    const long apostrophe = platform::ProfileReadInt("Setup", "Apostrophe", 0);
    // Values other than 1 or 2 become 0.
    s.apostrophe = apostrophe == 1 || apostrophe == 2 ? static_cast<int>(apostrophe) : 0;
    s.payee = platform::ProfileReadInt("Setup", "LibAsTiers", 0) != 0;
    return s;
  }
  // A missing key yields the dialect's default code, and a value of the wrong length is replaced
  // by it inside QifSettingsOfCode.
  const std::string code = platform::ProfileReadText("Formats", QifDialectKey(dialect),
                                                     QifDialectDefaultCode(dialect));
  return QifSettingsOfCode(code, dialect);
}

void StoreQifExportChoice(TQifDialect dialect, const TQifExportSettings& s) {
  // Only the "Setup" keys are written, and QifDialectSettings reads them back for the custom
  // dialect alone. A predefined dialect's code in "Formats" is not changed here.
  platform::ProfileWriteInt("Setup", "TypeFormat", Index(dialect));
  platform::ProfileWriteInt("Setup", "Annee4", s.year4 ? 1 : 0);
  platform::ProfileWriteInt("Setup", "DateUS", s.us_dates ? 1 : 0);
  platform::ProfileWriteInt("Setup", "MontantUS", s.us_amounts ? 1 : 0);
  platform::ProfileWriteInt("Setup", "Apostrophe", s.apostrophe);
  platform::ProfileWriteInt("Setup", "LibAsTiers", s.payee ? 1 : 0);
}

TQifDialect LastQifDialect() {
  const long i = platform::ProfileReadInt("Setup", "TypeFormat", 0);
  // Out-of-range values fall back to Money, as in Index.
  return i >= 0 && i <= 4 ? static_cast<TQifDialect>(i) : TQifDialect::Money;
}

std::string QifDateText(const KDate& date, const TQifExportSettings& s) {
  unsigned flags = 0;
  if (!s.us_dates) flags |= KD_DAYFIRST;
  if (s.year4) flags |= KD_YEAR4;
  std::string text = date.Format(flags);
  // Years before 2000 count as "before" for mode 1. For example, with mode 1 a date in 1999 gets
  // the apostrophe and one in 2005 does not; mode 2 does the opposite.
  const bool before_2000 = date.Year() < 2000;
  // The sixth character is replaced only when the text is long enough to have one.
  if (text.size() > 5 &&
      ((s.apostrophe == 1 && before_2000) || (s.apostrophe == 2 && !before_2000))) {
    text[5] = '\'';
  }
  return text;
}

bool ExportQif(TDatabase& db, TAccountRecord& account, const std::string& path,
               const std::vector<const TOperationRecord*>* selection,
               const TQifExportSettings& s) {
  TUserPort& port = db.Port();
  std::vector<const TOperationRecord*> all;
  // With no selection, every operation of the account is exported in list order.
  if (!selection) {
    for (const TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
      all.push_back(&op);
    }
    selection = &all;
  }
  std::string text;
  {
    TProgressWindow progress(
        port,
        "Exportation d'opérations au format QIF.\nTraitement en cours,\nmerci de bien vouloir "
        "patienter.");
    const TCategoryNames categories(db);
    // Each QIF line is a field code, its value and CR LF.
    auto line = [&text](std::string_view code, std::string_view value) {
      text.append(code);
      text.append(value);
      text.append("\r\n");
    };
    line(s.money_header ? "!Type:Bank" : "!", "");
    std::size_t done = 0;
    for (const TOperationRecord* op : *selection) {
      // An operation with an invalid date gets no "D" line.
      if (op->date.IsValid()) line("D", QifDateText(op->date, s));
      // Only pointed operations get the cleared mark "CX".
      if (op->pointing == kPointed) line("CX", "");
      line("T", AmountText(op->amount, s));
      std::string main;
      std::string sub;
      bool has_sub = false;
      if (op->kind == kOpTransferOut || op->kind == kOpTransferIn) {
        std::string other;
        // The name of the linked account is taken by a full scan, where the last match wins. When
        // no account matches, the line is "L[]".
        for (const TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) {
          if (a.id == op->linked_account) other = a.name;
        }
        line("L", "[" + other + "]");
      } else if (op->kind == kOpSplit) {
        // LoadSplitLines takes a non-const operation.
        const TRecordList& lines = db.LoadSplitLines(const_cast<TOperationRecord&>(*op));
        {
          for (const TSplitLineRecord& l : lines.Records<TSplitLineRecord>()) {
            std::string category;
            // A line with an unknown category is still written, as an empty "S".
            if (categories.Find(l.category, main, sub, has_sub)) {
              category = has_sub ? main + ":" + sub : main;
            }
            line("S", category);
            if (!l.label.empty()) line("E", l.label);
            // The line's sign follows the operation's sign. For example, an operation of -100 with
            // a line of 60 or -60 writes -60.
            const double amount = op->amount < 0 ? -std::fabs(l.amount) : std::fabs(l.amount);
            line("$", AmountText(amount, s));
          }
        }
      } else if (op->kind != kOpCardStatement && op->category != 0 &&
                 categories.Find(op->category, main, sub, has_sub)) {
        line("L", main + ":" + (has_sub ? sub : std::string()));
      }
      // The label goes to "P" (payee) or "M" (memo) according to the setting.
      if (!op->label.empty()) line(s.payee ? "P" : "M", op->label);
      line("^", "");
      // Percentage of operations done. For example, 3 of 4 gives 75; size is at least 1 inside the
      // loop.
      progress.Set(static_cast<int>(100 * ++done / selection->size()));
    }
  }
  // The whole text is converted to code page 1252 and replaces the file's contents in one call.
  const platform::TFileResult written = platform::ReplaceFileContents(path, Utf8ToCp1252(text));
  if (!written.ok) {
    // On failure the message names the path, and the function returns false.
    port.Show(statement_text::Fill("Impossible de créer le fichier QIF %s.", path), TIcon::Stop);
    return false;
  }
  port.Show("Exportation au format QIF terminée.", TIcon::Information);
  return true;
}

}  // namespace ledgora
