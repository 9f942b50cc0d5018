// TDatabase: construction, opening with its refusals, the password, the
// changes with their bytes on disk, the list orders, Save and Close.
#include "storage/database.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/book_profile.h"
#include "storage/faulty_file_system.h"
#include "storage/test_storage_env.h"
#include "storage/xorvanet.h"

namespace ledgora {
namespace {

using testing::Account;
using testing::Category;
using testing::Labels;
using testing::Operation;
using testing::PutU32At;
using testing::ReadAll;
using testing::TStorageTest;
using testing::U16At;
using testing::U32At;
using testing::WriteAll;

// Payload offset of the first-operation field in an account record.
constexpr std::size_t kAccountFirstOperation = 7 + 175;
// Base of the free-list heads in the header: one 4-byte offset per record type, found through
// FreeHeadAt. A head of 0 means that type has no released slot to reuse.
constexpr std::size_t kFreeHeads = 408;
// The tests read the account counter here: AWorkFileIsWrittenDirectly adopts counters[Account] =
// 40 and finds 40 at this offset. The operation counter is read 8 bytes further on.
constexpr std::size_t kCounters = 372;

// Each type's head lies 4 bytes after the previous one, so index 2 gives 408 + 8 = 416.
std::size_t FreeHeadAt(TRecordType type) {
  return kFreeHeads + 4 * IndexOf(type);
}

// Runs f and returns the code of a TXOrvanet it throws, or 0 when it returns normally. Any other
// exception escapes to the test, so a wrong kind of failure never passes as code 0.
int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const TXOrvanet& e) {
    return e.Code();
  }
  return 0;
}

// The book and its working copy sit side by side in the test directory, named as TDatabaseFile
// derives one from the other.
class DatabaseTest : public TStorageTest {
 protected:
  std::string Book() const { return PathOf("Livre.VX"); }
  std::string WorkingCopy() const { return PathOf("Livre.$VX"); }
};

// --- Construction --------------------------------------------------------------

TEST_F(DatabaseTest, ConstructionPreparesTheWorkingCopyAndTheProfiles) {
  // Closing a fresh book leaves only the book on disk. Its in-use marker is then removed, so the
  // later check shows that construction writes it again.
  NewBook()->Close();
  ASSERT_TRUE(platform::FileExists(Book()));
  ASSERT_FALSE(platform::FileExists(WorkingCopy()));
  RemoveInUseMarker(Book());

  // The working copy did not exist, so construction copies the book byte for byte and reports
  // WorkingCopyExisted as false.
  TDatabase db(Book(), port_);
  EXPECT_EQ(db.BookPath(), Book());
  EXPECT_EQ(db.WorkingCopyPath(), WorkingCopy());
  EXPECT_FALSE(db.WorkingCopyExisted());
  EXPECT_EQ(ReadAll(WorkingCopy()), ReadAll(Book()));
  EXPECT_TRUE(HasInUseMarker(Book()));
  // The in-use marker also appears as the text OnUse, stored in the profile under the book's full
  // path.
  EXPECT_EQ(platform::WinProfile().ReadText("Ledgora", Book(), ""), "OnUse");
  // Constructing from the book's own path puts that path first in the recent-books list.
  EXPECT_EQ(RecentBooks()[0], Book());

  // From the working copy's path: the same two files, the copy kept.
  WriteAll(WorkingCopy(), ReadAll(WorkingCopy()) + "kept");
  // Constructing from the working copy's path maps back to the same book. The copy exists, so it
  // is not overwritten and keeps its extra bytes.
  TDatabase again(WorkingCopy(), port_);
  EXPECT_EQ(again.BookPath(), Book());
  EXPECT_TRUE(again.WorkingCopyExisted());
  EXPECT_NE(ReadAll(WorkingCopy()), ReadAll(Book()));

  // The constructor itself throws for a path that has neither ending.
  EXPECT_EQ(CodeOf([&] { TDatabase bad(PathOf("notes.txt"), port_); }), kOrvNotABook);
}

// A work file gives only the file to write: there is no book path, no recent-books entry and no
// copy step.
TEST_F(DatabaseTest, AWorkFileIsWrittenDirectly) {
  TBookHeader source;
  source.settings.max_situations = 3;
  source.counters[IndexOf(TRecordType::Account)] = 40;
  TDatabase db(TDatabase::TWorkFile{PathOf("Rebuild.$$$")}, port_);
  // Without durability, a phase skips the Sync after its writes.
  db.SetDurable(false);
  db.AdoptHeader(source);
  db.CreateEmptyBook();
  db.SetNumbering(false);
  auto account = Account("Courant");
  account->id = 12;
  db.AddAccount(std::move(account));
  const std::string bytes = ReadAll(PathOf("Rebuild.$$$"));
  // With no records yet, the first record lands at 468, just past the header. The identifier 12,
  // kept because numbering is off, sits at the payload start, offset 7 of the frame.
  EXPECT_EQ(bytes[468], 'C');
  EXPECT_EQ(U32At(bytes, 468 + 7), 12u);
  // The adopted header reaches the file: max_situations is read at 109 and the account counter at
  // kCounters.
  EXPECT_EQ(U16At(bytes, 109), 3);
  EXPECT_EQ(U32At(bytes, kCounters), 40u);
  EXPECT_TRUE(db.BookPath().empty());
  // Save has no book to copy onto, so it returns false and the recent-books list gets no entry.
  EXPECT_FALSE(db.Save());
  EXPECT_TRUE(RecentBooks()[0].empty());
}

// --- Opening: the refusals in their order ----------------------------------------

struct TOpenRow {
  // Each row holds a name for the test output, a change made to a fresh book's bytes, the expected
  // TXOrvanet code, and whether a password prompt must appear.
  const char* name;
  std::function<void(std::string&)> change;
  int code;            // 0: opens
  bool asks_password;  // the book has the password "PW", typed right
};

class OpenRefusals : public DatabaseTest, public ::testing::WithParamInterface<TOpenRow> {};

// Zeroes the 9-byte signature field at offset 4, then copies the text without a terminator. A
// shorter text such as "XYZ" leaves the remaining bytes zero.
void SetSignature(std::string& b, const char* signature) {
  std::memset(&b[4], 0, 9);
  std::memcpy(&b[4], signature, std::strlen(signature));
}

// Sets the password flag to 1 at offset 14 and stores the scrambled 9-byte field for "PW" at
// offset 18. The typed "pw" then matches after upper-casing.
void SetPassword(std::string& b) {
  PutU32At(b, 14, 1);
  const auto field = ScramblePasswordField("PW");
  std::memcpy(&b[18], field.data(), 9);
}

TEST_P(OpenRefusals, GivesItsCode) {
  const TOpenRow& row = GetParam();
  NewBook()->Close();
  std::string bytes = ReadAll(Book());
  row.change(bytes);
  WriteAll(Book(), bytes);
  // Only rows that expect a prompt get an answer. That answer is lowercase, so it must match
  // without regard to case.
  if (row.asks_password) port_.AnswerText("pw");
  TDatabase db(Book(), port_);
  EXPECT_EQ(CodeOf([&] { db.Open(true); }), row.code);
  bool asked = false;
  // Any text entry in the port's log means the password was asked.
  for (const auto& entry : port_.Log()) asked |= entry.kind == TScriptedUserPort::Entry::Kind::Text;
  EXPECT_EQ(asked, row.asks_password);
  // A refusal leaves the book closed; only code 0 leaves it open.
  EXPECT_EQ(db.IsOpen(), row.code == 0);
}

// The rows fix the precedence. A known foreign signature wins even over a set dirty flag, and the
// dirty flag wins over version 99. Versions 0 and 1 are too old and 25 too new. Versions 2 and 10
// must be converted without a prompt, while 11 and 23 are refused only after the password. Version
// 24 opens. A file too short for the signature or the header, or an empty one, is damaged rather
// than foreign.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpenRefusals,
    ::testing::Values(
        TOpenRow{"OrvanetAssociationEvenWhenDirty",
                 [](std::string& b) {
                   SetSignature(b, "ORVASS");
                   // The dirty flag is set too, yet the signature refusal still comes first.
                   PutU32At(b, 0, 1);
                 },
                 kOrvAssociationBook, false},
        TOpenRow{"KestrelBook", [](std::string& b) { SetSignature(b, "KPLXTRAI"); },
                 kOrvKestrelBook, false},
        TOpenRow{"KestrelDatabase", [](std::string& b) { SetSignature(b, "LEDPRO"); },
                 kOrvKestrelDatabase, false},
        TOpenRow{"AnyOtherSignatureOpens", [](std::string& b) { SetSignature(b, "XYZ"); }, 0,
                 false},
        TOpenRow{"DirtyBeforeTheVersion",
                 [](std::string& b) {
                   PutU32At(b, 0, 1);
                   // 99 would be too new, but the set dirty flag is reported first.
                   b[13] = 99;
                 },
                 kOrvLeftOpen, false},
        TOpenRow{"Version0", [](std::string& b) { b[13] = 0; }, kOrvVersionTooOld, false},
        TOpenRow{"Version1", [](std::string& b) { b[13] = 1; }, kOrvVersionTooOld, false},
        TOpenRow{"Version25", [](std::string& b) { b[13] = 25; }, kOrvVersionTooNew, false},
        TOpenRow{"Version2WithoutAsking",
                 [](std::string& b) {
                   b[13] = 2;
                   // The password is set so the row shows whether the prompt comes before the
                   // conversion refusal.
                   SetPassword(b);
                 },
                 kOrvMustConvert, false},
        TOpenRow{"Version10WithoutAsking",
                 [](std::string& b) {
                   b[13] = 10;
                   SetPassword(b);
                 },
                 kOrvMustConvert, false},
        TOpenRow{"Version11AfterThePassword",
                 [](std::string& b) {
                   b[13] = 11;
                   SetPassword(b);
                 },
                 kOrvMustConvert, true},
        TOpenRow{"Version23AfterThePassword",
                 [](std::string& b) {
                   b[13] = 23;
                   SetPassword(b);
                 },
                 kOrvMustConvert, true},
        TOpenRow{"Version24WithPassword", [](std::string& b) { SetPassword(b); }, 0, true},
        TOpenRow{"ShorterThanTheSignature", [](std::string& b) { b.resize(10); }, kOrvDamaged,
                 false},
        TOpenRow{"ShorterThanTheHeader", [](std::string& b) { b.resize(300); }, kOrvDamaged, false},
        TOpenRow{"EmptyFile", [](std::string& b) { b.clear(); }, kOrvDamaged, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseTest, MessagesNameTheBookAndTheVersions) {
  NewBook()->Close();
  std::string bytes = ReadAll(Book());
  bytes[13] = 1;
  WriteAll(Book(), bytes);
  TDatabase db(Book(), port_);
  try {
    db.Open(true);
    FAIL();
  } catch (const TXOrvanet& e) {
    // The message gives only the file name, not the full path, along with the version found and
    // the current version, 24.
    EXPECT_EQ(e.Message(),
              "La version du fichier Livre.VX est 1, il ne peut pas être relu.\n"
              "La version en cours est 24.");
  }
}

// --- The password -------------------------------------------------------------------

TEST_F(DatabaseTest, PasswordIsAskedUntilRightOrCancelled) {
  {
    auto db = NewBook();
    db->SetPassword("Secret");
    db->SaveHeader();
    // The password is stored upper-cased: "Secret" becomes "SECRET".
    EXPECT_EQ(db->Password(), "SECRET");
    db->Close();
  }
  // Both answers are queued now. OpenBook opens with Open(false) and asks nothing, so both remain
  // for the prompts of asked.Open(true).
  port_.AnswerText("wrong").AnswerText("secret");
  auto db = OpenBook();  // Open(false): nothing asked
  EXPECT_FALSE(db->PasswordTyped());
  db.reset();
  TDatabase asked(Book(), port_);
  asked.Open(true);
  EXPECT_TRUE(asked.PasswordTyped());
  // The first answer is wrong and yields one Stop message; the second matches regardless of case.
  // Log()[1] is that message, coming after the first text prompt.
  EXPECT_EQ(port_.Messages(), std::vector<std::string>{"Mot de passe non valide !"});
  EXPECT_EQ(port_.Log()[1].icon, TIcon::Stop);

  port_.Clear();
  // A null answer cancels the prompt, which ends the opening with kOrvNoPassword instead of asking
  // again.
  port_.AnswerText(std::nullopt);
  TDatabase cancelled(Book(), port_);
  try {
    cancelled.Open(true);
    FAIL();
  } catch (const TXOrvanet& e) {
    EXPECT_EQ(e.Code(), kOrvNoPassword);
    EXPECT_EQ(e.Message(), "Impossible de lancer le logiciel sans spécifier le mot de passe.");
  }
}

TEST_F(DatabaseTest, PayloadsOfABookWithPasswordAreScrambledFramesAreNot) {
  auto db = NewBook();
  db->SetPassword("KEY");
  db->SetReadKey("KEY");
  db->SetWriteKey("KEY");
  TAccountRecord& account = db->AddAccount(Account("Courant"));
  const std::uint32_t offset = account.Node()->Offset();
  const std::string bytes = ReadAll(WorkingCopy());
  // The frame stays readable: the tag 'C' and the size 203 are stored plain.
  EXPECT_EQ(bytes[offset], 'C');
  EXPECT_EQ(U16At(bytes, offset + 1), 203);
  TRecordBuffer plain(PayloadSize(TRecordType::Account));
  account.Write(plain);
  const TScrambleKey key = *MakeScrambleKey("KEY");
  // Each payload byte is the plain byte plus key byte k mod 16, wrapping through the uint8 casts.
  // For example, payload byte 17 uses key[1].
  for (std::size_t k = 0; k < plain.Size(); ++k) {
    ASSERT_EQ(static_cast<std::uint8_t>(bytes[offset + 7 + k]),
              static_cast<std::uint8_t>(plain.Data()[k] + key[k % 16]))
        << k;
  }
  db->Close();
  // The typed password is lowercase. The account name reads back, so reading undoes the
  // scrambling.
  port_.AnswerText("key");
  TDatabase reopened(Book(), port_);
  reopened.Open(true);
  EXPECT_EQ(reopened.Accounts().Head()->As<TAccountRecord>().name, "Courant");
}

// --- Changes and their bytes ---------------------------------------------------------

TEST_F(DatabaseTest, AddedRecordsStandAtTheEndWithTheirLinks) {
  auto db = NewBook();
  TAccountRecord& account = db->AddAccount(Account("Courant"));
  EXPECT_EQ(account.id, 1u);
  // The header ends at 468, so the first record starts there. The operation follows at 468 + 203 =
  // 671, and the file ends at 671 + 201 = 872.
  EXPECT_EQ(account.Node()->Offset(), 468u);
  TOperationRecord& op = db->AddOperation(account, Operation("02/01/2024", -10, "first"));
  EXPECT_EQ(op.account, account.id);
  EXPECT_EQ(op.Node()->Offset(), 468u + 203);

  const std::string bytes = ReadAll(WorkingCopy());
  EXPECT_EQ(bytes.size(), 468u + 203 + 201);
  // Each change runs in a write phase that sets the flag at offset 0 to 1 and clears it when the
  // phase ends.
  EXPECT_EQ(U32At(bytes, 0), 0u);      // no write phase open
  EXPECT_EQ(U32At(bytes, 444), 468u);  // head of the accounts
  EXPECT_EQ(U32At(bytes, kCounters), 1u);
  // The operation counter, 8 bytes past the account counter, has also reached 1.
  EXPECT_EQ(U32At(bytes, kCounters + 8), 1u);
  EXPECT_EQ(bytes[468], 'C');
  // A frame is a tag byte, a 16-bit size at +1, the next offset at +3 and the payload from +7.
  // This account is alone, so its next offset is 0.
  EXPECT_EQ(U32At(bytes, 468 + 3), 0u);
  EXPECT_EQ(U32At(bytes, 468 + 7), 1u);  // identifier
  EXPECT_EQ(U32At(bytes, 468 + kAccountFirstOperation), 671u);
  EXPECT_EQ(bytes[671], 'O');
  EXPECT_EQ(U16At(bytes, 672), 201);
  EXPECT_EQ(U32At(bytes, 671 + 7), 1u);
  EXPECT_EQ(U32At(bytes, 671 + 11), 1u);  // the owning account

  // A record between two patches its predecessor's next field.
  TOperationRecord& last = db->AddOperation(account, Operation("04/01/2024", -30, "last"));
  // Dated 03/01, it sorts between "first" and "last". Its insertion rewrites the next field of
  // "first" and points its own next at "last".
  TOperationRecord& middle = db->AddOperation(account, Operation("03/01/2024", -20, "middle"));
  const std::string after = ReadAll(WorkingCopy());
  EXPECT_EQ(U32At(after, op.Node()->Offset() + 3), middle.Node()->Offset());
  EXPECT_EQ(U32At(after, middle.Node()->Offset() + 3), last.Node()->Offset());
  EXPECT_EQ(U32At(after, last.Node()->Offset() + 3), 0u);
  EXPECT_EQ(Labels(account), "first middle last");
}

TEST_F(DatabaseTest, ReleasedSlotsAreReusedMostRecentFirst) {
  auto db = NewBook();
  TAccountRecord& account = db->AddAccount(Account("Courant"));
  TOperationRecord& a = db->AddOperation(account, Operation("01/01/2024", 1, "a"));
  const std::uint32_t a_offset = a.Node()->Offset();
  db->DeleteOperation(a);
  // The only record of its chain: the head goes back to 0.
  std::string bytes = ReadAll(WorkingCopy());
  EXPECT_EQ(U32At(bytes, 468 + kAccountFirstOperation), 0u);
  // The released slot keeps its size 201 and takes tag 'X'. It links to the previous free head, 0
  // here, and the type's free head now points at it.
  EXPECT_EQ(bytes[a_offset], 'X');
  EXPECT_EQ(U16At(bytes, a_offset + 1), 201);
  EXPECT_EQ(U32At(bytes, a_offset + 3), 0u);
  EXPECT_EQ(U32At(bytes, FreeHeadAt(TRecordType::Operation)), a_offset);

  TOperationRecord& b = db->AddOperation(account, Operation("01/01/2024", 2, "b"));
  EXPECT_EQ(b.Node()->Offset(), a_offset);
  EXPECT_EQ(b.id, 2u);  // identifiers are never reused
  TOperationRecord& c = db->AddOperation(account, Operation("01/01/2024", 3, "c"));
  const std::uint32_t b_offset = b.Node()->Offset(), c_offset = c.Node()->Offset();
  // Releasing b then c makes c the free head, linking to b: the list works as a stack. Later
  // additions take c, then b, then grow the file at its current size.
  db->DeleteOperation(b);
  db->DeleteOperation(c);
  bytes = ReadAll(WorkingCopy());
  EXPECT_EQ(U32At(bytes, FreeHeadAt(TRecordType::Operation)), c_offset);
  EXPECT_EQ(U32At(bytes, c_offset + 3), b_offset);
  EXPECT_EQ(db->AddOperation(account, Operation("01/01/2024", 4)).Node()->Offset(), c_offset);
  EXPECT_EQ(db->AddOperation(account, Operation("01/01/2024", 5)).Node()->Offset(), b_offset);
  const auto size = ReadAll(WorkingCopy()).size();
  EXPECT_EQ(db->AddOperation(account, Operation("01/01/2024", 6)).Node()->Offset(), size);
  // Both released slots are used up, so the free head is 0 again.
  EXPECT_EQ(db->FreeListHead(TRecordType::Operation), 0u);
}

TEST_F(DatabaseTest, AFreeSlotThatIsNotOneStopsTheAddition) {
  // Iteration 0 overwrites the released slot's tag 'X' with 'O'; iteration 1 writes 0x55 into a
  // byte of its 16-bit size. Either way, the slot no longer looks like a free slot of this type.
  for (const std::size_t field : {0u, 1u}) {  // its tag, its size
    auto db = NewBook();
    TAccountRecord& account = db->AddAccount(Account("Courant"));
    TOperationRecord& op = db->AddOperation(account, Operation("01/01/2024", 1));
    const std::uint32_t offset = op.Node()->Offset();
    db->DeleteOperation(op);
    {
      auto file = SystemFileSystem().Open(WorkingCopy(), TOpenMode::ReadWrite);
      const std::uint8_t bad[2] = {'O', 0x55};
      file->WriteAt(offset + field, &bad[field], 1);
    }
    EXPECT_EQ(CodeOf([&] { db->AddOperation(account, Operation("02/01/2024", 2)); }), kOrvDamaged);
    EXPECT_TRUE(account.Operations().Empty());
    // The refused addition used no identifier: the counter stays at 1, from the first operation.
    EXPECT_EQ(db->Counter(TRecordType::Operation), 1u);
    EXPECT_FALSE(db->Failed());  // nothing was written: the book is still whole
    // The abandoned phase wrote nothing, so the dirty flag was cleared again.
    EXPECT_EQ(U32At(ReadAll(WorkingCopy()), 0), 0u);
    db.reset();
    // The working copy is removed so the next iteration does not find this one.
    platform::RemoveFile(WorkingCopy());
  }
}

TEST_F(DatabaseTest, CounterWrapsToOneAndNumberingCanBeSuspended) {
  auto db = NewBook();
  // Incrementing past 0xFFFFFFFF wraps to 1, never to 0: the added account gets identifier 1 and
  // the counter reads 1.
  db->SetCounter(TRecordType::Account, 0xFFFFFFFFu);
  EXPECT_EQ(db->AddAccount(Account("a")).id, 1u);
  EXPECT_EQ(db->Counter(TRecordType::Account), 1u);
  // With numbering suspended, a record keeps its own identifier, here 77, and the counter does not
  // move.
  db->SetNumbering(false);
  auto kept = Account("b");
  kept->id = 77;
  EXPECT_EQ(db->AddAccount(std::move(kept)).id, 77u);
  EXPECT_EQ(db->Counter(TRecordType::Account), 1u);
}

TEST_F(DatabaseTest, ModifyKeepsTheOffsetAndMovesTheLinks) {
  auto db = NewBook();
  TAccountRecord& account = db->AddAccount(Account("Courant"));
  TOperationRecord& a = db->AddOperation(account, Operation("01/01/2024", 1, "a"));
  db->AddOperation(account, Operation("02/01/2024", 1, "b"));
  db->AddOperation(account, Operation("03/01/2024", 1, "c"));
  const std::uint32_t offset = a.Node()->Offset();
  a.date = KDate(4, 1, 2024);
  a.label = "a'";
  // ModifyOperation rewrites the record in its own slot but relinks it. Now dated 04/01, "a'"
  // moves after b and c, and reopening reads the same order back.
  db->ModifyOperation(a);
  EXPECT_EQ(a.Node()->Offset(), offset);
  EXPECT_EQ(Labels(account), "b c a'");
  db->Close();
  auto reopened = OpenBook();
  EXPECT_EQ(Labels(reopened->Accounts().Head()->As<TAccountRecord>()), "b c a'");
}

// --- List orders ---------------------------------------------------------------------

TEST_F(DatabaseTest, OperationsByDateThenAmountDescendingEqualOnesInEntryOrder) {
  auto db = NewBook();
  TAccountRecord& account = db->AddAccount(Account("Courant"));
  db->AddOperation(account, Operation("05/01/2024", 10, "a"));
  db->AddOperation(account, Operation("05/01/2024", 10, "b"));
  db->AddOperation(account, Operation("05/01/2024", 50, "c"));
  db->AddOperation(account, Operation("04/01/2024", -5, "d"));
  db->AddOperation(account, Operation("05/01/2024", -1, "e"));
  db->AddOperation(account, Operation("05/01/2024", 10, "f"));
  // The earlier date puts d first. On 05/01 the amounts run 50, 10, 10, 10, -1, and the three 10s
  // keep the order they were added: a, b, f.
  EXPECT_EQ(Labels(account), "d c a b f e");
  db->Close();
  EXPECT_EQ(Labels(OpenBook()->Accounts().Head()->As<TAccountRecord>()), "d c a b f e");
}

TEST_F(DatabaseTest, AccountsByTypeThenNameWithoutRegardToCase) {
  auto db = NewBook();
  db->AddAccount(Account("zeta", kDepositAccount));
  db->AddAccount(Account("beta", kCurrentAccount));
  db->AddAccount(Account("Visa", kCardAccount));
  db->AddAccount(Account("alpha", kCurrentAccount));
  db->AddAccount(Account("Éco", kCurrentAccount));
  std::string names;
  for (const TAccountRecord& a : db->Accounts().Records<TAccountRecord>()) names += a.name + " ";
  // The account type decides first, here current before card before deposit. Within the current
  // accounts, names compare without case, with "Éco" after "beta".
  EXPECT_EQ(names, "alpha beta Éco Visa zeta ");
}

TEST_F(DatabaseTest, SituationListsKeepTheirOwnOrders) {
  auto db = NewBook();
  const auto value = [&](const char* date, double amount) {
    auto v = std::make_unique<TSituationValueRecord>();
    v->date = KDate::FromText(date, KD_STANDARD);
    v->amount = amount;
    db->AddSituationValue(std::move(v));
  };
  value("02/01/2024", 1);
  value("01/01/2024", 2);
  value("02/01/2024", 3);  // before the values of its date
  std::string amounts;
  for (const auto& v : db->LoadSituationValues().Records<TSituationValueRecord>()) {
    amounts += std::to_string(static_cast<int>(v.amount));
  }
  // Values sort by ascending date, and a new value goes before those already on its date: 01/01
  // holds 2, then 02/01 holds 3 before 1.
  EXPECT_EQ(amounts, "231");

  const auto account = [&](const char* agency, std::uint16_t type, const char* label) {
    auto p = std::make_unique<TSituationAccountRecord>();
    p->agency = agency;
    p->type = type;
    p->label = label;
    db->AddSituationAccount(std::move(p));
  };
  account("Nord", 1, "b");
  account("Centre", 2, "z");
  // Within an agency a record precedes a new one when its type is smaller or
  // its label lower: "b" precedes "c" by its label although its type is larger.
  account("nord", 0, "c");
  account("Nord", 2, "a");  // both precede it by their types
  std::string labels;
  for (const auto& p : db->LoadSituationAccounts().Records<TSituationAccountRecord>()) {
    labels += p.label;
  }
  // "Centre" precedes "Nord", so z comes first. "nord" joins the "Nord" group, so agencies compare
  // without case; within the group the order is b, c, a.
  EXPECT_EQ(labels, "zbca");
}

// --- Records that own others -----------------------------------------------------------

TEST_F(DatabaseTest, CategoryTreeWithTheSubCategoryHeadInTheFrame) {
  auto db = NewBook();
  TCategoryRecord& food = db->AddCategory(Category("Alimentation", 1));
  db->AddCategory(Category("Salaire", 0));
  TCategoryRecord& restaurant = db->AddCategory(Category("Restaurant"), &food);
  TCategoryRecord& market = db->AddCategory(Category("Marché"), &food);
  // The subcategory stores its parent's identifier.
  EXPECT_EQ(restaurant.parent, food.id);
  EXPECT_EQ(db->FindCategory(restaurant.id), &restaurant);
  const std::string bytes = ReadAll(WorkingCopy());
  // The parent's subcategory head, read at its offset plus 7, points at Marché, which links on to
  // Restaurant.
  EXPECT_EQ(U32At(bytes, food.Node()->Offset() + 7), market.Node()->Offset());
  EXPECT_EQ(U32At(bytes, market.Node()->Offset() + 3), restaurant.Node()->Offset());
  // "Salaire" was added second yet heads the top-level list, so that list is not kept in entry
  // order.
  EXPECT_EQ(db->Categories().Head()->As<TCategoryRecord>().name, "Salaire");
  // Categories go only two levels deep: adding a category under a subcategory is refused with
  // std::invalid_argument.
  EXPECT_THROW(db->AddCategory(Category("Trop"), &market), std::invalid_argument);

  const std::uint32_t sub_offsets[2] = {market.Node()->Offset(), restaurant.Node()->Offset()};
  // Deleting the parent releases its subcategories with it.
  db->DeleteCategory(food);
  const std::string after = ReadAll(WorkingCopy());
  for (std::uint32_t offset : sub_offsets) EXPECT_EQ(after[offset], 'X');
  db->Close();
  auto reopened = OpenBook();
  ASSERT_EQ(reopened->Categories().Size(), 1u);
  // Restaurant had identifier 3, after Alimentation (1) and Salaire (2), and is gone after
  // reopening.
  EXPECT_EQ(reopened->FindCategory(3), nullptr);
}

TEST_F(DatabaseTest, SplitLinesHangFromTheirOperation) {
  auto db = NewBook();
  TAccountRecord& account = db->AddAccount(Account("Courant"));
  TCategoryRecord& gone = db->AddCategory(Category("Disparue"));
  const std::uint32_t gone_id = gone.id;
  auto split = Operation("01/01/2024", -30, "split");
  split->kind = kOpSplit;
  TOperationRecord& op = db->AddOperation(account, std::move(split));
  for (const char* label : {"one", "two"}) {
    auto line = std::make_unique<TSplitLineRecord>();
    line->label = label;
    line->amount = 15;
    line->category = gone_id;
    db->AddSplitLine(op, std::move(line));
  }
  const TRecordList& lines = *op.SplitLines();
  // The operation holds its split-line head at payload offset 8, which is frame offset 7 + 8.
  EXPECT_EQ(U32At(ReadAll(WorkingCopy()), op.Node()->Offset() + 7 + 8), lines.HeadOffset());
  EXPECT_EQ(lines.Head()->As<TSplitLineRecord>().operation, op.id);
  // Deleting the category resets the lines' category to 0, as checked after reopening.
  db->DeleteCategory(gone);
  db->Close();

  auto reopened = OpenBook();
  auto& again =
      reopened->Accounts().Head()->As<TAccountRecord>().Operations().Head()->As<TOperationRecord>();
  EXPECT_EQ(again.SplitLines(), nullptr);  // loaded on demand
  std::string labels;
  for (const auto& line : reopened->LoadSplitLines(again).Records<TSplitLineRecord>()) {
    labels += line.label + " ";
    EXPECT_EQ(line.category, 0u);  // its category was deleted
  }
  EXPECT_EQ(labels, "one two ");
  // first_split keeps the first line's offset. Deleting the operation releases that slot along
  // with the operation.
  const std::uint32_t first = again.first_split;
  reopened->DeleteOperation(again);
  EXPECT_EQ(ReadAll(WorkingCopy())[first], 'X');
}

TEST_F(DatabaseTest, ReplacingTheScheduleReleasesTheOldOne) {
  auto db = NewBook();
  TAccountRecord& account = db->AddAccount(Account("Courant"));
  TOperationRecord& op = db->AddOperation(account, Operation("31/01/2024", -100, "loyer"));
  auto monthly = std::make_unique<TPeriodicRecord>();
  monthly->frequency = 3;
  monthly->day_of_month = 31;
  monthly->date = op.date;
  db->ReplaceSchedule(op, std::move(monthly));
  const std::uint32_t slot = op.periodic;
  ASSERT_NE(slot, 0u);
  // The schedule slot's offset is stored at payload offset 12 of the operation.
  EXPECT_EQ(U32At(ReadAll(WorkingCopy()), op.Node()->Offset() + 7 + 12), slot);
  EXPECT_EQ(db->ReadSchedule(op)->day_of_month, 31);

  auto weekly = std::make_unique<TPeriodicRecord>();
  weekly->frequency = 2;
  db->ReplaceSchedule(op, std::move(weekly));
  EXPECT_EQ(op.periodic, slot);  // the slot just released is taken again
  EXPECT_EQ(db->ReadSchedule(op)->frequency, 2);
  // The replacement reuses the slot but gets a new identifier, 2.
  EXPECT_EQ(db->ReadSchedule(op)->id, 2u);

  // A null schedule releases the slot and clears the operation's link to it.
  db->ReplaceSchedule(op, nullptr);
  EXPECT_EQ(op.periodic, 0u);
  EXPECT_EQ(ReadAll(WorkingCopy())[slot], 'X');
  EXPECT_EQ(db->ReadSchedule(op), nullptr);
}

TEST_F(DatabaseTest, DeletingTheModelReleasesTheScheduleAPastOccurrenceDoesNot) {
  auto db = NewBook();
  TAccountRecord& account = db->AddAccount(Account("Courant"));
  TOperationRecord& model = db->AddOperation(account, Operation("01/02/2024", -5, "model"));
  db->ReplaceSchedule(model, std::make_unique<TPeriodicRecord>());
  const std::uint32_t slot = model.periodic;
  auto past = Operation("01/01/2024", -5, "past");
  // The past occurrence points at the model's schedule slot but does not own it.
  past->periodic = slot;
  past->SetFlag(kOpPastOccurrence, true);
  TOperationRecord& occurrence = db->AddOperation(account, std::move(past));
  db->DeleteOperation(occurrence);
  // The schedule keeps its live tag 'F' after the occurrence is deleted. Only deleting the model
  // releases it.
  EXPECT_EQ(ReadAll(WorkingCopy())[slot], 'F');
  db->DeleteOperation(model);
  EXPECT_EQ(ReadAll(WorkingCopy())[slot], 'X');
}

TEST_F(DatabaseTest, DeletingAnAccountReleasesItsOperations) {
  auto db = NewBook();
  TAccountRecord& keep = db->AddAccount(Account("Autre"));
  TAccountRecord& account = db->AddAccount(Account("Courant"));
  db->SetCurrentAccount(&account);
  std::vector<std::uint32_t> offsets;
  for (int i = 1; i <= 3; ++i) {
    offsets.push_back(db->AddOperation(account, Operation("01/01/2024", i)).Node()->Offset());
  }
  offsets.push_back(account.Node()->Offset());
  // The account's three operations and its own frame are released, and the current account moves
  // to the account that remains.
  db->DeleteAccount(account);
  const std::string bytes = ReadAll(WorkingCopy());
  for (std::uint32_t offset : offsets) EXPECT_EQ(bytes[offset], 'X') << offset;
  EXPECT_EQ(db->CurrentAccount(), &keep);
  EXPECT_EQ(db->Accounts().Size(), 1u);
}

TEST_F(DatabaseTest, ABookReopensAsItWasWritten) {
  auto db = NewBook();
  db->Settings().max_situations = 7;
  db->Settings().backup_path = "/tmp/x.SAV.VX";
  TAccountRecord& account = db->AddAccount(Account("Courant"));
  account.initial_balance = 100;
  db->ModifyAccount(account);
  db->AddOperation(account, Operation("01/01/2024", -30));
  auto project = std::make_unique<TProjectRecord>();
  project->label = "Vacances";
  db->AddProject(std::move(project));
  auto association = std::make_unique<TAssociationRecord>();
  association->label = "EDF";
  db->AddAssociation(std::move(association));
  db->DropAssociations();
  TBookHeader written = db->CurrentHeader();
  db->Close();
  --written.settings.backup_countdown;  // the close of a modified book

  auto reopened = OpenBook();
  // The reopened header matches the written one field for field.
  EXPECT_EQ(reopened->CurrentHeader(), written);
  EXPECT_EQ(port_.WaitCount(), 1);  // shown from the header to the end of the opening
  EXPECT_EQ(port_.WaitDepth(), 0);
  EXPECT_EQ(reopened->CurrentAccount(), &reopened->Accounts().Head()->As<TAccountRecord>());
  // An initial balance of 100 plus the single operation of -30 gives 70.
  EXPECT_EQ(reopened->CurrentAccount()->balance, 70);  // the default balance
  EXPECT_EQ(reopened->Projects().Head()->As<TProjectRecord>().label, "Vacances");
  // The association dropped before closing was still written: it loads back after reopening.
  EXPECT_EQ(reopened->LoadAssociations().Head()->As<TAssociationRecord>().label, "EDF");
}

// --- Plug-in points -----------------------------------------------------------------------

struct TRecordingHooks : TDatabaseHooks {
  std::vector<std::string> calls;
  void ComputeBalance(TDatabase&, TAccountRecord& a) override {
    calls.push_back("balance " + a.name);
    a.balance = 42;
  }
  void MakeBrushes(TDatabase&) override { calls.push_back("brushes"); }
  void CreateDuePeriodicOperations(TDatabase&) override { calls.push_back("periodic"); }
  void RefreshCounterValues(TDatabase&) override { calls.push_back("counter-values"); }
  void RecordChanged(TDatabase&, TChangeKind kind, const TRecord& r) override {
    calls.push_back(std::string(kind == TChangeKind::Added ? "added " : "changed ") +
                    TagOf(r.Type()));
  }
};

TEST_F(DatabaseTest, HooksAreCalledAtTheirPlaces) {
  {
    auto db = NewBook();
    db->AddAccount(Account("B"));
    db->AddAccount(Account("A"));
    db->Close();
  }
  TRecordingHooks hooks;
  TDatabase db(Book(), port_);
  db.SetHooks(&hooks);
  db.Open(false);
  // Opening computes each balance in list order, A before B by name, then makes the brushes. It
  // then computes the balances again and finally creates due periodic operations and refreshes the
  // counter values.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"balance A", "balance B", "brushes", "balance A",
                                                   "balance B", "periodic", "counter-values"}));
  hooks.calls.clear();
  db.AddOperation(*db.CurrentAccount(), Operation("01/01/2024", 1));
  // An addition reports only the added record, tag O, and recomputes no balance.
  EXPECT_EQ(hooks.calls, std::vector<std::string>{"added O"});
}

TEST_F(DatabaseTest, DestructionDeletesThePreDownloadCopyOnlyWhenTaken) {
  const std::string copy = TDatabase::PreDownloadCopyPath();
  WriteAll(copy, "copy");
  // Destroying a book that never took the pre-download copy leaves that file in place.
  NewBook().reset();
  EXPECT_TRUE(platform::FileExists(copy));
  auto db = OpenBook();
  db->SetPreDownloadCopyTaken(true);
  db.reset();
  EXPECT_FALSE(platform::FileExists(copy));
}

// --- Save and Close ---------------------------------------------------------------------------

TEST_F(DatabaseTest, SaveCopiesTheWorkingCopyOverTheBook) {
  auto db = NewBook();
  db->AddAccount(Account("Courant"));
  EXPECT_TRUE(db->ModifiedSinceSaved());
  EXPECT_NE(ReadAll(Book()), ReadAll(WorkingCopy()));
  // Save copies the working copy over the book and clears the modified state.
  EXPECT_TRUE(db->Save());
  EXPECT_FALSE(db->ModifiedSinceSaved());
  EXPECT_EQ(ReadAll(Book()), ReadAll(WorkingCopy()));
}

TEST_F(DatabaseTest, SaveOnAWriteProtectedDiskSaysSo) {
  TFaultyFileSystem files;
  auto db = NewBook("Livre.VX", files);
  db->AddAccount(Account("Courant"));
  const std::string saved = ReadAll(Book());
  // EROFS gets its own message with an exclamation icon. The book keeps its old bytes and the
  // changes stay unsaved.
  files.FailCopies(EROFS);
  EXPECT_FALSE(db->Save());
  EXPECT_EQ(port_.LastMessage(),
            "Sauvegarde du livre de comptes impossible !\nLe disque est protégé en écriture.");
  EXPECT_EQ(port_.Log().back().icon, TIcon::Exclamation);
  EXPECT_TRUE(db->ModifiedSinceSaved());
  EXPECT_EQ(ReadAll(Book()), saved);
  port_.Clear();
  files.FailCopies(ENOSPC);  // other failures are silent
  EXPECT_FALSE(db->Save());
  EXPECT_TRUE(port_.Log().empty());
}

TEST_F(DatabaseTest, CloseCountsDownTheBackupReminderOfAModifiedBook) {
  auto db = NewBook();
  // A new book starts the backup reminder at 10, stored in the header at offset 111.
  EXPECT_EQ(db->Settings().backup_countdown, 10);
  db->Save();
  db->Close();  // not modified: no countdown
  EXPECT_EQ(U16At(ReadAll(Book()), 111), 10);
  // Close removes the working copy once the book is in place.
  EXPECT_FALSE(platform::FileExists(WorkingCopy()));

  db = OpenBook();
  db->AddAccount(Account("Courant"));
  const std::string last = ReadAll(WorkingCopy());
  EXPECT_TRUE(db->Close());
  const std::string book = ReadAll(Book());
  // For a modified book the reminder goes from 10 to 9, and every byte past the 468-byte header
  // equals the working copy's last state.
  EXPECT_EQ(U16At(book, 111), 9);
  EXPECT_EQ(book.substr(468), last.substr(468));
  EXPECT_FALSE(platform::FileExists(WorkingCopy()));

  db = OpenBook();
  db->Settings().backup_countdown = 0;
  db->SaveHeader();
  db->Close();
  EXPECT_EQ(U16At(ReadAll(Book()), 111), 0);  // never below 0
}

TEST_F(DatabaseTest, CloseThatCannotReplaceTheBookKeepsTheWorkingCopy) {
  TFaultyFileSystem files;
  auto db = NewBook("Livre.VX", files);
  const std::string saved = ReadAll(Book());
  db->AddAccount(Account("Courant"));
  files.FailCopies(ENOSPC);
  // Close reports false and the book keeps its old bytes, while the working copy stays with the
  // added account.
  EXPECT_FALSE(db->Close());
  EXPECT_EQ(ReadAll(Book()), saved);
  ASSERT_TRUE(platform::FileExists(WorkingCopy()));
  db.reset();
  // The next opening finds the working copy with every change.
  EXPECT_EQ(OpenBook()->Accounts().Size(), 1u);
}

TEST_F(DatabaseTest, ABookReachedThroughALinkIsSavedIntoTheLinkedFile) {
  NewBook()->Close();
  RemoveInUseMarker(Book());
  // The mode is set to 0640 so the test can check that the save keeps the target's permissions.
  ASSERT_EQ(::chmod(Book().c_str(), 0640), 0);
  const std::string link = PathOf("Famille.VX");
  ASSERT_EQ(::symlink(Book().c_str(), link.c_str()), 0);
  {
    TDatabase db(link, port_);
    db.Open(false);
    EXPECT_EQ(db.BookPath(), Book());
    EXPECT_EQ(db.WorkingCopyPath(), WorkingCopy());
    db.AddAccount(Account("Courant"));
    ASSERT_TRUE(db.Close());
  }
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  // After the close, the link is still a link and the target keeps mode 0640. No working copy
  // appears beside the link's name.
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(Book().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(platform::FileExists(PathOf("Famille.$VX")));
  RemoveInUseMarker(Book());
  EXPECT_EQ(OpenBook()->Accounts().Size(), 1u);
}

TEST_F(DatabaseTest, NestedWritePhasesSetTheDirtyFlagOnce) {
  TFaultyFileSystem files;
  auto db = NewBook("Livre.VX", files);
  // The TFaultyFileSystem counts every write made through it; this is the count before the phases.
  const auto writes = files.Writes();
  {
    // The outer phase writes the flag 1 once. The inner phase only deepens the nesting and writes
    // nothing, since the flag is already 1.
    TWritePhase outer(*db);
    EXPECT_EQ(U32At(ReadAll(WorkingCopy()), 0), 1u);
    { TWritePhase inner(*db); }
    EXPECT_EQ(U32At(ReadAll(WorkingCopy()), 0), 1u);
    EXPECT_EQ(files.Writes(), writes + 1);
  }
  // Ending the outer phase writes 0, making two writes in all.
  EXPECT_EQ(U32At(ReadAll(WorkingCopy()), 0), 0u);
  EXPECT_EQ(files.Writes(), writes + 2);
}

}  // namespace
}  // namespace ledgora
