// Start-up: the storage-exception table row by row, the second instance's
// hand-over, the import entry for files that are not books, the wizard when
// there is no book.
#include <cerrno>
#include <fstream>

#include <QMenu>
#include <QTimer>
#include <stdexcept>

#include "app/account_bar.h"
#include "app/command_table.h"
#include "app/instance_guard.h"
#include "app/test_app_env.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/book_profile.h"
#include "storage/xorvanet.h"

namespace ledgora::app::testing {
namespace {

// One row of the storage-failure table: the code given to HandleStorageException and what must
// follow. That is the value it returns, the icon and text of the first box, whether the book ends
// up closed, and whether the "LDatabase" key of the "Setup" profile section reads empty
// afterwards.
struct TFailureRow {
  const char* name;
  std::int32_t code;
  TButton answer;  // to the question, when the row asks one
  TIcon icon;      // of the first box
  // When true, `answer` is scripted before the handler runs. The first box must then be a Yes/No
  // question with the book in its caption, not the exception's own message.
  bool asks;       // the first box is the rebuild or conversion question
  // The value HandleStorageException must return for this code and answer.
  bool keeps_running;
  bool book_closed;
  bool keys_emptied;
};

// Each TFailureRow becomes one instance of the test below. The lambda at the instantiation names
// it by the row's `name` field.
class StorageFailureTest : public TAppTest, public ::testing::WithParamInterface<TFailureRow> {};

TEST_P(StorageFailureTest, AnsweredByItsRow) {
  const TFailureRow& row = GetParam();
  const std::string book = MakeFixtureBook();
  Start(book);
  ASSERT_TRUE(app_->Document().HasOpenBook());
  // Clearing before scripting keeps the boxes shown while the book was opened out of the log. The
  // front entry is then the handler's first box, and ScriptExhausted only concerns this row's
  // answer.
  port_.Clear();
  if (row.asks) port_.Answer(row.answer);
  // The exception is built but not thrown, and the handler is called directly. The thrown path
  // through the event loop is the last test of this file.
  const TXOrvanet failure(row.code, book);
  const bool keeps = app_->HandleStorageException(failure);
  EXPECT_EQ(keeps, row.keeps_running);
  ASSERT_FALSE(port_.Log().empty());
  const auto& first = port_.Log().front();
  EXPECT_EQ(first.icon, row.icon);
  if (row.asks) {
    EXPECT_EQ(first.buttons, TButtons::YesNo);
    EXPECT_EQ(first.caption, "Ledgora [" + book + "]");
    // The code named kOrvMustConvert gets the conversion question. Every other asking row
    // (LeftOpen, Damaged) gets the rebuild question.
    EXPECT_EQ(first.text, row.code == kOrvMustConvert
                              ? "La version de votre livre de comptes n'est plus valide.\n"
                                "Voulez-vous le convertir au nouveau format ?"
                              : "Votre livre de comptes est abîmé.\nReconstruction automatique ?");
  } else {
    // Rows that do not ask show the exception's own Message text. This includes NotABook and
    // TooOld, whose box carries a question icon all the same.
    EXPECT_EQ(first.text, failure.Message());
  }
  EXPECT_EQ(!app_->Document().HasOpenBook(), row.book_closed);
  EXPECT_EQ(platform::ProfileReadText("Setup", "LDatabase", "").empty(), row.keys_emptied);
  // A scripted answer left unused would mean the question the row expects was never shown.
  EXPECT_TRUE(port_.ScriptExhausted());
}

// Rows sharing a code differ by the answer. For 20901, No closes the book and empties the key,
// while Yes keeps both. Among the rows that do not ask, only "Other" keeps the program running,
// and it also keeps the book and the key.
INSTANTIATE_TEST_SUITE_P(
    Codes, StorageFailureTest,
    ::testing::Values(
        TFailureRow{"Unavailable", 20900, TButton::None, TIcon::Stop, false, false, true, true},
        TFailureRow{"CannotCreate", 20904, TButton::None, TIcon::Stop, false, false, false, false},
        TFailureRow{"RebuildFailed", 20906, TButton::None, TIcon::Stop, false, false, true, true},
        TFailureRow{"ArchiveFailed", 20909, TButton::None, TIcon::Stop, false, false, false, false},
        TFailureRow{"TooNew", 20911, TButton::None, TIcon::Stop, false, false, true, true},
        TFailureRow{"LeftOpenNo", 20901, TButton::No, TIcon::Question, true, true, true, true},
        TFailureRow{"LeftOpenYes", 20901, TButton::Yes, TIcon::Question, true, true, false, false},
        TFailureRow{"DamagedNo", 20905, TButton::No, TIcon::Question, true, true, true, true},
        TFailureRow{"ConvertNo", 20908, TButton::No, TIcon::Question, true, true, true, true},
        TFailureRow{"NotABook", 20902, TButton::None, TIcon::Question, false, false, true, true},
        TFailureRow{"TooOld", 20903, TButton::None, TIcon::Question, false, false, true, true},
        TFailureRow{"NoPassword", 20910, TButton::None, TIcon::Stop, false, false, true, true},
        TFailureRow{"Other", 20914, TButton::None, TIcon::Stop, false, true, false, false}),
    [](const ::testing::TestParamInfo<TFailureRow>& info) { return std::string(info.param.name); });

using StartupTest = TAppTest;

TEST_F(StartupTest, ABookLeftOpenIsOfferedForRebuildingAndNoKeepsTheProgramWithoutBook) {
  const std::string book = MakeFixtureBook();
  // A crash inside a change: the working copy is there with its dirty flag.
  std::string bytes = *platform::ReadFile(book);
  bytes[0] = 1;
  // The working copy sits beside the book under the ".$VX" extension. For a path ending in
  // "Fixture.VX", dropping three characters leaves "Fixture", which gives "Fixture.$VX".
  std::string working = book.substr(0, book.size() - 3) + ".$VX";
  ASSERT_TRUE(platform::ReplaceFileContents(working, bytes));
  WriteInUseMarker(book);
  // No answers the rebuild question. The program must then stay up with no book and no mode, not
  // quit.
  port_.Answer(TButton::No);
  Start(book);
  EXPECT_EQ(port_.Log().front().text,
            "Votre livre de comptes est abîmé.\nReconstruction automatique ?");
  EXPECT_FALSE(app_->Document().HasOpenBook());
  EXPECT_EQ(Frame().Mode(), kModeNone);
}

TEST_F(StartupTest, AWindowWhoseBookCannotBeSavedClosesAndKeepsTheWorkingCopy) {
  const std::string book = MakeFixtureBook();
  Start(book);
  TDatabase& db = *app_->Document().Book();
  auto account = std::make_unique<TAccountRecord>();
  account->name = "Nouveau";
  db.AddAccount(std::move(account));
  const std::string saved = *platform::ReadFile(book);
  // From here on, file copies fail with ENOSPC, so the save made while the window closes cannot
  // replace the book.
  files_.FailCopies(ENOSPC);
  port_.Clear();
  port_.Answer(TButton::Yes);  // keep the changes
  // close() still succeeds. The window goes away after the keep question (Yes) and the Stop box
  // that reports the full disk.
  EXPECT_TRUE(Frame().close());
  // Copies work again before the restart, so only the save during close saw the failure.
  files_.Heal();
  ASSERT_EQ(port_.Messages().size(), 2u);
  EXPECT_NE(port_.Messages()[1].find("le disque est plein"), std::string::npos);
  EXPECT_EQ(port_.Log()[1].icon, TIcon::Stop);
  EXPECT_FALSE(app_->Document().HasOpenBook());
  // The book file is byte for byte what it was before the change; the change lives only in the
  // working copy.
  EXPECT_EQ(*platform::ReadFile(book), saved);
  // The next start takes the working copy up, with the change.
  app_.reset();
  port_.Clear();
  Start(book);
  ASSERT_TRUE(app_->Document().HasOpenBook());
  bool found = false;
  for (TAccountRecord& a : app_->Document().Book()->Accounts().Records<TAccountRecord>()) {
    found = found || a.name == "Nouveau";
  }
  EXPECT_TRUE(found);
}

// A second CInstanceGuard under the same instance name plays another launch. HandOver passes its
// command line to the running instance, which acts on it from its event loop, hence ProcessUntil.
TEST_F(StartupTest, ASecondInstanceHandsOverItsCommandLine) {
  Start(MakeFixtureBook());
  const std::string statement = PathOf("releve.txt");
  std::ofstream(statement) << "not a statement\n";
  port_.Clear();
  // Yes lets the import go on to read the file. Its content is not a statement, so the second box
  // is the format Stop.
  port_.Answer(TButton::Yes);  // "Vous allez intégrer des données..."

  CInstanceGuard second(instance_name_);
  ASSERT_TRUE(second.HandOver(statement));
  ASSERT_TRUE(ProcessUntil([&] { return port_.Log().size() >= 2; }));
  EXPECT_EQ(port_.Messages()[0],
            "Vous allez intégrer des données dans le livre de comptes [Fixture.VX].\n"
            "Désirez-vous continuer ?");
  EXPECT_EQ(port_.Messages()[1],
            "Le format du fichier " + statement + " n'est pas reconnu par Ledgora.");
  EXPECT_EQ(port_.Log()[1].icon, TIcon::Stop);
  EXPECT_TRUE(platform::FileExists(statement));  // not recognised: kept

  // An empty command line only brings the window forward.
  port_.Clear();
  ASSERT_TRUE(second.HandOver(""));
  // A predicate that never holds only runs the loop until ProcessUntil gives up, leaving the empty
  // hand-over time to arrive and show nothing.
  ProcessUntil([] { return false; });
  EXPECT_TRUE(port_.Log().empty());

  // Once the first instance is gone nobody answers: the next one runs.
  app_.reset();
  CInstanceGuard third(instance_name_);
  // With nobody listening, HandOver fails after its wait of 300, and this guard can Listen in its
  // turn.
  EXPECT_FALSE(third.HandOver(statement, 300));
  EXPECT_TRUE(third.Listen());
}

TEST_F(StartupTest, WithoutABookTheWizardRunsThenTheCommandLineGoesToTheImport) {
  const std::string statement = PathOf("releve.txt");
  std::ofstream(statement) << "!Type:Bank\n";
  // Started with no book but with a file on the command line: no book opens and no mode is set
  // yet.
  Start("", statement);
  EXPECT_FALSE(app_->Document().HasOpenBook());
  EXPECT_EQ(Frame().Mode(), kModeNone);
  // The runner is replaced after Start, and the book appears only once the loop turns. The wizard
  // therefore runs from the loop, and this answer reaches it without a dialog. An empty name leads
  // to "sansnom.VX" in the test folder.
  Frame().SetWizardRunner([](QWidget*) {
    return std::optional<TNewBookAnswers>(TNewBookAnswers{"", TCategorySet::None});
  });
  port_.Answer(TButton::No);  // the integration question
  // Both must hold: the new book open, and the import question asked about it.
  ASSERT_TRUE(ProcessUntil([&] { return app_->Document().HasOpenBook() && !port_.Log().empty(); }));
  EXPECT_EQ(app_->Document().Book()->BookPath(), PathOf("sansnom.VX"));
  EXPECT_EQ(Frame().Mode(), kModeOperations);
  EXPECT_EQ(port_.LastMessage(),
            "Vous allez intégrer des données dans le livre de comptes [sansnom.VX].\n"
            "Désirez-vous continuer ?");
}

TEST_F(StartupTest, DroppedFilesOpenTheBookThenImportIntoIt) {
  const std::string first = MakeFixtureBook("Premier.VX");
  const std::string second = MakeFixtureBook("Second.VX");
  Start(first);
  const std::string statement = PathOf("releve.ofx");
  std::ofstream(statement) << "<OFX>\n";
  port_.Clear();
  port_.Answer(TButton::No);
  // The book comes first in the list, so it replaces "Premier.VX" before the statement is
  // imported. The title and the question both name the second book.
  Frame().OpenDroppedFiles({QString::fromStdString(second), QString::fromStdString(statement)});
  ASSERT_TRUE(app_->Document().HasOpenBook());
  EXPECT_EQ(app_->Document().Book()->BookPath(), second);
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Ledgora [" + second + "]");
  EXPECT_EQ(port_.LastMessage(),
            "Vous allez intégrer des données dans le livre de comptes [Second.VX].\n"
            "Désirez-vous continuer ?");
}

TEST_F(StartupTest, ACurrencyLibraryOutsideTheSystemFolderStopsBeforeAnyWindow) {
  // The variable points the system folder at a test folder. It is unset right after InitInstance
  // so the following tests run with the real setting.
  setenv("LEDGORA_SYSTEM_DIR", PathOf("system").c_str(), 1);
  app_ = std::make_unique<CLedgoraApp>(port_);
  app_->SetInstanceName("ledgora-test-libraries");
  const bool runs = app_->InitInstance("");
  unsetenv("LEDGORA_SYSTEM_DIR");
  EXPECT_FALSE(runs);
  // InitInstance refuses before any main window exists, after exactly one Stop box.
  EXPECT_EQ(app_->Frame(), nullptr);
  ASSERT_EQ(port_.Messages().size(), 1u);
  EXPECT_EQ(port_.LastMessage(),
            "Librairie Europe du Orvane (ORVEURO32.DLL)\n\nCette librairie doit être installée "
            "UNIQUEMENT dans le dossier système de Windows.");
  EXPECT_EQ(port_.Log().back().caption, "Ledgora");
  EXPECT_EQ(port_.Log().back().icon, TIcon::Stop);
}

TEST_F(StartupTest, The252ndAccountIsNotInTheAccountsPopup) {
  const std::string book = MakeFixtureBook();
  {
    TDatabase db(book, port_);
    db.SetDurable(false);
    db.Open(false);
    // Counting starts from the accounts the fixture already has, so the book ends with exactly
    // 252.
    for (std::size_t i = db.Accounts().Size(); i < 252; ++i) {
      auto account = std::make_unique<TAccountRecord>();
      account->name = "Compte " + std::to_string(i);
      db.AddAccount(std::move(account));
    }
    ASSERT_TRUE(db.Close());
  }
  RemoveInUseMarker(book);
  Start(book);
  CMainFrame& frame = Frame();
  // Emitting aboutToShow fills the popup as it would be filled just before showing.
  emit frame.AccountsPopup()->aboutToShow();
  const QList<QAction*> entries = frame.AccountsPopup()->actions();
  // Of the 252 accounts, the popup holds 251 entries, the last one bound to kLastAccountCommand.
  // The account bar holds 250 buttons.
  ASSERT_EQ(entries.size(), 251);
  EXPECT_EQ(entries.back()->objectName(), QString("cmd%1").arg(kLastAccountCommand));
  EXPECT_EQ(frame.AccountBar().ButtonCount(), 250);
}

TEST_F(StartupTest, WindowPlacementIsReadAndWrittenBack) {
  platform::ProfileWriteInt("Setup", "LEFT", 30);
  platform::ProfileWriteInt("Setup", "TOP", 40);
  platform::ProfileWriteInt("Setup", "RIGHT", 900);
  platform::ProfileWriteInt("Setup", "BOTTOM", 600);
  Start(MakeFixtureBook());
  CMainFrame& frame = Frame();
  // RIGHT and BOTTOM are read as the size: LEFT 30 and RIGHT 900 give a width of 900, not 870.
  EXPECT_EQ(frame.size(), QSize(900, 600));
  frame.resize(800, 500);
  // The profile is written back after the resize through the loop, so the test waits for RIGHT to
  // read 800.
  ASSERT_TRUE(ProcessUntil([] { return platform::ProfileReadInt("Setup", "RIGHT", 0) == 800; }));
  EXPECT_EQ(platform::ProfileReadInt("Setup", "BOTTOM", 0), 500);
  EXPECT_EQ(platform::ProfileReadInt("Setup", "Zoomed", -1), 0);
}

TEST_F(StartupTest, ExceptionsThatReachTheLoopAreAnsweredThere) {
  Start(MakeFixtureBook());
  port_.Clear();
  // A storage exception raised inside a window's event: its row of the
  // table (20914: its message, and the program keeps running).
  QTimer::singleShot(0, &Frame(), [] { throw TXOrvanet(kOrvKestrelDatabase, "x.VX"); });
  ASSERT_TRUE(ProcessUntil([&] { return !port_.Log().empty(); }));
  EXPECT_EQ(port_.LastMessage(), TXOrvanet(kOrvKestrelDatabase, "x.VX").Message());
  // Any other exception: the program's last message.
  port_.Clear();
  // An exception that is not a TXOrvanet gets kUnknownException with a Stop icon, and the open
  // book stays open.
  QTimer::singleShot(0, &Frame(), [] { throw std::runtime_error("boom"); });
  ASSERT_TRUE(ProcessUntil([&] { return !port_.Log().empty(); }));
  EXPECT_EQ(port_.LastMessage(), kUnknownException);
  EXPECT_EQ(port_.Log().back().icon, TIcon::Stop);
  EXPECT_TRUE(app_->Document().HasOpenBook());  // nothing was closed behind the user's back
}

}  // namespace
}  // namespace ledgora::app::testing
