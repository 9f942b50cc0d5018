// Damaged books: each gives 20905 at opening (or when the damaged list is
// loaded), never a crash, a hang or an unbounded allocation.
#include <gtest/gtest.h>

#include <functional>

#include "storage/database.h"
#include "storage/test_storage_env.h"
#include "storage/xorvanet.h"

namespace ledgora {
namespace {

using testing::Account;
using testing::Category;
using testing::Operation;
using testing::PutU32At;
using testing::ReadAll;
using testing::TStorageTest;
using testing::WriteAll;

// Offsets of the records of the book every row starts from.
struct TLayout {
  // MakeBook fills these in as the records of the new book are added; size is the length of the
  // book after it is closed, and the rows use it to aim a link past the end.
  std::uint32_t account_a = 0, account_b = 0;
  std::uint32_t op_a1 = 0, op_a2 = 0, op_b1 = 0;
  std::uint32_t category = 0, sub_category = 0;
  std::uint32_t association = 0;
  std::size_t size = 0;
};

// damage edits the bytes of the new book in place. at_opening says whether Open must throw, or
// whether Open must succeed and LoadAssociations throw.
struct TDamageRow {
  const char* name;
  std::function<void(std::string&, const TLayout&)> damage;
  bool at_opening;  // else when the associations are loaded
};

class DamagedBooks : public TStorageTest, public ::testing::WithParamInterface<TDamageRow> {
 protected:
  // A new book has no free slots, so each record is appended in the order added and the
  // association is the last record of the file.
  TLayout MakeBook() {
    TLayout l;
    auto db = NewBook();
    TAccountRecord& a = db->AddAccount(Account("A"));
    TAccountRecord& b = db->AddAccount(Account("B"));
    l.op_a1 = db->AddOperation(a, Operation("01/01/2024", 1)).Node()->Offset();
    l.op_a2 = db->AddOperation(a, Operation("02/01/2024", 1)).Node()->Offset();
    l.op_b1 = db->AddOperation(b, Operation("01/01/2024", 1)).Node()->Offset();
    TCategoryRecord& c = db->AddCategory(Category("Alimentation"));
    l.sub_category = db->AddCategory(Category("Restaurant"), &c).Node()->Offset();
    auto association = std::make_unique<TAssociationRecord>();
    association->label = "EDF";
    l.association = db->AddAssociation(std::move(association)).Node()->Offset();
    l.account_a = a.Node()->Offset();
    l.account_b = b.Node()->Offset();
    l.category = c.Node()->Offset();
    // Closing copies the working copy onto the book, so the bytes read next are the finished file.
    db->Close();
    l.size = ReadAll(PathOf("Livre.VX")).size();
    return l;
  }
};

// When at_opening is true, an Open that succeeds fails the ASSERT. Otherwise LoadAssociations must
// throw, and reaching FAIL means the damage went unseen. Either way the error must be the
// damaged-book one with its message.
TEST_P(DamagedBooks, GiveDamagedContent) {
  const TLayout layout = MakeBook();
  std::string bytes = ReadAll(PathOf("Livre.VX"));
  GetParam().damage(bytes, layout);
  WriteAll(PathOf("Livre.VX"), bytes);
  TDatabase db(PathOf("Livre.VX"), port_);
  try {
    db.Open(false);
    ASSERT_FALSE(GetParam().at_opening) << "opened";
    db.LoadAssociations();
    FAIL() << "loaded";
  } catch (const TXOrvanet& e) {
    EXPECT_EQ(e.Code(), kOrvDamaged);
    EXPECT_EQ(e.Message(),
              "Le livre de comptes est abîmé.\nUne reconstruction automatique est indispensable.");
  }
}

// The next link sits at byte 3 of a frame, after the tag at 0 and the size at 1, as ReadRecordAt
// decodes it.
constexpr std::size_t kNext = 3;
// Offset within an account record of the word that the shared-record row overwrites.
constexpr std::size_t kAccountFirstOperation = 7 + 175;

// The loops back, the self-loop of account B and the shared record hit an offset whose seen bit is
// already set. The wrong tags fail ReadRecordAt's tag check, an offset inside the header fails its
// header bound, and a sub-category with a sub chain fails LoadChain's depth test.
INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedBooks,
    ::testing::Values(
        TDamageRow{"TruncatedInsideAnOperation",
                   [](std::string& b, const TLayout& l) { b.resize(l.op_b1 + 50); }, true},
        TDamageRow{"TruncatedInsideTheLastRecord",  // the association, loaded on demand
                   [](std::string& b, const TLayout&) { b.resize(b.size() - 10); }, false},
        TDamageRow{"ChainLeavesTheFile",
                   [](std::string& b, const TLayout& l) {
                     // Past the end: LoadChain's offset test throws.
                     PutU32At(b, l.op_a2 + kNext, static_cast<std::uint32_t>(l.size + 100));
                   },
                   true},
        TDamageRow{"ChainEndsPastTheFile",
                   [](std::string& b, const TLayout& l) {
                     // Inside the file, so LoadChain's offset test lets it through, and
                     // ReadRecordAt's checks have to reject it.
                     PutU32At(b, l.op_a2 + kNext, static_cast<std::uint32_t>(l.size - 20));
                   },
                   true},
        TDamageRow{"ChainPointsIntoTheHeader",
                   [](std::string& b, const TLayout& l) { PutU32At(b, l.op_a2 + kNext, 13); },
                   true},
        TDamageRow{"ChainLoopsBack",
                   [](std::string& b, const TLayout& l) { PutU32At(b, l.op_a2 + kNext, l.op_a1); },
                   true},
        TDamageRow{
            "AccountChainLoopsOnItself",
            [](std::string& b, const TLayout& l) { PutU32At(b, l.account_b + kNext, l.account_b); },
            true},
        TDamageRow{"TwoChainsShareARecord",
                   [](std::string& b, const TLayout& l) {
                     // Account B's chain now starts at A's first operation, whose seen bit was set
                     // when A's operations loaded.
                     PutU32At(b, l.account_b + kAccountFirstOperation, l.op_a1);
                   },
                   true},
        TDamageRow{"TagOfAnotherKind", [](std::string& b, const TLayout& l) { b[l.op_b1] = 'S'; },
                   true},
        TDamageRow{"ReleasedSlotInAChain",
                   [](std::string& b, const TLayout& l) { b[l.op_b1] = 'X'; }, true},
        TDamageRow{
            "SubCategoryWithSubCategories",
            [](std::string& b, const TLayout& l) { PutU32At(b, l.sub_category + 7, l.category); },
            true},
        TDamageRow{"SubCategoryChainBackToItsParent",
                   [](std::string& b, const TLayout& l) {
                     // The link leads back to the parent category, which was marked in seen before
                     // its sub-categories loaded.
                     PutU32At(b, l.sub_category + kNext, l.category);
                   },
                   true},
        TDamageRow{"AssociationChainLoops",
                   [](std::string& b, const TLayout& l) {
                     // Associations load with no seen vector, so this self-loop is caught only by
                     // the MaxChainLength count.
                     PutU32At(b, l.association + kNext, l.association);
                   },
                   false},
        TDamageRow{"AssociationHeadOutsideTheFile",
                   [](std::string& b, const TLayout&) { PutU32At(b, 452, 0xFFFFFF00u); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A size field larger than the kind's is not read from: the book opens.
TEST_F(DamagedBooks, ALargerSizeFieldIsNotTrusted) {
  const TLayout layout = MakeBook();
  std::string bytes = ReadAll(PathOf("Livre.VX"));
  // 0xFFFF in the size field. ReadRecordAt reads the payload size of the kind and never compares
  // this field, so both of A's operations still load.
  bytes[layout.op_a1 + 1] = '\xFF';
  bytes[layout.op_a1 + 2] = '\xFF';
  WriteAll(PathOf("Livre.VX"), bytes);
  EXPECT_EQ(OpenBook()->Accounts().Head()->As<TAccountRecord>().Operations().Size(), 2u);
}

// A free-list head that does not name a released slot stops the addition.
TEST_F(DamagedBooks, AFreeListHeadOutsideTheFileStopsTheAddition) {
  MakeBook();
  std::string bytes = ReadAll(PathOf("Livre.VX"));
  // The head points 4096 bytes past the end, so FindSlot's bounds check throws. AddRecord calls
  // FindSlot before it takes an identifier, builds the node or writes anything.
  PutU32At(bytes, 408 + 4 * 2, static_cast<std::uint32_t>(bytes.size() + 4096));
  WriteAll(PathOf("Livre.VX"), bytes);
  auto db = OpenBook();
  TAccountRecord& account = db->Accounts().Head()->As<TAccountRecord>();
  EXPECT_THROW(db->AddOperation(account, Operation("05/01/2024", 1)), TXOrvanet);
  // The file keeps the damaged book's length, so the failed addition appended nothing.
  EXPECT_EQ(ReadAll(PathOf("Livre.$VX")).size(), bytes.size());
}

}  // namespace
}  // namespace ledgora
