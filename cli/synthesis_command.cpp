/*
 * Runs three analysis commands on a book: the twelve-month synthesis by category, the list of
 * movements across accounts, and changes to the category budget. Each command checks its options
 * first, so bad input throws usage errors before the book is opened. It then opens a TBookSession
 * and resolves names that need the book, such as category and project. Synthesis and movements
 * then mark the counted accounts in the book's TAnalysisState through IncludeAccounts, build their
 * table or list and print it as text or as one JSON object, with warnings about unconverted or
 * unreadable amounts on the error stream afterwards. Budget saves only when its change was made.
 */
#include "cli/synthesis_command.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "analysis/budget_rules.h"
#include "analysis/movements_list.h"
#include "analysis/synthesis_table.h"
#include "cli/account_input.h"
#include "cli/argument_readers.h"
#include "cli/book_session.h"
#include "cli/cli_output.h"
#include "foundation/amount.h"
#include "foundation/nocase.h"
#include "operations/classification.h"
#include "storage/database.h"

namespace ledgora::cli {

namespace {

// The JSON form of an amount: two decimals with a point. NaN or infinity becomes null, and a small
// negative such as -0.004, which prints as "-0.00", becomes "0.00".
std::string JsonAmount(double value) {
  if (!std::isfinite(value)) return "null";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string text = buf;
  if (text == "-0.00") text = "0.00";
  return text;
}

// Goes through JsonAmount, so a non-finite slot appears as null inside the array.
std::string JsonAmounts(const std::vector<double>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += JsonAmount(values[i]);
  }
  return out + "]";
}

std::string JsonTexts(const std::vector<std::string>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += JsonString(values[i]);
  }
  return out + "]";
}

// "YYYY-MM" or "MM/YYYY".
KDate ReadMonth(const std::string& text) {
  // sscanf returns 2 only when nothing follows the month, because any trailing character fills
  // tail and makes it 3. "2026-03" and "03/2026" both give March 2026; "2026-3x" is refused. The
  // result is the first day of that month.
  unsigned y = 0, m = 0;
  char tail = 0;
  if ((std::sscanf(text.c_str(), "%4u-%2u%c", &y, &m, &tail) == 2 ||
       std::sscanf(text.c_str(), "%2u/%4u%c", &m, &y, &tail) == 2) &&
      m >= 1 && m <= 12 && y >= 1901 && y <= 2999) {
    return KDate(1, m, y);
  }
  throw TUsageError("--month : mois invalide « " + text + " » (AAAA-MM)");
}

// Only the shape is checked: exactly three ASCII letters. RunMovements then requires a display
// currency; RunSynthesis takes the code as it is.
std::string ReadCurrency(const std::string& text) {
  if (text.size() != 3) throw TUsageError("--currency : un code de trois lettres");
  for (char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      throw TUsageError("--currency : un code de trois lettres");
    }
  }
  return ToUpperNoCase(text);
}

// A category named "Cat", "Cat:Sub" or "Cat : Sub"; TCommandFailure (2)
// when the book has none.
TCategoryRecord& CategoryArgument(TDatabase& db, const std::string& text) {
  // Tried as written first; "Cat:Sub" is then retried as "Cat : Sub", split at the first colon,
  // unless the text already holds the spaced form. A miss exits with kExitUsage even though the
  // book is already open.
  TCategoryRecord* found = FindCategoryByText(db, text);
  if (!found) {
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos && text.find(" : ") == std::string::npos) {
      found = FindCategoryByText(db, text.substr(0, colon) + " : " + text.substr(colon + 1));
    }
  }
  if (!found) throw TCommandFailure(kExitUsage, "catégorie inconnue « " + text + " »");
  return *found;
}

std::uint32_t ProjectArgument(TDatabase& db, const std::optional<std::string>& text) {
  // Without --project the result is 0; a label given but not found exits with kExitUsage.
  if (!text) return 0;
  TProjectRecord* project = FindProjectByLabel(db, *text);
  if (!project) throw TCommandFailure(kExitUsage, "projet inconnu « " + *text + " »");
  return project->id;
}

// Any display other than Budget and Deviation is named "realised".
std::string DisplayName(TSynthesisDisplay display) {
  switch (display) {
    case TSynthesisDisplay::Budget:
      return "budget";
    case TSynthesisDisplay::Deviation:
      return "deviation";
    default:
      return "realised";
  }
}

// The accounts counted: by their stored synthesis flag, or all of them
// (in memory only: the book is not changed). Says so when none is.
void IncludeAccounts(TDatabase& db, bool all, std::ostream& err) {
  // any records whether at least one account ends up included, by its stored flag or by
  // --all-accounts; finding none only prints a warning, and the command goes on.
  TAnalysisState& state = TAnalysisState::Of(db);
  bool any = false;
  for (TAccountRecord& account : db.Accounts().Records<TAccountRecord>()) {
    if (all) state.SetIncluded(account, true);
    any = any || state.Included(account);
  }
  if (!any) {
    err << "ledgora-cli: aucun compte n'a son indicateur de synthèse (--all-accounts les "
           "compte tous)\n";
  }
}

// The warning that goes with a table whose figures are not all what they
// seem: never a total printed as right when it is not.
void WarnIncomplete(std::ostream& err, std::size_t unconverted, std::size_t ignored) {
  // Each count is printed only when non-zero, so a complete result adds nothing to the error
  // stream.
  if (unconverted > 0) {
    err << "ledgora-cli: attention : " << unconverted
        << " montant(s) non convertible(s) dans la devise d'affichage, comptés dans leur devise\n";
  }
  if (ignored > 0) {
    err << "ledgora-cli: attention : " << ignored
        << " montant(s) illisible(s) (livre endommagé) laissé(s) de côté\n";
  }
}

}  // namespace

// The option names listed here are the ones RunSynthesis, RunMovements and RunBudget read with
// Value and Flag.
std::vector<TCommandSpec> AnalysisCommandSpecs() {
  return {
      {"synthesis",
       "BOOK [--month AAAA-MM] [--months N] [--display realised|budget|deviation] [--currency "
       "CODE] [--project NOM]",
       "la synthèse des dépenses (mode 2) : catégories, douze mois, total, moyenne",
       "Les douze mois précèdent le mois de référence (--month, le mois courant par défaut).\n"
       "Total et Moyenne portent sur les N derniers mois (--months, 1 à 12 ; nMonth du profil\n"
       "par défaut). Les comptes comptés sont ceux dont l'indicateur de synthèse est posé.\n"
       "Un montant non convertible est compté dans sa devise, et la sortie d'erreur le dit.\n",
       1,
       1,
       true,
       true,
       {{"month", true, "mois de référence AAAA-MM (exclu de la fenêtre)"},
        {"months", true, "N, de 1 à 12"},
        {"display", true, "realised, budget ou deviation"},
        {"currency", true, "devise d'affichage (EUR, FRF, ...)"},
        {"project", true, "seulement les opérations de ce projet"},
        {"all-accounts", false, "compte tous les comptes, quel que soit leur indicateur"}}},
      {"movements",
       "BOOK [--category \"Cat:Sous\"] [--project NOM] [--from DATE] [--to DATE] [--sort CLÉ] "
       "[--desc] [--currency CODE]",
       "les mouvements de plusieurs comptes (mode 6), avec leur total",
       "CLÉ : account, date, label, amount, category ou project (TriRecapCat du profil par\n"
       "défaut). --from et --to filtrent les dates (bornes comprises). Les comptes listés sont\n"
       "ceux dont l'indicateur de synthèse est posé.\n",
       1,
       1,
       true,
       true,
       {{"category", true, "seulement cette catégorie (« Cat » ou « Cat:Sous »)"},
        {"project", true, "seulement les opérations de ce projet"},
        {"from", true, "première date"},
        {"to", true, "dernière date"},
        {"sort", true, "clé de tri"},
        {"desc", false, "tri décroissant"},
        {"currency", true, "devise de la contre-valeur (EUR, FRF, ...)"},
        {"all-accounts", false, "liste tous les comptes, quel que soit leur indicateur"}}},
      {"budget",
       "BOOK auto | reset | set CATÉGORIE MONTANT [--month M] [--francs] | copy DE VERS",
       "le budget des catégories : calcul automatique, remise à zéro, montant, copie d'un mois",
       "auto et reset posent leur question (--yes, --no ou au terminal). set écrit le montant\n"
       "dans les douze mois, ou le mois M (1 à 12) ; une catégorie de dépense le garde en\n"
       "négatif ; --francs : le montant est en francs. copy DE VERS : mois 1 à 12.\n"
       "Sortie : 0 fait, 1 refusé.\n",
       2,
       4,
       true,
       false,
       {{"month", true, "le mois (1 à 12) de set"}, {"francs", false, "montant de set en francs"}}},
  };
}

// --- synthesis ----------------------------------------------------------------------------

int RunSynthesis(const TParsedCommand& p, const TAnalysisIo& io) {
  // The settings supply the default months, display and currency; each option overrides one of
  // them.
  TSynthesisSettings settings = TSynthesisSettings::Load();
  TSynthesisOptions options;
  // Without --month the reference is today; the help text says the twelve months precede the
  // reference month.
  options.reference = p.Value("month") ? ReadMonth(*p.Value("month")) : KDate::Today();
  options.months = settings.months;
  if (auto v = p.Value("months")) {
    // At most two digits, so stoi can neither throw nor overflow: "7" gives 7, while "0", "13" and
    // "+3" are refused.
    if (v->empty() || v->size() > 2 || v->find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(*v) < 1 || std::stoi(*v) > 12) {
      throw TUsageError("--months vaut de 1 à 12");
    }
    options.months = std::stoi(*v);
  }
  options.display = settings.display;
  if (auto v = p.Value("display")) {
    if (*v == "realised") {
      options.display = TSynthesisDisplay::Realised;
    } else if (*v == "budget") {
      options.display = TSynthesisDisplay::Budget;
    } else if (*v == "deviation") {
      options.display = TSynthesisDisplay::Deviation;
    } else {
      throw TUsageError("--display vaut realised, budget ou deviation");
    }
  }
  // An explicit currency is checked before the book opens; the default depends on the book's
  // current account, so it is set after opening.
  const std::optional<std::string> currency = p.Value("currency");
  if (currency) options.currency = ReadCurrency(*currency);

  TBookSession session(p.positional[0], io.port, true, io.force);
  TDatabase& db = session.Book();
  if (!currency) options.currency = settings.CurrencyCode(db.CurrentAccount());
  options.project = ProjectArgument(db, p.Value("project"));
  IncludeAccounts(db, p.Flag("all-accounts"), io.err);
  TSynthesisTable table;
  table.Build(db, TAnalysisState::Of(db), options);

  if (io.json) {
    std::vector<std::string> headers;
    // Slots are numbered 1 to 12, the same numbering SlotHeader and Cell take.
    for (int s = 1; s <= 12; ++s) headers.push_back(table.SlotHeader(s));
    std::vector<std::string> rows;
    for (const TSynthesisRow& row : table.Rows()) {
      std::vector<double> cells;
      for (int s = 1; s <= 12; ++s) cells.push_back(table.Cell(row, s));
      TJsonObject o;
      // Each JSON row carries kind, category text, debit flag, the twelve slot amounts, then total
      // and average over the table's months.
      o.Int("kind", row.kind).Text("category", table.RowText(row)).Bool("debit", row.debit);
      o.Raw("slots", JsonAmounts(cells))
          .Amount("total", table.Total(row))
          .Amount("average", table.Average(row));
      rows.push_back(o.Json());
    }
    char reference[16];
    // The reference month as year and month, e.g. "2026-03".
    std::snprintf(reference, sizeof reference, "%04u-%02u", table.Reference().Year(),
                  table.Reference().Month());
    TJsonObject top;
    top.Text("title", table.Title())
        .Text("display", DisplayName(options.display))
        .Text("currency", options.currency)
        .Text("reference", reference)
        .Int("months", table.Months())
        .Raw("headers", JsonTexts(headers))
        .Int("unconverted", static_cast<std::int64_t>(table.Unconverted()))
        .Int("ignored", static_cast<std::int64_t>(table.Ignored()))
        .Raw("rows", JsonArray(rows));
    io.out << top.Json() << "\n";
  } else {
    TTable out;
    out.headers = {"Genre", "Catégorie"};
    out.right = {true, false};
    for (int s = 1; s <= 12; ++s) {
      out.headers.push_back(table.SlotHeader(s));
      out.right.push_back(true);
    }
    out.headers.insert(out.headers.end(), {"Total", "Moyenne"});
    out.right.insert(out.right.end(), {true, true});
    for (const TSynthesisRow& row : table.Rows()) {
      std::vector<std::string> cells = {std::to_string(row.kind), table.RowText(row)};
      for (int s = 1; s <= 12; ++s) cells.push_back(FormatAmount(table.Cell(row, s)));
      cells.push_back(FormatAmount(table.Total(row)));
      cells.push_back(FormatAmount(table.Average(row)));
      out.rows.push_back(std::move(cells));
    }
    io.out << table.Title() << " - Total et Moyenne sur " << table.Months() << " mois\n\n";
    PrintTable(io.out, out);
  }
  // The warnings follow the output in both modes, on the error stream.
  WarnIncomplete(io.err, table.Unconverted(), table.Ignored());
  session.Finish(io.save);
  return kExitOk;
}

// --- movements ----------------------------------------------------------------------------

int RunMovements(const TParsedCommand& p, const TAnalysisIo& io) {
  TMovementsSettings settings = TMovementsSettings::Load();
  // Any recognised --sort also resets the order to ascending, and --desc is applied after it, so
  // --desc wins wherever it stands on the command line. Without --sort the stored key and order
  // stay.
  if (auto v = p.Value("sort")) {
    static const std::pair<const char*, TMovementSortKey> kKeys[] = {
        {"account", TMovementSortKey::Account},   {"date", TMovementSortKey::Date},
        {"label", TMovementSortKey::Label},       {"amount", TMovementSortKey::Amount},
        {"category", TMovementSortKey::Category}, {"project", TMovementSortKey::Project}};
    bool known = false;
    for (const auto& [name, key] : kKeys) {
      if (*v == name) {
        settings.sort = key;
        known = true;
      }
    }
    if (!known) throw TUsageError("--sort vaut account, date, label, amount, category ou project");
    settings.ascending = true;
  }
  if (p.Flag("desc")) settings.ascending = false;
  // The filter of the command line replaces the window's.
  TGeneralFilterTexts texts;
  // Dates are parsed and then written back as text, because the filter is built from texts; a
  // --from later than --to is refused before the book opens.
  if (auto v = p.Value("from")) texts.date_inf = ReadDateArgument(*v, "from", false).Format();
  if (auto v = p.Value("to")) texts.date_sup = ReadDateArgument(*v, "to", false).Format();
  if (!texts.date_inf.empty() && !texts.date_sup.empty() &&
      KDate::FromText(texts.date_inf, KD_STANDARD) > KDate::FromText(texts.date_sup, KD_STANDARD)) {
    throw TUsageError("--from doit précéder --to");
  }
  // The second argument is true when at least one bound was given.
  settings.filter =
      TGeneralFilter::FromTexts(texts, !texts.date_inf.empty() || !texts.date_sup.empty());
  if (auto v = p.Value("currency")) {
    // Here the three letters must also name a display currency, otherwise the command fails with a
    // usage error.
    const std::optional<long> index = DisplayCurrencyIndex(ReadCurrency(*v));
    if (!index) throw TUsageError("--currency : devise de l'euro ou de la zone euro (EUR, FRF...)");
    settings.currency_index = *index;
  }

  TBookSession session(p.positional[0], io.port, true, io.force);
  TDatabase& db = session.Book();
  TMovementsSelection selection;
  // A category sets both the opened category and a selection holding only its id.
  if (auto v = p.Value("category")) {
    TCategoryRecord& category = CategoryArgument(db, *v);
    selection.opened_category = category.id;
    selection.categories = {category.id};
  }
  selection.project = ProjectArgument(db, p.Value("project"));
  IncludeAccounts(db, p.Flag("all-accounts"), io.err);
  TMovementsList list;
  list.Build(db, TAnalysisState::Of(db), selection, settings);
  // The counter-value currency, taken after any --currency has changed the settings.
  const std::string currency = settings.CurrencyCode();

  if (io.json) {
    std::vector<std::string> rows;
    for (const TMovementRow& row : list.Rows()) {
      TJsonObject o;
      o.Text("account", row.account->name)
          .Date("date", row.op->date)
          .Text("category", list.CategoryText(row))
          .Text("project", list.ProjectText(row))
          .Text("label", row.label)
          .Bool("pointed", row.op->pointing != kNotPointed)
          .Amount("amount", row.amount)
          .Text("currency", row.account->currency)
          .OptionalAmount("counter_value", row.counter_value);
      rows.push_back(o.Json());
    }
    TJsonObject top;
    top.Text("title", list.Title())
        .Text("selection", list.SelectionText())
        .Text("description", list.Description())
        .Text("currency", currency)
        .Amount("total", list.Total())
        .Int("unconverted", static_cast<std::int64_t>(list.Unconverted()))
        .Raw("rows", JsonArray(rows));
    io.out << top.Json() << "\n";
  } else {
    TTable out;
    out.headers = {"Compte",
                   "Date",
                   settings.show_category ? "Catégorie" : "Catégorie/Libellé",
                   "Projet",
                   "Libellé",
                   "P",
                   "Montant",
                   "Soit " + currency};
    out.right = {false, false, false, false, false, false, true, true};
    for (const TMovementRow& row : list.Rows()) {
      // A movement without a counter-value gets an empty cell in its last column; a pointed
      // operation shows "P".
      out.rows.push_back({row.account->name, row.op->date.Format(), list.CategoryText(row),
                          list.ProjectText(row), row.label,
                          row.op->pointing != kNotPointed ? "P" : "", FormatAmount(row.amount),
                          row.counter_value ? FormatAmount(*row.counter_value) : ""});
    }
    io.out << list.Title() << "\n" << list.SelectionText() << "\n\n";
    PrintTable(io.out, out);
    io.out << "\n" << list.Description() << "\n" << list.TotalText() << "\n";
  }
  WarnIncomplete(io.err, list.Unconverted(), list.Ignored());
  session.Finish(io.save);
  return kExitOk;
}

// --- budget -------------------------------------------------------------------------------

namespace {

// One or two digits, then 1 to 12: "0", "13" and "012" are refused, and stoi only ever sees
// digits.
unsigned MonthArgument(const std::string& text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
    throw TUsageError("un mois vaut de 1 à 12 (« " + text + " »)");
  const int m = std::stoi(text);
  if (m < 1 || m > 12) throw TUsageError("un mois vaut de 1 à 12 (« " + text + " »)");
  return static_cast<unsigned>(m);
}

}  // namespace

int RunBudget(const TParsedCommand& p, const TAnalysisIo& io) {
  // positional[1] is the action; the count leaves out BOOK and the action, so "budget BOOK set Cat
  // 50" has 2.
  const std::string& action = p.positional[1];
  const std::size_t arguments = p.positional.size() - 2;
  // 99 marks an unknown action, refused on the next line.
  const std::size_t wanted = action == "set" || action == "copy"     ? 2
                             : action == "auto" || action == "reset" ? 0
                                                                     : 99;
  if (wanted == 99)
    throw TUsageError("action inconnue « " + action + " » (auto, reset, set, copy)");
  if (arguments != wanted) throw TUsageError("budget " + action + " : nombre d'arguments");
  std::optional<unsigned> month;
  // --month is read for every action, but only set passes it on.
  if (auto v = p.Value("month")) month = MonthArgument(*v);
  std::optional<double> amount;
  unsigned from = 0, to = 0;
  // The amount for set, and both months for copy, are checked before the book opens; copying a
  // month onto itself is refused.
  if (action == "set") {
    amount = ReadTypedAmount(p.positional[3]);
    if (!amount) throw TUsageError("montant invalide « " + p.positional[3] + " »");
  } else if (action == "copy") {
    from = MonthArgument(p.positional[2]);
    to = MonthArgument(p.positional[3]);
    if (from == to) throw TUsageError("budget copy : deux mois différents");
  }

  TBookSession session(p.positional[0], io.port, true, io.force);
  TDatabase& db = session.Book();
  TAnalysisState& state = TAnalysisState::Of(db);
  bool done = false;
  if (action == "auto") {
    // auto and reset ask their question through the port, and the answer decides done.
    done = AutomaticBudget(db, state, io.port);
  } else if (action == "reset") {
    done = ResetBudget(db, state, io.port);
  } else if (action == "set") {
    TCategoryRecord& category = CategoryArgument(db, p.positional[2]);
    // A false result is reported as the category having sub-categories, and the command exits
    // refused.
    done = AssignBudget(db, state, category, *amount, p.Flag("francs"), month);
    if (!done) {
      io.err << "ledgora-cli: « " << p.positional[2]
             << " » a des sous-catégories : le budget se donne à chacune d'elles\n";
    }
  } else {
    done = CopyBudgetMonth(db, state, from, to);
    // Only a successful copy prints a confirmation.
    if (done) {
      io.out << "Budget de " << MonthName(from) << " copié vers " << MonthName(to) << ".\n";
    }
  }
  // The book is saved only when the change was made and saving was asked for; a refused change
  // exits with kExitRefused unsaved.
  session.Finish(done && io.save);
  return done ? kExitOk : kExitRefused;
}

}  // namespace ledgora::cli
