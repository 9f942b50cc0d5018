/*
 * Runs the reconcile command: it reads the --typed and --downloaded identifier lists, opens the
 * book in a session, starts the reconciliation rule on the named account, then either prints the
 * typed and downloaded lists or merges the given typed operations with downloaded ones and prints
 * what is left. The identifier lists are parsed before the book is opened, and every identifier is
 * checked against its list before any merge, so bad input stops before the book is changed. A
 * refusal ends the session with Finish(false); a listing or a merge ends it with the caller's save
 * flag. PrintLists serves both paths, as a table or as JSON.
 */
#include "cli/reconcile_command.h"

#include <ostream>

#include "cli/account_input.h"
#include "cli/argument_readers.h"
#include "cli/book_session.h"
#include "cli/cli_output.h"
#include "foundation/amount.h"
#include "operations/classification.h"
#include "operations/reconciliation.h"

namespace ledgora::cli {
namespace {

// Each identifier must name an operation of the list in this account.
void CheckInList(const TAccountRecord& account, const std::vector<std::uint32_t>& ids, bool typed) {
  for (std::uint32_t id : ids) {
    const TRecordNode* node = account.Operations().FindById(id);
    const bool in_list =
        node && (typed ? IsTypedForReconciliation(node->As<TOperationRecord>())
                       : IsDownloadedForReconciliation(node->As<TOperationRecord>()));
    if (!in_list) {
      throw TCommandFailure(kExitUsage, "l'opération " + std::to_string(id) + " n'est pas une " +
                                            (typed ? "opération saisie" : "opération téléchargée") +
                                            " du compte « " + account.name + " »");
    }
  }
}

// The typed and downloaded lists are read once from the rule, and each typed operation's proposal
// is sought in this same downloaded list, so the proposals match the list printed beside them.
void PrintLists(std::ostream& out, TDatabase& db, const TReconciliation& rule, bool json) {
  const std::vector<TOperationRecord*> typed = rule.Typed();
  const std::vector<TOperationRecord*> downloaded = rule.Downloaded();
  const TAccountRecord& account = rule.Account();
  if (json) {
    // Builds one JSON array; the "proposed" key appears only in typed rows, as the matched
    // identifier or null.
    const auto items = [&](const std::vector<TOperationRecord*>& ops, bool proposals) {
      std::vector<std::string> rows;
      for (const TOperationRecord* op : ops) {
        TJsonObject o;
        o.Int("id", op->id)
            .Date("date", op->date)
            .Text("label", op->label)
            .Text("category", ClassificationText(db, account, *op, false))
            .Amount("amount", op->amount);
        if (proposals) {
          if (const TOperationRecord* match = TReconciliation::ProposedMatch(*op, downloaded)) {
            o.Int("proposed", match->id);
          } else {
            o.Null("proposed");
          }
        }
        rows.push_back(o.Json());
      }
      return JsonArray(rows);
    };
    out << "{\"typed\": " << items(typed, true) << ",\n\"downloaded\": " << items(downloaded, false)
        << "}\n";
    return;
  }
  const auto table = [&](const std::vector<TOperationRecord*>& ops, bool proposals) {
    // The table starts with five headers, one right-alignment flag per column (Id and Montant
    // right) and no rows; the Proposée column adds a header and a flag together so the two vectors
    // keep the same length.
    TTable t{
        {"Id", "Date", "Libellé", "Catégorie", "Montant"}, {true, false, false, false, true}, {}};
    if (proposals) {
      t.headers.push_back("Proposée");
      t.right.push_back(true);
    }
    for (const TOperationRecord* op : ops) {
      std::vector<std::string> row = {std::to_string(op->id), op->date.Format(KD_STANDARD),
                                      op->label, ClassificationText(db, account, *op, false),
                                      FormatAmount(op->amount)};
      if (proposals) {
        const TOperationRecord* match = TReconciliation::ProposedMatch(*op, downloaded);
        // A typed operation with no proposal gets an empty cell rather than a missing one, so
        // every row keeps six columns.
        row.push_back(match ? std::to_string(match->id) : "");
      }
      t.rows.push_back(std::move(row));
    }
    PrintTable(out, t);
  };
  out << "Opérations saisies :\n";
  table(typed, true);
  out << "\nOpérations téléchargées :\n";
  table(downloaded, false);
}

}  // namespace

TCommandSpec ReconcileCommandSpec() {
  return {"reconcile",
          "BOOK ACCOUNT [--typed ID,... [--downloaded ID,...]]",
          "le rapprochement des opérations saisies avec les opérations téléchargées",
          "Sans --typed, affiche les deux listes : les opérations saisies (avec l'opération\n"
          "téléchargée proposée pour chacune) et les opérations téléchargées, chacune avec\n"
          "son identifiant. Avec --typed, rapproche ces opérations saisies des opérations\n"
          "téléchargées de --downloaded ; pour une seule opération saisie sans --downloaded,\n"
          "l'opération proposée est prise. Les opérations téléchargées prennent le classement\n"
          "des opérations saisies, qui sont supprimées. Les questions (totaux différents,\n"
          "périodicité ou ventilation perdues) : --yes, --no, sinon posées au terminal.\n"
          "Les listes restantes sont affichées ensuite.\n"
          "ACCOUNT est le nom du compte (ou « #12 »).\n"
          "Sortie : 0 fait, 1 refusé (rien à rapprocher, Non, aucune opération proposée),\n"
          "2 usage (identifiant hors de sa liste).\n",
          2,
          2,
          true,
          true,
          {{"typed", true, "les opérations saisies : identifiants séparés par des virgules"},
           {"downloaded", true,
            "les opérations téléchargées : identifiants séparés par des "
            "virgules"}}};
}

int RunReconcileCommand(const TParsedCommand& p, std::ostream& out, TUserPort& port, bool json,
                        bool save, bool force) {
  const std::optional<std::string> typed_text = p.Value("typed");
  const std::optional<std::string> downloaded_text = p.Value("downloaded");
  // --downloaded alone is refused before any parsing or storage work.
  if (downloaded_text && !typed_text) throw TUsageError("--downloaded va avec --typed");
  // Both lists are parsed before the book is opened, so a malformed list ends with a usage error
  // without touching the book.
  const std::vector<std::uint32_t> typed_ids =
      typed_text ? ReadOperationIds(*typed_text, "typed") : std::vector<std::uint32_t>{};
  std::vector<std::uint32_t> downloaded_ids = downloaded_text
                                                  ? ReadOperationIds(*downloaded_text, "downloaded")
                                                  : std::vector<std::uint32_t>{};

  TBookSession session(p.positional[0], port, true, force);
  TDatabase& db = session.Book();
  TAccountRecord* account = FindAccountByName(db, p.positional[1]);
  // An unknown account is a usage error (exit 2), like an identifier outside its list.
  if (!account) throw TCommandFailure(kExitUsage, "compte inconnu « " + p.positional[1] + " »");
  TReconciliation rule(db, *account);
  // When the rule cannot start (nothing to reconcile), the session ends without saving and the
  // command returns 1.
  if (!rule.Start()) {
    session.Finish(false);
    return kExitRefused;
  }
  if (!typed_text) {
    PrintLists(out, db, rule, json);
    session.Finish(save);
    return kExitOk;
  }
  // Both lists are checked before a proposal is sought or a merge is made, so a wrong identifier
  // leaves the book unchanged.
  CheckInList(*account, typed_ids, true);
  CheckInList(*account, downloaded_ids, false);
  if (downloaded_ids.empty()) {
    // The dialog's proposal for one typed operation.
    const TRecordNode* node = account->Operations().FindById(typed_ids.front());
    const TOperationRecord* match = nullptr;
    // With two or more typed operations no match is sought; match stays null and the failure asks
    // for --downloaded.
    if (typed_ids.size() == 1) {
      match = TReconciliation::ProposedMatch(node->As<TOperationRecord>(), rule.Downloaded());
    }
    if (!match) {
      throw TCommandFailure(kExitRefused,
                            typed_ids.size() == 1
                                ? "aucune opération téléchargée n'est proposée pour l'opération " +
                                      std::to_string(typed_ids.front()) + " : donnez --downloaded"
                                : "plusieurs opérations saisies : donnez --downloaded");
    }
    // The proposed match becomes the only downloaded identifier given to the rule.
    downloaded_ids.push_back(match->id);
  }
  const TReconcileOutcome outcome = rule.Reconcile(typed_ids, downloaded_ids);
  // Any outcome other than Merged (a question answered No, or left unanswered) returns 1 and ends
  // the session without saving.
  if (outcome != TReconcileOutcome::Merged) {
    session.Finish(false);
    return kExitRefused;
  }
  // After a merge the lists are printed again, so the output shows only the operations still to
  // reconcile.
  PrintLists(out, db, rule, json);
  session.Finish(save);
  return kExitOk;
}

}  // namespace ledgora::cli
