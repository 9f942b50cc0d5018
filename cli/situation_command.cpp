/*
 * Implements the situation command. It checks every option and positional argument first, so bad
 * input becomes a usage error before the book is opened. It then opens the book through a
 * TBookSession, builds the situation table and applies at most one change: a new column, a balance
 * set by hand, or a balance retrieved from the book. Finally it rebuilds the table and prints it
 * as text or JSON. When the change itself is declined the command still prints the table and
 * returns kExitRefused rather than throwing.
 */
#include "cli/situation_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "analysis/situation_commands.h"
#include "analysis/situation_settings.h"
#include "analysis/situation_table.h"
#include "cli/argument_readers.h"
#include "cli/book_session.h"
#include "cli/cli_output.h"
#include "foundation/amount.h"
#include "foundation/nocase.h"
#include "storage/situation_account_record.h"

namespace ledgora::cli {
namespace {

// A decimal number with a point or a comma; nothing else, and finite.
double NumberArgument(const std::string& text, const std::string& what) {
  // Works on a copy so each comma can become a point for strtod: "1,5" reads as 1.5, while
  // "1.000,50" becomes "1.000.50", where strtod stops at the second point and the leftover text is
  // refused below.
  std::string s = text;
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  char* end = nullptr;
  // An empty string never reaches strtod; it is refused by the test below, like any text strtod
  // could not consume to its end.
  const double value = s.empty() ? 0 : std::strtod(s.c_str(), &end);
  // The letter check refuses the hexadecimal, binary-exponent, nan and infinity forms strtod would
  // accept, so "nan" and "inf" fail here; a decimal exponent such as "1e3" still passes as 1000.
  if (s.empty() || end == nullptr || *end != '\0' || !std::isfinite(value) ||
      s.find_first_of("xXpPnNiI") != std::string::npos) {
    throw TUsageError(what + " invalide « " + text + " »");
  }
  return value;
}

// Looks the text up first by name, then by label, both without case. A name match returns at once,
// even after label matches were seen. Label matches are only counted: exactly one is returned, two
// or more are refused with a request for the R.I.B., and none gives "no such account", both with
// kExitRefused.
TSituationAccountRecord& AccountArgument(TDatabase& db, const std::string& text) {
  TSituationAccountRecord* by_label = nullptr;
  int labels = 0;
  for (TSituationAccountRecord& a : db.LoadSituationAccounts().Records<TSituationAccountRecord>()) {
    if (EqualsNoCase(a.name, text)) return a;
    if (EqualsNoCase(a.label, text)) {
      by_label = &a;
      ++labels;
    }
  }
  if (labels == 1) return *by_label;
  throw TCommandFailure(
      kExitRefused, labels > 1 ? "plusieurs comptes de la situation portent le libellé « " + text +
                                     " » : donnez leur R.I.B."
                               : "aucun compte de la situation ne s'appelle « " + text + " »");
}

// The "kind" value of a row in the JSON output; a value outside the four cases gives an empty
// string.
const char* KindName(TSituationRowKind kind) {
  switch (kind) {
    case TSituationRowKind::Caption:
      return "caption";
    case TSituationRowKind::Account:
      return "account";
    case TSituationRowKind::GrandTotal:
      return "grand-total";
    case TSituationRowKind::GroupTotal:
      return "total";
  }
  return "";
}

// JSON is one object per row, each with one cell per table column; a row with fewer cells than
// columns, or an empty cell, gets an amount built from nullopt, printed as null in the test's
// output. Text is a heading naming the display currency, then a table of the row, its group and
// one column per date.
void PrintSituation(std::ostream& out, const TSituationTable& t, bool json) {
  if (json) {
    std::vector<std::string> items;
    for (const TSituationRow& r : t.Rows()) {
      TJsonObject o;
      o.Text("kind", KindName(r.kind)).Text("caption", r.caption).Int("group", r.group);
      // Only account rows point to an account; they add its name and the row's currency.
      if (r.account) o.Text("account", r.account->name).Text("currency", r.currency);
      std::vector<std::string> cells;
      for (std::size_t c = 0; c < t.Columns().size(); ++c) {
        TJsonObject cell;
        cell.Date("date", t.Columns()[c]);
        cell.OptionalAmount("amount", c < r.cells.size() ? r.cells[c] : std::nullopt);
        cells.push_back(cell.Json());
      }
      std::string array = "[";
      // The cell objects are joined by hand into an array and stored with Raw so the array is not
      // quoted as text.
      for (std::size_t i = 0; i < cells.size(); ++i) array += (i ? ", " : "") + cells[i];
      o.Raw("cells", array + "]");
      items.push_back(o.Json());
    }
    out << JsonArray(items) << "\n";
    return;
  }
  out << "Situation financière en " << t.DisplayCurrency() << "\n\n";
  TTable table;
  table.headers = {"Ligne", "Groupe"};
  table.right = {false, true};
  for (const KDate& d : t.Columns()) {
    table.headers.push_back(d.Format(KD_STANDARD));
    table.right.push_back(true);
  }
  for (const TSituationRow& r : t.Rows()) {
    std::vector<std::string> row;
    // Captions stay flush left and other rows are indented; account rows add name and currency,
    // e.g. "  Courant (EUR300020055000000000123, EUR)".
    switch (r.kind) {
      case TSituationRowKind::Caption:
        row.push_back(r.caption);
        break;
      case TSituationRowKind::Account:
        row.push_back("  " + r.caption + " (" + r.account->name + ", " + r.currency + ")");
        break;
      default:
        row.push_back("  " + r.caption);
        break;
    }
    // Group 0, which the grand total carries, prints as an empty cell.
    row.push_back(r.group ? std::to_string(r.group) : "");
    for (std::size_t c = 0; c < t.Columns().size(); ++c) {
      row.push_back(c < r.cells.size() && r.cells[c] ? FormatAmount(*r.cells[c]) : "");
    }
    table.rows.push_back(std::move(row));
  }
  PrintTable(out, table);
}

// Counts include BOOK and the subcommand: "set ACCOUNT DATE AMOUNT" is 5 positionals, "add-column
// DATE" 3, and no subcommand 1.
void Expect(const TParsedCommand& p, std::size_t count, const char* synopsis) {
  if (p.positional.size() != count) {
    throw TUsageError(std::string("usage : situation BOOK ") + synopsis);
  }
}

}  // namespace

// Of the options listed here, --prefill is read below with Flag; --by, --currency and --rate are
// read with Value.
TCommandSpec SituationCommandSpec() {
  return {"situation",
          "BOOK [add-column DATE | set ACCOUNT DATE AMOUNT | retrieve ACCOUNT DATE]",
          "la situation financière : le tableau, ses colonnes et ses soldes",
          "Sans sous-commande, affiche le tableau : une ligne par ligne du tableau dans\n"
          "l'ordre (titre de groupe, compte, « Total », « Total Général ») avec sa\n"
          "sorte, son libellé, son groupe et une cellule par date dans la devise\n"
          "d'affichage. Les sous-commandes changent le livre puis affichent le tableau :\n"
          "  add-column DATE            nouvelle colonne (--prefill : soldes repris du livre ;\n"
          "                             elle ne reste que si une valeur y est enregistrée)\n"
          "  set ACCOUNT DATE AMOUNT    solde d'un compte à une date (--rate : taux pour\n"
          "                             1 EUR, pour une devise autre que FRF et EUR)\n"
          "  retrieve ACCOUNT DATE      solde repris du livre à cette date ; la question\n"
          "                             est répondue par --yes ou --no, sinon au terminal\n"
          "ACCOUNT : le nom du compte (devise et R.I.B.) ou son libellé s'il est seul à\n"
          "le porter. DATE : AAAA-MM-JJ, JJ/MM/AAAA ou today.\n"
          "Sortie : 0 fait, 1 refusé (question, compte introuvable, valeur refusée).\n",
          1,
          5,
          true,
          true,
          {{"by", true, "regroupement : agency (par agence, défaut du profil) ou type"},
           {"currency", true, "devise d'affichage : EUR, FRF, DEM... (défaut : celle du profil)"},
           {"prefill", false, "add-column : pré-remplit la colonne avec les soldes du livre"},
           {"rate", true, "set, retrieve : taux de change, unités de la devise pour 1 EUR"}}};
}

int RunSituationCommand(const TParsedCommand& p, std::ostream& out, TTerminalUserPort& port,
                        bool json, bool save, bool force) {
  // Grouping and display currency start from the stored settings; --by and --currency then
  // override them on this table only.
  TSituationTable table;
  table.SetGrouping(ReadSituationGrouping());
  table.SetDisplayCurrency(SituationCurrencyOfIndex(ReadSituationCurrencyIndex()));
  if (auto by = p.Value("by")) {
    if (*by == "agency") {
      table.SetGrouping(TSituationGrouping::ByAgency);
    } else if (*by == "type") {
      table.SetGrouping(TSituationGrouping::ByType);
    } else {
      throw TUsageError("--by vaut agency ou type");
    }
  }
  if (auto currency = p.Value("currency")) {
    const std::optional<long> index = SituationIndexOfCurrency(*currency);
    if (!index) throw TUsageError("--currency : devise inconnue « " + *currency + " »");
    table.SetDisplayCurrency(SituationCurrencyOfIndex(*index));
  }
  std::optional<double> rate;
  // The rate is parsed before the book is touched, so "--rate inf" is a usage error even when the
  // account exists.
  if (auto r = p.Value("rate")) rate = NumberArgument(*r, "taux");

  // positional[0] is the book; positional[1], when present, is the subcommand.
  const std::string action = p.positional.size() > 1 ? p.positional[1] : "";
  if (!action.empty() && action != "add-column" && action != "set" && action != "retrieve") {
    throw TUsageError("sous-commande inconnue « " + action + " »");
  }
  // Each Expect runs before the positional reads below, so positional[2] to [4] exist whenever
  // they are read.
  if (action == "add-column") Expect(p, 3, "add-column DATE [--prefill]");
  if (action == "set") Expect(p, 5, "set ACCOUNT DATE AMOUNT [--rate R]");
  if (action == "retrieve") Expect(p, 4, "retrieve ACCOUNT DATE [--yes|--no]");
  if (action.empty()) Expect(p, 1, "[add-column DATE | set ... | retrieve ...]");
  // The date is positional[2] for add-column and positional[3] for set and retrieve, after the
  // account; without a subcommand it stays a default KDate that is never used.
  const KDate date = action == "add-column" ? ReadDateArgument(p.positional[2], "")
                     : action.empty()       ? KDate()
                                            : ReadDateArgument(p.positional[3], "");
  const std::optional<double> amount =
      action == "set" ? std::optional<double>(NumberArgument(p.positional[4], "montant"))
                      : std::nullopt;

  // The book is opened only once all parsing has succeeded.
  TBookSession session(p.positional[0], port, true, force);
  TDatabase& db = session.Book();
  // Built before the change because AddSituationColumn works on the table, and rebuilt afterwards
  // so the printed table shows the change.
  table.Build(db);
  bool done = true;
  if (action == "add-column") {
    done = AddSituationColumn(db, table, date, p.Flag("prefill"));
  } else if (action == "set") {
    TSituationAccountRecord& account = AccountArgument(db, p.positional[2]);
    done = SetSituationBalance(db, account, date, *amount, rate) != nullptr;
  } else if (action == "retrieve") {
    TSituationAccountRecord& account = AccountArgument(db, p.positional[2]);
    const TRetrieveResult r = RetrieveSituationBalance(db, account, date);
    // The retrieved balance needs a rate before it can be stored. --rate wins; otherwise the rate
    // of the value already stored for that account and date is used. With neither, the command is
    // refused and the message gives the retrieved amount.
    if (r.outcome == TRetrieveResult::TOutcome::NeedsValueDialog) {
      // The value dialog's rate: the one given, else the value's own.
      std::optional<double> value_rate = rate;
      if (!value_rate) {
        if (TSituationValueRecord* v = FindSituationValue(db, account.id, date)) {
          value_rate = v->rate;
        }
      }
      if (!value_rate) {
        throw TCommandFailure(kExitRefused, "le solde récupéré est de " + FormatAmount(r.amount) +
                                                " " + account.currency +
                                                " : donnez son taux de change avec --rate");
      }
      done = SetSituationBalance(db, account, date, r.amount, value_rate) != nullptr;
    } else {
      // Any other outcome counts as done only when the balance was stored.
      done = r.outcome == TRetrieveResult::TOutcome::Stored;
    }
  }
  table.Build(db);
  PrintSituation(out, table, json);
  // Finish runs even after a refused change; an exception thrown above skips it.
  session.Finish(save);
  return done ? kExitOk : kExitRefused;
}

}  // namespace ledgora::cli
