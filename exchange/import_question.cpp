/*
 * Builds the texts of the import question for each kind, the yes/no confirmation box, and the row
 * that shows one operation inside such a question. MakeImportQuestion starts every kind from
 * "&Oui"/"&Non" and then sets the title, captions, question and buttons that kind needs.
 * QuestionRowOf formats a single stored operation for the list.
 */
#include "exchange/import_question.h"

#include "exchange/statement.h"
#include "foundation/amount.h"
#include "operations/classification.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"

namespace ledgora {

TImportQuestion MakeImportQuestion(TImportQuestionKind kind, const TAccountRecord* account,
                                   int maximum, std::string_view oldest_date) {
  // Kinds that set no question or second caption leave those fields as a default TImportQuestion
  // holds them. Only three kinds replace the default buttons: SituationValue, TransferDuplicate
  // and CardDuplicate.
  TImportQuestion q;
  q.kind = static_cast<int>(kind);
  q.first_button = "&Oui";
  q.second_button = "&Non";
  switch (kind) {
    case TImportQuestionKind::Duplicate: {
      const std::string name = account ? account->name + " (" + account->remark + ")" : "???";
      q.title = statement_text::Fill(
          "Une possibilité de doublon entre les deux opérations suivantes a été détectée lors du "
          "téléchargement sur le compte %s.",
          name);
      q.first_caption = "Opération à télécharger :";
      q.second_caption = "Opération équivalente :";
      q.question = "Désirez-vous prendre en compte l'opération téléchargée ?";
      break;
    }
    case TImportQuestionKind::PeriodicToCreate:
      q.title = "Désirez-vous créer l'opération périodique suivante ?";
      q.first_caption = "Opération à créer :";
      break;
    case TImportQuestionKind::CardStatement:
      q.title =
          "Désirez-vous créer l'opération Relevé-Carte correspondant à votre Encours-carte du "
          "mois ?\nL'opération sera créée dans le compte courant associé à votre Encours-carte.";
      q.first_caption = "Opération Relevé-Carte à créer :";
      break;
    case TImportQuestionKind::SituationValue:
      q.title =
          "Le doublon suivant a été détecté lors du téléchargement de votre situation financière.";
      q.first_caption = "Nouvelle valeur :";
      q.second_caption = "Ancienne valeur :";
      q.question = "Faut-il remplacer ou conserver l'ancienne valeur ?";
      q.first_button = "&Remplacer";
      q.second_button = "&Conserver";
      break;
    case TImportQuestionKind::OldestSituation: {
      std::string title =
          "Vous avez déjà atteint le nombre maximal de situations financières paramétré dans le "
          "logiciel (%d).\nAvant d'en télécharger une nouvelle, vous devez manuellement en "
          "supprimer une ou décider de supprimer la plus ancienne (celle du %s).";
      // The %d is replaced here by hand, so only the %s is left for statement_text::Fill. A
      // maximum of 12 makes the text read "(12)".
      const std::size_t at = title.find("%d");
      title.replace(at, 2, std::to_string(maximum));
      q.title = statement_text::Fill(title, oldest_date);
      q.question = "Faut-il automatiquement supprimer la plus ancienne ?";
      break;
    }
    case TImportQuestionKind::TransferDuplicate:
      q.title =
          "Un virement est composé de deux opérations. Une possibilité de doublon a été détectée "
          "entre les deux opérations suivantes :";
      q.first_caption = "Opération créée par le virement :";
      q.second_caption = "Opération équivalente :";
      q.question = "Désirez-vous écraser l'opération équivalente ou en créer une nouvelle ?";
      q.first_button = "&Créer";
      q.second_button = "&Ecraser";
      break;
    case TImportQuestionKind::CardDuplicate:
      q.title = "Une opération qui pourrait correspondre à votre Relevé-Carte a été détectée.";
      q.first_caption = "Opération Relevé-Carte à créer :";
      q.second_caption = "Opération équivalente :";
      q.question =
          "Désirez-vous créer l'opération Relevé-Carte ou écraser l'opération équivalente ?";
      q.first_button = "&Créer";
      q.second_button = "&Ecraser";
      break;
  }
  return q;
}

// Only a Yes from the port counts as agreement; any other button the port returns gives false.
bool AskConfirmation(TUserPort& port, std::string text) {
  TMessage m;
  m.caption = "Demande de confirmation";
  m.text = std::move(text);
  m.icon = TIcon::Question;
  m.buttons = TButtons::YesNo;
  m.labels = {"&Oui", "&Non"};
  return port.Message(m).button == TButton::Yes;
}

TQuestionRow QuestionRowOf(const TDatabase& db, const TAccountRecord& account,
                           const TOperationRecord& op) {
  TQuestionRow row;
  // An invalid date leaves the date column empty instead of formatting it.
  if (op.date.IsValid()) row.date = op.date.Format(KD_STANDARD);
  row.label = FullLabel(op);
  row.classification = ClassificationText(db, account, op, false);
  // A card account puts every amount in the debit column, negated: a card amount of -25 shows as
  // 25 and one of +10 as -10. Other accounts put a zero or negative amount in debit, negated, and
  // a positive one in credit as it is.
  if (account.account_type == kCardAccount || op.amount <= 0) {
    row.debit = FormatAmount(-op.amount);
  } else {
    row.credit = FormatAmount(op.amount);
  }
  // Only downloaded and pointed operations get a mark; any other pointing state keeps the row's
  // default mark.
  if (op.pointing == kDownloaded) row.mark = TQuestionRow::Mark::Downloaded;
  if (op.pointing == kPointed) row.mark = TQuestionRow::Mark::Pointed;
  return row;
}

}  // namespace ledgora
