/*
 * Shows a budget synthesis: one row per category, sub-category, total and uncategorised line, over
 * twelve month slots plus a total and an average, with a side list of the accounts taken in. The
 * constructor fixes the reference month. Rebuild hands it to the shared analysis state and builds
 * table_ from the database, and Fill redraws the tree from table_ while keeping the current cell.
 * Commands change the saved settings, the reference month or the project filter, then refill or
 * rebuild. Budget cells are edited through a delegate that defers the write to AssignTyped.
 * CStatView toggles account inclusion through TStatListBox::AccountChosen and refills on
 * AccountsChanged.
 */
#include "app/synthesis/stat_list_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/budget_rules.h"
#include "app/command_table.h"
#include "app/list/qt_text.h"
#include "app/list/storage_errors.h"
#include "app/pane_title.h"
#include "foundation/amount.h"
#include "operations/entry_fields.h"
#include "foundation/nocase.h"
#include "operations/counter_values.h"
#include "storage/database.h"

namespace ledgora::app {

namespace {

// Stored in column 0 of each item. It is only valid until the next table_.Build, which may reorder
// or drop rows.
constexpr int kRowRole = Qt::UserRole + 1;    // index of the row in the table
// Month, total and average cells hold their amount here. Column 0 of a category row holds the
// category id instead, which Fill matches against a sub-category's parent.
constexpr int kValueRole = Qt::UserRole + 2;  // the cell's amount
constexpr int kColumnCount = 15;              // names, 12 months, total, average

// Foreground colours of the month and total cells, used only in the Deviation display.
const QColor kLossColour(0xC0, 0x00, 0x00);
const QColor kExcessColour(0x00, 0x80, 0x00);
const QColor kTotalBackground(0xE8, 0xEE, 0xF6);

// The editor of a budget cell: opened with the amount as typed (its
// magnitude, since a debit category stores it negated), and handing the
// text to the window rather than to the item.
class TBudgetCellDelegate : public QStyledItemDelegate {
 public:
  TBudgetCellDelegate(TStatListBox& box, QObject* parent)
      : QStyledItemDelegate(parent), box_(box) {}
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setText(Q(FormatAmount(std::fabs(index.data(kValueRole).toDouble()))));
      // All text is selected, so typing replaces the shown magnitude instead of appending to it.
      line->selectAll();
    }
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) return;
    const QModelIndex first = index.siblingAtColumn(0);
    const int row = first.data(kRowRole).toInt();
    const auto& rows = box_.Table().Rows();
    // Only the row index and the month are carried into the queued call, never the item or row
    // pointer, since Rebuild deletes every item.
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    const int slot = index.column();
    const QString text = line->text();
    // Columns 1 to 12 are slots. SlotMonth turns the slot into the calendar month the budget write
    // needs.
    const unsigned month = box_.Table().SlotMonth(slot);
    // After the editor has closed: the write rebuilds the table.
    QMetaObject::invokeMethod(
        &box_,
        [this, row, text, month] {
          // By the time this runs, the table may have been rebuilt. The index is looked up again
          // and dropped if the table has become shorter.
          const auto& now = box_.Table().Rows();
          if (row < static_cast<int>(now.size())) {
            box_.AssignTyped(now[static_cast<std::size_t>(row)], text, month);
          }
        },
        Qt::QueuedConnection);
  }

 private:
  // The delegate is a child of tree_, itself a child of the box, so the box outlives it.
  TStatListBox& box_;
};

}  // namespace

TStatListBox::TStatListBox(TDatabase& db, TUserPort& port, bool entered_from_list, QWidget* parent)
    : QWidget(parent),
      db_(db),
      port_(port),
      state_(TAnalysisState::Of(db)),
      settings_(TSynthesisSettings::Load()) {
  setObjectName("TStatListBox");
  // The reference is the 1st of the state's reference month, or of today's month when that is
  // invalid. For example, day 17 of month 3 becomes day 1 of month 3.
  const KDate month = state_.reference.IsValid() ? state_.reference : KDate::Today();
  reference_ = KDate(1, month.Month(), month.Year());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  title_ = MakePaneTitle(QString(), this, Qt::AlignHCenter);
  layout->addWidget(title_);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName("table");
  tree_->setColumnCount(kColumnCount);
  tree_->setRootIsDecorated(true);
  tree_->setUniformRowHeights(true);
  tree_->setAlternatingRowColors(false);
  tree_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Only items flagged editable by Fill (rows that table_.CanAssign) open an editor.
  tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  tree_->setItemDelegate(new TBudgetCellDelegate(*this, tree_));
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setDefaultAlignment(Qt::AlignCenter);
  layout->addWidget(tree_, 1);
  note_ = new QLabel(this);
  note_->setObjectName("note");
  note_->setStyleSheet("color: #a00000;");
  note_->setVisible(false);
  layout->addWidget(note_);
  // The enabled commands depend on the current row and column, for example kCmdBudgetModify.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { CommandsChanged(); });

  // On entry from the list, the display currency follows the current account through
  // ChooseAccountsByCurrency. If that fails with a storage error, the saved index is kept.
  if (entered_from_list && db_.CurrentAccount() != nullptr) {
    ShowingStorageErrors(port_, [&] {
      settings_.currency_index =
          ChooseAccountsByCurrency(db_, state_, *db_.CurrentAccount(), settings_.currency_index);
    });
  }
  Rebuild();
}

std::string TStatListBox::CurrencyCode() const {
  return settings_.CurrencyCode(db_.CurrentAccount());
}

// The reference month is copied into the shared state before building. Fill runs even when the
// build failed, showing whatever table_ holds.
void TStatListBox::Rebuild() {
  state_.reference = reference_;
  ShowingStorageErrors(port_, [&] {
    TSynthesisOptions options;
    options.reference = reference_;
    options.display = settings_.display;
    options.months = settings_.months;
    options.currency = CurrencyCode();
    options.project = state_.project;
    table_.Build(db_, state_, options);
  });
  Fill();
}

void TStatListBox::Fill() {
  filling_ = true;
  // Keep the current row and column across the redraw.
  const int column = tree_->currentColumn();
  std::string current_text;
  if (QTreeWidgetItem* item = tree_->currentItem()) {
    current_text = item->data(0, Qt::UserRole).toString().toStdString();
  }
  tree_->clear();
  QStringList headers = {"Catégorie"};
  for (int slot = 1; slot <= 12; ++slot) headers << Q(table_.SlotHeader(slot));
  headers << "Total" << "Moyenne";
  tree_->setHeaderLabels(headers);

  const bool deviation = table_.Options().display == TSynthesisDisplay::Deviation;
  QTreeWidgetItem* parent_item = nullptr;
  QTreeWidgetItem* select = nullptr;
  const auto& rows = table_.Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TSynthesisRow& row = rows[i];
    QTreeWidgetItem* item = nullptr;
    // A sub-category is nested only under the latest category row whose stored id equals its
    // parent; otherwise it goes to the top level. Any row other than a category or sub-category
    // clears parent_item.
    const bool under_parent = row.kind == kRowSubCategory && parent_item != nullptr &&
                              row.category != nullptr && parent_item->data(0, kValueRole).toUInt() ==
                                                              row.category->parent;
    if (under_parent) {
      item = new QTreeWidgetItem(parent_item);
    } else {
      item = new QTreeWidgetItem(tree_);
    }
    if (row.kind == kRowCategory) {
      parent_item = item;
      item->setData(0, kValueRole, row.category ? row.category->id : 0u);
    } else if (row.kind != kRowSubCategory) {
      parent_item = nullptr;
    }
    const std::string text = table_.RowText(row);
    // When several rows share the same text, the last one is selected.
    if (text == current_text) select = item;
    item->setText(0, Q(table_.RowName(row)));
    item->setData(0, kRowRole, static_cast<int>(i));
    item->setData(0, Qt::UserRole, Q(text));
    const bool total = row.kind == kRowCreditTotal || row.kind == kRowDebitTotal ||
                       row.kind == kRowOverallTotal;
    auto set_cell = [&](int col, double value, bool coloured) {
      item->setText(col, Q(FormatAmount(value)));
      item->setData(col, kValueRole, value);
      item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
      if (coloured) {
        // Each amount is compared with the saved lower and upper bounds. Neutral cells keep the
        // default colour.
        switch (DeviationColour(value, settings_.lower_bound, settings_.upper_bound)) {
          case TDeviationColour::Loss:
            item->setForeground(col, kLossColour);
            break;
          case TDeviationColour::Excess:
            item->setForeground(col, kExcessColour);
            break;
          case TDeviationColour::Neutral:
            break;
        }
      }
    };
    for (int slot = 1; slot <= 12; ++slot) set_cell(slot, table_.Cell(row, slot), deviation);
    set_cell(13, table_.Total(row), deviation);
    // The average is never coloured, even in the Deviation display.
    set_cell(14, table_.Average(row), false);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (table_.CanAssign(row)) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    // Total rows are bold on a tinted background, and the row without category is in italics,
    // across all 15 columns.
    if (total || row.kind == kRowWithoutCategory) {
      QFont font = item->font(0);
      font.setBold(total);
      font.setItalic(row.kind == kRowWithoutCategory);
      for (int col = 0; col < kColumnCount; ++col) {
        item->setFont(col, font);
        if (total) item->setBackground(col, kTotalBackground);
      }
    }
  }
  tree_->expandAll();
  tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // All columns size to their content except the names column, which the user can resize. It
  // starts at its content width, at least 190 pixels.
  tree_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  tree_->resizeColumnToContents(0);
  tree_->setColumnWidth(0, std::max(tree_->columnWidth(0), 190));
  // A current column of -1 (no cell selected before) is restored as column 0.
  if (select) tree_->setCurrentItem(select, column < 0 ? 0 : column);

  QStringList notes;
  // Amounts that could not be converted or read are counted by table_. The red note under the
  // table appears only when one of the counts is above zero.
  if (table_.Unconverted() > 0) {
    notes << QString("%1 montant(s) non convertible(s) dans la devise d'affichage, comptés dans "
                     "leur devise.")
                 .arg(table_.Unconverted());
  }
  if (table_.Ignored() > 0) {
    notes << QString("%1 montant(s) illisible(s) laissé(s) de côté.").arg(table_.Ignored());
  }
  note_->setText(notes.join(' '));
  note_->setVisible(!notes.isEmpty());
  filling_ = false;
  UpdateTitle();
  CommandsChanged();
}

// The pane title adds the project label when a filter is set, then the month count: with 6 months
// it ends in " - Total et Moyenne sur 6 mois". The toolbar gets the bare table title.
void TStatListBox::UpdateTitle() {
  QString title = Q(table_.Title());
  if (state_.project != 0) {
    const TProjectRecord* project = db_.FindProject(state_.project);
    if (project) title += QString(" - projet %1").arg(Q(project->label));
  }
  title_->setText(title + QString(" - Total et Moyenne sur %1 mois").arg(table_.Months()));
  SetTitle(Q(table_.Title()));
}

QString TStatListBox::ToolbarTitle() const {
  return Q(table_.Title());
}

QTreeWidgetItem* TStatListBox::ItemOf(const TSynthesisRow& row) const {
  // The index comes from pointer subtraction, so row must be an element of table_.Rows(). The
  // search then walks every item.
  const int index = static_cast<int>(&row - table_.Rows().data());
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    if ((*it)->data(0, kRowRole).toInt() == index) return *it;
  }
  return nullptr;
}

const TSynthesisRow* TStatListBox::CurrentRow() const {
  QTreeWidgetItem* item = tree_->currentItem();
  if (item == nullptr) return nullptr;
  const int index = item->data(0, kRowRole).toInt();
  // An index outside the current table gives null, as after a rebuild that shortened it.
  if (index < 0 || index >= static_cast<int>(table_.Rows().size())) return nullptr;
  return &table_.Rows()[static_cast<std::size_t>(index)];
}

// Matches on the RowText stored by Fill; the first item with that text wins.
bool TStatListBox::SelectRow(const std::string& text, int column) {
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    if ((*it)->data(0, Qt::UserRole).toString().toStdString() == text) {
      tree_->setCurrentItem(*it, column);
      return true;
    }
  }
  return false;
}

// --- Commands -------------------------------------------------------------------------

bool TStatListBox::HandlesCommand(int id) const {
  // The range test relies on the ids from kCmdShowFrancs to kCmdBudgetCopy being contiguous in the
  // command table.
  return (id >= kCmdShowFrancs && id <= kCmdBudgetCopy) || id == kCmdCurrencyPopup ||
         id == kCmdCategoryDetail || id == kCmdProjectAll || id == kCmdProjectFilter;
}

bool TStatListBox::CommandEnabled(int id) const {
  const TSynthesisRow* row = CurrentRow();
  switch (id) {
    case kCmdMonthLess:
      return settings_.months > 1;
    case kCmdMonthMore:
      return settings_.months < 12;
    case kCmdBudgetAssign:
      return row != nullptr && table_.CanAssign(*row);
    case kCmdBudgetModify:
      return row != nullptr && table_.CanAssign(*row) && tree_->currentColumn() >= 1 &&
             tree_->currentColumn() <= 12;
    case kCmdCategoryDetail:
      return row != nullptr && (row->kind == kRowCategory || row->kind == kRowSubCategory);
    case kCmdProjectFilter:
      return !db_.Projects().Empty();
    default:
      // Any other handled command is always enabled, and unhandled ones never are.
      return HandlesCommand(id);
  }
}

bool TStatListBox::CommandChecked(int id) const {
  switch (id) {
    case kCmdShowFrancs:
      // The code is compared without regard to case. A display currency other than FRF or EUR
      // leaves both items unchecked.
      return EqualsNoCase(CurrencyCode(), "FRF");
    case kCmdShowEuros:
      return EqualsNoCase(CurrencyCode(), "EUR");
    case kCmdDisplayRealised:
      return settings_.display == TSynthesisDisplay::Realised;
    case kCmdDisplayBudget:
      return settings_.display == TSynthesisDisplay::Budget;
    case kCmdDisplayDeviation:
      return settings_.display == TSynthesisDisplay::Deviation;
    case kCmdProjectAll:
      return state_.project == 0;
    case kCmdProjectFilter:
      return state_.project != 0;
    default:
      return false;
  }
}

void TStatListBox::RunCommand(int id) {
  // A disabled command does nothing, whether it comes from a menu or a direct call.
  if (!CommandEnabled(id)) return;
  switch (id) {
    case kCmdShowFrancs:
    case kCmdShowEuros:
      // Index 0 is francs and index 1 is euros in the currency list of the settings.
      CurrencyChosen(id == kCmdShowFrancs ? 0 : 1);
      return;
    case kCmdDisplayRealised:
    case kCmdDisplayBudget:
    case kCmdDisplayDeviation:
      // The display mode and the month count only reshape the built table through SetDisplay or
      // SetMonths and Fill, without reading the database again.
      settings_.display = id == kCmdDisplayRealised ? TSynthesisDisplay::Realised
                          : id == kCmdDisplayBudget ? TSynthesisDisplay::Budget
                                                    : TSynthesisDisplay::Deviation;
      settings_.Save();
      table_.SetDisplay(settings_.display);
      Fill();
      return;
    case kCmdMonthLess:
    case kCmdMonthMore:
      settings_.months += id == kCmdMonthLess ? -1 : 1;
      // Enabling already keeps the count between 1 and 12; ClampMonths still bounds the sum, for
      // example 12 + 1.
      settings_.months = ClampMonths(settings_.months);
      settings_.Save();
      table_.SetMonths(settings_.months);
      Fill();
      return;
    case kCmdMonthPrevious:
      reference_.SubMonths(1);
      break;
    case kCmdMonthNext:
      reference_.AddMonths(1);
      break;
    case kCmdYearPrevious:
      // A year step keeps the month and stays on the 1st.
      reference_ = KDate(1, reference_.Month(), reference_.Year() - 1);
      break;
    case kCmdYearNext:
      reference_ = KDate(1, reference_.Month(), reference_.Year() + 1);
      break;
    case kCmdBudgetAssign:
      AssignToCategory();
      return;
    case kCmdBudgetModify:
      EditCurrentCell();
      return;
    case kCmdBudgetAuto:
      // The table is rebuilt only when the budget routine returns true; a storage error reaches
      // the port instead.
      if (ShowingStorageErrors(port_, [&] { return AutomaticBudget(db_, state_, port_); })) {
        Rebuild();
      }
      return;
    case kCmdBudgetReset:
      if (ShowingStorageErrors(port_, [&] { return ResetBudget(db_, state_, port_); })) Rebuild();
      return;
    case kCmdBudgetCopy:
      CopyMonth();
      return;
    case kCmdCategoryDetail:
      if (const TSynthesisRow* row = CurrentRow(); row && row->category) {
        // Mode 6 gets the category id as a positive parameter; ProjectParameter uses negative
        // ones.
        SwitchMode(kModeMovements, CategoryParameter(row->category->id));
      }
      return;
    case kCmdProjectAll:
      state_.project = 0;
      break;
    case kCmdProjectFilter:
      ChooseProject();
      return;
    default:
      return;
  }
  // Reached only by the month and year steps and kCmdProjectAll, whose changes need a new build.
  Rebuild();
}

// Any refresh notification rebuilds the whole table; the bits are not looked at.
void TStatListBox::Refresh(unsigned /*bits*/) {
  Rebuild();
}

void TStatListBox::AccountChosen(TAccountRecord* account) {
  if (account == nullptr) return;
  ShowingStorageErrors(port_, [&] {
    // Each call flips the account's stored inclusion instead of setting it, so callers must only
    // call it when the state should change.
    state_.SetIncludedStored(db_, *account, !state_.Included(*account));
  });
  Rebuild();
  // CStatView listens to this signal to redraw its check boxes.
  emit AccountsChanged();
}

void TStatListBox::CurrencyChosen(int index) {
  settings_.currency_index = index;
  settings_.Save();
  Rebuild();
}

std::optional<int> TStatListBox::Choose(const QString& title, const QStringList& items) {
  // A chooser_, when set, answers in place of the dialog.
  if (chooser_) return chooser_(title, items);
  QDialog dialog(this);
  dialog.setWindowTitle("Ledgora");
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(title, &dialog);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* list = new QListWidget(&dialog);
  list->addItems(items);
  list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  // Cancel, or a list with no current row (as when it is empty), gives no choice. Otherwise the
  // result is the chosen row's index in items.
  if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
  return list->currentRow();
}

bool TStatListBox::AssignTyped(const TSynthesisRow& row, const QString& text,
                               std::optional<unsigned> month) {
  if (row.category == nullptr || !table_.CanAssign(row)) return false;
  const std::string typed = text.trimmed().toStdString();
  // Text the amount validator rejects writes nothing and does not rebuild.
  if (!MakeAmountValidator(true, &port_)->Validate(typed)) return false;
  double amount = ParseAmount(typed);
  const std::string code = CurrencyCode();
  // Only FRF is written as francs. EUR and other currencies that are not euro-compatible keep the
  // parsed amount as typed.
  bool in_francs = EqualsNoCase(code, "FRF");
  if (!in_francs && !EqualsNoCase(code, "EUR") && IsEuroCompatible(code)) {
    // Another currency of the euro zone: the amount is written in euros.
    amount = ConvertAmount(amount, code, "EUR").value_or(0);
  }
  TCategoryRecord* category = row.category;
  const bool done = ShowingStorageErrors(port_, [&] {
    return AssignBudget(db_, state_, *category, amount, in_francs, month);
  });
  // The table is rebuilt even when the write failed, so it shows what the database holds.
  Rebuild();
  return done;
}

void TStatListBox::EditCurrentCell() {
  QTreeWidgetItem* item = tree_->currentItem();
  const int column = tree_->currentColumn();
  // Only month cells open an editor, so the total and average columns stay read-only here.
  if (item == nullptr || column < 1 || column > 12) return;
  tree_->editItem(item, column);
}

void TStatListBox::AssignToCategory() {
  const TSynthesisRow* row = CurrentRow();
  if (row == nullptr || row->category == nullptr) return;
  TTextRequest request;
  request.caption = row->category->name;
  request.prompt = std::string(kBudgetAmountPrompt);
  const std::optional<std::string> typed = port_.AskText(request);
  // A cancelled prompt writes nothing. Otherwise AssignTyped gets no month.
  if (!typed) return;
  AssignTyped(*row, Q(*typed), std::nullopt);
}

void TStatListBox::CopyMonth() {
  int column = tree_->currentColumn();
  // Outside the month columns, slot 12 is the source.
  if (column < 1 || column > 12) column = 12;
  const unsigned from = table_.SlotMonth(column);
  QStringList months;
  std::vector<unsigned> numbers;
  for (unsigned m = 1; m <= 12; ++m) {
    if (m == from) continue;
    months << Q(MonthName(m));
    numbers.push_back(m);
  }
  const std::optional<int> chosen = Choose(Q(CopyMonthTitle(from)), months);
  // The list leaves out the source month, so the chosen index is mapped back through numbers. With
  // a source of 3, the list runs 1, 2, 4 … 12, and index 2 gives month 4.
  if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(numbers.size())) return;
  const unsigned to = numbers[static_cast<std::size_t>(*chosen)];
  if (ShowingStorageErrors(port_, [&] { return CopyBudgetMonth(db_, state_, from, to); })) {
    Rebuild();
  }
}

void TStatListBox::ChooseProject() {
  QStringList labels;
  std::vector<std::uint32_t> ids;
  for (TProjectRecord& p : db_.Projects().Records<TProjectRecord>()) {
    labels << Q(p.label);
    ids.push_back(p.id);
  }
  const std::optional<int> chosen = Choose("Choisissez le projet sur lequel filtrer.", labels);
  // labels and ids are filled in the same order, so the chosen index names the project in both.
  if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(ids.size())) return;
  state_.project = ids[static_cast<std::size_t>(*chosen)];
  Rebuild();
}

// --- CStatView ------------------------------------------------------------------------

CStatView::CStatView(TDatabase& db, TStatListBox& table, QWidget* parent)
    : QWidget(parent), db_(db), table_(table) {
  setObjectName("CStatView");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MakePaneTitle(QString::fromUtf8("Sélection des comptes"), this, Qt::AlignHCenter));
  list_ = new QListWidget(this);
  list_->setObjectName("accounts");
  layout->addWidget(list_, 1);
  // Only user changes count: filling_ hides the itemChanged signals raised by setCheckState during
  // Fill. The table is asked to toggle only when the box differs from the stored inclusion, since
  // AccountChosen flips it.
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (filling_) return;
    auto* account = db_.FindAccount(item->data(Qt::UserRole).toUInt());
    if (account == nullptr) return;
    const bool wanted = item->checkState() == Qt::Checked;
    if (wanted != TAnalysisState::Of(db_).Included(*account)) table_.AccountChosen(account);
  });
  connect(&table_, &TStatListBox::AccountsChanged, this, &CStatView::Fill);
  Fill();
}

void CStatView::Fill() {
  filling_ = true;
  list_->clear();
  TAnalysisState& state = TAnalysisState::Of(db_);
  for (TAccountRecord& account : db_.Accounts().Records<TAccountRecord>()) {
    auto* item = new QListWidgetItem(Q(account.name + " (" + account.currency + ")"), list_);
    // The account id lets the itemChanged handler find the account again through FindAccount.
    item->setData(Qt::UserRole, account.id);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(state.Included(account) ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

}  // namespace ledgora::app
