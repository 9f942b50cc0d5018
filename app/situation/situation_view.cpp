/*
 * Shows a TSituationTable in a Qt table and runs the situation commands against the book.
 * CSituationModel holds the table by const reference, so it learns of changes only through Reset,
 * which Rebuild calls after table_.Build. CPrcView owns the table, the model and the QTableView,
 * and it is the only code here that rebuilds. Run checks Enabled, reads the current row and date
 * column, and performs the command inside ShowingStorageErrors. It then either rebuilds or only
 * emits CommandsChanged. The display currency index, the grouping and the column widths are kept
 * in the profile through the situation settings functions.
 */
#include "app/situation/situation_view.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/situation_commands.h"
#include "analysis/situation_settings.h"
#include "app/list/qt_text.h"
#include "app/list/storage_errors.h"
#include "app/situation/situation_dialogs.h"
#include "foundation/amount.h"
#include "foundation/nocase.h"
#include "operations/undo_slot.h"
#include "storage/database.h"
#include "storage/situation_account_record.h"
#include "storage/situation_value_record.h"

namespace ledgora::app {
namespace {

// Both total kinds share the three-space indent of account rows in column 0, while Caption rows
// stay flush left.
bool IsTotal(const TSituationRow& row) {
  return row.kind == TSituationRowKind::GroupTotal || row.kind == TSituationRowKind::GrandTotal;
}

}  // namespace

// --- Model --------------------------------------------------------------------------------

int CSituationModel::rowCount(const QModelIndex& parent) const {
  // The table is flat, so a valid parent has no children, as Qt requires of table models.
  return parent.isValid() ? 0 : static_cast<int>(table_.Rows().size());
}

int CSituationModel::columnCount(const QModelIndex& parent) const {
  // There is one column per date plus column 0 for captions, so 2 dates give 3 columns, and model
  // column c + 1 shows date c.
  return parent.isValid() ? 0 : static_cast<int>(table_.Columns().size()) + 1;
}

QVariant CSituationModel::data(const QModelIndex& index, int role) const {
  // A row index past Rows() gives an empty variant instead of indexing out of range.
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= table_.Rows().size()) return {};
  const TSituationRow& row = table_.Rows()[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      if (column == 0) {
        if (row.kind == TSituationRowKind::Account) {
          // Account rows use their caption and fall back to the account name. When the row's
          // currency differs from the display currency, compared without case, the code appends
          // it, e.g. "   X (USD)" while showing EUR.
          QString text = "   " + Q(row.caption.empty() ? row.account->name : row.caption);
          if (!EqualsNoCase(row.currency, table_.DisplayCurrency())) {
            text += " (" + Q(row.currency) + ")";
          }
          return text;
        }
        return IsTotal(row) ? "   " + Q(row.caption) : Q(row.caption);
      }
      // Date columns index cells by column - 1, and a cell that is out of range or empty shows
      // blank rather than 0,00.
      const std::size_t c = static_cast<std::size_t>(column - 1);
      if (c >= row.cells.size() || !row.cells[c]) return {};
      return Q(FormatAmount(*row.cells[c]));
    }
    case Qt::ToolTipRole:
      if (row.kind == TSituationRowKind::Account) {
        // Only account rows have a tooltip: the name, two spaces and the currency, then the agency
        // on a second line.
        return Q(row.account->name + "  " + row.currency + "\n" + row.account->agency);
      }
      return {};
    case Qt::TextAlignmentRole:
      return column == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                         : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
      // Every row that is not an account row, whether a caption or a total, is drawn in bold.
      if (row.kind != TSituationRowKind::Account) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    case Qt::ForegroundRole: {
      if (column == 0) return {};
      const std::size_t c = static_cast<std::size_t>(column - 1);
      // Only strictly negative amounts are red; blank cells and column 0 keep the default colour.
      if (c < row.cells.size() && row.cells[c] && *row.cells[c] < 0) return QBrush(Qt::red);
      return {};
    }
    case Qt::BackgroundRole:
      // The background depends on the row kind; account rows keep the view's own background.
      if (row.kind == TSituationRowKind::GrandTotal) return QBrush(QColor(255, 236, 179));
      if (row.kind == TSituationRowKind::GroupTotal) return QBrush(QColor(232, 240, 254));
      if (row.kind == TSituationRowKind::Caption) return QBrush(QColor(240, 240, 240));
      return {};
    default:
      return {};
  }
}

QVariant CSituationModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The model supplies only horizontal display text, because the constructor hides the vertical
  // header.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == 0) return QString("Comptes");
  const std::size_t c = static_cast<std::size_t>(section - 1);
  if (c >= table_.Columns().size()) return {};
  // A date header is the column's KDate formatted with KD_STANDARD.
  return Q(table_.Columns()[c].Format(KD_STANDARD));
}

// --- View -----------------------------------------------------------------------------------

CPrcView::CPrcView(TDatabase& db, TUserPort& port, QWidget* parent)
    : QWidget(parent), db_(db), port_(port) {
  setObjectName("CPrcView");
  // Grouping and currency are read from the profile before the model exists, so the first Rebuild
  // already uses them.
  table_.SetGrouping(ReadSituationGrouping());
  currency_index_ = ReadSituationCurrencyIndex();
  table_.SetDisplayCurrency(SituationCurrencyOfIndex(currency_index_));
  model_ = new CSituationModel(table_, this);
  view_ = new QTableView(this);
  view_->setObjectName("situation");
  view_->setModel(model_);
  // Moving the current cell changes which commands apply, so listeners are told to query them
  // again.
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { emit CommandsChanged(); });
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectItems);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->hide();
  // Rows are six pixels taller than the font height.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const QModelIndex index = view_->indexAt(p);
    // A right click first moves the current cell under the pointer so the menu acts on that cell;
    // a click outside every cell keeps the old selection.
    if (index.isValid()) view_->setCurrentIndex(index);
    emit ContextMenuRequested(view_->viewport()->mapToGlobal(p));
  });
  // Only user resizes are stored. laying_out_ is true while LayOutColumns sets widths, and column
  // 0 is never written.
  connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int section, int, int size) {
            // Date column n (the caption column not counted) under key n.
            if (!laying_out_ && section > 0) WriteSituationColumnWidth(section - 1, size);
          });
  connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    // A double click edits the balance only when an account row and a date column are current.
    if (Enabled(TSituationCommand::ModifyBalance)) Run(TSituationCommand::ModifyBalance);
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  Rebuild();
  // The view starts on row 0 at the rightmost column.
  if (model_->rowCount() > 0) SelectCell(0, model_->columnCount() - 1);
}

CPrcView::~CPrcView() {
  // The currency index reaches the profile only here, not on each SetCurrencyIndex.
  WriteSituationCurrencyIndex(currency_index_);
}

QString CPrcView::Title() const {
  return "Situation financière en " + Q(table_.DisplayCurrency());
}

void CPrcView::Rebuild() {
  // The current index is taken before Build so that it can be restored, clamped, after the reset.
  const QModelIndex current = view_->currentIndex();
  if (!ShowingStorageErrors(port_, [&] { table_.Build(db_); })) {
    // The table was left empty by the failure.
  }
  // Reset must follow Build, because the model reads table_ directly and gets no other notice of
  // the change.
  model_->Reset();
  LayOutColumns();
  // Clamping keeps the selection valid after rows or columns shrank; for example, row 9 on an
  // 8-row table becomes row 7.
  if (current.isValid() && model_->rowCount() > 0) {
    SelectCell(std::min(current.row(), model_->rowCount() - 1),
               std::min(current.column(), model_->columnCount() - 1));
  }
  // Both signals fire on every rebuild, including one whose Build failed.
  emit TitleChanged(Title());
  emit CommandsChanged();
}

void CPrcView::LayOutColumns() {
  // The flag stops the sectionResized handler from writing these programmatic widths back to the
  // profile.
  laying_out_ = true;
  // The captions as wide as their longest text; each date column as
  // stored in "PrcDroite", widened when a figure would not fit (the stored
  // widths were measured with a smaller font).
  view_->resizeColumnToContents(0);
  // The caption column gets 12 pixels of padding and is never narrower than 160.
  view_->setColumnWidth(0, std::max(view_->columnWidth(0) + 12, 160));
  for (int c = 1; c < model_->columnCount(); ++c) {
    view_->resizeColumnToContents(c);
    // Each date column takes the larger of its content width and the stored width for date c - 1.
    view_->setColumnWidth(c, std::max(view_->columnWidth(c), SituationColumnWidth(c - 1)));
  }
  laying_out_ = false;
}

void CPrcView::SetCurrencyIndex(long index) {
  // An index outside the currency list is ignored, which leaves the currency and the table
  // untouched.
  if (index < 0 || static_cast<std::size_t>(index) >= SituationDisplayCurrencies().size()) return;
  currency_index_ = index;
  table_.SetDisplayCurrency(SituationCurrencyOfIndex(index));
  Rebuild();
}

void CPrcView::SelectCell(int row, int column) {
  view_->setCurrentIndex(model_->index(row, column));
}

const TSituationRow* CPrcView::SelectedRow() const {
  const QModelIndex index = view_->currentIndex();
  // Returns null when no cell is current or when the current row no longer exists after a rebuild.
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= table_.Rows().size()) {
    return nullptr;
  }
  return &table_.Rows()[static_cast<std::size_t>(index.row())];
}

std::optional<std::size_t> CPrcView::SelectedDate() const {
  const QModelIndex index = view_->currentIndex();
  // Column 0 is the caption column and has no date.
  if (!index.isValid() || index.column() < 1) return std::nullopt;
  const std::size_t c = static_cast<std::size_t>(index.column() - 1);
  if (c >= table_.Columns().size()) return std::nullopt;
  return c;
}

void CPrcView::SetDialogs(TSituationDialogs* dialogs) {
  dialogs_ = dialogs;
}

TSituationDialogs& CPrcView::Dialogs() const {
  // When no dialogs were injected, the real Qt dialogs are used.
  return dialogs_ ? *dialogs_ : QtSituationDialogs();
}

QString CPrcView::UndoText() const {
  return Q(TUndoSlot::Of(db_).MenuText());
}

bool CPrcView::Enabled(TSituationCommand command) const {
  const TSituationRow* row = SelectedRow();
  // Availability depends only on the current cell: whether its row is an account row and whether
  // its column is a date.
  const bool account = row && row->kind == TSituationRowKind::Account;
  const bool date = SelectedDate().has_value();
  switch (command) {
    case TSituationCommand::NewAccount:
    case TSituationCommand::NewColumn:
    case TSituationCommand::ByAgency:
    case TSituationCommand::ByType:
      return true;
    case TSituationCommand::ModifyAccount:
    case TSituationCommand::DeleteAccount:
      return account;
    case TSituationCommand::AddToGraph:
      // Graph membership is looked up by account name, so for one account exactly one of add and
      // remove is enabled.
      return account && !SituationInGraph(row->account->name);
    case TSituationCommand::RemoveFromGraph:
      return account && SituationInGraph(row->account->name);
    case TSituationCommand::DeleteColumn:
    case TSituationCommand::UpdateColumn:
      return date;
    case TSituationCommand::ModifyBalance:
    case TSituationCommand::FetchBalance:
      return account && date;
    case TSituationCommand::Undo: {
      const TUndoSlot& slot = TUndoSlot::Of(db_);
      // Undo depends on the book's undo slot and not on the selection.
      return slot.CanUndo();
    }
  }
  // This line is reached only for a value outside the listed enumerators.
  return false;
}

bool CPrcView::Checked(TSituationCommand command) const {
  switch (command) {
    case TSituationCommand::ByAgency:
      // Only the two grouping commands show a check mark, and it follows the table's current
      // grouping.
      return table_.Grouping() == TSituationGrouping::ByAgency;
    case TSituationCommand::ByType:
      return table_.Grouping() == TSituationGrouping::ByType;
    default:
      return false;
  }
}

void CPrcView::EditValue(TSituationAccountRecord& account, const KDate& date, double amount) {
  TSituationValueShown shown;
  // The dialog shows the label, or the account name when the label is empty.
  shown.account_label = account.label.empty() ? account.name : account.label;
  shown.currency = account.currency;
  shown.date = date;
  shown.amount = amount;
  const TSituationValueRecord* value = FindSituationValue(db_, account.id, date);
  // The rate offered is a stored positive rate for this account and date, else the currency's
  // fixed rate, else 1.0.
  shown.rate =
      value && value->rate > 0 ? value->rate : SituationFixedRate(account.currency).value_or(1.0);
  TSituationAccountRecord* target = &account;
  // The rule reports success as a non-null result from SetSituationBalance, given the typed amount
  // and optional rate.
  Dialogs().EditValue(this, shown, [&](double typed, std::optional<double> rate) {
    return SetSituationBalance(db_, *target, date, typed, rate) != nullptr;
  });
}

void CPrcView::Run(TSituationCommand command) {
  // Enabled is checked again because Run can be called directly. For the commands that need them,
  // this check also guarantees that account and date are set before the code below uses them.
  if (!Enabled(command)) return;
  const TSituationRow* row = SelectedRow();
  TSituationAccountRecord* account =
      row && row->kind == TSituationRowKind::Account ? row->account : nullptr;
  const std::optional<std::size_t> column = SelectedDate();
  // With no date column current, date is a default KDate; only commands that Enabled ties to a
  // date use it.
  const KDate date = column ? table_.Columns()[*column] : KDate();
  // Every command ends in exactly one rebuild, except the graph toggles and a cancelled date
  // dialog.
  bool rebuild = true;
  ShowingStorageErrors(port_, [&] {
    switch (command) {
      case TSituationCommand::NewAccount: {
        TSituationAccountInput initial;
        initial.currency = table_.DisplayCurrency();
        Dialogs().EditAccount(this, initial, [&](const TSituationAccountInput& in) {
          return NewSituationAccount(db_, in) != nullptr;
        });
        break;
      }
      case TSituationCommand::ModifyAccount: {
        // The dialog is pre-filled with the account's current fields.
        TSituationAccountInput initial{account->agency, account->label, account->type,
                                       account->currency, account->name};
        // The old name is copied before the dialog runs because ModifySituationAccount may change
        // account->name in place.
        const std::string old_name = account->name;
        Dialogs().EditAccount(this, initial, [&](const TSituationAccountInput& in) {
          return ModifySituationAccount(db_, *account, in);
        });
        // The graph follows a renamed account.
        if (account->name != old_name && SituationInGraph(old_name)) {
          SetSituationInGraph(old_name, false);
          SetSituationInGraph(account->name, true);
        }
        break;
      }
      case TSituationCommand::DeleteAccount: {
        const std::string name = account->name;
        // The graph entry is dropped only when the deletion succeeds, and it uses the name copied
        // before the record can go.
        if (DeleteSituationAccount(db_, *account)) SetSituationInGraph(name, false);
        break;
      }
      case TSituationCommand::AddToGraph:
      case TSituationCommand::RemoveFromGraph:
        SetSituationInGraph(account->name, command == TSituationCommand::AddToGraph);
        // Graph membership does not change the table, so only the command states are refreshed.
        rebuild = false;
        break;
      case TSituationCommand::NewColumn: {
        const auto answer = Dialogs().AskDate(this, KDate::Today(), ReadSituationPrefill());
        if (!answer) {
          rebuild = false;
          break;
        }
        // The prefill choice is saved for the next date dialog before the column is added.
        WriteSituationPrefill(answer->prefill);
        AddSituationColumn(db_, table_, answer->date, answer->prefill);
        break;
      }
      case TSituationCommand::DeleteColumn:
        DeleteSituationColumn(db_, table_, date);
        break;
      case TSituationCommand::ModifyBalance: {
        const TSituationValueRecord* value = FindSituationValue(db_, account->id, date);
        // With no stored value, the dialog starts at 0.0.
        EditValue(*account, date, value ? value->amount : 0.0);
        break;
      }
      case TSituationCommand::FetchBalance: {
        const TRetrieveResult r = RetrieveSituationBalance(db_, *account, date);
        // Only the NeedsValueDialog outcome opens the value editor, pre-filled with the fetched
        // amount.
        if (r.outcome == TRetrieveResult::TOutcome::NeedsValueDialog) {
          EditValue(*account, date, r.amount);
        }
        break;
      }
      case TSituationCommand::UpdateColumn:
        UpdateSituationColumn(db_, table_, date);
        break;
      case TSituationCommand::ByAgency:
      case TSituationCommand::ByType:
        table_.SetGrouping(command == TSituationCommand::ByType ? TSituationGrouping::ByType
                                                                : TSituationGrouping::ByAgency);
        // Either grouping is written to the profile as soon as it is set.
        WriteSituationGrouping(table_.Grouping());
        break;
      case TSituationCommand::Undo: {
        // The reversal rebuilds the table below, once.
        TUndoContext context{db_, db_.CurrentAccount(), nullptr, {}};
        TUndoSlot::Of(db_).Undo(context);
        break;
      }
    }
  });
  // The rebuild runs after ShowingStorageErrors returns, whether or not the command failed.
  if (rebuild) {
    Rebuild();
  } else {
    emit CommandsChanged();
  }
}

}  // namespace ledgora::app
