// The import question window: its texts, the two operations drawn as list
// rows, which button answers what.
//
// LEDGORA_SCREENSHOT=folder also saves the window (import-question.png).
#include "app/import/import_question_dialog.h"

#include "app/import/import_done_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

namespace ledgora::app {
namespace {

// A duplicate question of kind 0: the operation to download, unmarked, set against an equivalent
// one with another classification and marked Pointed, with & shortcuts on both buttons.
TImportQuestion DuplicateQuestion() {
  TImportQuestion q;
  q.kind = 0;
  q.title =
      "Une possibilité de doublon entre les deux opérations suivantes a été détectée lors du "
      "téléchargement sur le compte Courant (Banque).";
  q.first_caption = "Opération à télécharger :";
  q.first = TQuestionRow{"02/01/2024", "CB BOULANGERIE", "Divers", "12,50", "", {}};
  q.second_caption = "Opération équivalente :";
  q.second = TQuestionRow{"02/01/2024", "CB BOULANGERIE",           "Alimentation : Pain", "12,50",
                          "",           TQuestionRow::Mark::Pointed};
  q.question = "Désirez-vous prendre en compte l'opération téléchargée ?";
  q.first_button = "&Oui";
  q.second_button = "&Non";
  return q;
}

// Collects the text of every QLabel with that object name, in findChildren order; the tests expect
// the first row's label to come before the second's.
QStringList Texts(const QWidget& w, const char* name) {
  QStringList out;
  for (const QLabel* l : w.findChildren<QLabel*>(name)) out << l->text();
  return out;
}

TEST(ImportQuestionDialog, ShowsTheTextsAndBothRows) {
  CImportQuestionDialog dialog(DuplicateQuestion());
  // value(0) gives an empty string when no label has that name, so a missing label fails the
  // comparison instead of crashing.
  EXPECT_EQ(Texts(dialog, "title").value(0).toStdString(), DuplicateQuestion().title);
  EXPECT_EQ(Texts(dialog, "question").value(0).toStdString(),
            "Désirez-vous prendre en compte l'opération téléchargée ?");
  EXPECT_EQ(Texts(dialog, "label"), QStringList({"CB BOULANGERIE", "CB BOULANGERIE"}));
  EXPECT_EQ(Texts(dialog, "classification"),
            QStringList({"Divers", QString::fromUtf8("Alimentation : Pain")}));
  EXPECT_EQ(Texts(dialog, "debit"), QStringList({"12,50", "12,50"}));
  EXPECT_EQ(dialog.FirstButton()->text(), "&Oui");
  EXPECT_EQ(dialog.SecondButton()->text(), "&Non");
  // The first button must be the default so that Return answers with it.
  EXPECT_TRUE(dialog.FirstButton()->isDefault());
  // Runs only when the variable is set and non-empty: the window is shown and events are processed
  // so that grab() captures it laid out.
  if (const char* folder = std::getenv("LEDGORA_SCREENSHOT"); folder && *folder) {
    QDir().mkpath(folder);
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QString(folder) + "/import-question.png");
  }
}

TEST(ImportQuestionDialog, FirstButtonEnterAndSecondButtonAnswer) {
  // Return presses the default, the first button.
  QTimer::singleShot(0, [] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Return);
  });
  // Return presses the default button, which gives result 1, so the call returns true.
  EXPECT_TRUE(RunImportQuestion(DuplicateQuestion(), nullptr));
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<CImportQuestionDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->SecondButton(), Qt::LeftButton);
  });
  EXPECT_FALSE(RunImportQuestion(DuplicateQuestion(), nullptr));
  // Closing the window takes nothing in: the second answer.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(RunImportQuestion(DuplicateQuestion(), nullptr));
}

// The done dialog keeps its tab-separated report hidden until the details button is clicked.
TEST(ImportDoneDialog, UnfoldsTheReportBehindDetails) {
  CImportDoneDialog dialog(
      "L'intégration des données est terminée !",
      {"ligne 5\tcompte créé\tNouveau", "ligne 9\tajoutée\tNouveau\t02/01/2024\tPAIN\t-1,50",
       "ligne 13\tdoublon\tNouveau\t03/01/2024\tPAIN\t-1,50\tdoublon de 03/01/2024 PAIN -1,50 "
       "(règle 1), sans question"});
  // The dialog is shown first so that isVisible() reflects only the state of the details.
  dialog.show();
  EXPECT_FALSE(dialog.Details()->isVisible());
  QTest::mouseClick(dialog.DetailsButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.Details()->isVisible());
  EXPECT_TRUE(dialog.Details()->toPlainText().contains(QString::fromUtf8("règle 1")));
  if (const char* folder = std::getenv("LEDGORA_SCREENSHOT"); folder && *folder) {
    QApplication::processEvents();
    dialog.grab().save(QString(folder) + "/import-done.png");
  }
}

}  // namespace
}  // namespace ledgora::app
