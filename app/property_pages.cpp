/*
 * Implements the pages of the properties sheet for accounts, categories, associations and
 * projects, together with the small dialogs that name a category, a project or an association.
 * Each page reads the book through TDatabase and sends each change through TSheetState::Run, which
 * catches a failure of the core, keeps it and ends every later change. After a change, the page
 * records the refresh it owes with Owe. The lists are QTreeWidgets whose items carry the record
 * id, so after each change a page refills from the book and selects again by id. The account page
 * has a browse mode and an edit mode: its fields stay disabled until Nouveau or Modifier, and O&K
 * or Annu&ler return to browsing.
 */
#include "app/property_pages.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/list/qt_field_validator.h"
#include "app/list/qt_text.h"
#include "eurolib/orveuro32.h"
#include "foundation/amount.h"
#include "foundation/charset_validator.h"
#include "foundation/nocase.h"
#include "foundation/validator.h"
#include "operations/associations.h"
#include "operations/category_rules.h"
#include "operations/project_rules.h"
#include "operations/refresh.h"
#include "operations/rib.h"

namespace ledgora::app {

namespace {

std::string S(const QString& s) {
  return s.toStdString();
}

// Role of column 0 that holds the record id. Id 0 stands for no record, and IdOf returns it for a
// null item.
constexpr int kIdRole = Qt::UserRole;

std::uint32_t IdOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kIdRole).toUInt() : 0;
}

// A flat, read-only, single-selection list shared by the pages; the category page turns root
// decoration back on to show its tree.
QTreeWidget* MakeList(const QStringList& columns, QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setColumnCount(static_cast<int>(columns.size()));
  list->setHeaderLabels(columns);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  return list;
}

QTreeWidgetItem* FindItem(QTreeWidget* tree, std::uint32_t id) {
  // The iterator visits children as well as top-level rows, so sub-categories are found too. The
  // first item with that id wins, and the result is null when there is none.
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if (IdOf(*it) == id) return *it;
  }
  return nullptr;
}

void SelectItem(QTreeWidget* tree, QTreeWidgetItem* item) {
  // A null item falls back to the first top-level row. Only an empty tree ends with no current
  // item and no selection. Changing the current item emits currentItemChanged unless the caller
  // blocks the tree's signals.
  if (!item && tree->topLevelItemCount() > 0) item = tree->topLevelItem(0);
  tree->setCurrentItem(item);
  if (item) {
    item->setSelected(true);
    tree->scrollToItem(item);
  } else {
    tree->clearSelection();
  }
}

// The OK and Cancel buttons of the small dialogs; Cancel carries the control
// identifier that suspends validation while it has the focus.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  box->button(QDialogButtonBox::Cancel)->setProperty("controlId", kBypassControlId);
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

QPushButton* Button(const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  // Enter in a field never presses a page button by accident.
  button->setAutoDefault(false);
  return button;
}

// "EUR", then every code of the currency library's parity table.
QStringList CurrencyCodes() {
  QStringList codes{QStringLiteral("EUR")};
  // Rows 0 to 31 are asked for. A row the library refuses, or one with an empty code, is skipped.
  // Codes are uppercased before the duplicate check, so a row repeating EUR or an earlier code
  // adds nothing.
  for (int row = 0; row < 32; ++row) {
    char code[kEuroCodeSize] = {};
    char label[kEuroLabelSize] = {};
    double parity = 0;
    if (euro_CurrencyInfo(row, code, label, parity) != 0 || code[0] == '\0') continue;
    const QString c = QString::fromLatin1(code).toUpper();
    if (!codes.contains(c)) codes.push_back(c);
  }
  return codes;
}

void AttachLettersDigits(QLineEdit& field, std::size_t length) {
  // Caps the length and accepts only letters and digits while typing. The validator is parented to
  // the field, so it is deleted along with it.
  field.setMaxLength(static_cast<int>(length));
  field.setValidator(
      new TQtFieldValidator(std::make_unique<TCharSetValidator>(kCharSetLettersDigits), &field));
}

}  // namespace

// --- TSheetState -------------------------------------------------------------------

bool TSheetState::Run(const std::function<void()>& body) {
  // Once a rule failed the sheet is closing: nothing more reaches the book.
  if (failure_) return false;
  // Returns true only when body runs to its end. on_failure_ runs at the first failure only: any
  // later call stops at the guard above without running body.
  try {
    body();
    return true;
  } catch (...) {
    failure_ = std::current_exception();
    if (on_failure_) on_failure_();
    return false;
  }
}

void TSheetState::RethrowFailure() const {
  if (failure_) std::rethrow_exception(failure_);
}

// --- TComptesPropertyPage ------------------------------------------------------------

TComptesPropertyPage::TComptesPropertyPage(TDatabase& db, TSheetState& state, QWidget* parent)
    : QWidget(parent), db_(db), state_(state) {
  setObjectName("TComptesPropertyPage");
  list_ = MakeList({QStringLiteral("Libellé"), QStringLiteral("Solde")}, this);
  list_->setObjectName("accounts");
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  list_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  list_->setMinimumWidth(250);

  name_ = new QLineEdit(this);
  name_->setObjectName("name");
  // The name length is capped while typing, before any rule of the core sees it.
  name_->setMaxLength(static_cast<int>(kAccountNameMaxChars));
  type_ = new QComboBox(this);
  type_->setObjectName("type");
  // The type number is stored as item data, so Fields, ShowFields and TypeChanged work on data and
  // not on the row order.
  for (std::uint16_t t : {kCurrentAccount, kCardAccount, kDepositAccount}) {
    type_->addItem(Q(AccountTypeName(t)), t);
  }
  initial_ = new QLineEdit(this);
  initial_->setObjectName("initial");
  initial_->setAlignment(Qt::AlignRight);
  // The initial balance is checked as an amount while typing, with its messages going through the
  // book's port.
  AttachAmountValidator(*initial_, true, &db_.Port());
  currency_ = new QComboBox(this);
  currency_->setObjectName("currency");
  currency_->addItems(CurrencyCodes());
  card_number_ = new QLineEdit(this);
  card_number_->setObjectName("card");
  card_number_->setMaxLength(static_cast<int>(kCardNumberMaxChars));
  linked_ = new QComboBox(this);
  linked_->setObjectName("linked");
  // The rows are "%-50s%lu": a fixed-pitch font keeps the identifiers in
  // one column of the open list; the closed box shows the name.
  linked_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  linked_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  linked_->setMinimumContentsLength(20);
  bank_ = new QLineEdit(this);
  bank_->setObjectName("bank");
  AttachLettersDigits(*bank_, kBankCodeChars);
  branch_ = new QLineEdit(this);
  branch_->setObjectName("branch");
  AttachLettersDigits(*branch_, kBranchCodeChars);
  number_ = new QLineEdit(this);
  number_->setObjectName("number");
  AttachLettersDigits(*number_, kAccountNumberChars);
  remark_ = new QLineEdit(this);
  remark_->setObjectName("remark");
  remark_->setMaxLength(static_cast<int>(kRemarkMaxChars));
  remark_->setMinimumWidth(260);
  state_choice_ = new QComboBox(this);
  state_choice_->setObjectName("state");
  for (const TAccountStateChoice& c : AccountStateChoices())
    state_choice_->addItem(Q(c.name), c.state);
  rib_ = new QLabel(this);
  rib_->setObjectName("rib");
  rib_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  card_text_ = new QLabel(this);
  card_text_->setObjectName("cardText");
  card_text_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* form = new QFormLayout;
  form_ = form;
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  // Creates a buddy label, so its & accelerator moves the focus to the field, then returns the
  // label for the rows whose label is kept as a member.
  auto row = [&](const char* text, QWidget* field) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setBuddy(field);
    form->addRow(label, field);
    return label;
  };
  row("N&om (15 car.) :", name_);
  row("&Type :", type_);
  row("Solde &initial :", initial_);
  currency_label_ = row("De&vise :", currency_);
  card_number_label_ = row("N&um. de carte :", card_number_);
  linked_label_ = row("Compte &lié :", linked_);
  bank_label_ = row("Code &banque :", bank_);
  branch_label_ = row("Code &guichet :", branch_);
  number_label_ = row("N° &de compte :", number_);
  row("&Remarque :", remark_);
  row("Ét&at :", state_choice_);
  form->addRow(rib_);
  form->addRow(card_text_);

  new_button_ = Button("&Nouveau", this);
  delete_button_ = Button("Su&pprimer", this);
  modify_button_ = Button("&Modifier", this);
  ok_button_ = Button("O&K", this);
  cancel_button_ = Button("Annu&ler", this);
  // The button that leaves the editing: no field check while it has the focus.
  cancel_button_->setProperty("controlId", kBypassControlId);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {new_button_, delete_button_, modify_button_, ok_button_, cancel_button_}) {
    buttons->addWidget(b);
  }
  buttons->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(form, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  connect(new_button_, &QPushButton::clicked, this, &TComptesPropertyPage::NewAccount);
  connect(modify_button_, &QPushButton::clicked, this, &TComptesPropertyPage::ModifyAccount);
  connect(ok_button_, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(cancel_button_, &QPushButton::clicked, this, &TComptesPropertyPage::CancelEdit);
  connect(delete_button_, &QPushButton::clicked, this, [this] { DeleteAccount(); });
  // currentItemChanged also fires while Fill clears and refills the list; SelectionChanged ignores
  // it while filling_ is set.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TComptesPropertyPage::ModifyAccount);
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });
  connect(linked_, &QComboBox::currentIndexChanged, this, [this] { LinkedChanged(); });
  for (QLineEdit* f : {bank_, branch_, number_, card_number_}) {
    // While typing the bank identity or a card number, the RIB follows: a null account makes
    // ShowAccountTexts read the fields.
    connect(f, &QLineEdit::textChanged, this, [this] { ShowAccountTexts(nullptr); });
  }

  // The linked choices come first, so Fill's ShowFields can select the linked account by id. The
  // page opens on the book's current account in browse mode.
  FillLinkedChoices();
  Fill(db_.CurrentAccount());
  SetEditing(false, false);
}

void TComptesPropertyPage::Refill() {
  // During an edit nothing is refilled, so the typing is kept; otherwise the list is rebuilt
  // around the selected account.
  if (!editing_) Fill(Selected());
}

TAccountRecord* TComptesPropertyPage::Selected() const {
  const std::uint32_t id = IdOf(list_->currentItem());
  return id ? db_.FindAccount(id) : nullptr;
}

void TComptesPropertyPage::SelectAccount(const TAccountRecord* account) {
  SelectItem(list_, account ? FindItem(list_, account->id) : nullptr);
}

TAccountFields TComptesPropertyPage::Fields() const {
  TAccountFields f;
  // With no type chosen (index -1), f.type stays unset.
  if (type_->currentIndex() >= 0) {
    f.type = static_cast<std::uint16_t>(type_->currentData().toUInt());
  }
  f.name = S(name_->text());
  // Only the initial balance is trimmed; the other texts are passed as typed.
  f.initial_balance = S(initial_->text().trimmed());
  f.currency = S(currency_->currentText());
  f.card_number = S(card_number_->text());
  // 0 when no linked account is chosen.
  f.linked_account = linked_->currentIndex() >= 0 ? linked_->currentData().toUInt() : 0;
  f.bank_code = S(bank_->text());
  f.branch_code = S(branch_->text());
  f.account_number = S(number_->text());
  f.remark = S(remark_->text());
  f.state = static_cast<std::uint16_t>(state_choice_->currentData().toUInt());
  return f;
}

void TComptesPropertyPage::Fill(const TAccountRecord* select) {
  // Set during the rebuild, so that the currentItemChanged signals sent by clear() are ignored.
  filling_ = true;
  const std::uint32_t wanted = select ? select->id : 0;
  list_->clear();
  for (const TAccountRecord& a : db_.Accounts().Records<TAccountRecord>()) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, Q(a.name));
    item->setText(1, Q(FormatAmount(a.balance)));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setToolTip(0, Q(AccountHeaderText(a)));
    item->setData(0, kIdRole, a.id);
    // Accounts that are not in the shown state are still listed, greyed in both columns.
    if (a.state != kAccountShown) {
      // Masqué and Clos accounts stay in the list, greyed.
      const QBrush grey = list_->palette().brush(QPalette::Disabled, QPalette::Text);
      item->setForeground(0, grey);
      item->setForeground(1, grey);
    }
  }
  // The linked choices list the accounts, so they are rebuilt along with them; the chosen id is
  // kept when it is still offered.
  FillLinkedChoices();
  filling_ = false;
  // The explicit SelectionChanged covers an empty list: setting a null current item again emits
  // nothing, yet the fields must still clear.
  SelectItem(list_, wanted ? FindItem(list_, wanted) : nullptr);
  SelectionChanged();
}

void TComptesPropertyPage::FillLinkedChoices() {
  // The chosen id is read before the clear. findData gives -1 when that account is no longer
  // offered, which leaves no choice shown.
  const std::uint32_t kept = linked_->currentIndex() >= 0 ? linked_->currentData().toUInt() : 0;
  // Signals are blocked, so the clear and the refill do not run LinkedChanged and move the
  // currency.
  const QSignalBlocker block(linked_);
  linked_->clear();
  int widest = 0;
  const QFontMetrics metrics(linked_->font());
  for (const TLinkedAccountChoice& c : LinkedAccountChoices(db_)) {
    linked_->addItem(Q(c.row), c.id);
    widest = std::max(widest, metrics.horizontalAdvance(Q(c.row)));
  }
  // Only the open drop-down is widened to the longest row plus a margin; the closed box keeps its
  // minimum contents length.
  linked_->view()->setMinimumWidth(widest + 30);
  linked_->setCurrentIndex(linked_->findData(kept));
}

void TComptesPropertyPage::SelectionChanged() {
  // While editing, the fields hold the typing, and a selection change must not overwrite them.
  if (filling_ || editing_) return;
  const TAccountRecord* account = Selected();
  ShowFields(account ? FieldsOf(*account) : TAccountFields{});
  if (!account) type_->setCurrentIndex(-1);
  ShowAccountTexts(account);
  SetEditing(false, false);
}

void TComptesPropertyPage::ShowFields(const TAccountFields& f) {
  name_->setText(Q(f.name));
  initial_->setText(Q(f.initial_balance));
  int currency = -1;
  for (int i = 0; i < currency_->count(); ++i) {
    // Matched without regard to case, and the last match wins; for example a book currency "eur"
    // selects the EUR row. An empty currency leaves index -1, with no currency shown.
    if (EqualsNoCase(S(currency_->itemText(i)), f.currency)) currency = i;
  }
  if (currency < 0 && !f.currency.empty()) {
    // A currency the library does not know (kept as the book has it).
    currency_->addItem(Q(f.currency));
    currency = currency_->count() - 1;
  }
  currency_->setCurrentIndex(currency);
  card_number_->setText(Q(f.card_number));
  linked_->setCurrentIndex(linked_->findData(f.linked_account));
  bank_->setText(Q(f.bank_code));
  branch_->setText(Q(f.branch_code));
  number_->setText(Q(f.account_number));
  remark_->setText(Q(f.remark));
  const int state = state_choice_->findData(f.state);
  // A state number missing from the choices falls back to the first one.
  state_choice_->setCurrentIndex(state >= 0 ? state : 0);
  // The type is set last and TypeChanged is called directly: setCurrentIndex emits nothing when
  // the index does not change, yet the rows must follow the new fields.
  type_->setCurrentIndex(f.type ? type_->findData(*f.type) : -1);
  TypeChanged();
}

// The RIB (and the card number of a card account): of the account shown
// when browsing, of what is typed while editing.
void TComptesPropertyPage::ShowAccountTexts(const TAccountRecord* account) {
  TAccountRecord typed;
  if (!account) {
    const TAccountFields f = Fields();
    // An unchosen type is treated as a current account when building the typed RIB.
    typed.account_type = f.type.value_or(kCurrentAccount);
    typed.card_number = f.card_number;
    // A card account has no bank identity of its own. Its RIB is that of the linked account, and
    // stays blank when none is chosen or found.
    if (typed.account_type == kCardAccount) {
      if (const TAccountRecord* linked =
              f.linked_account ? db_.FindAccount(f.linked_account) : nullptr) {
        typed.bank_code = linked->bank_code;
        typed.branch_code = linked->branch_code;
        typed.account_number = linked->account_number;
      }
    } else {
      typed.bank_code = f.bank_code;
      typed.branch_code = f.branch_code;
      typed.account_number = f.account_number;
    }
    account = &typed;
  }
  rib_->setText(Q(RibText(*account)));
  // No chosen type hides the card text, even though the typed record defaults to a current
  // account.
  const bool card = account->account_type == kCardAccount && type_->currentIndex() >= 0;
  card_text_->setText(card ? Q(CardNumberText(*account)) : QString());
  card_text_->setVisible(card);
}

// Choosing the type shows the fields that apply: the card number and the
// current account for a card account, the bank identity for the others. A
// card account takes the currency of its current account: the box shows
// it, not to be chosen.
void TComptesPropertyPage::TypeChanged() {
  const bool chosen = type_->currentIndex() >= 0;
  const bool card = chosen && type_->currentData().toUInt() == kCardAccount;
  QFormLayout* form = form_;
  // setRowVisible hides or shows the label together with its field.
  form->setRowVisible(card_number_, card);
  form->setRowVisible(linked_, card);
  for (QWidget* w : {static_cast<QWidget*>(bank_), static_cast<QWidget*>(branch_),
                     static_cast<QWidget*>(number_)}) {
    // With no type chosen, none of the type-specific rows is shown.
    form->setRowVisible(w, chosen && !card);
  }
  currency_->setEnabled(editing_ && !card);
  // A card takes its linked account's currency as soon as it is chosen.
  if (card) LinkedChanged();
  // While browsing, the texts come from the selected record rather than from the fields.
  ShowAccountTexts(editing_ ? nullptr : Selected());
}

void TComptesPropertyPage::LinkedChanged() {
  const bool card = type_->currentIndex() >= 0 && type_->currentData().toUInt() == kCardAccount;
  if (card && linked_->currentIndex() >= 0) {
    if (const TAccountRecord* linked = db_.FindAccount(linked_->currentData().toUInt())) {
      // MatchFixedString compares without regard to case. A currency absent from the box leaves
      // the current choice as it was.
      const int i = currency_->findText(Q(linked->currency), Qt::MatchFixedString);
      if (i >= 0) currency_->setCurrentIndex(i);
    }
  }
  if (editing_) ShowAccountTexts(nullptr);
}

void TComptesPropertyPage::SetEditing(bool editing, bool is_new) {
  editing_ = editing;
  // editing_new_ can be true only during an edit; Confirm reads it to know whether there is a
  // former record.
  editing_new_ = editing && is_new;
  for (QWidget* w :
       std::initializer_list<QWidget*>{name_, type_, initial_, card_number_, linked_, bank_,
                                       branch_, number_, remark_, state_choice_}) {
    w->setEnabled(editing);
  }
  const bool card = type_->currentIndex() >= 0 && type_->currentData().toUInt() == kCardAccount;
  currency_->setEnabled(editing && !card);
  // The list is disabled while editing, so the selection that Confirm reads as the account to
  // modify cannot move.
  list_->setEnabled(!editing);
  const bool has = Selected() != nullptr;
  new_button_->setEnabled(!editing);
  delete_button_->setEnabled(!editing && has);
  modify_button_->setEnabled(!editing && has);
  ok_button_->setEnabled(editing);
  cancel_button_->setEnabled(editing);
  // O&K becomes the default button only while editing, so Enter in a field confirms.
  ok_button_->setDefault(editing);
}

void TComptesPropertyPage::NewAccount() {
  if (editing_) return;
  // Editing is set first, so the TypeChanged run by ShowFields reads the typed fields and enables
  // the currency.
  SetEditing(true, true);
  // The account shown before stays current, for Annu&ler, but is no longer
  // marked: the fields are a new account's.
  list_->clearSelection();
  ShowFields(TAccountFields{});
  type_->setCurrentIndex(-1);
  ShowAccountTexts(nullptr);
  name_->setFocus();
}

void TComptesPropertyPage::ModifyAccount() {
  if (editing_ || !Selected()) return;
  SetEditing(true, false);
  // TypeChanged runs again now that editing_ is set. The currency becomes enabled unless the
  // account is a card, and the RIB follows the fields.
  TypeChanged();
  name_->setFocus();
  name_->selectAll();
}

bool TComptesPropertyPage::Confirm() {
  if (!editing_) return false;
  // A new account has no former record. A modification whose selected account has vanished is
  // abandoned.
  TAccountRecord* former = editing_new_ ? nullptr : Selected();
  if (!editing_new_ && !former) return false;
  const TAccountFields fields = Fields();
  TAccountConfirmResult result;
  // The core failed: the sheet is closing and nothing more is done here.
  if (!state_.Run([&] { result = ConfirmAccount(db_, former, fields); })) return false;
  // A refusal was shown by the rule: the typing stays for correction.
  if (result.outcome == TAccountConfirmOutcome::Refused) return false;
  state_.Owe(kRefreshAfterChange);
  state_.AccountsChanged();
  // Editing ends before Fill, because Fill's SelectionChanged does nothing while editing_ is set;
  // Fill then selects the confirmed account.
  SetEditing(false, false);
  Fill(result.account);
  return true;
}

void TComptesPropertyPage::CancelEdit() {
  if (!editing_) return;
  SetEditing(false, false);
  // NewAccount cleared the selection mark. The current item, which it kept, is marked again and
  // its fields are shown back.
  if (QTreeWidgetItem* item = list_->currentItem()) item->setSelected(true);
  SelectionChanged();
}

bool TComptesPropertyPage::DeleteAccount() {
  if (editing_) return false;
  TAccountRecord* account = Selected();
  if (!account) return false;
  // The neighbour keeps the selection once the account is gone.
  QTreeWidgetItem* item = list_->currentItem();
  // Read before the deletion, because the item no longer exists after Fill.
  const int index = list_->indexOfTopLevelItem(item);
  bool deleted = false;
  if (!state_.Run([&] { deleted = DeleteAccountWithRules(db_, *account); })) return false;
  if (!deleted) return false;
  state_.Owe(kRefreshAfterChange);
  state_.AccountsChanged();
  const TAccountRecord* next = nullptr;
  int i = 0;
  // Picks the account now at the former index, or the last one when the deleted account was last.
  // Example: deleting index 2 of 4 leaves 3; the loop stops at i 2 on the former fourth. Deleting
  // index 3 of 4 ends on the new last. With no account left, next stays null.
  for (const TAccountRecord& a : db_.Accounts().Records<TAccountRecord>()) {
    next = &a;
    if (i++ >= index) break;
  }
  Fill(next);
  return true;
}

// --- TCategoryNameDialog -----------------------------------------------------------

namespace {

// Thrown out of a name dialog's rule when the sheet's state caught a
// failure of the core: the dialog closes as cancelled, the sheet follows.
struct TRuleFailed {};

}  // namespace

TCategoryNameDialog::TCategoryNameDialog(TDatabase& db, TSheetState& state, TCategoryRecord* parent,
                                         QWidget* owner)
    : TNameDialog(parent ? QStringLiteral("Nouvelle sous-catégorie")
                         : QStringLiteral("Nouvelle catégorie"),
                  QStringLiteral("&Nom :"), {}, static_cast<int>(kCategoryNameMaxChars),
                  parent == nullptr, true,
                  [this, &db, &state, parent](const std::string& name, bool debit) {
                    // result_ keeps the created category for Result(). A null result counts as a
                    // refusal of the name.
                    if (!state.Run([&] { result_ = CreateCategory(db, name, parent, debit); })) {
                      throw TRuleFailed{};
                    }
                    return result_ != nullptr;
                  },
                  owner) {
  setObjectName("TCategoryNameDialog");
  NameField()->setObjectName("name");
  if (parent) {
    // Whose sub-category it will be.
    auto* under = new QLabel(QStringLiteral("Catégorie : ") + Q(parent->name), this);
    // Placed first in the dialog's layout, above the name field.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, under);
  }
}

TCategoryNameDialog::TCategoryNameDialog(TDatabase& db, TSheetState& state,
                                         TCategoryRecord& category, QWidget* owner)
    : TNameDialog(Q(RenameCaption(category)), QStringLiteral("&Nom :"), Q(category.name),
                  static_cast<int>(kCategoryNameMaxChars), category.parent == 0,
                  category.debit != 0,
                  [this, &db, &state, &category](const std::string& name, bool debit) {
                    bool done = false;
                    if (!state.Run([&] {
                          // Renaming a main category also passes the debit choice; renaming a
                          // sub-category passes only its name.
                          done = category.parent == 0 ? RenameCategory(db, category, name, debit)
                                                      : RenameCategory(db, category, name);
                        })) {
                      throw TRuleFailed{};
                    }
                    // result_ is set only on success, so Result() stays null after a refusal.
                    if (done) result_ = &category;
                    return done;
                  },
                  owner) {
  setObjectName("TCategoryNameDialog");
  NameField()->setObjectName("name");
}

// --- TCatPropertyPage --------------------------------------------------------------

TCatPropertyPage::TCatPropertyPage(TDatabase& db, TSheetState& state, QWidget* parent)
    : QWidget(parent), db_(db), state_(state) {
  setObjectName("TCatPropertyPage");
  tree_ = MakeList({QStringLiteral("Catégorie"), QStringLiteral("Type")}, this);
  tree_->setObjectName("categories");
  tree_->setRootIsDecorated(true);
  // A double click modifies the category; the arrow opens and closes.
  tree_->setExpandsOnDoubleClick(false);
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  tree_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  new_main_ = Button("&Nouveau...", this);
  add_sub_ = Button("Ajouter une sous-catégorie", this);
  modify_main_ = Button("Modifier une catégorie", this);
  modify_sub_ = Button("Modifier une sous-catégorie", this);
  delete_ = Button("&Supprimer", this);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {new_main_, add_sub_, modify_main_, modify_sub_, delete_}) {
    buttons->addWidget(b);
  }
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(tree_, 1);
  layout->addLayout(buttons);

  connect(new_main_, &QPushButton::clicked, this, &TCatPropertyPage::NewCategory);
  connect(add_sub_, &QPushButton::clicked, this, &TCatPropertyPage::AddSubCategory);
  connect(modify_main_, &QPushButton::clicked, this, &TCatPropertyPage::ModifyCategory);
  // Both modify buttons open the same dialog; UpdateButtons enables only the one for the level of
  // the selected row.
  connect(modify_sub_, &QPushButton::clicked, this, &TCatPropertyPage::ModifyCategory);
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteCategory(); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, &TCatPropertyPage::ModifyCategory);
  Fill();
}

TCategoryRecord* TCatPropertyPage::Selected() const {
  const std::uint32_t id = IdOf(tree_->currentItem());
  return id ? db_.FindCategory(id) : nullptr;
}

void TCatPropertyPage::SelectCategory(std::uint32_t id) {
  SelectItem(tree_, id ? FindItem(tree_, id) : nullptr);
  UpdateButtons();
}

void TCatPropertyPage::Fill() {
  // The current id and the expanded main categories are read before the clear, so the rebuilt tree
  // opens them again. Signals stay blocked during the rebuild, and UpdateButtons runs at the end
  // instead.
  const std::uint32_t kept = IdOf(tree_->currentItem());
  std::vector<std::uint32_t> expanded;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    if (tree_->topLevelItem(i)->isExpanded()) expanded.push_back(IdOf(tree_->topLevelItem(i)));
  }
  const QSignalBlocker block(tree_);
  tree_->clear();
  for (TCategoryRecord& c : db_.Categories().Records<TCategoryRecord>()) {
    auto* item = new QTreeWidgetItem(tree_);
    item->setText(0, Q(c.name));
    // Only main categories show a kind; sub-category rows leave that column empty.
    item->setText(1, Q(CategoryKindText(c)));
    item->setData(0, kIdRole, c.id);
    if (const TRecordList* subs = c.SubCategoriesIfAny()) {
      for (const TCategoryRecord& s : subs->Records<TCategoryRecord>()) {
        auto* child = new QTreeWidgetItem(item);
        child->setText(0, Q(s.name));
        child->setData(0, kIdRole, s.id);
      }
    }
    if (std::find(expanded.begin(), expanded.end(), c.id) != expanded.end())
      item->setExpanded(true);
  }
  QTreeWidgetItem* item = kept ? FindItem(tree_, kept) : nullptr;
  // The parent of a selected sub-category is opened, so that the sub-category can be seen.
  if (item && item->parent()) item->parent()->setExpanded(true);
  SelectItem(tree_, item);
  UpdateButtons();
}

void TCatPropertyPage::UpdateButtons() {
  const TCategoryRecord* c = Selected();
  // parent 0 marks a main category: only a main category takes sub-categories or uses the main
  // modify button.
  add_sub_->setEnabled(c && c->parent == 0);
  modify_main_->setEnabled(c && c->parent == 0);
  modify_sub_->setEnabled(c && c->parent != 0);
  delete_->setEnabled(c != nullptr);
}

void TCatPropertyPage::RunDialog(TCategoryNameDialog& dialog, unsigned bits) {
  // On a cancel, or when there is no result, nothing is owed and the tree stays as it is.
  if (dialog.exec() != QDialog::Accepted || !dialog.Result()) return;
  state_.Owe(bits);
  const std::uint32_t id = dialog.Result()->id;
  Fill();
  SelectCategory(id);
  // The parent of a new or renamed sub-category is opened even if it was closed before.
  if (QTreeWidgetItem* item = tree_->currentItem(); item && item->parent()) {
    item->parent()->setExpanded(true);
  }
}

void TCatPropertyPage::NewCategory() {
  TCategoryNameDialog dialog(db_, state_, nullptr, this);
  RunDialog(dialog, kRefreshSidePanes);
}

void TCatPropertyPage::AddSubCategory() {
  TCategoryRecord* parent = Selected();
  // Sub-categories are added only under a main category.
  if (!parent || parent->parent != 0) return;
  TCategoryNameDialog dialog(db_, state_, parent, this);
  RunDialog(dialog, kRefreshSidePanes);
}

void TCatPropertyPage::ModifyCategory() {
  TCategoryRecord* category = Selected();
  if (!category) return;
  TCategoryNameDialog dialog(db_, state_, *category, this);
  // The operation list shows the categories' names: it is refilled too.
  RunDialog(dialog, kRefreshAfterChange);
}

bool TCatPropertyPage::DeleteCategory() {
  TCategoryRecord* category = Selected();
  if (!category) return false;
  // Saved before the deletion. Afterwards the parent is selected; for a main category, id 0 makes
  // SelectItem fall back to the first row.
  const std::uint32_t parent = category->parent;
  bool deleted = false;
  if (!state_.Run([&] {
        deleted = DeleteCategoryWithRules(db_, *category, TCategoryDeleteFrom::ListPage);
      })) {
    return false;
  }
  if (!deleted) return false;
  state_.Owe(kRefreshAfterChange);
  Fill();
  SelectCategory(parent);
  return true;
}

// --- TAssociationPageDialog ------------------------------------------------------------

TAssociationPageDialog::TAssociationPageDialog(TDatabase& db, TSheetState& state,
                                       TAssociationRecord* association, QWidget* owner)
    : QDialog(owner), db_(db), state_(state), association_(association) {
  setWindowTitle(Q(kAssociationDialogCaption));
  setObjectName("TAssociationPageDialog");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  label_ = new QLineEdit(this);
  label_->setObjectName("label");
  label_->setMaxLength(static_cast<int>(kAssociationLabelMaxChars));
  label_->setMinimumWidth(280);
  category_ = new QComboBox(this);
  category_->setObjectName("category");
  // Row 0 means no category and carries id 0.
  category_->addItem(Q(kNoCategoryText), 0u);
  // Each main category is followed by its sub-categories, all keyed by id.
  for (TCategoryRecord& c : db_.Categories().Records<TCategoryRecord>()) {
    category_->addItem(Q(CategoryPairText(db_, c.id)), c.id);
    if (const TRecordList* subs = c.SubCategoriesIfAny()) {
      for (const TCategoryRecord& s : subs->Records<TCategoryRecord>()) {
        category_->addItem(Q(CategoryPairText(db_, s.id)), s.id);
      }
    }
  }
  form->addRow(QStringLiteral("&Libellé :"), label_);
  form->addRow(QStringLiteral("&Catégorie :"), category_);
  layout->addLayout(form);
  layout->addWidget(OkCancel(this));
  if (association) {
    label_->setText(Q(association->label));
    ChooseCategory(association->category);
  }
  label_->setFocus();
}

void TAssociationPageDialog::ChooseCategory(std::uint32_t category) {
  const int i = category_->findData(category);
  // An id that is not offered falls back to row 0, no category.
  category_->setCurrentIndex(i >= 0 ? i : 0);
}

void TAssociationPageDialog::accept() {
  // The fragment is matched as typed: its spaces count.
  const std::string label = S(label_->text());
  const std::uint32_t category = category_->currentData().toUInt();
  bool done = false;
  const bool ran = state_.Run([&] {
    if (association_) {
      done = ModifyAssociationChecked(db_, *association_, label, category);
      // A modification's result is the same record, set only when the rule accepted it.
      if (done) result_ = association_;
    } else {
      result_ = AddAssociationChecked(db_, label, category);
      done = result_ != nullptr;
    }
  });
  // The core failed: the dialog closes as cancelled, and the sheet's state holds the failure.
  if (!ran) {
    QDialog::reject();
    return;
  }
  // Refused: the dialog stays open with the label selected for correction.
  if (!done) {
    label_->setFocus();
    label_->selectAll();
    return;
  }
  QDialog::accept();
}

// --- TAssocPropertyPage ------------------------------------------------------------

TAssocPropertyPage::TAssocPropertyPage(TDatabase& db, TSheetState& state, QWidget* parent)
    : QWidget(parent), db_(db), state_(state) {
  setObjectName("TAssocPropertyPage");
  list_ = MakeList({QStringLiteral("Libellé"), QStringLiteral("Catégorie")}, this);
  list_->setObjectName("associations");
  list_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  list_->header()->resizeSection(0, 230);
  auto* add = Button("&Ajouter...", this);
  modify_ = Button("&Modifier...", this);
  delete_ = Button("&Supprimer", this);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {add, modify_, delete_}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, &TAssocPropertyPage::AddAssociation);
  connect(modify_, &QPushButton::clicked, this, &TAssocPropertyPage::ModifyAssociation);
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteAssociation(); });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TAssocPropertyPage::ModifyAssociation);
  Fill();
}

TAssociationRecord* TAssocPropertyPage::Selected() const {
  const std::uint32_t id = IdOf(list_->currentItem());
  // Before the associations are loaded nothing is looked up, so Selected never starts the loading
  // itself.
  if (!id || !db_.AssociationsLoaded()) return nullptr;
  TRecordNode* node = db_.LoadAssociations().FindById(id);
  return node ? &node->As<TAssociationRecord>() : nullptr;
}

void TAssocPropertyPage::SelectAssociation(std::uint32_t id) {
  SelectItem(list_, id ? FindItem(list_, id) : nullptr);
  UpdateButtons();
}

void TAssocPropertyPage::Fill() {
  const std::uint32_t kept = IdOf(list_->currentItem());
  const QSignalBlocker block(list_);
  list_->clear();
  // The associations are read from the book on first use.
  state_.Run([&] {
    for (const TAssociationRecord& a : db_.LoadAssociations().Records<TAssociationRecord>()) {
      auto* item = new QTreeWidgetItem(list_);
      item->setText(0, Q(a.label));
      const std::string category = CategoryPairText(db_, a.category);
      item->setText(1, Q(category.empty() ? kNoCategoryText : category));
      item->setData(0, kIdRole, a.id);
    }
  });
  SelectItem(list_, kept ? FindItem(list_, kept) : nullptr);
  UpdateButtons();
}

void TAssocPropertyPage::UpdateButtons() {
  const bool has = list_->currentItem() != nullptr;
  modify_->setEnabled(has);
  delete_->setEnabled(has);
}

void TAssocPropertyPage::RunDialog(TAssociationPageDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || !dialog.Result()) return;
  const std::uint32_t id = dialog.Result()->id;
  Fill();
  SelectAssociation(id);
}

void TAssocPropertyPage::AddAssociation() {
  TAssociationPageDialog dialog(db_, state_, nullptr, this);
  RunDialog(dialog);
}

void TAssocPropertyPage::ModifyAssociation() {
  TAssociationRecord* association = Selected();
  if (!association) return;
  TAssociationPageDialog dialog(db_, state_, association, this);
  RunDialog(dialog);
}

bool TAssocPropertyPage::DeleteAssociation() {
  TAssociationRecord* association = Selected();
  if (!association) return false;
  // The row index is read before the deletion, to select its neighbour afterwards.
  const int index = list_->indexOfTopLevelItem(list_->currentItem());
  bool deleted = false;
  if (!state_.Run([&] { deleted = DeleteAssociationAsked(db_, *association); })) return false;
  if (!deleted) return false;
  Fill();
  const int count = list_->topLevelItemCount();
  // Selects the row at the former index, or the new last row; for example, deleting row 3 of 4
  // selects row 2.
  if (count > 0) SelectItem(list_, list_->topLevelItem(std::min(index, count - 1)));
  UpdateButtons();
  return true;
}

// --- TProjectDialog ----------------------------------------------------------------

TProjectDialog::TProjectDialog(TDatabase& db, TSheetState& state, TProjectRecord* project,
                               QWidget* owner)
    : TNameDialog(Q(project ? kRenameProjectCaption : kNewProjectCaption),
                  QStringLiteral("&Libellé :"), project ? Q(project->label) : QString(),
                  static_cast<int>(kProjectLabelMaxChars), false, true,
                  [this, &db, &state, project](const std::string& label, bool) {
                    bool done = false;
                    if (!state.Run([&] {
                          if (project) {
                            done = ledgora::RenameProject(db, *project, label);
                            if (done) result_ = project;
                          } else {
                            // A null result counts as a refusal of the label.
                            result_ = CreateProject(db, label);
                            done = result_ != nullptr;
                          }
                        })) {
                      throw TRuleFailed{};
                    }
                    return done;
                  },
                  owner) {
  setObjectName("TProjectDialog");
  LabelField()->setObjectName("label");
}

// --- TProjetPropertyPage -----------------------------------------------------------

TProjetPropertyPage::TProjetPropertyPage(TDatabase& db, TSheetState& state, QWidget* parent)
    : QWidget(parent), db_(db), state_(state) {
  setObjectName("TProjetPropertyPage");
  list_ = MakeList({QStringLiteral("Projet"), QStringLiteral("État")}, this);
  list_->setObjectName("projects");
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  auto* add = Button("&Nouveau...", this);
  rename_ = Button("&Renommer...", this);
  delete_ = Button("&Supprimer", this);
  close_ = Button("&Clore le projet...", this);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {add, rename_, delete_, close_}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, &TProjetPropertyPage::NewProject);
  connect(rename_, &QPushButton::clicked, this, &TProjetPropertyPage::RenameProject);
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteProject(); });
  connect(close_, &QPushButton::clicked, this, [this] { CloseProject(); });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TProjetPropertyPage::RenameProject);
  Fill();
}

TProjectRecord* TProjetPropertyPage::Selected() const {
  const std::uint32_t id = IdOf(list_->currentItem());
  return id ? db_.FindProject(id) : nullptr;
}

void TProjetPropertyPage::SelectProject(std::uint32_t id) {
  SelectItem(list_, id ? FindItem(list_, id) : nullptr);
  UpdateButtons();
}

void TProjetPropertyPage::Fill() {
  const std::uint32_t kept = IdOf(list_->currentItem());
  const QSignalBlocker block(list_);
  list_->clear();
  for (const TProjectRecord& p : db_.Projects().Records<TProjectRecord>()) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, Q(p.label));
    // Closed projects stay in the list, greyed in both columns.
    item->setText(1, p.open ? QStringLiteral("Ouvert") : QStringLiteral("Clos"));
    item->setData(0, kIdRole, p.id);
    if (!p.open) {
      const QBrush grey = list_->palette().brush(QPalette::Disabled, QPalette::Text);
      item->setForeground(0, grey);
      item->setForeground(1, grey);
    }
  }
  SelectItem(list_, kept ? FindItem(list_, kept) : nullptr);
  UpdateButtons();
}

void TProjetPropertyPage::UpdateButtons() {
  const TProjectRecord* p = Selected();
  rename_->setEnabled(p != nullptr);
  delete_->setEnabled(p != nullptr);
  // Only an open project can be closed.
  close_->setEnabled(p != nullptr && p->open);
}

void TProjetPropertyPage::NewProject() {
  TProjectDialog dialog(db_, state_, nullptr, this);
  if (dialog.exec() != QDialog::Accepted || !dialog.Result()) return;
  // A new project is owed a refresh of the side panes only, and is then selected in the refilled
  // list.
  state_.Owe(kRefreshSidePanes);
  const std::uint32_t id = dialog.Result()->id;
  Fill();
  SelectProject(id);
}

void TProjetPropertyPage::RenameProject() {
  TProjectRecord* project = Selected();
  if (!project) return;
  TProjectDialog dialog(db_, state_, project, this);
  if (dialog.exec() != QDialog::Accepted || !dialog.Result()) return;
  // The operation list shows the projects' labels: it is refilled too.
  state_.Owe(kRefreshAfterChange);
  Fill();
  SelectProject(project->id);
}

bool TProjetPropertyPage::DeleteProject() {
  TProjectRecord* project = Selected();
  if (!project) return false;
  const int index = list_->indexOfTopLevelItem(list_->currentItem());
  bool deleted = false;
  if (!state_.Run([&] { deleted = DeleteProjectAsked(db_, *project); })) return false;
  if (!deleted) return false;
  state_.Owe(kRefreshAfterChange);
  Fill();
  const int count = list_->topLevelItemCount();
  // Selects the row at the former index, or the new last row when the deleted project was last.
  if (count > 0) SelectItem(list_, list_->topLevelItem(std::min(index, count - 1)));
  UpdateButtons();
  return true;
}

bool TProjetPropertyPage::CloseProject() {
  TProjectRecord* project = Selected();
  if (!project || !project->open) return false;
  bool closed = false;
  if (!state_.Run([&] { closed = CloseProjectAsked(db_, *project); })) return false;
  if (!closed) return false;
  // Closing changes the project's state: the side panes are refreshed, and the list shows it
  // greyed.
  state_.Owe(kRefreshSidePanes);
  Fill();
  return true;
}

}  // namespace ledgora::app
