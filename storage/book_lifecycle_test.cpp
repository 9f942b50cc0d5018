// The document commands: in-use check, start-up opening, close with its
// three answers, recent books, new books from the templates, the password
// change, the undo of a download.
#include "storage/book_lifecycle.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/book_profile.h"
#include "storage/book_templates.h"
#include "storage/faulty_file_system.h"
#include "storage/test_storage_env.h"
#include "storage/xorvanet.h"

namespace ledgora {
namespace {

using testing::PutU32At;
using testing::ReadAll;
using testing::TStorageTest;
using testing::WriteAll;

// Records each call the document makes on the main window's side, so tests can check the title,
// how often the views were refreshed or emptied, what reached the import entry and whether the
// wizard was scheduled.
struct TRecordingViews : TBookViews {
  void SetTitle(const std::string& t) override { title = t; }
  void RefreshViews(bool) override { ++refreshed; }
  void EmptyViews() override { ++emptied; }
  void ImportCommandLine(const std::string& c) override { imported = c; }
  // Keeps the command line handed over when start-up found no book to open.
  void ScheduleNewBookWizard(const std::string& c) override {
    wizard = true;
    saved_command_line = c;
  }
  std::string title;
  int refreshed = 0;
  int emptied = 0;
  std::string imported;
  bool wizard = false;
  std::string saved_command_line;
};

// Every test shares one document bound to the scripted port_, with the recording views attached
// and books built without durability.
class Lifecycle : public TStorageTest {
 protected:
  void SetUp() override {
    TStorageTest::SetUp();
    doc_.SetViews(&views_);
    // Each TDatabase the document constructs gets durability switched off before it is opened.
    doc_.SetBookSetup([](TDatabase& db) { db.SetDurable(false); });
  }
  void TearDown() override {
    // Lets go of any book a test left in doc_ without saving and empties the start keys, so no
    // test's book is reopened by a later start-up.
    doc_.CloseWithoutSaving();
    TStorageTest::TearDown();
  }

  // A saved and closed book with one account and one operation.
  std::string MakeBook(const std::string& name = "Livre.VX") {
    // Built through the fixture's own NewBook rather than doc_, so the document holds no book
    // afterwards.
    auto db = NewBook(name);
    TAccountRecord& account = db->AddAccount(testing::Account("Compte chèques"));
    db->AddOperation(account, testing::Operation("02/01/2024", -12.5, "PAIN"));
    EXPECT_TRUE(db->Close());
    // Without the marker, a later in-use check depends only on what the test itself sets up: the
    // working copy and the marker.
    RemoveInUseMarker(PathOf(name));
    return PathOf(name);
  }

  // Sums the operations of every account of the book held by doc_; a book must be held.
  std::size_t OperationCount() {
    std::size_t n = 0;
    for (TAccountRecord& a : doc_.Book()->Accounts().Records<TAccountRecord>()) {
      n += a.Operations().Size();
    }
    return n;
  }

  void AddOperation(const std::string& label = "AJOUT") {
    TDatabase& db = *doc_.Book();
    // Adds to the first account, which every MakeBook book has; the date and amount are the same
    // on each call, and only the label varies.
    db.AddOperation(db.Accounts().Head()->As<TAccountRecord>(),
                    testing::Operation("03/01/2024", -1, label));
  }

  // Declared before doc_, so it is destroyed after it and outlives the document, as SetViews
  // requires.
  TRecordingViews views_;
  TBookDocument doc_{port_};
};

// --- The in-use check ---------------------------------------------------------------

struct TInUseCase {
  const char* name;
  bool working_copy;
  bool marker;
  TButton button;  // None: no dialog expected
  bool ctrl;
  TButton confirmation;  // None: no question expected
  bool allowed;
};

class InUseCheck : public Lifecycle, public ::testing::WithParamInterface<TInUseCase> {};

TEST_P(InUseCheck, FollowsTheDialogsRules) {
  const TInUseCase& c = GetParam();
  const std::string book = MakeBook();
  // A copy of the saved book serves as the working copy; with no marker from this user, the book
  // looks held elsewhere.
  if (c.working_copy) WriteAll(PathOf("Livre.$VX"), ReadAll(book));
  if (c.marker) WriteInUseMarker(book);
  // Answers are queued in the order the dialogs come: first the in-use button, with or without
  // Ctrl, then the Yes/No question.
  if (c.button != TButton::None) port_.Answer(c.button, c.ctrl);
  if (c.confirmation != TButton::None) port_.Answer(c.confirmation);
  EXPECT_EQ(CheckNotInUse(book, port_), c.allowed);
  // Every queued answer was consumed, so no expected dialog was skipped.
  EXPECT_TRUE(port_.ScriptExhausted());
  const auto& log = port_.Log();
  // The two bools add as 0 or 1 each, so the log holds 0, 1 or 2 dialogs; CtrlAndYesAllows, for
  // example, expects 2.
  ASSERT_EQ(log.size(), (c.button != TButton::None) + (c.confirmation != TButton::None));
  if (c.button == TButton::None) return;
  EXPECT_EQ(log[0].caption, "Ledgora");
  EXPECT_EQ(log[0].text, "La base de données " + book + " est sûrement en cours d'utilisation.");
  ASSERT_EQ(log[0].details.size(), 2u);
  EXPECT_EQ(log[0].details[0],
            "Ledgora ne permet pas d'ouvrir simultanément plusieurs fois la même base de "
            "données.\nVous devez attendre que la base soit libérée pour pouvoir l'utiliser.");
  EXPECT_EQ(log[0].labels, std::vector<std::string>{"O&K"});
  if (c.confirmation == TButton::None) return;
  EXPECT_EQ(log[1].text,
            "Vous avez demandé à ouvrir quand même la base de données. Ceci peut altérer "
            "irrémédiablement les données de celle-ci.\nConfirmez-vous ce choix ?");
  EXPECT_EQ(log[1].buttons, TButtons::YesNo);
}

// Without a working copy, or with this user's own marker, no dialog comes and the check allows;
// otherwise OK refuses unless Ctrl is held and Yes confirms.
INSTANTIATE_TEST_SUITE_P(
    Cases, InUseCheck,
    ::testing::Values(
        TInUseCase{"OkWithoutCtrlRefuses", true, false, TButton::Ok, false, TButton::None, false},
        TInUseCase{"CtrlAndNoRefuses", true, false, TButton::Ok, true, TButton::No, false},
        TInUseCase{"CtrlAndYesAllows", true, false, TButton::Ok, true, TButton::Yes, true},
        TInUseCase{"OwnMarkerAllows", true, true, TButton::None, false, TButton::None, true},
        TInUseCase{"NoWorkingCopyAllows", false, false, TButton::None, false, TButton::None, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, ARefusedCheckConstructsNothing) {
  const std::string book = MakeBook();
  WriteAll(PathOf("Livre.$VX"), ReadAll(book));  // another machine's working copy
  port_.Answer(TButton::Ok);
  EXPECT_FALSE(doc_.OpenBook(book));
  // A refusal leaves no TDatabase and writes no in-use marker for the book.
  EXPECT_EQ(doc_.Book(), nullptr);
  EXPECT_FALSE(HasInUseMarker(book));
}

// --- Close --------------------------------------------------------------------------

TEST_F(Lifecycle, CloseKeepsOrDropsTheChangesOrStops) {
  const std::string book = MakeBook();
  const std::string saved = ReadAll(book);
  const std::string question =
      "Toutes les modifications que vous avez faites depuis la dernière validation ont été "
      "enregistrées dans un livre de comptes temporaire.\nDésirez vous valider ces "
      "modifications ?";

  // Annuler: nothing happens.
  ASSERT_TRUE(doc_.OpenBook(book));
  AddOperation();
  port_.Answer(TButton::Cancel);
  EXPECT_FALSE(doc_.Close());
  // The book stays open and the views are not emptied, which the count at the end relies on.
  EXPECT_TRUE(doc_.HasOpenBook());
  EXPECT_EQ(port_.LastMessage(), question);
  EXPECT_EQ(port_.Log().back().caption, "Demande de confirmation");
  EXPECT_EQ(port_.Log().back().labels, (std::vector<std::string>{"&Oui", "&Non", "&Annuler"}));

  // Non: the book stays byte-identical to its last save.
  port_.Answer(TButton::No);
  EXPECT_TRUE(doc_.Close());
  EXPECT_EQ(doc_.Book(), nullptr);
  EXPECT_EQ(ReadAll(book), saved);
  // Non also deletes the working copy and removes the marker.
  EXPECT_FALSE(platform::FileExists(PathOf("Livre.$VX")));
  EXPECT_FALSE(HasInUseMarker(book));

  // Oui: the changes go into the book, and the reminder counts one down.
  ASSERT_TRUE(doc_.OpenBook(book));
  AddOperation();
  port_.Answer(TButton::Yes);
  EXPECT_TRUE(doc_.Close());
  EXPECT_FALSE(platform::FileExists(PathOf("Livre.$VX")));
  EXPECT_FALSE(HasInUseMarker(book));
  ASSERT_TRUE(doc_.OpenBook(book));
  // Two operations: MakeBook's and the one kept by Oui; the one dropped by Non is gone.
  EXPECT_EQ(OperationCount(), 2u);
  // The Oui close takes one off the reminder count.
  EXPECT_EQ(doc_.Book()->Settings().backup_countdown, 8);  // 9 after MakeBook

  // Without changes: closed as with Oui, no question.
  port_.Clear();
  EXPECT_TRUE(doc_.Close());
  EXPECT_TRUE(port_.Log().empty());
  // Three: the Non, Oui and unchanged closes each emptied the views; the Annuler close did not.
  EXPECT_EQ(views_.emptied, 3);
}

TEST_F(Lifecycle, ABookThatCannotBeReplacedStaysOpen) {
  const std::string book = MakeBook();
  TFaultyFileSystem files;
  // A separate document on a faulty file system, so copies can be made to fail; doc_ stays unused
  // here.
  TBookDocument doc(port_, files);
  ASSERT_TRUE(doc.OpenBook(book));
  doc.Book()->AddAccount(testing::Account("Livret", kDepositAccount));
  // From here every copy fails with EROFS, so the working copy cannot replace the book.
  files.FailCopies(EROFS);
  port_.Answer(TButton::Yes);
  EXPECT_FALSE(doc.Close());
  EXPECT_TRUE(doc.CloseFailed());
  EXPECT_TRUE(doc.HasOpenBook());
  // The failed close keeps both the marker and the working copy, so the changes remain reachable.
  EXPECT_TRUE(HasInUseMarker(book));
  EXPECT_TRUE(platform::FileExists(PathOf("Livre.$VX")));
  // The user hears why, and where the changes are.
  EXPECT_EQ(port_.LastMessage(),
            "Le livre de comptes " + book +
                " n'a pas pu être enregistré : le disque est protégé en écriture.\nVos "
                "modifications restent dans le livre de comptes temporaire " +
                PathOf("Livre.$VX") + " ; elles seront reprises à la prochaine ouverture.");
  // A different failure reason changes only the cause named in the message.
  files.FailCopies(ENOSPC);
  port_.Answer(TButton::Yes);
  EXPECT_FALSE(doc.Close());
  EXPECT_NE(port_.LastMessage().find("le disque est plein"), std::string::npos);
  // Once copies work again, the same Close succeeds and clears CloseFailed.
  files.Heal();
  port_.Answer(TButton::Yes);
  EXPECT_TRUE(doc.Close());
  EXPECT_FALSE(doc.CloseFailed());
}

TEST_F(Lifecycle, ABookLetGoAfterAFailedCloseIsTakenUpAtTheNextStart) {
  const std::string book = MakeBook();
  {
    TFaultyFileSystem files;
    TBookDocument doc(port_, files);
    ASSERT_TRUE(doc.OpenBook(book));
    doc.Book()->AddAccount(testing::Account("Livret", kDepositAccount));
    files.FailCopies(ENOSPC);
    port_.Answer(TButton::Yes);
    ASSERT_FALSE(doc.Close());
    doc.Abandon();
    EXPECT_FALSE(doc.HasOpenBook());
  }
  EXPECT_TRUE(platform::FileExists(PathOf("Livre.$VX")));
  // Abandon left the start key naming the book, so start-up finds it.
  EXPECT_EQ(platform::ProfileReadText("Setup", "Database", ""), book);
  doc_.StartupOpen("");
  ASSERT_TRUE(doc_.HasOpenBook());
  EXPECT_EQ(doc_.Book()->BookPath(), book);
  // Two accounts: MakeBook's and the one added before the failed close, taken up from the working
  // copy.
  EXPECT_EQ(doc_.Book()->Accounts().Size(), 2u);
}

// --- Start-up, after-open, recent books ---------------------------------------------------

TEST_F(Lifecycle, AWorkingCopyThatCannotBeOpenedAtStartUpIsSaidAndNotForgotten) {
  const std::string book = MakeBook();
  platform::ProfileWriteText("Setup", "Database", book);
  platform::ProfileWriteText("Setup", "LDatabase", book);
  WriteAll(PathOf("Livre.$VX"), ReadAll(book));
  WriteInUseMarker(book);
  TFaultyFileSystem files;
  // Every open fails with EACCES, which start-up answers with the kOrvFileUnavailable message
  // instead of throwing.
  files.FailEveryOpen(EACCES);
  TBookDocument doc(port_, files);
  doc.StartupOpen("");
  EXPECT_FALSE(doc.HasOpenBook());
  ASSERT_FALSE(port_.Log().empty());
  EXPECT_EQ(port_.LastMessage(), TXOrvanet(kOrvFileUnavailable, PathOf("Livre.$VX")).Message());
  EXPECT_EQ(port_.Log().back().icon, TIcon::Stop);
  // Unlike other storage exceptions, this one leaves both start keys and the working copy in
  // place, so a later start retries.
  EXPECT_EQ(platform::ProfileReadText("Setup", "Database", ""), book);
  EXPECT_EQ(platform::ProfileReadText("Setup", "LDatabase", ""), book);
  EXPECT_TRUE(platform::FileExists(PathOf("Livre.$VX")));
  // Readable again: the next start takes it up.
  files.Heal();
  doc.StartupOpen("");
  EXPECT_TRUE(doc.HasOpenBook());
}

TEST_F(Lifecycle, StartUpOpensTheCommandLineBookElseTheLastOne) {
  const std::string first = MakeBook("Premier.VX");
  const std::string second = MakeBook("Second.VX");
  // The stored name differs from the account's name "Compte chèques" only in letter case, and that
  // account is still made current.
  platform::ProfileWriteText("Setup", "CompteActif", "compte CHÈQUES");
  // The command line is exactly the path of an existing ".VX", so it is both opened and handed to
  // the import entry.
  doc_.StartupOpen(second);
  ASSERT_TRUE(doc_.HasOpenBook());
  EXPECT_EQ(doc_.Book()->BookPath(), second);
  EXPECT_EQ(views_.title, "Ledgora [" + second + "]");
  EXPECT_EQ(views_.imported, second);
  EXPECT_EQ(doc_.Book()->CurrentAccount()->name, "Compte chèques");
  EXPECT_EQ(platform::ProfileReadText("Setup", "LDatabase", ""), second);
  EXPECT_EQ(platform::ProfileReadText("Setup", "Database", ""), second);
  ASSERT_TRUE(doc_.Close());

  // With an empty command line, the LDatabase key chooses the book.
  platform::ProfileWriteText("Setup", "LDatabase", first);
  views_.imported.clear();
  doc_.StartupOpen("");
  ASSERT_TRUE(doc_.HasOpenBook());
  EXPECT_EQ(doc_.Book()->BookPath(), first);
  EXPECT_EQ(views_.imported, "");
  // A book was found, so the wizard is not scheduled.
  EXPECT_FALSE(views_.wizard);
}

TEST_F(Lifecycle, StartUpWithoutABookSchedulesTheWizard) {
  // LDatabase names a book that was never created, and the command line is not a ".VX" book, so
  // nothing can be opened.
  platform::ProfileWriteText("Setup", "LDatabase", PathOf("Parti.VX"));
  doc_.StartupOpen("/tmp/releve.vxi");
  EXPECT_EQ(doc_.Book(), nullptr);
  EXPECT_TRUE(views_.wizard);
  EXPECT_EQ(views_.saved_command_line, "/tmp/releve.vxi");
}

TEST_F(Lifecycle, ABookLeftDirtyIsClosedAndForgottenThenRebuilt) {
  const std::string book = MakeBook();
  std::string bytes = ReadAll(book);
  // Altering the working copy's first 32-bit value makes its opening raise kOrvLeftOpen, as the
  // catch below checks.
  PutU32At(bytes, 0, 1);
  WriteAll(PathOf("Livre.$VX"), bytes);
  // With this user's marker the in-use check allows, so the opening goes ahead and fails.
  WriteInUseMarker(book);  // left by this user's run that stopped
  platform::ProfileWriteText("Setup", "LDatabase", book);
  try {
    doc_.StartupOpen("");
    FAIL();
  } catch (const TXOrvanet& e) {
    EXPECT_EQ(e.Code(), kOrvLeftOpen);
  }
  // StartupOpen closed the book itself before throwing on.
  EXPECT_EQ(doc_.Book(), nullptr);
  // The "x" defaults show that both keys were written empty, rather than left out or still naming
  // the book.
  EXPECT_EQ(platform::ProfileReadText("Setup", "LDatabase", "x"), "");
  EXPECT_EQ(platform::ProfileReadText("Setup", "Database", "x"), "");
  // The storage-exception handling answers Yes to the rebuild.
  ASSERT_TRUE(doc_.RebuildAndReload(doc_.LastBookPath()));
  EXPECT_TRUE(doc_.HasOpenBook());
  EXPECT_EQ(OperationCount(), 1u);
  // The after-open of the reload writes LDatabase again.
  EXPECT_EQ(platform::ProfileReadText("Setup", "LDatabase", ""), book);
}

TEST_F(Lifecycle, TenClosesOfAModifiedBookBringTheBackupDialogAtStartUp) {
  const std::string book = MakeBook();
  // Each pass adds an operation and closes with Oui, taking one off the reminder; ten passes are
  // more than the nine MakeBook leaves.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(doc_.OpenBook(book));
    AddOperation("OP" + std::to_string(i));
    port_.Answer(TButton::Yes);
    ASSERT_TRUE(doc_.Close());
  }
  port_.Clear();
  const std::string backup = PathOf("copie.SAV.VX");
  // The scripted text is the file the backup dialog asks for.
  port_.AnswerText(backup);
  doc_.StartupOpen(book);
  // The backup dialog is the only message of this start-up.
  ASSERT_EQ(port_.Log().size(), 1u);
  EXPECT_EQ(port_.Log()[0].caption, "Faire une copie de secours des données");
  // After the backup, the reminder count is set back to 10.
  EXPECT_EQ(doc_.Book()->Settings().backup_countdown, 10);
  // The backup copies the open book's working copy, not the saved book file.
  EXPECT_EQ(ReadAll(backup), ReadAll(PathOf("Livre.$VX")));
}

TEST_F(Lifecycle, RecentBooksKeepTheLastFourAndMoveAReopenedOneFirst) {
  std::vector<std::string> books;
  // Five books, one more than the recent list keeps.
  for (const char* name : {"A.VX", "B.VX", "C.VX", "D.VX", "E.VX"}) {
    books.push_back(MakeBook(name));
  }
  for (const std::string& book : books) {
    ASSERT_TRUE(doc_.OpenBook(book));
    ASSERT_TRUE(doc_.Close());
  }
  // Most recent first: E, D, C, B; A was pushed out.
  EXPECT_EQ(RecentBooks(), (std::vector<std::string>{books[4], books[3], books[2], books[1]}));
  // Entry 3 is C; reopening it moves C to the front and keeps the others in order: C, E, D, B.
  ASSERT_TRUE(doc_.OpenRecent(3));
  EXPECT_EQ(doc_.Book()->BookPath(), books[2]);
  EXPECT_EQ(RecentBooks(), (std::vector<std::string>{books[2], books[4], books[3], books[1]}));
  ASSERT_TRUE(doc_.Close());
  // A recent book that is gone: the message, the list unchanged.
  platform::RemoveFile(books[1]);
  // B, entry 4 after the reopening above, no longer exists.
  EXPECT_FALSE(doc_.OpenRecent(4));
  EXPECT_EQ(port_.LastMessage(),
            "Le livre de comptes correspondant n'existe pas ou est incorrect !");
  EXPECT_EQ(port_.Log().back().icon, TIcon::Stop);
  // The gone book keeps its place in the list.
  EXPECT_EQ(RecentBooks()[3], books[1]);
}

TEST_F(Lifecycle, OpenAsksTheFileAndChecksItsExtension) {
  const std::string book = MakeBook();
  // A file without the ".VX" extension is refused before any opening.
  port_.AnswerFile(PathOf("notes.txt"));
  EXPECT_FALSE(doc_.Open());
  EXPECT_EQ(port_.LastMessage(),
            "Le format du livre de comptes " + PathOf("notes.txt") + " n'est pas valide.");
  // The first log entry is the file choice, with its title as text.
  EXPECT_EQ(port_.Log()[0].text, "Ouverture d'un livre de comptes");
  port_.AnswerFile(book);
  EXPECT_TRUE(doc_.Open());
  EXPECT_EQ(doc_.Book()->BookPath(), book);
  // The file choice is cancelled; Open has already closed the book it held, so none remains.
  port_.AnswerFile(std::nullopt);
  EXPECT_FALSE(doc_.Open());  // closed the current book, then cancelled
  EXPECT_EQ(doc_.Book(), nullptr);
}

// --- New books ------------------------------------------------------------------------

TEST_F(Lifecycle, ANewEmptyBookWithoutANameIsSansnom) {
  // An empty name gives sansnom, and no category set gives a new book made only of its header.
  ASSERT_TRUE(doc_.NewBook({"", TCategorySet::None}));
  const std::string book = PathOf("sansnom.VX");
  EXPECT_EQ(doc_.Book()->BookPath(), book);
  EXPECT_EQ(doc_.Book()->Settings().backup_path, PathOf("sansnom.SAV.VX"));
  const std::string bytes = ReadAll(book);
  EXPECT_EQ(bytes.size(), kHeaderSize);
  EXPECT_EQ(testing::U32At(bytes, 0), 0u);
  // The new book becomes the start-up book and is shown in the window title.
  EXPECT_EQ(platform::ProfileReadText("Setup", "Database", ""), book);
  EXPECT_EQ(views_.title, "Ledgora [" + book + "]");
  // Finishing the wizard again with the same name offers to open it.
  port_.Answer(TButton::No);
  // No to opening the existing book returns false.
  EXPECT_FALSE(doc_.NewBook({"sansnom", TCategorySet::Particulier}));
  EXPECT_EQ(port_.LastMessage(),
            "Le livre de comptes " + book + " existe déjà !\nVoulez vous l'ouvrir ?");
  port_.Answer(TButton::Yes);
  // Yes opens the existing book instead of creating one, so the Particulier set is not applied and
  // the categories stay empty.
  EXPECT_TRUE(doc_.NewBook({"sansnom", TCategorySet::Particulier}));
  EXPECT_TRUE(doc_.Book()->Categories().Empty());
}

struct TTemplateCase {
  TCategorySet set;
  const char* file;
  const char* source;
};

class NewBookFromTemplate : public Lifecycle,
                            public ::testing::WithParamInterface<TTemplateCase> {};

TEST_P(NewBookFromTemplate, HoldsTheCategoriesOfItsSet) {
  EXPECT_EQ(TemplateFileName(GetParam().set), GetParam().file);
  ASSERT_TRUE(doc_.NewBook({"Ferme", GetParam().set}));
  // The expected tree comes from the source text of the same set, parsed by ParseCategoryFile.
  const auto expected = ParseCategoryFile(*platform::ReadFile(
      std::string(LEDGORA_SOURCE_DIR) + "/storage/templates/" + GetParam().source));
  std::size_t top = 0;
  std::size_t subs = 0;
  for (const TTemplateCategory& c : expected) {
    TCategoryRecord* found = nullptr;
    for (TCategoryRecord& r : doc_.Book()->Categories().Records<TCategoryRecord>()) {
      // A category matches on both name and debit flag, which the record stores as 1 or 0.
      if (r.name == c.name && r.debit == (c.debit ? 1u : 0u)) found = &r;
    }
    ASSERT_NE(found, nullptr) << c.name;
    ++top;
    const TRecordList* list = found->SubCategoriesIfAny();
    // A category without subcategories has no list and counts as zero.
    ASSERT_EQ(list ? list->Size() : 0u, c.subcategories.size()) << c.name;
    subs += c.subcategories.size();
  }
  // The same count means the book holds no category beyond the template's.
  EXPECT_EQ(doc_.Book()->Categories().Size(), top);
  // On average, more than two subcategories per top category.
  EXPECT_GT(subs, 2 * top);  // two levels deep
  EXPECT_TRUE(doc_.Book()->Accounts().Empty());
  EXPECT_EQ(doc_.Book()->Settings().backup_path, PathOf("Ferme.SAV.VX"));
  // Nothing was changed by the user: closing asks nothing, and the backup
  // reminder keeps its count.
  EXPECT_FALSE(doc_.Book()->ModifiedSinceSaved());
  const auto countdown = doc_.Book()->Settings().backup_countdown;
  port_.Clear();
  ASSERT_TRUE(doc_.Close());
  EXPECT_TRUE(port_.Log().empty());
  RemoveInUseMarker(PathOf("Ferme.VX"));
  ASSERT_TRUE(doc_.OpenBook(PathOf("Ferme.VX")));
  // Reopening keeps both the reminder count and the backup path written at creation.
  EXPECT_EQ(doc_.Book()->Settings().backup_countdown, countdown);
  EXPECT_EQ(doc_.Book()->Settings().backup_path, PathOf("Ferme.SAV.VX"));
}

// Each test is named after the first four letters of its source file.
INSTANTIATE_TEST_SUITE_P(
    Sets, NewBookFromTemplate,
    ::testing::Values(TTemplateCase{TCategorySet::Particulier, "DEFAUT0.$$$", "particulier.cat"},
                      TTemplateCase{TCategorySet::Sante, "DEFAUT1.$$$", "sante.cat"},
                      TTemplateCase{TCategorySet::Agriculteur, "DEFAUT3.$$$", "agriculteur.cat"}),
    [](const auto& info) { return std::string(info.param.source).substr(0, 4); });

TEST_F(Lifecycle, AMissingTemplateStopsTheCreation) {
  // The data folder is pointed at a folder that holds no template.
  platform::TConfiguration c = platform::Configuration();
  c.data_folder = PathOf("vide");
  platform::SetConfiguration(c);
  EXPECT_FALSE(doc_.NewBook({"Ferme", TCategorySet::Agriculteur}));
  EXPECT_EQ(port_.LastMessage(),
            "Le fichier contenant les catégories prédéfinies n'a pas pu être trouvé !");
  // A missing template creates no file.
  EXPECT_FALSE(platform::FileExists(PathOf("Ferme.VX")));
}

TEST(CategoryFile, FirstLineAndNames) {
  // The first line must have the expected text after its colon; D or C opens a debit or credit
  // category, and ":" adds a subcategory to the last one opened.
  const auto tree = ParseCategoryFile(
      "Ledgora:Categories\r\nDLogement\r\n:Loyer\r\n:loyer\r\n:Un nom bien trop long pour "
      "tenir en trente\r\nCSalaires\r\nautre ligne\r\n:Paie\r\ndlogement\r\n");
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].name, "Logement");
  EXPECT_TRUE(tree[0].debit);
  // "loyer", which differs from "Loyer" only in case, is dropped, and the long name is cut to its
  // first 30 characters.
  EXPECT_EQ(tree[0].subcategories,
            (std::vector<std::string>{"Loyer", "Un nom bien trop long pour ten"}));
  EXPECT_FALSE(tree[1].debit);
  // "autre ligne" does not break the parent, so Paie still goes under Salaires, and "dlogement"
  // adds no third category.
  EXPECT_EQ(tree[1].subcategories, std::vector<std::string>{"Paie"});
  // A first line without a colon is accepted, while another text after the colon throws.
  EXPECT_NO_THROW(ParseCategoryFile("Categories sans deux-points\nDA\n"));
  EXPECT_THROW(ParseCategoryFile("Ledgora:Comptes\nDA\n"), TCategoryFileError);
}

// --- Password ------------------------------------------------------------------------------

TEST_F(Lifecycle, ThePasswordChangeRebuildsTheBookWithTheNewKey) {
  const std::string book = MakeBook();
  ASSERT_TRUE(doc_.OpenBook(book));
  // Confirmation that differs; No to the rebuild: nothing changes.
  EXPECT_EQ(doc_.ChangePassword({"", "abc", "abd"}), TPasswordResult::Mismatch);
  // The mismatch is told before any rebuild question is asked.
  EXPECT_EQ(port_.LastMessage(),
            "Les mots de passe sont différents !\nSaisissez-les de nouveau, S.V.P.");
  port_.Answer(TButton::No);
  // The confirmation differs only in case, and upper case is applied to both, so they match; No
  // then declines the rebuild.
  EXPECT_EQ(doc_.ChangePassword({"", "abc", "ABC"}), TPasswordResult::Declined);
  EXPECT_FALSE(doc_.Book()->HasPassword());

  port_.Answer(TButton::Yes);
  EXPECT_EQ(doc_.ChangePassword({"", "abc", "ABC"}), TPasswordResult::Changed);
  // The password is stored in upper case.
  EXPECT_EQ(doc_.Book()->Password(), "ABC");
  EXPECT_EQ(OperationCount(), 1u);
  // The rebuilt book has been saved, so no changes remain.
  EXPECT_FALSE(doc_.Book()->ModifiedSinceSaved());
  ASSERT_TRUE(doc_.Close());
  // The saved book asks for it; lower case is accepted.
  port_.AnswerText("abc");
  ASSERT_TRUE(doc_.OpenBook(book));
  EXPECT_EQ(OperationCount(), 1u);
  // A wrong old password is refused before any question is asked.
  EXPECT_EQ(doc_.ChangePassword({"xyz", "", ""}), TPasswordResult::WrongOld);
  EXPECT_EQ(port_.LastMessage(), "L'ancien mot de passe n'est pas valide !");
  // The only text queued was consumed by the password request of the reopening.
  EXPECT_TRUE(port_.ScriptExhausted());
}

TEST_F(Lifecycle, AFailedPasswordRebuildLeavesTheBookReadableWithTheFormerPassword) {
  const std::string book = MakeBook();
  TFaultyFileSystem files;
  // A separate document on a faulty file system, so writes can be made to fail.
  TBookDocument doc(port_, files);
  ASSERT_TRUE(doc.OpenBook(book));
  port_.Answer(TButton::Yes);
  // The rebuild's first copy (to "Source.$$$") fails; Save and Close before
  // it succeed.
  files.FailWritesAfter(2, ENOSPC);
  try {
    doc.ChangePassword({"", "neuf", "neuf"});
    FAIL();
  } catch (const TXOrvanet& e) {
    EXPECT_EQ(e.Code(), kOrvRebuildFailed);
    EXPECT_NE(doc.Book(), nullptr);  // closed, constructed again: the rebuild failed
  }
  files.Heal();
  // Writes work again here, and the held book is let go without saving.
  doc.CloseWithoutSaving();
  // Neither the book nor its working copy asks for the new password, and
  // every record reads.
  for (const char* name : {"Livre.VX", "Livre.$VX"}) {
    // Either file may be gone after the failed rebuild; only the existing ones are checked.
    if (!platform::FileExists(PathOf(name))) continue;
    TDatabase db(PathOf(name), port_);
    db.Open(true);  // no password to ask
    EXPECT_FALSE(db.HasPassword()) << name;
    // MakeBook's operation still reads back as "PAIN".
    EXPECT_EQ(db.Accounts()
                  .Head()
                  ->As<TAccountRecord>()
                  .Operations()
                  .Head()
                  ->As<TOperationRecord>()
                  .label,
              "PAIN");
  }
}

// --- Undo of a download --------------------------------------------------------------------------

TEST_F(Lifecycle, UndoDownloadGoesBackToThePreDownloadCopy) {
  const std::string book = MakeBook();
  ASSERT_TRUE(doc_.OpenBook(book));
  // No pre-download copy has been taken yet, so the undo fails with its stop message.
  EXPECT_FALSE(doc_.UndoDownload());
  EXPECT_EQ(port_.LastMessage(), "Impossible d'annuler le téléchargement !");
  EXPECT_EQ(port_.Log().back().icon, TIcon::Stop);

  const std::string saved = ReadAll(book);
  // The copy is taken from the open, unmodified book, before the downloaded operations are added.
  ASSERT_TRUE(TakePreDownloadCopy(*doc_.Book()));
  AddOperation("TELECHARGE");
  AddOperation("TELECHARGE");
  // MakeBook's operation plus the two added.
  EXPECT_EQ(OperationCount(), 3u);
  ASSERT_TRUE(doc_.UndoDownload());
  EXPECT_EQ(OperationCount(), 1u);
  // The undo restores the book file to its saved bytes and deletes the pre-download copy.
  EXPECT_EQ(ReadAll(book), saved);
  EXPECT_FALSE(platform::FileExists(TDatabase::PreDownloadCopyPath()));
  EXPECT_EQ(doc_.Book()->BookPath(), book);
  // The after-open of the reopened book writes LDatabase again.
  EXPECT_EQ(platform::ProfileReadText("Setup", "LDatabase", ""), book);
}

}  // namespace
}  // namespace ledgora
