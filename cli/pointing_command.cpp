/*
 * Implements the point command, which reconciles an account against a bank statement as the
 * pointing dialog does. RunPointCommand checks every --tick and --untick id against the account
 * before anything changes. It takes the statement fields proposed by BeginPointing, overrides them
 * with --date, --closing and --opening, applies them with ApplyStatement, and then sets ticks
 * through a TPointingRun. Sums, difference and probable causes are captured into a TReport before
 * --finish or --postpone acts, and Print writes the report as text or JSON. The exit code depends
 * on whether the requested ending happened.
 */
#include "cli/pointing_command.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "cli/account_input.h"
#include "cli/argument_readers.h"
#include "cli/book_session.h"
#include "cli/cli_output.h"
#include "exchange/card_statement.h"
#include "foundation/amount.h"
#include "operations/pointing_rules.h"
#include "operations/pointing_run.h"

namespace ledgora::cli {
namespace {

// "YYYY-MM-DD" and "today" in the dialog's form; any other text goes to the
// rule as typed (its date field checks it).
std::string DateText(const std::string& text) {
  // Both "today" and "aujourd'hui" give the current date in the dialog's form.
  if (text == "today" || text == "aujourd'hui") return KDate::Today().Format(KD_STANDARD);
  unsigned y = 0, m = 0, d = 0;
  char tail = 0;
  // sscanf must return exactly 3: trailing text fills tail and gives 4, so the raw text is used
  // instead. "2026-02-28" becomes "28/02/2026" and "2026-2-5" becomes "05/02/2026", while
  // "2026-02-28x" passes through unchanged.
  if (std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &y, &m, &d, &tail) == 3) {
    char buf[16];
    // The modulos bound each field's width so the result always fits in buf.
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04u", d % 100, m % 100, y % 10000);
    return buf;
  }
  return text;
}

// An amount with a point or a comma, spaces dropped: the field's text.
std::string AmountFieldOf(const std::string& text) {
  // "1 234.56" becomes "1234,56"; any other characters pass through for ApplyStatement to judge.
  std::string out;
  for (char c : text) {
    if (c == ' ') continue;
    out += c == '.' ? ',' : c;
  }
  return out;
}

// Searches only this account's records, so an id belonging to another account is reported as
// unknown with kExitUsage.
TOperationRecord& OperationOf(TAccountRecord& account, std::uint32_t id) {
  for (TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
    if (op.id == id) return op;
  }
  throw TCommandFailure(kExitUsage, "aucune opération " + std::to_string(id) +
                                        " dans le compte « " + account.name + " »");
}

// Gives a fixed JSON key for each proposal kind; a value outside the switch yields an empty
// string.
const char* KindKey(TProposalKind kind) {
  switch (kind) {
    case TProposalKind::MissingTick:
      return "missing_tick";
    case TProposalKind::Duplicate:
      return "duplicate";
    case TProposalKind::WrongTick:
      return "wrong_tick";
    case TProposalKind::WrongSign:
      return "wrong_sign";
    case TProposalKind::MissingTicks:
      return "missing_ticks";
    case TProposalKind::Transposition:
      return "transposition";
  }
  return "";
}

// JSON array form, for example "[12, 15]".
std::string IdsJson(const std::vector<std::uint32_t>& ids) {
  std::string s = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) s += (i ? ", " : "") + std::to_string(ids[i]);
  return s + "]";
}

// Command-line form, for example "12,15", which can be pasted back into --tick or --untick.
std::string IdsText(const std::vector<std::uint32_t>& ids) {
  std::string s;
  for (std::size_t i = 0; i < ids.size(); ++i) s += (i ? "," : "") + std::to_string(ids[i]);
  return s;
}

// What the window showed when the command ended its ticks.
struct TReport {
  std::string account;
  // A card account has no opening balance: the JSON gives null and the text skips that line.
  bool card = false;
  KDate date;
  double opening = 0;
  double closing = 0;
  TPointingSums sums;
  double difference = 0;
  // When balanced, the text shows an écart of 0 whatever difference holds.
  bool balanced = false;
  TFinderResult causes;
};

// state is "en cours", "terminé" or "ajourné", as set by RunPointCommand.
void Print(std::ostream& out, const TReport& r, const char* state, bool json) {
  if (json) {
    // Each proposal is serialised on its own and then joined by hand into a raw JSON array.
    std::vector<std::string> proposals;
    for (const TPointingProposal& p : r.causes.proposals) {
      TJsonObject o;
      o.Text("kind", KindKey(p.kind)).Text("text", p.text);
      o.Raw("tick", IdsJson(p.tick)).Raw("untick", IdsJson(p.untick));
      o.Int("operation", p.focus);
      proposals.push_back(o.Json());
    }
    TJsonObject o;
    o.Text("account", r.account).Date("statement_date", r.date);
    if (r.card) {
      o.Null("opening");
    } else {
      o.Amount("opening", r.opening);
    }
    o.Amount("closing", r.closing)
        .Amount("td", r.sums.debits)
        .Amount("tc", r.sums.credits)
        .Amount("difference", r.difference)
        .Bool("balanced", r.balanced)
        .Text("state", state);
    std::string array = "[";
    for (std::size_t i = 0; i < proposals.size(); ++i) array += (i ? ", " : "") + proposals[i];
    o.Raw("proposals", array + "]").Bool("search_cut_short", r.causes.cut_short);
    out << o.Json() << "\n";
    return;
  }
  const auto line = [&out](const std::string& label, const std::string& value) {
    // The figures aligned right after the longest label.
    const std::size_t width = 34 - std::min<std::size_t>(33, Utf8Length(label));
    out << label << std::string(width > value.size() ? width - value.size() : 1, ' ') << value
        << "\n";
  };
  out << "Pointage du compte « " << r.account << " »\n";
  line("Relevé du", r.date.Format(KD_STANDARD));
  if (!r.card) line("Solde de début", FormatAmount(r.opening));
  line("Solde de fin", FormatAmount(r.closing));
  line("Débits cochés (TD)", FormatAmount(r.sums.debits));
  line("Crédits cochés (TC)", FormatAmount(r.sums.credits));
  line("Ecart", FormatAmount(r.balanced ? 0.0 : r.difference));
  if (!r.causes.proposals.empty()) {
    out << "\nCauses probables de l'écart :\n";
    int n = 0;
    for (const TPointingProposal& p : r.causes.proposals) {
      out << "  " << ++n << ". " << p.text;
      if (!p.tick.empty()) out << "  [--tick " << IdsText(p.tick) << "]";
      if (!p.untick.empty()) out << "  [--untick " << IdsText(p.untick) << "]";
      // A proposal with nothing to tick or untick points instead at the operation to correct.
      if (p.tick.empty() && p.untick.empty()) out << "  [opération " << p.focus << " à corriger]";
      out << "\n";
    }
    if (r.causes.cut_short) out << "  (recherche écourtée)\n";
  } else if (!r.balanced) {
    out << "\nAucune cause probable trouvée.\n";
  }
  out << "\nPointage " << state << ".\n";
}

}  // namespace

TCommandSpec PointCommandSpec() {
  return {"point",
          "BOOK ACCOUNT [--date D] [--closing X] [--opening Y] [--tick ID,...] [--untick ID,...] "
          "[--finish|--postpone]",
          "pointe un compte sur un relevé de la banque et cherche les causes d'un écart",
          "Comme « Pointer le compte... » : le relevé (date, soldes) est enregistré dans\n"
          "le compte, les opérations de --tick sont cochées (celles de --untick\n"
          "décochées), puis la commande affiche les débits cochés (TD), les crédits\n"
          "cochés (TC), l'écart et, quand il n'est pas nul, ses causes probables avec\n"
          "les opérations à cocher ou décocher (texte, ou JSON avec --json).\n"
          "Sans --date, --closing, --opening : les valeurs que la fenêtre propose (celles\n"
          "d'un pointage ajourné, sinon la date du précédent relevé plus un mois ou\n"
          "aujourd'hui, et le solde de début connu) ; le solde de fin d'un nouveau\n"
          "relevé est obligatoire. Un compte carte n'a pas de solde de début.\n"
          "--finish : « Terminer » ; les opérations cochées deviennent pointées (un\n"
          "compte carte reporte son total dans son compte courant, avec les questions\n"
          "du Relevé-Carte). Un écart non nul pose la question d'ajourner : --yes\n"
          "ajourne, --no laisse le pointage en cours. --postpone : « Ajourner ».\n"
          "Sans l'un ni l'autre le pointage reste en cours dans le livre : date, soldes\n"
          "et coches sont gardés et il reprend à la commande suivante ou dans Ledgora.\n"
          "ID : l'identifiant d'une opération (champ id de « ops BOOK ACCOUNT --json »).\n"
          "D : AAAA-MM-JJ, JJ/MM/AAAA ou today. X, Y : « 1234,56 » ou « 1234.56 ».\n"
          "Sortie : 0 fait, 1 refusé (relevé incomplet, opération déjà pointée, pointage\n"
          "non terminé ou non ajourné), 2 usage ou opération inconnue, 3 stockage.\n",
          2,
          2,
          true,
          true,
          {{"date", true, "la date du relevé"},
           {"closing", true, "le solde de fin du relevé"},
           {"opening", true, "le solde de début du relevé (compte courant ou de dépôt)"},
           {"tick", true, "les opérations à cocher, « 12,15 »"},
           {"untick", true, "les opérations à décocher"},
           {"finish", false, "« Terminer » le pointage"},
           {"postpone", false, "« Ajourner » le pointage"}}};
}

int RunPointCommand(const TParsedCommand& p, std::ostream& out, TUserPort& port, bool json,
                    bool save, bool force) {
  // The two endings exclude each other, and this is checked before any parsing or opening.
  if (p.Flag("finish") && p.Flag("postpone")) {
    throw TUsageError("--finish et --postpone s'excluent");
  }
  // Id lists are parsed before the book opens, so malformed ids never touch it.
  const std::vector<std::uint32_t> tick =
      p.Value("tick") ? ReadOperationIds(*p.Value("tick"), "tick") : std::vector<std::uint32_t>{};
  const std::vector<std::uint32_t> untick = p.Value("untick")
                                                ? ReadOperationIds(*p.Value("untick"), "untick")
                                                : std::vector<std::uint32_t>{};
  TBookSession session(p.positional[0], port, true, force);
  TDatabase& db = session.Book();
  TAccountRecord* found = FindAccountByName(db, p.positional[1]);
  if (!found) throw TCommandFailure(kExitUsage, "compte inconnu « " + p.positional[1] + " »");
  TAccountRecord& account = *found;

  // Every operation named is checked before anything changes.
  std::vector<TOperationRecord*> to_tick, to_untick;
  // --tick refuses operations pointed on an earlier statement and euro conversions; --untick only
  // requires the id to exist in the account.
  for (std::uint32_t id : tick) {
    TOperationRecord& op = OperationOf(account, id);
    if (op.pointing == kPointed || op.kind == kOpEuroConversion) {
      throw TCommandFailure(
          kExitRefused, "l'opération " + std::to_string(id) +
                            (op.pointing == kPointed ? " est déjà pointée (relevé précédent)"
                                                     : " ne se pointe pas (conversion en euros)"));
    }
    to_tick.push_back(&op);
  }
  for (std::uint32_t id : untick) to_untick.push_back(&OperationOf(account, id));

  // The dialog: its proposals, replaced by what the command line gives.
  const TStatementFields fields = BeginPointing(db, account);
  // Fields are kept as text, and each option replaces only its own field, so --closing alone keeps
  // the proposed date and opening balance.
  TStatementInput input{fields.statement_date, fields.opening_balance, fields.closing_balance};
  if (auto d = p.Value("date")) input.statement_date = DateText(*d);
  if (auto x = p.Value("closing")) input.closing_balance = AmountFieldOf(*x);
  if (auto y = p.Value("opening")) input.opening_balance = AmountFieldOf(*y);
  // A rejected statement finishes the session without saving and returns 1, before any tick is
  // applied.
  if (!ApplyStatement(db, account, input)) {
    session.Finish(false);
    return kExitRefused;
  }

  TPointingRun run(db, account);
  // Unticks are applied before ticks, so an id named in both lists ends up ticked.
  for (TOperationRecord* op : to_untick) SetTicked(run, *op, false);
  for (TOperationRecord* op : to_tick) SetTicked(run, *op, true);

  // Filled before finishing or postponing, so the report shows the window as it stood when the
  // ticks ended.
  TReport r;
  r.account = account.name;
  r.card = account.account_type == kCardAccount;
  r.date = account.pointing_date;
  r.opening = account.statement_opening_balance;
  r.closing = account.statement_closing_balance;
  r.sums = run.Sums();
  r.difference = run.Difference();
  r.balanced = run.Balanced();
  r.causes = PointingProposals(run);

  const char* state = "en cours";
  int code = kExitOk;
  if (p.Flag("finish")) {
    // Finishing may end up postponed, after a nonzero difference answered with --yes, or still in
    // progress after --no; both return 1 because the requested finish did not happen.
    switch (FinishPointing(run, &CardStatementByImportRules())) {
      case TPointingEnd::Finished:
        state = "terminé";
        break;
      case TPointingEnd::Postponed:
        state = "ajourné";
        code = kExitRefused;
        break;
      case TPointingEnd::Continue:
        code = kExitRefused;
        break;
    }
  } else if (p.Flag("postpone")) {
    // If postponing fails, the state stays "en cours" and the code is 1.
    if (PostponePointing(run)) {
      state = "ajourné";
    } else {
      code = kExitRefused;
    }
  }
  // The report is printed before the session is finished, whatever the exit code.
  Print(out, r, state, json);
  session.Finish(save);
  return code;
}

}  // namespace ledgora::cli
