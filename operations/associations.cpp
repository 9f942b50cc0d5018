/*
 * Keeps the book's associations, each a label fragment bound to a category, and applies them to
 * operations. The page functions add, rename and delete associations with exact, case-sensitive
 * label uniqueness, and ask or warn through the database's port. TAutomaticCategory takes a
 * snapshot of the associations, highest id first, and fills the category of an uncategorised
 * normal operation from the first fragment its label contains; it also marks card statements.
 * Reassociate walks every account's normal operations that contain one association's label and
 * asks about each one through a TReassociationAsker. It records all the changes it made as one
 * TReassociationUndo step in the book's undo slot.
 */
#include "operations/associations.h"

#include <algorithm>

#include "foundation/cp1252.h"
#include "operations/category_rules.h"
#include "operations/refresh.h"
#include "operations/undo_slot.h"
#include "platform/configuration.h"

namespace ledgora {
namespace {

// Every label is cut by Utf8Prefix to kAssociationLabelMaxChars before it is compared or stored,
// so a longer typed label matches the stored, shortened one.
std::string Limited(std::string_view label) {
  return std::string(Utf8Prefix(label, kAssociationLabelMaxChars));
}

// An empty fragment never matches, so an empty association label or an empty card-statement label
// changes nothing. The search is case-sensitive: "total" is not found in "TOTAL A1".
bool Contains(std::string_view text, std::string_view fragment) {
  return !fragment.empty() && text.find(fragment) != std::string_view::npos;
}

// The re-association run as one undo step: the categories the operations
// had before it.
class TReassociationUndo final : public TUndoAction {
 public:
  // One operation the run changed, found again by account and operation id; before and after are
  // its category ids.
  struct TChange {
    std::uint32_t account;
    std::uint32_t operation;
    std::uint32_t before;
    std::uint32_t after;
  };
  explicit TReassociationUndo(std::vector<TChange> changes) : changes_(std::move(changes)) {}
  TUndoKind Kind() const override { return TUndoKind::Modified; }
  std::uint32_t Subject() const override { return kUndoSubjectOperation; }
  // A missing account or operation is skipped, and true is returned even when no change could be
  // restored.
  bool Undo(TUndoContext& context) override {
    TDatabase& db = context.db;
    {
      // The block closes the write phase before the refresh is requested; notify is optional and
      // skipped when empty.
      TWritePhase phase(db);
      for (const TChange& c : changes_) {
        TAccountRecord* account = db.FindAccount(c.account);
        TRecordNode* node = account ? account->Operations().FindById(c.operation) : nullptr;
        if (!node) continue;
        TOperationRecord& op = node->As<TOperationRecord>();
        // Changed since by some other way: left as it is now.
        if (op.kind != kOpNormal || op.category != c.after) continue;
        // A category deleted since is not brought back.
        op.category = c.before != 0 && db.FindCategory(c.before) ? c.before : 0;
        db.ModifyOperation(op);
      }
    }
    if (context.notify) context.notify(kRefreshAfterChange);
    return true;
  }

 private:
  std::vector<TChange> changes_;
};

std::string ReassociationText(const TDatabase& db, std::uint32_t category) {
  return "Désirez-vous affecter la catégorie " + CategoryPairText(db, category) +
         " à l'opération ci-dessous ?";
}

}  // namespace

// Sorted by descending id with stable_sort, whatever order the storage keeps them in; the pointers
// point into the database's loaded records.
std::vector<TAssociationRecord*> AssociationsNewestFirst(TDatabase& db) {
  std::vector<TAssociationRecord*> out;
  for (TAssociationRecord& a : db.LoadAssociations().Records<TAssociationRecord>()) {
    out.push_back(&a);
  }
  std::stable_sort(
      out.begin(), out.end(),
      [](const TAssociationRecord* a, const TAssociationRecord* b) { return a->id > b->id; });
  return out;
}

// Linear search with exact, case-sensitive comparison; returns the first match, or null.
TAssociationRecord* FindAssociation(TDatabase& db, std::string_view label) {
  for (TAssociationRecord& a : db.LoadAssociations().Records<TAssociationRecord>()) {
    if (a.label == label) return &a;
  }
  return nullptr;
}

bool CanCreateAssociation(const TOperationRecord& op) {
  return op.kind == kOpNormal && op.category != 0;
}

std::string AssociationFromOperationCaption(const TDatabase& db, const TOperationRecord& op) {
  return "Association liée à la catégorie '" + CategoryPairText(db, op.category) + "'";
}

// Fails on an empty limited label, on an operation that is not normal or has no category, or on a
// category no longer in the book. An existing label whose category still exists is rebound only
// after a Yes; one without a category, or whose category was deleted, is rebound without a
// question.
bool CreateAssociationFromOperation(TDatabase& db, const TOperationRecord& op,
                                    std::string_view label) {
  const std::string text = Limited(label);
  if (text.empty() || !CanCreateAssociation(op) || !db.FindCategory(op.category)) return false;
  if (TAssociationRecord* existing = FindAssociation(db, text)) {
    if (existing->category != 0 && db.FindCategory(existing->category)) {
      const std::string question = "Cette association est déjà associée à la catégorie " +
                                   CategoryPairText(db, existing->category) + ".\n" +
                                   std::string(kProgramName) +
                                   " doit-il remplacer l'ancienne association ?";
      if (db.Port().Ask(question, TButtons::YesNo) != TButton::Yes) return false;
    }
    existing->category = op.category;
    db.ModifyAssociation(*existing);
    return true;
  }
  auto record = std::make_unique<TAssociationRecord>();
  record->label = text;
  record->category = op.category;
  db.AddAssociation(std::move(record));
  return true;
}

// A taken label shows kAssociationExists and returns null; a category of 0 or one not in the book
// is stored as 0.
TAssociationRecord* AddAssociationChecked(TDatabase& db, std::string_view label,
                                          std::uint32_t category) {
  const std::string text = Limited(label);
  if (text.empty()) return nullptr;
  if (FindAssociation(db, text)) {
    db.Port().Show(std::string(kAssociationExists), TIcon::Exclamation);
    return nullptr;
  }
  auto record = std::make_unique<TAssociationRecord>();
  record->label = text;
  record->category = category != 0 && db.FindCategory(category) ? category : 0;
  return &db.AddAssociation(std::move(record));
}

// The association may keep its own label: only another record holding the limited label refuses
// the change.
bool ModifyAssociationChecked(TDatabase& db, TAssociationRecord& association,
                              std::string_view label, std::uint32_t category) {
  const std::string text = Limited(label);
  if (text.empty()) return false;
  if (TAssociationRecord* other = FindAssociation(db, text); other && other != &association) {
    db.Port().Show(std::string(kAssociationExists), TIcon::Exclamation);
    return false;
  }
  association.label = text;
  association.category = category != 0 && db.FindCategory(category) ? category : 0;
  db.ModifyAssociation(association);
  return true;
}

bool DeleteAssociationAsked(TDatabase& db, TAssociationRecord& association) {
  if (db.Port().Ask("Destruction de l'association '" + association.label + "' ?",
                    TButtons::YesNo) != TButton::Yes)
    return false;
  db.DeleteAssociation(association);
  return true;
}

// The card-statement label is read from the "Setup" section of the profile, with
// kCardStatementLabelDefault when it is absent.
TAutomaticCategory::TAutomaticCategory(TDatabase& db)
    : TAutomaticCategory(db, platform::ProfileReadText("Setup", kCardStatementLabelKey,
                                                       kCardStatementLabelDefault)) {}

// The fragments are a snapshot taken here; associations added or changed afterwards are not seen
// by this object.
TAutomaticCategory::TAutomaticCategory(TDatabase& db, std::string card_statement_label)
    : card_statement_label_(std::move(card_statement_label)) {
  for (const TAssociationRecord* a : AssociationsNewestFirst(db)) {
    // An empty fragment (only a damaged or foreign book holds one) would
    // match every label.
    if (a->label.empty()) continue;
    fragments_.push_back({a->label, a->category});
  }
}

// The category step runs only for a normal operation without a category: the first fragment
// contained in the label decides, and an association with category 0 still stops the search. The
// card-statement step then runs on any kind. Returns true only when the kind or category changed;
// "RELEVE CARTE MARCHE" gets MARCHE's category and becomes kOpCardStatement.
bool TAutomaticCategory::Apply(TOperationRecord& op) const {
  bool changed = false;
  if (op.kind == kOpNormal && op.category == 0) {
    for (const TFragment& f : fragments_) {
      if (!Contains(op.label, f.label)) continue;
      if (f.category != op.category) {
        op.category = f.category;
        changed = true;
      }
      break;
    }
  }
  if (Contains(op.label, card_statement_label_) && op.kind != kOpCardStatement) {
    op.kind = kOpCardStatement;
    changed = true;
  }
  return changed;
}

// Shows kNoAssociationDefined when the book holds no association.
bool CanReassociate(TDatabase& db) {
  if (!db.LoadAssociations().Empty()) return true;
  db.Port().Show(std::string(kNoAssociationDefined), TIcon::Exclamation);
  return false;
}

// For each matching normal operation, No skips it and Yes gives it the category. YesAccount gives
// it and the rest of this account without asking, and YesAllAccounts does the same for the rest of
// the book. NextAccount skips the rest of the account, and Cancel stops. result.changed counts
// every operation given, including those that already held the category; only real changes are
// recorded for undo.
TReassociationResult Reassociate(TDatabase& db, const TAssociationRecord& association,
                                 TReassociationAsker& asker) {
  TReassociationResult result;
  TUndoSlot& slot = TUndoSlot::Of(db);
  // Step 2: an association without category.
  if (association.category == 0 || !db.FindCategory(association.category)) {
    db.Port().Show("Aucune catégorie n'est associée au libellé '" + association.label + "' !",
                   TIcon::Exclamation);
    return result;
  }
  result.ran = true;
  // The previous undo step is dropped as soon as the run starts, even if the run then changes
  // nothing.
  slot.Clear();
  const std::uint32_t category = association.category;
  const std::string text = ReassociationText(db, category);
  std::vector<TReassociationUndo::TChange> changes;
  bool all_accounts = false;
  // A failure part way (the storage, or the dialog) keeps what was already
  // changed undoable: the step is recorded before the failure goes on.
  try {
    // Step 3: account by account.
    for (TAccountRecord& account : db.Accounts().Records<TAccountRecord>()) {
      // A YesAccount answer lasts only to the end of this account; each new account starts from
      // all_accounts.
      bool whole_account = all_accounts;
      const std::string account_text = "Compte : " + account.name + " (" + account.remark + ")";
      for (TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
        if (op.kind != kOpNormal || !Contains(op.label, association.label)) continue;
        bool give = whole_account;
        if (!whole_account) {
          const TReassociationAnswer answer = asker.Ask({text, account_text, &account, &op});
          if (answer == TReassociationAnswer::Cancel) {
            result.cancelled = true;
            break;
          }
          if (answer == TReassociationAnswer::NextAccount) break;
          give = answer != TReassociationAnswer::No;
          if (answer == TReassociationAnswer::YesAccount) whole_account = true;
          if (answer == TReassociationAnswer::YesAllAccounts) whole_account = all_accounts = true;
        }
        if (!give) continue;
        if (op.category != category) {
          changes.push_back({account.id, op.id, op.category, category});
          op.category = category;
          db.ModifyOperation(op);
        }
        ++result.changed;
      }
      if (result.cancelled) break;
    }
  } catch (...) {
    if (!changes.empty()) {
      slot.RecordAction(std::make_unique<TReassociationUndo>(std::move(changes)));
    }
    throw;
  }
  // Step 4: one undo step.
  if (!changes.empty()) slot.RecordAction(std::make_unique<TReassociationUndo>(std::move(changes)));
  return result;
}

}  // namespace ledgora
