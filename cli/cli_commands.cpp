/*
 * Runs one command of the ledgora-cli command line against a book of accounts and returns its exit
 * code. RunCli parses the arguments, builds a terminal user port carrying the answer mode and any
 * password, packs the streams and the --json, --no-save and --force choices into a TContext, and
 * dispatches on the command name to one handler here or to a command defined elsewhere. Most
 * handlers open the book through a TBookSession, read or change it, then call Finish with the save
 * choice; on a refusal they call Finish(false). Usage errors, command failures, unanswered
 * questions and storage exceptions thrown anywhere below are caught in RunCli and turned into a
 * message on the error stream and an exit code.
 */
#include "cli/cli_commands.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "cli/account_input.h"
#include "cli/argument_readers.h"
#include "cli/book_check.h"
#include "cli/book_session.h"
#include "cli/cli_arguments.h"
#include "cli/cli_output.h"
#include "cli/periodic_command.h"
#include "cli/pointing_command.h"
#include "cli/reconcile_command.h"
#include "cli/situation_command.h"
#include "cli/synthesis_command.h"
#include "demo/book_generator.h"
#include "demo/demo_book.h"
#include "exchange/qif_export.h"
#include "exchange/statement_import.h"
#include "foundation/amount.h"
#include "foundation/nocase.h"
#include "operations/classification.h"
#include "operations/entry_fields.h"
#include "operations/operation_editor.h"
#include "operations/operation_list.h"
#include "operations/transfer_rule.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/backup.h"
#include "storage/book_header.h"
#include "storage/book_lifecycle.h"
#include "storage/book_profile.h"
#include "storage/book_reader.h"
#include "storage/rebuild.h"
#include "storage/record_scanner.h"
#include "storage/storage_file_system.h"
#include "storage/xorvanet.h"

namespace ledgora::cli {
namespace {

// Written to the error stream by check when the report finds damage, just before the storage exit
// code is returned.
constexpr std::string_view kDamagedMessage =
    "Le livre de comptes est abîmé.\nUne reconstruction automatique est indispensable.";

// What every local handler needs: the parsed command, the output and error streams, and the user
// port that answers questions. json selects JSON output, save is false under --no-save, and force
// mirrors --force.
struct TContext {
  const TParsedCommand& command;
  std::ostream& out;
  std::ostream& err;
  TTerminalUserPort& port;
  bool json = false;
  bool save = true;
  bool force = false;
};

// --- Small readers of option values ------------------------------------------------------

std::uint64_t Number(const std::string& text, const std::string& option, std::uint64_t max) {
  // An empty text or one longer than 19 characters is refused. At most 19 digits keeps strtoull
  // below its overflow point, since the largest 19-digit number is under UINT64_MAX.
  if (text.empty() || text.size() > 19) throw TUsageError("--" + option + " attend un nombre");
  // Digits only, so a sign, a space or a decimal point is refused rather than left for strtoull to
  // skip or stop at. For example, "0042" passes and gives 42.
  for (char c : text)
    if (c < '0' || c > '9') throw TUsageError("--" + option + " attend un nombre");
  const std::uint64_t value = std::strtoull(text.c_str(), nullptr, 10);
  // The upper bound is inclusive: with max 2, "2" is accepted and "3" is refused.
  if (value > max) {
    throw TUsageError("--" + option + " vaut au plus " + std::to_string(max));
  }
  return value;
}

// French label of an account type for tables and JSON. Any value outside the three known types
// shows as "?".
std::string TypeName(std::uint16_t type) {
  switch (type) {
    case kCurrentAccount:
      return "Compte courant";
    case kCardAccount:
      return "Encours carte";
    case kDepositAccount:
      return "Compte de dépôt";
  }
  return "?";
}

// French label of an account state. Any value outside the three known states shows as "?".
std::string StateName(std::uint16_t state) {
  switch (state) {
    case kAccountShown:
      return "Affiché";
    case kAccountClosed:
      return "Clos";
    case kAccountHidden:
      return "Masqué";
  }
  return "?";
}

// Stable English key of a pointing state, used in the JSON output of ops.
std::string_view PointingKey(std::uint16_t pointing) {
  switch (pointing) {
    case kNotPointed:
      return "not_pointed";
    case kDownloaded:
      return "downloaded";
    case kPointed:
      return "pointed";
    case kTicked:
      return "ticked";
  }
  return "unknown";
}

// Short French word for the P column of the ops table. An operation that is not pointed, or has
// any unknown state, gets an empty cell.
std::string PointingName(std::uint16_t pointing) {
  switch (pointing) {
    case kDownloaded:
      return "téléchargée";
    case kPointed:
      return "pointée";
    case kTicked:
      return "cochée";
  }
  return "";
}

// Stable English key of an operation kind, used in the JSON output of ops. Unknown kinds give
// "unknown".
std::string_view KindName(std::uint32_t kind) {
  switch (kind) {
    case kOpNormal:
      return "normal";
    case kOpSplit:
      return "split";
    case kOpCardStatement:
      return "card_statement";
    case kOpTransferOut:
      return "transfer_out";
    case kOpTransferIn:
      return "transfer_in";
    case kOpEuroConversion:
      return "euro_conversion";
  }
  return "unknown";
}

// Resolves an account name given on the command line. An unknown name fails with the usage exit
// code instead of returning a null reference.
TAccountRecord& AccountArgument(TDatabase& db, const std::string& name) {
  TAccountRecord* account = FindAccountByName(db, name);
  if (!account) throw TCommandFailure(kExitUsage, "compte inconnu « " + name + " »");
  return *account;
}

// The list writes the view state of the program's list ("Setup" /
// "CompteActif" and "LigneCompteActif"); a command line is not a view, so
// the profile gets its values back when the command ends.
class TKeptViewState {
 public:
  // Captures the current values of both Setup keys. kAbsent is passed as the default, so a read
  // that returns it is taken to mean the key is missing and leaves that slot empty.
  TKeptViewState() {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      const std::string value = platform::ProfileReadText("Setup", kKeys[i], kAbsent);
      if (value != kAbsent) values_[i] = value;
    }
  }
  // Puts each key back as it was: a value that existed is rewritten, and a key that was missing is
  // deleted. Handlers declare this object before their session, so it is destroyed after the
  // session and this restore runs last.
  ~TKeptViewState() {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      if (values_[i])
        platform::ProfileWriteText("Setup", kKeys[i], *values_[i]);
      else
        platform::ProfileDeleteKey("Setup", kKeys[i]);
    }
  }
  // Copying is disabled so that only one object restores the profile.
  TKeptViewState(const TKeptViewState&) = delete;
  TKeptViewState& operator=(const TKeptViewState&) = delete;

 private:
  // The two view-state keys kept, in the same order as values_.
  static constexpr std::array<std::string_view, 2> kKeys = {"CompteActif", "LigneCompteActif"};
  // Sentinel default passed to the profile read. A stored value is unlikely to be equal to it, so
  // receiving it back marks an absent key.
  static constexpr std::string_view kAbsent =
      "\x01"
      "absent";
  // One optional slot per key. An empty slot means the key did not exist before the command.
  std::array<std::optional<std::string>, 2> values_;
};

// The list of the program over one account: every operation (the display
// filter "Co&mplet", no general filter), in the detailed layout.
std::unique_ptr<TOperationList> ListOf(TBookSession& session, TAccountRecord& account) {
  // Complete filter with the general filter inactive, so every operation of the account is listed,
  // whatever the saved view settings are.
  TListSettings settings;
  settings.filter = TDisplayFilter::Complete;
  settings.general.SetActive(false);
  auto list = std::make_unique<TOperationList>(session.Book(), session.Hooks(), settings);
  // The list is built over the whole book, then narrowed to the one account. The caller owns the
  // returned list.
  list->SelectAccount(&account);
  return list;
}

// --- info ------------------------------------------------------------------------------------

std::string Colour(std::uint32_t c) {
  // The stored value holds red in its lowest byte, then green, then blue. For example, 0x00332211
  // prints as "#112233". Bits above the low 24 are ignored.
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

// Renders any indexable container of numbers as a JSON array. For example, {1, 5} gives "[1, 5]"
// and an empty container gives "[]".
template <class A>
std::string JsonNumbers(const A& values) {
  std::string s = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) s += ", ";
    s += std::to_string(values[i]);
  }
  return s + "]";
}

int Info(TContext& c) {
  // The third argument opens the book. --force and any password reach the opening through the
  // context and the port.
  TBookSession session(c.command.positional[0], c.port, true, c.force);
  TDatabase& db = session.Book();
  // The records per kind, in file order over the working copy.
  std::array<std::size_t, kRecordTypeCount> records{};
  std::size_t released = 0;
  std::uint64_t size = 0;
  {
    auto file = SystemFileSystem().Open(db.WorkingCopyPath(), TOpenMode::Read);
    TBookReader reader(*file);
    size = reader.Size();
    TRecordScanner scanner(reader, 0, platform::BaseName(db.WorkingCopyPath()));
    TScannedRecord r;
    // Scans every record from offset 0. The base name of the working copy is given to the scanner
    // along with the start offset.
    while (scanner.Next(r)) {
      if (r.Released())
        ++released;
      else
        ++records[IndexOf(r.type)];
    }
  }
  const TBookSettings& s = db.Settings();
  // One row of the settings report: the JSON key, the French label for the table, and the value
  // widened to long so both outputs print it the same way.
  struct TSetting {
    const char* key;
    const char* label;
    long value;
  };
  const std::vector<TSetting> settings = {
      {"confirm_remove_oldest_situation", "Confirmer la suppression de la plus ancienne situation",
       static_cast<long>(s.confirm_remove_oldest_situation)},
      {"confirm_delete_operation", "Confirmer la suppression d'une opération",
       static_cast<long>(s.confirm_delete_operation)},
      {"confirm_delete_pointed", "Confirmer la suppression d'une opération pointée",
       static_cast<long>(s.confirm_delete_pointed)},
      {"warn_change_pointed", "Avertir avant de modifier une opération pointée",
       static_cast<long>(s.warn_change_pointed)},
      {"confirm_periodic_creation", "Confirmer la création des opérations périodiques",
       static_cast<long>(s.confirm_periodic_creation)},
      {"default_date", "Date par défaut d'une nouvelle opération",
       static_cast<long>(s.default_date)},
      {"assign_categories", "Affecter les catégories des associations au téléchargement",
       static_cast<long>(s.assign_categories)},
      {"duplicate_confirmation", "Confirmation des doublons (0 tous, 1 probables, 2 aucun)",
       static_cast<long>(s.duplicate_confirmation)},
      {"max_situations", "Nombre maximal de situations", s.max_situations},
      {"backup_countdown", "Rappel de copie de secours", s.backup_countdown},
      {"periodic_days_ahead", "Jours d'avance des opérations périodiques", s.periodic_days_ahead},
  };
  if (c.json) {
    TJsonObject o;
    o.Text("book", db.BookPath())
        .Int("version", db.BookVersion())
        .Bool("password", db.HasPassword())
        .Int("file_size", static_cast<std::int64_t>(size));
    TJsonObject set;
    for (const auto& st : settings) set.Int(st.key, st.value);
    // The grade and tolerance arrays and the colour list are inserted as raw JSON, since they are
    // arrays and not single values.
    set.Raw("duplicate_grades", JsonNumbers(s.duplicate_grades))
        .Raw("duplicate_tolerances", JsonNumbers(s.duplicate_tolerances))
        .Text("backup_path", s.backup_path);
    std::vector<std::string> colours;
    for (std::uint32_t col : s.colours) colours.push_back(JsonString(Colour(col)));
    // Each colour is already a JSON string, so the lambda only joins them with commas inside
    // brackets.
    set.Raw(
        "colours", "[" + [&] {
          std::string j;
          for (std::size_t i = 0; i < colours.size(); ++i) j += (i ? ", " : "") + colours[i];
          return j;
        }() + "]");
    o.Raw("settings", set.Json());
    TJsonObject counts;
    // One count per record type, keyed by KindKey, followed by the released slots.
    for (std::size_t i = 0; i < kRecordTypeCount; ++i) {
      counts.Int(KindKey(static_cast<TRecordType>(i)), static_cast<std::int64_t>(records[i]));
    }
    counts.Int("released", static_cast<std::int64_t>(released));
    o.Raw("records", counts.Json());
    c.out << o.Json() << "\n";
  } else {
    // Two left-aligned columns: setting label and value.
    TTable t{{"Réglage", "Valeur"}, {false, false}, {}};
    t.rows.push_back({"Livre de comptes", db.BookPath()});
    t.rows.push_back({"Version", std::to_string(db.BookVersion())});
    t.rows.push_back({"Mot de passe", db.HasPassword() ? "oui" : "non"});
    t.rows.push_back({"Taille du fichier", std::to_string(size) + " octets"});
    for (const auto& st : settings) t.rows.push_back({st.label, std::to_string(st.value)});
    t.rows.push_back({"Copie de secours", s.backup_path});
    std::string colours;
    for (std::uint32_t col : s.colours) colours += (colours.empty() ? "" : " ") + Colour(col);
    t.rows.push_back({"Couleurs", colours});
    PrintTable(c.out, t);
    c.out << "\n";
    // Counts table, with the number column right-aligned. Each label also carries the record tag
    // in brackets.
    TTable n{{"Enregistrements", "Nombre"}, {false, true}, {}};
    for (std::size_t i = 0; i < kRecordTypeCount; ++i) {
      const auto type = static_cast<TRecordType>(i);
      n.rows.push_back(
          {std::string(KindLabel(type)) + " (" + TagOf(type) + ")", std::to_string(records[i])});
    }
    n.rows.push_back({"emplacements libérés (X)", std::to_string(released)});
    PrintTable(c.out, n);
  }
  // Even a read-only command finishes the session with the save choice, so whatever the opening
  // changed is saved unless --no-save was given.
  session.Finish(c.save);
  return kExitOk;
}

// --- accounts ----------------------------------------------------------------------------------

std::string AccountsJson(TDatabase& db) {
  // One JSON object per account, in the order Records yields them.
  std::vector<std::string> rows;
  for (const auto& a : db.Accounts().Records<TAccountRecord>()) {
    TJsonObject o;
    o.Int("id", a.id)
        .Text("name", a.name)
        .Int("type", a.account_type)
        .Text("type_name", TypeName(a.account_type))
        .Int("state", a.state)
        .Text("state_name", StateName(a.state))
        .Text("currency", a.currency)
        .Amount("initial_balance", a.initial_balance)
        .Amount("balance", a.balance)
        .Int("operations", static_cast<std::int64_t>(a.Operations().Size()));
    // A linked account of 0 means none, so it is written as JSON null.
    if (a.linked_account)
      o.Int("linked_account", a.linked_account);
    else
      o.Null("linked_account");
    o.Text("bank_code", a.bank_code)
        .Text("branch_code", a.branch_code)
        .Text("account_number", a.account_number)
        .Text("card_number", a.card_number)
        .Text("remark", a.remark);
    rows.push_back(o.Json());
  }
  return JsonArray(rows);
}

void PrintAccounts(std::ostream& out, TDatabase& db) {
  // Each column has a right-alignment flag in the second list; only the balance and the operation
  // count are right-aligned.
  TTable t{{"Compte", "Type", "État", "Devise", "Solde", "Opérations"},
           {false, false, false, false, true, true},
           {}};
  for (const auto& a : db.Accounts().Records<TAccountRecord>()) {
    t.rows.push_back({a.name, TypeName(a.account_type), StateName(a.state), a.currency,
                      FormatAmount(a.balance), std::to_string(a.Operations().Size())});
  }
  PrintTable(out, t);
}

// Lists the accounts as JSON or as a table, then finishes the session with the save choice.
int Accounts(TContext& c) {
  TBookSession session(c.command.positional[0], c.port, true, c.force);
  if (c.json)
    c.out << AccountsJson(session.Book()) << "\n";
  else
    PrintAccounts(c.out, session.Book());
  session.Finish(c.save);
  return kExitOk;
}

// --- ops
// -------------------------------------------------------------------------------------------

void PrintOperations(TContext& c, TBookSession& session, TAccountRecord& account,
                     std::size_t last) {
  // Shared by ops and demo. last is the number of most recent rows to print, and 0 means all of
  // them.
  const auto list = ListOf(session, account);
  // The list always ends with the empty line used for a new entry, which is left out.
  const std::size_t rows = list->RowCount() - 1;  // the new-entry line last
  // Shows the last rows only when last is nonzero and smaller than the row count. For example,
  // with 30 rows and last 12, rows 18 to 29 are printed; with last 0 or last 40, all 30 are.
  const std::size_t first = last && last < rows ? rows - last : 0;
  // The counter-value column exists only when the list shows a counter-value currency. Without
  // one, each operation gets counter_value null in the JSON.
  const bool counter = !list->CounterValueCurrencyShown().empty();
  TDatabase& db = session.Book();
  if (c.json) {
    std::vector<std::string> items;
    for (std::size_t i = first; i < rows; ++i) {
      const TOperationRow& r = list->Row(i);
      const TRowTexts t = list->Texts(i);
      const TOperationRecord& op = *r.op;
      TJsonObject o;
      o.Int("id", op.id)
          .Date("date", op.date)
          .Text("label", op.label)
          .Text("complementary_label", op.complementary_label)
          .Text("classification", t.classification)
          .Text("kind", KindName(op.kind))
          .Amount("amount", op.amount)
          .OptionalAmount("balance",
                          r.has_balance ? std::optional<double>(r.running_balance) : std::nullopt)
          .Text("pointing", PointingKey(op.pointing))
          .Text("project", ProjectLabel(db, op.project))
          .Bool("periodic", op.periodic != 0);
      if (counter)
        o.Amount("counter_value", r.counter_value);
      else
        o.Null("counter_value");
      o.Text("source_amount", op.source_amount);
      items.push_back(o.Json());
    }
    c.out << JsonArray(items) << "\n";
    return;
  }
  // A card account has one amount column instead of debit and credit.
  const bool card = account.account_type == kCardAccount;
  TTable t{{"Date", "Libellé", "Classement", card ? "Montant" : "Débit", card ? "" : "Crédit",
            "Solde", "P"},
           {false, false, false, true, true, true, false},
           {}};
  // For a card, drops the empty fifth header and its alignment flag, so the headers match rows
  // that have no credit cell.
  if (card) {
    t.headers.erase(t.headers.begin() + 4);
    t.right.erase(t.right.begin() + 4);
  }
  for (std::size_t i = first; i < rows; ++i) {
    const TRowTexts x = list->Texts(i);
    auto cell = [&](TListColumn col) { return x.cells[static_cast<std::size_t>(col)]; };
    // Cells come from the list's own formatted texts, so amounts and dates match the program's
    // display. For a card, the debit cell goes under "Montant".
    std::vector<std::string> row = {cell(TListColumn::Date), x.label_line, x.classification,
                                    cell(TListColumn::Debit)};
    if (!card) row.push_back(cell(TListColumn::Credit));
    row.push_back(cell(TListColumn::Balance));
    row.push_back(PointingName(list->Row(i).op->pointing));
    t.rows.push_back(row);
  }
  PrintTable(c.out, t);
  // The footer line prints the currency text, then the figure label and its value.
  const TListFooter footer = list->Footer();
  c.out << "\n"
        << footer.currency_text << "  " << footer.figure_label << footer.figure_text << "\n";
}

int Ops(TContext& c) {
  std::size_t last = 0;
  // --last accepts 0 to 100,000,000. It is read before the book is opened, so a bad value fails
  // without touching the book.
  if (auto v = c.command.Value("last")) last = Number(*v, "last", 100000000);
  // The list written by PrintOperations changes the Setup view keys; this object restores them
  // once the session is gone.
  const TKeptViewState view_state;
  TBookSession session(c.command.positional[0], c.port, true, c.force);
  TAccountRecord& account = AccountArgument(session.Book(), c.command.positional[1]);
  PrintOperations(c, session, account, last);
  session.Finish(c.save);
  return kExitOk;
}

// --- import -----------------------------------------------------------------------------------

int Import(TContext& c) {
  // The path is made absolute before the import, and a book file (matched by extension,
  // case-insensitively) is refused before any book is opened.
  const std::string file = platform::AbsolutePath(c.command.positional[1]);
  if (EndsWithNoCase(file, kBookExtension)) {
    throw TUsageError("FILE est un livre de comptes : « ledgora-cli » n'en importe pas");
  }
  // Preset answers for the QIF import questions. A field not set by an option keeps its default,
  // so with neither duplicate flag the detection choice is left as preset.
  TTerminalUserPort::TQifPreset qif;
  if (auto dates = c.command.Value("dates")) {
    if (*dates != "us" && *dates != "fr") throw TUsageError("--dates vaut us ou fr");
    qif.date_is_us = *dates == "us";
  }
  if (c.command.Flag("duplicates") && c.command.Flag("no-duplicates")) {
    throw TUsageError("--duplicates et --no-duplicates s'excluent");
  }
  if (c.command.Flag("duplicates")) qif.detect_duplicates = true;
  if (c.command.Flag("no-duplicates")) qif.detect_duplicates = false;
  TBookSession session(c.command.positional[0], c.port, true, c.force);
  // --account is resolved only after the book is open, since the name is looked up in it.
  if (auto name = c.command.Value("account")) {
    qif.account = AccountArgument(session.Book(), *name).id;
  }
  c.port.SetQifPreset(qif);
  TImportViews views;
  TImportReport report;
  // ran is false when the import did not take place. The report is printed and the session
  // finished with the save choice even then, and the exit code becomes "refused".
  const bool ran = ImportStatementFile(session.Book(), file, views, report);
  if (c.json) {
    std::vector<std::string> items;
    for (const TImportReportLine& l : report.lines) {
      TJsonObject o;
      o.Int("line", l.line).Text("kind", ImportReportKindName(l.kind)).Text("account", l.account);
      // Date, label and amount are written only for report lines that carry an operation, that is,
      // with a date or a label.
      if (!l.date.empty() || !l.label.empty()) {
        o.Text("date", l.date).Text("label", l.label).Amount("amount", l.amount);
      }
      o.Text("detail", l.detail);
      items.push_back(o.Json());
    }
    c.out << JsonArray(items) << "\n";
  } else {
    c.out << report.Text();
  }
  session.Finish(c.save);
  return ran ? kExitOk : kExitRefused;
}

// --- export-qif -------------------------------------------------------------------------------

int ExportQifCommand(TContext& c) {
  const TParsedCommand& p = c.command;
  const std::string dialect_name = p.Required("dialect");
  // Maps the --dialect values to the export dialects. A value not in this table is refused.
  static constexpr std::pair<const char*, TQifDialect> kDialects[] = {
      {"money", TQifDialect::Money},
      {"quicken1", TQifDialect::Quicken1},
      {"quicken2", TQifDialect::Quicken2},
      {"tcf", TQifDialect::Tcf},
      {"custom", TQifDialect::Custom}};
  std::optional<TQifDialect> dialect;
  for (const auto& [name, d] : kDialects) {
    if (dialect_name == name) dialect = d;
  }
  if (!dialect) throw TUsageError("--dialect vaut money, quicken1, quicken2, tcf ou custom");
  // Starts from the dialect's own settings. Only the custom dialect may be changed by the options
  // below; any of them with another dialect is a usage error.
  TQifExportSettings settings = QifDialectSettings(*dialect);
  const bool custom = *dialect == TQifDialect::Custom;
  auto custom_only = [&](const char* option) {
    if (!custom)
      throw TUsageError(std::string("--") + option + " ne vaut que pour --dialect custom");
  };
  // The comma operator runs the custom-only check first, so a non-custom dialect throws before the
  // setting changes.
  if (p.Flag("year4")) custom_only("year4"), settings.year4 = true;
  if (p.Flag("payee")) custom_only("payee"), settings.payee = true;
  if (auto v = p.Value("dates")) {
    custom_only("dates");
    if (*v != "us" && *v != "fr") throw TUsageError("--dates vaut us ou fr");
    settings.us_dates = *v == "us";
  }
  if (auto v = p.Value("amounts")) {
    custom_only("amounts");
    if (*v != "us" && *v != "fr") throw TUsageError("--amounts vaut us ou fr");
    settings.us_amounts = *v == "us";
  }
  if (auto v = p.Value("apostrophe")) {
    custom_only("apostrophe");
    if (*v != "0" && *v != "1" && *v != "2") throw TUsageError("--apostrophe vaut 0, 1 ou 2");
    // The value was already limited to "0", "1" or "2", so the digit converts directly to 0 to 2.
    settings.apostrophe = (*v)[0] - '0';
  }
  TBookSession session(p.positional[0], c.port, true, c.force);
  TAccountRecord& account = AccountArgument(session.Book(), p.positional[1]);
  const std::string file = platform::AbsolutePath(p.positional[2]);
  // The dialect and its settings are stored before the export runs, whether or not the export
  // succeeds.
  StoreQifExportChoice(*dialect, settings);
  // written false means no file was produced, which gives the "refused" exit code after the
  // session is finished with the save choice.
  const bool written = ExportQif(session.Book(), account, file, nullptr, settings);
  session.Finish(c.save);
  return written ? kExitOk : kExitRefused;
}

// --- add-account -----------------------------------------------------------------------------

int AddAccount(TContext& c) {
  const TParsedCommand& p = c.command;
  TAccountInput in;
  in.name = p.Required("name");
  const std::string type = p.Required("type");
  // Only the single characters 0, 1 and 2 are accepted; "01" or "3" are refused.
  if (type != "0" && type != "1" && type != "2") throw TUsageError("--type vaut 0, 1 ou 2");
  in.type = type[0] - '0';
  // Options left out give empty texts, except the currency, which defaults to "EUR". Checking
  // these texts is left to AddAccountFromInput.
  in.currency = p.Value("currency").value_or("EUR");
  in.initial = p.Value("initial").value_or("");
  in.bank = p.Value("bank").value_or("");
  in.branch = p.Value("branch").value_or("");
  in.number = p.Value("number").value_or("");
  in.card_number = p.Value("card-number").value_or("");
  in.linked = p.Value("linked").value_or("");
  in.remark = p.Value("remark").value_or("");
  // --state is optional and ranges from 0 to 2.
  if (auto state = p.Value("state")) in.state = static_cast<int>(Number(*state, "state", 2));
  TBookSession session(p.positional[0], c.port, true, c.force);
  TAccountRecord* added = AddAccountFromInput(session.Book(), in);
  // A null result means the account was refused, so the book is closed without saving.
  if (!added) {
    session.Finish(false);
    return kExitRefused;
  }
  c.out << "Compte « " << added->name << " » ajouté (identifiant " << added->id << ").\n";
  session.Finish(c.save);
  return kExitOk;
}

// --- add-op
// ------------------------------------------------------------------------------------------

int AddOp(TContext& c) {
  const TParsedCommand& p = c.command;
  // The date, the amount and the label lengths are all checked before the book is opened, so bad
  // input never opens it.
  const KDate date = ReadDateArgument(p.Required("date"), "date");
  const std::string amount_text = p.Required("amount");
  const std::optional<double> amount = ReadTypedAmount(amount_text);
  if (!amount) throw TUsageError("--amount : montant invalide « " + amount_text + " »");
  const std::string label = p.Required("label");
  const std::string complement = p.Value("complement").value_or("");
  // Lengths count UTF-8 characters, not bytes, for both the label and the complement.
  if (Utf8Length(label) > kLabelMaxChars || Utf8Length(complement) > kLabelMaxChars) {
    throw TUsageError("un libellé a 50 caractères au plus");
  }

  const TKeptViewState view_state;
  TBookSession session(p.positional[0], c.port, true, c.force);
  TDatabase& db = session.Book();
  TAccountRecord& account = AccountArgument(db, p.positional[1]);
  // A category or a project the book does not have would silently give
  // none: a script's typo is refused instead.
  const std::string category = p.Value("category").value_or("");
  if (!category.empty() && !FindCategoryByText(db, category)) {
    throw TCommandFailure(kExitUsage, "catégorie inconnue « " + category + " »");
  }
  const std::string project = p.Value("project").value_or("");
  if (!project.empty() && !FindProjectByLabel(db, project)) {
    throw TCommandFailure(kExitUsage, "projet inconnu « " + project + " »");
  }
  // The operation is entered the way a user would: on the new-entry row, the last row of the
  // account's complete list.
  const auto list = ListOf(session, account);
  const std::size_t row = list->RowCount() - 1;
  // With --transfer-to, the target must be among the rule's candidates for that row, the rule must
  // be available there, and Choose must accept it. Otherwise nothing is entered and the session
  // closes unsaved.
  if (auto target_name = p.Value("transfer-to")) {
    TAccountRecord& target = AccountArgument(db, *target_name);
    TTransferRule rule(*list);
    bool candidate = false;
    for (TAccountRecord* a : rule.Candidates(row)) candidate = candidate || a == &target;
    if (!rule.Available(row) || !candidate || !rule.Choose(row, &target)) {
      c.err << "ledgora-cli: le compte « " << target.name
            << " » ne peut pas recevoir un virement de « " << account.name << " »\n";
      session.Finish(false);
      return kExitRefused;
    }
  }
  TOperationEditor editor(*list);
  // An empty result means the row could not be edited, which is treated as a refusal.
  std::optional<TEditSession> edit = editor.Begin(row);
  if (!edit) {
    session.Finish(false);
    return kExitRefused;
  }
  // Starts from the row's unchanged input, then overwrites each field the command sets. Debit,
  // credit and amount are cleared first, so only one of them ends up filled.
  TEditorInput in = edit->UnchangedInput();
  in.date = date.Format(KD_STANDARD);
  in.pointed = p.Flag("pointed");
  in.label = label;
  in.complementary_label = complement;
  in.category = category;
  in.project = project;
  in.debit.clear();
  in.credit.clear();
  in.amount.clear();
  if (account.account_type == kCardAccount) {
    // The card account's one field takes spending as a positive figure.
    in.amount = AmountFieldText(-*amount);
  } else if (*amount < 0) {
    in.debit = AmountFieldText(-*amount);
  } else {
    in.credit = AmountFieldText(*amount);
  }
  // The operation counter is read before validation; the new operation is expected to take the
  // next value.
  const std::uint32_t counter_before = db.Counter(TRecordType::Operation);
  const TEditOutcome outcome = editor.Validate(*edit, in);
  if (outcome != TEditOutcome::Applied) {
    session.Finish(false);
    return kExitRefused;
  }
  // The identifier is derived as counter + 1. If no operation has that identifier, the message
  // leaves out the identifier and the amount.
  const std::uint32_t id = counter_before + 1;
  const TOperationRecord* op = db.FindOperation(id);
  c.out << "Opération ajoutée au compte « " << account.name << " »";
  if (op) c.out << " (identifiant " << op->id << ", " << FormatAmount(op->amount) << ")";
  c.out << ".\n";
  session.Finish(c.save);
  return kExitOk;
}

// --- check ---------------------------------------------------------------------------------------

int Check(TContext& c) {
  std::string path = c.command.positional[0];
  // BookPathOf maps the argument to its book path. That path is checked unless the working copy
  // itself was named.
  const std::string book = BookPathOf(path);
  // The file named: the book, or the working copy when that was named.
  if (EndsWithNoCase(path, kWorkingCopyExtension)) {
    path = platform::AbsolutePath(path);
  } else {
    path = book;
  }
  if (!platform::FileExists(path))
    throw TCommandFailure(kExitStorage, std::string(kBookMissingMessage));
  // Checks the file directly from its path, without a TBookSession, so nothing is saved
  // afterwards.
  const TBookCheckReport report = CheckBookFile(path, c.port);
  if (c.json) {
    TJsonObject o;
    o.Text("book", report.path)
        .Int("file_size", static_cast<std::int64_t>(report.size))
        .Int("version", report.version)
        .Bool("password", report.password)
        .Bool("dirty", report.dirty)
        .Bool("damaged", report.Damaged());
    TJsonObject counts;
    for (std::size_t i = 0; i < kRecordTypeCount; ++i) {
      counts.Int(KindKey(static_cast<TRecordType>(i)),
                 static_cast<std::int64_t>(report.records[i]));
    }
    counts.Int("released", static_cast<std::int64_t>(report.released));
    // scan_complete tells whether the scan reached the end of the file, so the counts can be
    // judged.
    o.Raw("records", counts.Json()).Bool("scan_complete", report.scan_complete);
    std::vector<std::string> damages;
    for (const auto& d : report.damages) {
      damages.push_back(TJsonObject()
                            .Int("offset", static_cast<std::int64_t>(d.offset))
                            .Text("text", d.text)
                            .Json());
    }
    o.Raw("damages", JsonArray(damages));
    std::vector<std::string> notes;
    for (const auto& n : report.notes) notes.push_back(JsonString(n));
    o.Raw("notes", JsonArray(notes));
    c.out << o.Json() << "\n";
  } else {
    c.out << "Livre de comptes : " << report.path << "\n"
          << "Version : " << report.version << ", " << report.size << " octets"
          << (report.password ? ", avec mot de passe" : "") << "\n";
    for (const auto& n : report.notes) c.out << "Remarque : " << n << "\n";
    if (report.damages.empty()) {
      c.out << "Aucun dommage trouvé.\n";
    } else {
      TTable t{{"Offset", "Dommage"}, {true, false}, {}};
      for (const auto& d : report.damages) t.rows.push_back({std::to_string(d.offset), d.text});
      PrintTable(c.out, t);
      c.out << report.damages.size() << " dommage(s) trouvé(s).\n";
    }
  }
  // Damage gives the storage exit code even though the report was printed in full.
  if (report.Damaged()) {
    c.err << "ledgora-cli: " << kDamagedMessage << "\n";
    return kExitStorage;
  }
  return kExitOk;
}

// --- rebuild, backup, password ------------------------------------------------------------

int Rebuild(TContext& c) {
  // The session does not open the book: the rebuild reads the raw file, asking for its password if
  // it has one.
  TBookSession session(c.command.positional[0], c.port, /*open=*/false, c.force);
  TRebuildOptions options;
  options.ask_password = true;
  const TRebuildReport r = RebuildBook(session.Book(), options);
  // The rebuilt book is opened before Finish, so Finish saves and closes an open book.
  session.Book().Open(false);
  c.out << "Livre de comptes reconstruit : version " << r.source_version << ", " << r.records_read
        << " enregistrements lus, " << r.records_written << " écrits, " << r.operations_dropped
        << " opération(s) sans compte écartée(s), " << r.released_skipped
        << " emplacement(s) libéré(s) laissé(s).\n";
  // A nonzero value means the last record was incomplete and its bytes were dropped.
  if (r.bytes_dropped != 0) {
    c.out << "Fin du fichier coupée : " << r.bytes_dropped
          << " octet(s) d'un enregistrement incomplet écarté(s).\n";
  }
  // Each record whose stored size was corrected is reported with its offset, its corrected size
  // and its original length.
  for (const TScannedRecord& bad : r.sizes_repaired) {
    c.out << "Taille corrigée à l'offset " << bad.offset << " : " << bad.size << " au lieu de "
          << bad.length << " (" << KindLabel(bad.type) << ").\n";
  }
  session.Finish(c.save);
  return kExitOk;
}

int Backup(TContext& c) {
  TBookSession session(c.command.positional[0], c.port, true, c.force);
  const std::string target = platform::AbsolutePath(c.command.positional[1]);
  // MakeBackupCopy returns false on failure.
  if (!MakeBackupCopy(session.Book(), target)) {
    // The message is shown; the path and the countdown are stored all the same.
    session.Finish(c.save);
    return kExitStorage;
  }
  c.out << "Copie de secours écrite : " << target << "\n";
  session.Finish(c.save);
  return kExitOk;
}

// Asks through the port for a password of at most 8 characters, entered in upper case. An empty
// result means the question was cancelled.
std::optional<std::string> AskPassword(TUserPort& port, const std::string& prompt) {
  TTextRequest request;
  request.kind = TTextRequest::Kind::Password;
  request.caption = "Mot de passe";
  request.prompt = prompt;
  request.max_chars = 8;
  request.upper_case = true;
  return port.AskText(request);
}

// The limit counts UTF-8 characters, so 8 accented letters are accepted.
void CheckPasswordLength(const std::string& password) {
  if (Utf8Length(password) > 8) throw TUsageError("un mot de passe a 8 caractères au plus");
}

int Password(TContext& c) {
  const TParsedCommand& p = c.command;
  std::optional<std::string> old = p.Value("old");
  std::optional<std::string> fresh = p.Value("new");
  // A --new value is checked before the book is opened; a typed one is checked after it is
  // entered.
  if (fresh) CheckPasswordLength(*fresh);
  // The opening asks the old password (--old stands for --password).
  TBookSession session(p.positional[0], c.port, true, c.force);
  TDatabase& db = session.Book();
  const std::string book_path = session.BookPath();
  TUserPort& port = c.port;

  // 1. The old password, when the book has one.
  if (db.HasPassword()) {
    // --old comes first. The user is asked only when neither --old nor --password is given;
    // otherwise --password serves as the old password.
    if (!old && !p.Value("password")) old = AskPassword(port, "&Ancien mot de passe :");
    if (!old) old = p.Value("password");
    // A missing or wrong old password leaves the book unsaved.
    if (!old || !db.ComparePassword(*old)) {
      port.Show("L'ancien mot de passe n'est pas valide !", TIcon::Stop);
      session.Finish(false);
      return kExitRefused;
    }
  }
  // 2. The new one and its confirmation (the same text when given as --new).
  std::optional<std::string> confirmation = fresh;
  if (!fresh) {
    fresh = AskPassword(port, "&Nouveau mot de passe :");
    if (fresh) confirmation = AskPassword(port, "&Confirmation :");
    // Cancelling either question refuses the change without saving.
    if (!fresh || !confirmation) {
      session.Finish(false);
      return kExitRefused;
    }
    CheckPasswordLength(*fresh);
  }
  // Compared in upper case, which is also how the new key is stored below.
  if (ToUpperNoCase(*fresh) != ToUpperNoCase(*confirmation)) {
    port.Show("Les mots de passe sont différents !\nSaisissez-les de nouveau, S.V.P.", TIcon::Stop);
    session.Finish(false);
    return kExitRefused;
  }
  // 4. The rebuild question; No keeps the former password.
  if (port.Ask(
          "Pour prendre en compte votre mot de passe, le livre de comptes doit être "
          "reconstruit.\nCette opération ne peut pas être annulée.\nSouhaitez-vous continuer ?",
          TButtons::YesNo) != TButton::Yes) {
    session.Finish(false);
    return kExitRefused;
  }
  // Yes: the book is saved and closed, then rebuilt with the new key (every
  // record read with the old one, written with the new one) and saved again.
  session.Finish(true);
  TBookSession rebuilt(book_path, port, /*open=*/false);
  TRebuildOptions options;
  options.ask_password = false;
  // The key is the upper-case password. An empty password rebuilds the book without one, as the
  // final message says.
  options.new_password = ToUpperNoCase(*fresh);
  RebuildBook(rebuilt.Book(), options);
  rebuilt.Book().Open(false);
  rebuilt.Finish(true);
  c.out << (fresh->empty() ? "Le livre de comptes n'a plus de mot de passe.\n"
                           : "Mot de passe changé.\n");
  return kExitOk;
}

// --- new, gen-book, demo ---------------------------------------------------------------------

std::string NewBookTarget(const std::string& argument) {
  // With no argument, the books folder is created if needed, and NewBookPath("") chooses the path.
  if (argument.empty()) {
    platform::MakeDirectories(platform::Configuration().books_folder);
    return NewBookPath("");
  }
  const std::string path = BookPathOf(argument);
  // A named book is refused when either the book file or its working copy already exists.
  if (platform::FileExists(path) || platform::FileExists(WorkingCopyOf(path))) {
    throw TCommandFailure(kExitRefused, "Le livre de comptes " + path + " existe déjà !");
  }
  // A bare name is a book of the books folder, made on first use.
  if (argument.find('/') == std::string::npos) platform::MakeDirectories(platform::DirName(path));
  return path;
}

int New(TContext& c) {
  TCategorySet set = TCategorySet::None;
  // Only the values 0, 1 and 3 are accepted, mapping to the three category sets; anything else is
  // a usage error.
  if (auto t = c.command.Value("template")) {
    if (*t == "0")
      set = TCategorySet::Particulier;
    else if (*t == "1")
      set = TCategorySet::Sante;
    else if (*t == "3")
      set = TCategorySet::Agriculteur;
    else
      throw TUsageError(
          "--template vaut 0 (Particulier), 1 (Profession de santé) ou 3 (Agriculteur)");
  }
  const std::string path = NewBookTarget(c.command.positional[0]);
  // Checked again because, without an argument, NewBookTarget returns a path it has not checked.
  if (platform::FileExists(path) || platform::FileExists(WorkingCopyOf(path))) {
    throw TCommandFailure(kExitRefused, "Le livre de comptes " + path + " existe déjà !");
  }
  const std::string password = c.command.Value("password").value_or("");
  CheckPasswordLength(password);
  // Without a template, the book is created empty with the password set directly.
  if (set == TCategorySet::None) {
    TDatabase db(path, c.port);
    db.SetPassword(password);
    db.CreateEmptyBook();
    SetDefaultBackupPath(db);
    // Close runs only if Save succeeded. The in-use marker is removed in both cases, and on
    // failure the working copy is deleted before the error is thrown.
    const bool ok = db.Save() && db.Close();
    RemoveInUseMarker(path);
    if (!ok) {
      platform::RemoveFile(WorkingCopyOf(path));
      throw TCommandFailure(kExitStorage, OrvanetMessage(kOrvCannotCreate, path));
    }
  } else {
    const std::string source = TemplatePath(set);
    if (source.empty() || !platform::FileExists(source)) {
      throw TCommandFailure(
          kExitStorage, "Le fichier contenant les catégories prédéfinies n'a pas pu être trouvé !");
    }
    // The template is copied without overwriting, so an existing file at the path makes the copy
    // fail.
    if (!platform::CopyFileSafely(source, path, /*overwrite=*/false)) {
      throw TCommandFailure(kExitStorage, "Impossible de copier le fichier !");
    }
    {
      TBookSession session(path, c.port);
      SetDefaultBackupPath(session.Book());
      session.Finish(true);
    }
    if (!password.empty()) {
      // The template's records are plain: the password takes a rebuild
      // that writes them with its key, as a password change does.
      TBookSession rebuilt(path, c.port, /*open=*/false);
      TRebuildOptions options;
      options.ask_password = false;
      options.new_password = ToUpperNoCase(password);
      RebuildBook(rebuilt.Book(), options);
      rebuilt.Book().Open(false);
      rebuilt.Finish(true);
    }
  }
  c.out << path << "\n";
  return kExitOk;
}

int GenBook(TContext& c) {
  const TParsedCommand& p = c.command;
  const std::string path = NewBookTarget(p.positional[0]);
  // --demo builds the demonstration book at the path and ignores every other generator option.
  if (p.Flag("demo")) {
    BuildDemoBook(path, c.port);
    c.out << path << "\n";
    return kExitOk;
  }
  TBookGeneratorOptions options;
  // 1 to 10,000,000 operations. The seed may be any 64-bit value that fits in 19 digits.
  options.operations = Number(p.Required("operations"), "operations", 10'000'000);
  if (options.operations == 0) throw TUsageError("--operations vaut au moins 1");
  if (auto s = p.Value("seed")) options.seed = Number(*s, "seed", UINT64_MAX);
  options.password = p.Value("password").value_or("");
  CheckPasswordLength(options.password);
  if (auto e = p.Value("end")) options.end = ReadDateArgument(*e, "end");
  if (auto m = p.Value("months")) {
    // --months ranges from 1 to 1200.
    options.months = static_cast<unsigned>(Number(*m, "months", 1200));
    if (options.months == 0) throw TUsageError("--months vaut au moins 1");
  }
  const TGeneratedBook r = GenerateBook(path, options, c.port);
  c.out << path << " : " << r.operations << " opérations, " << r.accounts << " comptes, "
        << r.transfers << " virements, " << r.splits << " ventilations, " << r.card_statements
        << " relevés carte, " << r.periodic_chains << " opérations périodiques, du "
        << r.first.Format(KD_STANDARD) << " au " << r.last.Format(KD_STANDARD) << ".\n";
  return kExitOk;
}

// The demo book has a fixed name inside the configured books folder.
std::string DemoBookPath() {
  return platform::JoinPath(platform::Configuration().books_folder, std::string(kDemoBookName));
}

int Demo(TContext& c) {
  const std::string path = DemoBookPath();
  // The book is built only when neither the book nor its working copy exists.
  if (!platform::FileExists(path)) {
    if (platform::FileExists(WorkingCopyOf(path))) {
      // Left by a run that did not close it: opened (and so put back) below.
    } else {
      platform::MakeDirectories(platform::DirName(path));
      BuildDemoBook(path, c.port);
    }
  }
  // --path-only prints the path without opening the book, though the book may already have been
  // built above.
  if (c.command.Flag("path-only")) {
    c.out << path << "\n";
    return kExitOk;
  }
  const TKeptViewState view_state;
  TBookSession session(path, c.port, true, c.force);
  TDatabase& db = session.Book();
  c.out << "Livre de démonstration : " << path << "\n\n";
  PrintAccounts(c.out, db);
  TAccountRecord* shown = nullptr;
  // Shows the first current account, in record order, that has at least one operation. If there is
  // none, only the accounts table is printed.
  for (auto& a : db.Accounts().Records<TAccountRecord>())
    if (!shown && a.account_type == kCurrentAccount && !a.Operations().Empty()) shown = &a;
  if (shown) {
    c.out << "\nDernières opérations du compte « " << shown->name << " » :\n\n";
    // Prints the last 12 operations of that account.
    PrintOperations(c, session, *shown, 12);
  }
  // Always saves, even under --no-save.
  session.Finish(true);
  return kExitOk;
}

int Help(TContext& c) {
  // Without a command name, prints the general usage; with one, prints that command's help, and an
  // unknown name is a usage error.
  if (c.command.positional.empty()) {
    c.out << UsageText();
    return kExitOk;
  }
  const TCommandSpec* command = FindCommand(c.command.positional[0]);
  if (!command) throw TUsageError("commande inconnue « " + c.command.positional[0] + " »");
  c.out << CommandHelp(*command);
  return kExitOk;
}

}  // namespace

// Returns the exit code and never lets an exception escape; every failure below ends in one of the
// catch clauses.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           TTerminal& terminal) {
  // Declared outside the try, so the usage-error handler can still name the command that was
  // parsed.
  TParsedCommand parsed;
  try {
    // No arguments at all prints the usage on the error stream and returns the usage exit code.
    if (args.empty()) {
      err << UsageText();
      return kExitUsage;
    }
    parsed = ParseCommandLine(args);
    // A command's --help prints its help and exits before any book is opened.
    if (parsed.help) {
      out << CommandHelp(*parsed.command);
      return kExitOk;
    }
    // --yes wins over --no; with neither flag, questions are put to the terminal.
    TAnswerMode mode = parsed.Flag("yes")  ? TAnswerMode::Yes
                       : parsed.Flag("no") ? TAnswerMode::No
                                           : TAnswerMode::Ask;
    // The demonstration runs unattended (make run without a display): the
    // periodic operations that fell due since the demo book was written are
    // created, each question and its answer written out as always.
    if (parsed.command->name == "demo" && mode == TAnswerMode::Ask && !terminal.interactive)
      mode = TAnswerMode::Yes;
    // The password is taken only for book commands and for check; password then falls back on
    // --old.
    std::optional<std::string> password;
    if (parsed.command->book || parsed.command->name == "check")
      password = parsed.Value("password");
    if (parsed.command->name == "password" && !password) password = parsed.Value("old");
    TTerminalUserPort port(terminal, mode, password, parsed.Flag("force"));
    // The fields follow TContext's order: json from --json, save as the inverse of --no-save, then
    // force.
    TContext c{
        parsed, out, err, port, parsed.Flag("json"), !parsed.Flag("no-save"), parsed.Flag("force")};
    const std::string_view name = parsed.command->name;
    if (name == "help") return Help(c);
    if (name == "new") return New(c);
    if (name == "info") return Info(c);
    if (name == "accounts") return Accounts(c);
    if (name == "ops") return Ops(c);
    if (name == "import") return Import(c);
    if (name == "export-qif") return ExportQifCommand(c);
    // These commands are defined elsewhere and receive the same choices as separate arguments or
    // as a braced context.
    if (name == "situation") return RunSituationCommand(parsed, out, port, c.json, c.save, c.force);
    if (name == "periodic") return RunPeriodicCommand(parsed, out, port, c.json, c.save, c.force);
    if (name == "reconcile") return RunReconcileCommand(parsed, out, port, c.json, c.save, c.force);
    if (name == "synthesis") return RunSynthesis(parsed, {out, err, port, c.json, c.save, c.force});
    if (name == "movements") return RunMovements(parsed, {out, err, port, c.json, c.save, c.force});
    if (name == "budget") return RunBudget(parsed, {out, err, port, c.json, c.save, c.force});
    if (name == "point") return RunPointCommand(parsed, out, port, c.json, c.save, c.force);
    if (name == "add-account") return AddAccount(c);
    if (name == "add-op") return AddOp(c);
    if (name == "check") return Check(c);
    if (name == "rebuild") return Rebuild(c);
    if (name == "backup") return Backup(c);
    if (name == "password") return Password(c);
    if (name == "gen-book") return GenBook(c);
    if (name == "demo") return Demo(c);
    // Reached only by a name that matches none of the branches above.
    throw TUsageError("commande inconnue « " + std::string(name) + " »");
  } catch (const TUsageError& e) {
    err << "ledgora-cli: " << e.what() << "\n";
    if (parsed.command)
      err << "Voir « ledgora-cli " << parsed.command->name << " --help ».\n";
    else
      err << "Voir « ledgora-cli --help ».\n";
    return kExitUsage;
  } catch (const TCommandFailure& e) {
    err << "ledgora-cli: " << e.what() << "\n";
    return e.ExitCode();
  } catch (const TQuestionRefused& e) {
    err << "ledgora-cli: " << e.Question()
        << "\nledgora-cli: question sans réponse : ni --yes ni --no, et pas de terminal ; rien "
           "n'est changé.\n";
    return kExitRefused;
  } catch (const TXOrvanet& e) {
    err << "ledgora-cli: " << e.Message() << "\n";
    // For a book left open, damaged or in need of conversion, the message also points to rebuild.
    if (e.Code() == kOrvLeftOpen || e.Code() == kOrvDamaged || e.Code() == kOrvMustConvert) {
      err << "ledgora-cli: « ledgora-cli rebuild » reconstruit le livre"
          << (e.Code() == kOrvMustConvert ? " au nouveau format" : "") << ".\n";
    }
    // A password dialog cancelled is the user's refusal, not a storage failure.
    return e.Code() == kOrvNoPassword ? kExitRefused : kExitStorage;
  } catch (const std::exception& e) {
    err << "ledgora-cli: " << e.what() << "\n";
    return kExitStorage;
  }
}

}  // namespace ledgora::cli
