// A statement file through the real window: the integration question, the
// account created, the list on it, then "A&nnuler téléchargement" taking
// the book back as it was.
#include <QApplication>
#include <fstream>

#include "app/command_table.h"
#include "app/test_app_env.h"
#include "operations/undo_slot.h"
#include "platform/files.h"
#include "storage/account_record.h"
#include "storage/database.h"

namespace ledgora::app::testing {
namespace {

using ImportTest = TAppTest;

TEST_F(ImportTest, AStatementFillsTheBookAndItsUndoTakesItBack) {
  Start(MakeFixtureBook());
  const std::size_t accounts = app_->Document().Book()->Accounts().Size();
  const std::string file = PathOf("releve.vxi");
  std::ofstream(file, std::ios::binary) << "Orvanet->VXI\n002\nMOL\n[CCourant\nB30004\nA01234\n"
                                           "C99999999999\nRNouveau compte\n$EUR\n|\n"
                                           "D02/01/2024\nLPAIN\nM-1,50\n]\n###\n";
  port_.Clear();
  port_.AnswerFile(file);      // "Importation d'opérations comptables"
  port_.Answer(TButton::Yes);  // "Vous allez intégrer des données..."
  port_.Answer(TButton::Yes);  // the account to create
  Frame().Action(kCmdImport)->trigger();
  ASSERT_GE(port_.Messages().size(), 3u);
  EXPECT_EQ(port_.Log()[0].text, "Importation d'opérations comptables");
  EXPECT_EQ(port_.Messages()[0],
            "Vous allez intégrer des données dans le livre de comptes [Fixture.VX].\n"
            "Désirez-vous continuer ?");
  EXPECT_EQ(port_.Log().back().caption, "Importation");
  TDatabase& db = *app_->Document().Book();
  EXPECT_EQ(db.Accounts().Size(), accounts + 1);
  EXPECT_EQ(Frame().Mode(), kModeOperations);
  EXPECT_FALSE(platform::FileExists(file));
  EXPECT_EQ(TUndoSlot::Of(db).MenuText(), "&Annuler téléchargement\tCtrl+Z");

  port_.Clear();
  port_.Answer(TButton::Yes);
  Frame().RunCommand(kCmdUndo);
  EXPECT_EQ(port_.Messages().at(0),
            "Souhaitez-vous vraiment reprendre le livre de comptes tel qu'il était juste avant "
            "le téléchargement des données ?");
  ASSERT_TRUE(app_->Document().HasOpenBook());
  EXPECT_EQ(app_->Document().Book()->Accounts().Size(), accounts);
}

}  // namespace
}  // namespace ledgora::app::testing
