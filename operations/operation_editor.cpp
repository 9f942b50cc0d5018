/*
 * Runs the in-place edit of a list row in two calls. Begin asks the guard questions and builds a
 * TEditSession whose setup holds the field texts, the choice lists, and the starting amount and
 * date. Validate later takes the user's input together with that session. It finds the account and
 * the operation again by id, checks the changed fields and parses them, then either adds the
 * new-entry draft as an operation or rewrites the existing one. Because the session keeps ids
 * rather than pointers, Validate reports Gone when the account was switched or the operation was
 * deleted in between. Writes go through the book inside a write phase, followed by balances and a
 * refresh notice.
 */
#include "operations/operation_editor.h"

#include "foundation/amount.h"
#include "foundation/cp1252.h"
#include "operations/classification.h"
#include "operations/entry_fields.h"
#include "operations/operation_edits.h"
#include "operations/operation_list.h"
#include "operations/transfer_rule.h"
#include "operations/undo_slot.h"

namespace ledgora {
namespace {

bool HoldsFigure(std::string_view text) {
  // Empty text and text made only of spaces both count as no figure.
  return text.find_first_not_of(' ') != std::string_view::npos;
}

std::string Cut(std::string_view text) {
  // Labels are shortened to the kLabelMaxChars limit with Utf8Prefix before they are stored.
  return std::string(Utf8Prefix(text, kLabelMaxChars));
}

// The amount fields of the editor for an amount of the account.
void FillAmount(TEditorSetup& s, double amount, bool blank_when_zero) {
  // A card account has a single Amount field with the sign reversed: a stored -12.5 shows as 12.5.
  // Otherwise a negative amount shows as its magnitude in Debit and a positive one in Credit. A
  // zero amount shows as 0 in Debit, or in Amount for a card, except on the new-entry line, where
  // blank_when_zero leaves it empty.
  if (s.card_account) {
    if (!(blank_when_zero && amount == 0)) s.amount = AmountFieldText(-amount);
  } else if (amount < 0) {
    s.debit = AmountFieldText(-amount);
  } else if (amount > 0) {
    s.credit = AmountFieldText(amount);
  } else if (!blank_when_zero) {
    s.debit = AmountFieldText(0);
  }
}

std::vector<std::string> ProjectChoices(const TDatabase& db, std::uint32_t own_project) {
  // The no-project label comes first. A closed project is listed only when it is the operation's
  // own, so it can be kept.
  std::vector<std::string> choices{std::string(kNoProjectLabel)};
  for (const TProjectRecord& p : db.Projects().Records<TProjectRecord>()) {
    if (p.open != 0 || p.id == own_project) choices.push_back(p.label);
  }
  return choices;
}

}  // namespace

// Every field equals the setup, so Validate would skip all the field validators for this input.
TEditorInput TEditSession::UnchangedInput() const {
  TEditorInput in;
  in.date = setup_.date;
  in.pointed = setup_.pointed;
  in.debit = setup_.debit;
  in.credit = setup_.credit;
  in.amount = setup_.amount;
  in.label = setup_.label;
  in.complementary_label = setup_.complementary_label;
  in.project = setup_.project;
  in.category = setup_.category;
  return in;
}

// Returns nothing when there is no account or no record on the row, or when the user declines a
// guard question.
std::optional<TEditSession> TOperationEditor::Begin(std::size_t row) {
  TAccountRecord* account = list_.Account();
  TOperationRecord* op = list_.RecordAt(row);
  if (!account || !op) return std::nullopt;
  TDatabase& db = list_.Book();
  const bool new_entry = list_.IsNewEntry(row);
  if (!new_entry) {
    // Steps 1 and 2: the guard questions.
    if (op->kind == kOpEuroConversion) {
      TMessage m;
      m.text = std::string(kEuroConversionEditQuestion);
      m.buttons = TButtons::YesNo;
      m.icon = TIcon::Question;
      // default_index 1 makes the second button the default one.
      m.default_index = 1;
      if (db.Port().Message(m).button != TButton::Yes) return std::nullopt;
    } else if (!ConfirmPointedChange(db, *op)) {
      return std::nullopt;
    }
  }
  // Step 3: the fields.
  TEditSession session;
  // Ids are stored instead of pointers. The starting amount later decides whether the source
  // amount is cleared and whether a transfer's other half is rewritten.
  session.account_id_ = account->id;
  session.operation_id_ = new_entry ? 0 : op->id;
  session.start_amount_ = op->amount;
  session.start_date_ = op->date;
  TEditorSetup& s = session.setup_;
  s.new_entry = new_entry;
  s.card_account = account->account_type == kCardAccount;
  // Labels are editable only in the Detailed layout, and Validate writes them back only then.
  s.labels = list_.Settings().layout == TRowLayout::Detailed;
  s.classification = op->kind == kOpNormal;
  s.date = new_entry ? list_.NewEntryDate().Format(KD_STANDARD) : op->date.Format(KD_STANDARD);
  // A Ticked operation shows the pointed box checked, just as a Pointed one does.
  s.pointed = !new_entry && (op->pointing == kPointed || op->pointing == kTicked);
  FillAmount(s, op->amount, new_entry);
  s.label = op->label;
  s.complementary_label = op->complementary_label;
  if (s.classification) {
    s.project = ProjectLabel(db, op->project);
    s.category = CategoryText(db, op->category);
    s.project_choices = ProjectChoices(db, op->project);
    s.category_choices = CategoryTexts(db);
  }
  return session;
}

TEditOutcome TOperationEditor::Validate(const TEditSession& session, const TEditorInput& input) {
  TAccountRecord* account = list_.Account();
  // The edit is abandoned with Gone when the active account is no longer the one the session began
  // on.
  if (!account || account->id != session.account_id_) return TEditOutcome::Gone;
  TDatabase& db = list_.Book();
  TUserPort& port = db.Port();
  TOperationRecord* op = nullptr;
  if (!session.NewEntry()) {
    TRecordNode* node = account->Operations().FindById(session.operation_id_);
    if (!node) return TEditOutcome::Gone;
    op = &node->As<TOperationRecord>();
  }
  // On the new-entry line, the list's draft supplies the kind, project and category that the edit
  // starts from.
  const TOperationRecord& base = op ? *op : list_.NewEntry();
  const TEditorSetup& setup = session.Setup();
  const bool card = account->account_type == kCardAccount;

  // Phase 1: the fields the user changed pass their validators.
  const auto date_validator = MakeDateValidator(&port);
  // Only fields that differ from the setup are validated, so an untouched field is not checked
  // again.
  if (input.date != setup.date && !date_validator->Validate(input.date)) {
    return TEditOutcome::StayOpen;
  }
  if (card) {
    if (input.amount != setup.amount && !MakeAmountValidator(true, &port)->Validate(input.amount)) {
      return TEditOutcome::StayOpen;
    }
  } else {
    const auto amount_validator = MakeAmountValidator(false, &port);
    if (input.debit != setup.debit && !amount_validator->Validate(input.debit)) {
      return TEditOutcome::StayOpen;
    }
    if (input.credit != setup.credit && !amount_validator->Validate(input.credit)) {
      return TEditOutcome::StayOpen;
    }
  }
  // Phase 2: the date (empty: today).
  const KDate date = input.date.empty() ? KDate::Today() : KDate::FromText(input.date, KD_STANDARD);
  if (!date.IsValid()) {
    date_validator->ShowError();
    return TEditOutcome::StayOpen;
  }
  // Phase 3: the amount.
  double amount = 0;
  if (card) {
    amount = -ParseAmount(input.amount);
  } else {
    const bool debit = HoldsFigure(input.debit);
    const bool credit = HoldsFigure(input.credit);
    bool use_debit = debit;
    if (debit && credit) {
      const bool debit_changed = input.debit != setup.debit;
      const bool credit_changed = input.credit != setup.credit;
      // When both fields hold figures, Credit wins only if it alone changed. For example, debit 10
      // left as it was and credit 5 newly typed gives +5; both changed, or neither, gives -10.
      use_debit = !(credit_changed && !debit_changed);
    }
    if (use_debit) {
      amount = -ParseAmount(input.debit);
    } else if (credit) {
      amount = ParseAmount(input.credit);
    }
  }
  // A negative zero compares equal to 0, so this assignment stores a positive zero.
  if (amount == 0) amount = 0;  // no negative zero
  // Phase 4: project and category (kind Normal).
  std::uint32_t project = base.project;
  std::uint32_t category = base.category;
  // Classification applies only when the editor offered it and the operation is still Normal.
  const bool classify = setup.classification && base.kind == kOpNormal;
  if (classify) {
    // No project results from empty text, the no-project label, an unknown label, or a closed
    // project that was refused with a message.
    project = 0;
    if (!input.project.empty() && input.project != kNoProjectLabel) {
      if (const TProjectRecord* p = FindProjectByLabel(db, input.project)) {
        if (p->open == 0 && p->id != base.project) {
          port.Show(std::string(kClosedProjectMessage), TIcon::Exclamation);
        } else {
          project = p->id;
        }
      }
    }
    const TCategoryRecord* c = FindCategoryByText(db, input.category);
    // Category text the book does not find clears the category to 0.
    category = c ? c->id : 0;
  }
  const auto apply_fields = [&](TOperationRecord& target) {
    target.date = date;
    target.amount = amount;
    // A changed amount drops the source amount, which described the old figure.
    if (amount != session.start_amount_) target.source_amount.clear();
    if (setup.labels) {
      target.label = Cut(input.label);
      target.complementary_label = Cut(input.complementary_label);
    }
    if (classify) {
      target.project = project;
      target.category = category;
    }
  };
  // Null outside a pointing in progress; TellTick receives it as it is.
  TPointingSession* pointing = list_.PointingInProgress() ? list_.PointingSession() : nullptr;

  if (!op) {
    // Phase 5 (new-entry line): the initial-balance question, then the addition.
    auto added = std::unique_ptr<TOperationRecord>(
        static_cast<TOperationRecord*>(list_.NewEntry().Clone().release()));
    apply_fields(*added);
    // A checked box gives Ticked during a pointing and Pointed otherwise.
    added->pointing = input.pointed ? (pointing ? kTicked : kPointed) : kNotPointed;
    added->SetFlag(kOpEnteredByHand, true);
    added->periodic = 0;
    TAccountRecord* target = nullptr;
    // A transfer-out draft whose linked account is missing or is this same account becomes a
    // Normal operation. Its category is cleared because, on a transfer, that field holds the other
    // half.
    if (added->kind == kOpTransferOut) {
      target = db.FindAccount(added->linked_account);
      if (target == account) target = nullptr;
      if (!target) {
        added->kind = kOpNormal;
        added->linked_account = 0;
        added->category = 0;
      }
    }
    bool lower_initial = false;
    const TRecordNode* first = account->Operations().Head();
    // The question is asked only for a date earlier than the head of the list. The amount is then
    // taken off the initial balance. For example, an initial balance of 1000 and an amount of -200
    // proposes 1200, so the balance after the new operation stays 1000.
    if (first && date < first->As<TOperationRecord>().date) {
      const std::string text = "Compte : " + account->name + " (" + account->remark +
                               ")\nLe solde initial de celui-ci doit-il passer de " +
                               FormatAmount(account->initial_balance) + " à " +
                               FormatAmount(account->initial_balance - amount) + " ?";
      lower_initial = port.Ask(text, TButtons::YesNo, TIcon::Question) == TButton::Yes;
    }
    // NewEntryDate offers this date again when the default_date setting is 1.
    list_.RememberNewEntryDate(date);
    TUndoSlot::Of(db).Clear();
    TOperationRecord* stored = nullptr;
    {
      TWritePhase phase(db);
      if (lower_initial) {
        account->initial_balance -= amount;
        db.ModifyAccount(*account);
      }
      stored = &db.AddOperation(*account, std::move(added));
    }
    // The other half is created only after the first half is stored, outside the write phase.
    if (target) MakeOtherHalf(db, list_.DuplicateFinder(), *stored, *target);
    // A new operation starts from NotPointed, which is the state the session is told it left.
    TellTick(pointing, *stored, kNotPointed);
    // The draft is replaced, so the new-entry line starts empty again.
    list_.ResetNewEntry();
  } else {
    // Phase 5 (existing operation): undo record, then the changes.
    TUndoSlot::Of(db).RecordOperationChange(*op, TUndoMode::Modification);
    const std::uint16_t old_state = op->pointing;
    TOperationRecord* other = IsTransferHalf(*op) ? OtherHalfOf(db, *op) : nullptr;
    std::unique_ptr<TPeriodicRecord> schedule;
    // Only a chain model whose date moved carries its schedule along. The day of month comes from
    // the new date, so moving to the 15th schedules on day 15.
    if (IsChainModel(*op) && date != op->date) {
      schedule = db.ReadSchedule(*op);
      if (schedule) {
        schedule->date = date;
        schedule->day_of_month = static_cast<std::uint16_t>(date.Day());
      }
    }
    apply_fields(*op);
    if (input.pointed) {
      // A box left ticked on a Ticked operation keeps the tick.
      if (op->pointing != kPointed && op->pointing != kTicked) {
        op->pointing = pointing ? kTicked : kPointed;
      }
    } else {
      op->pointing = kNotPointed;
    }
    if (op->pointing == kDownloaded) op->pointing = kNotPointed;
    {
      TWritePhase phase(db);
      db.ModifyOperation(*op);
      // The chain keeps its schedule record, moved to the new date.
      if (schedule) db.RewriteSchedule(*op, *schedule);
      // The other half is rewritten only when the amount changed. OtherHalfAmount derives its
      // figure from both accounts and this half's amount, with a source amount when it gives one.
      // The other half also takes this half's date and gets its own balance.
      if (other && amount != session.start_amount_) {
        TAccountRecord& other_account = db.AccountOf(*other);
        const TOtherHalfAmount half = OtherHalfAmount(*account, other_account, op->amount);
        other->amount = half.amount;
        if (half.source_amount) other->source_amount = *half.source_amount;
        other->date = op->date;
        db.ModifyOperation(*other);
        db.ComputeBalance(other_account);
      }
    }
    TellTick(pointing, *op, old_state);
  }
  // This account's balance is recomputed on both paths before the refresh.
  db.ComputeBalance(*account);
  list_.Notify(kRefreshAfterChange);
  return TEditOutcome::Applied;
}

}  // namespace ledgora
