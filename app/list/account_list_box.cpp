/*
 * Shows a core TOperationList as an editable table and turns user gestures into list commands. The
 * model and view read the list, and commands_, editor_rule_, transfer_rule_ and split_rule_ all
 * act on that same list. Their changes run through Guarded, which reports storage errors, rereads
 * a stale list and emits CommandStateChanged. The list reports what must be redrawn through
 * TSignalSink, either to the main window or back into Refresh. Selection is kept in step both
 * ways, and syncing_selection_ stops the view's echo. An in-place editor floats over the viewport;
 * most commands first settle it through CommitPendingEdit, which can move or drop the selected
 * row.
 */
#include "app/list/account_list_box.h"

#include <QHeaderView>
#include <QMenu>
#include <QMetaMethod>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/list/account_list_model.h"
#include "app/list/account_list_view.h"
#include "app/list/association_dialogs.h"
#include "app/list/general_filter_dialog.h"
#include "app/list/list_footer_bar.h"
#include "app/list/list_row_delegate.h"
#include "app/list/operation_row_editor.h"
#include "app/list/periodicity_dialog.h"
#include "app/list/qt_text.h"
#include "app/list/search_dialogs.h"
#include "app/list/split_dialog.h"
#include "app/list/storage_errors.h"
#include "app/list/transfer_dialog.h"
#include "operations/undo_slot.h"

namespace ledgora {

// The list's refresh sink: the bits leave through RefreshRequested when the
// main window listens, else this window handles them at once (the sink must
// be synchronous either way).
class TAccountListBox::TSignalSink : public TRefreshSink {
 public:
  explicit TSignalSink(TAccountListBox& box) : box_(box) {}
  void Refresh(unsigned bits) override {
    // The QMetaMethod is looked up once and reused, and forwarding happens only while something is
    // connected to RefreshRequested.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&TAccountListBox::RefreshRequested);
    if (box_.isSignalConnected(signal)) {
      emit box_.RefreshRequested(bits);
    } else {
      box_.Refresh(bits);
    }
  }

 private:
  TAccountListBox& box_;
};

TAccountListBox::TAccountListBox(TDatabase& db, TOperationsHooks& hooks, TUserPort& port,
                                 QWidget* parent)
    : QWidget(parent),
      db_(db),
      port_(port),
      sink_(std::make_unique<TSignalSink>(*this)),
      list_(std::make_unique<TOperationList>(db, hooks, TListSettings::Load())),
      commands_(*list_),
      editor_rule_(*list_),
      transfer_rule_(*list_),
      split_rule_(*list_) {
  // The sink is attached before any refill, so the list's first refresh bits already reach this
  // window.
  list_->SetRefreshSink(sink_.get());
  model_ = new TAccountListModel(*list_, this);
  view_ = new TAccountListView(this);
  view_->setModel(model_);
  view_->setItemDelegate(new TListRowDelegate(view_));
  footer_ = new TListFooterBar(this);
  // The list's own small font: its columns are laid out for it.
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addWidget(footer_);

  const std::vector<TListColumnInfo> columns = list_->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Widths come from the list's settings. For the date column, the stored width is raised to the
    // rendered width of "00/00/0000" plus 10 pixels when that is wider: a stored 60 with a
    // 68-pixel text gives 78.
    int width = columns[i].width;
    // A date must show whole in this font, however wide its digits.
    if (columns[i].column == TListColumn::Date) {
      width =
          std::max(width, QFontMetrics(small).horizontalAdvance(QStringLiteral("00/00/0000")) + 10);
    }
    view_->setColumnWidth(static_cast<int>(i), width);
  }

  connect(model_, &TAccountListModel::Refilled, this, &TAccountListBox::AfterRefill);
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // Row changes made by SelectRow or AfterRefill set syncing_selection_, so only the
            // user's own moves are passed back to the list.
            if (syncing_selection_ || !current.isValid()) return;
            list_->Select(static_cast<std::size_t>(current.row()));
            emit CommandStateChanged();
          });
  connect(view_, &TAccountListView::ModifyRequested, this, &TAccountListBox::ModifyRow);
  // Point and delete gestures first select the row, because TogglePointing and Delete act on the
  // selected one.
  connect(view_, &TAccountListView::PointRequested, this, [this](int row) {
    SelectRow(row);
    TogglePointing();
  });
  connect(view_, &TAccountListView::DeleteRequested, this, [this](int row) {
    SelectRow(row);
    Delete();
  });
  connect(view_, &TAccountListView::CategoryDropped, this, &TAccountListBox::DropCategory);
  connect(view_, &TAccountListView::ProjectDropped, this, &TAccountListBox::DropProject);
  connect(view_, &TAccountListView::MenuRequested, this, [this](int row, const QPoint& pos) {
    SelectRow(row);
    // The menu is owned by the unique_ptr and deleted after exec returns.
    std::unique_ptr<QMenu> menu(BuildRowMenu(row, this));
    menu->exec(pos);
  });
  // The editor's geometry depends on column widths and the scroll position, so it is placed again
  // when either changes.
  connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceEditor(); });
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceEditor(); });

  // Without a current account there is nothing to read, but AfterRefill still applies the columns
  // and the footer.
  if (db_.CurrentAccount()) {
    Guarded([this] { list_->Refill(); });
  } else {
    AfterRefill();
  }
  // Shortly after creation the row stored in "LigneCompteActif" is selected.
  QTimer::singleShot(100, this, [this] {
    if (list_->RowCount() > 0) SelectRow(static_cast<int>(list_->InitialRow()));
  });
}

TAccountListBox::~TAccountListBox() {
  // The search dialogs call into this window: they go first.
  delete label_search_.data();
  delete amount_search_.data();
  // The view and the model read the core list: they go before it does.
  delete editor_.data();
  delete view_;
  delete model_;
  // The list stops reporting refresh bits through the sink of a window being destroyed.
  list_->SetRefreshSink(nullptr);
}

template <class F>
bool TAccountListBox::Guarded(F&& body) {
  const bool done = ShowingStorageErrors(port_, std::forward<F>(body));
  // Only a failure that left the list stale triggers the second guarded Refill; the outcome of
  // that Refill is not returned.
  if (!done && list_->Stale()) {
    // A failed change may leave rows naming records that went: read the
    // book again.
    ShowingStorageErrors(port_, [this] { list_->Refill(); });
  }
  // Emitted on success and failure alike, so command states are recomputed after every attempt.
  emit CommandStateChanged();
  return done;
}

std::size_t TAccountListBox::Row() const {
  return list_->Selected();
}

int TAccountListBox::CurrentRow() const {
  return static_cast<int>(list_->Selected());
}

QString TAccountListBox::ContextName() const {
  return Q(list_->ContextName());
}

bool TAccountListBox::CommandAvailable(TOperationCommand command) const {
  return commands_.Available(command, Row());
}

bool TAccountListBox::CommandChecked(TOperationCommand command) const {
  return commands_.Checked(command, Row());
}

QString TAccountListBox::UndoText() const {
  return QString::fromStdString(commands_.UndoText());
}

bool TAccountListBox::ViewCommandChecked(TViewCommand command) const {
  return ledgora::ViewCommandChecked(list_->Settings(), command);
}

// --- Refill and selection ----------------------------------------------------------------

void TAccountListBox::Refresh(unsigned bits) {
  Guarded([this, bits] { list_->HandleRefresh(bits); });
  // The footer is redrawn only for repaint or balance bits, after the list has handled them.
  if (bits & (kRepaintOnly | kRecomputeBalances)) footer_->Show(list_->Footer());
}

void TAccountListBox::SelectAccount(TAccountRecord* account) {
  // The editor is closed first because its row belongs to the account being left.
  CloseEditor();
  Guarded([this, account] { list_->SelectAccount(account); });
  // After a change of account, the last row is selected.
  if (account && list_->RowCount() > 0) SelectRow(static_cast<int>(list_->RowCount() - 1));
}

void TAccountListBox::SelectRow(int row) {
  // A negative row or an empty list leaves the selection alone.
  if (row < 0 || list_->RowCount() == 0) return;
  list_->Select(static_cast<std::size_t>(row));
  // The view takes the row the list kept after Select, not the requested one, and the current
  // index sits in column 1.
  const QModelIndex index = model_->index(static_cast<int>(list_->Selected()), 1);
  syncing_selection_ = true;
  view_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  syncing_selection_ = false;
  view_->scrollTo(index);
  emit CommandStateChanged();
}

void TAccountListBox::SetCategorySelection(quint32 category, bool collapsed) {
  Guarded([&] { list_->SetCategorySelection({category, collapsed}); });
}

void TAccountListBox::ApplyColumns() {
  const std::vector<TListColumnInfo> columns = list_->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    view_->setColumnHidden(static_cast<int>(i), !columns[i].visible);
  }
  view_->verticalHeader()->setDefaultSectionSize(list_->Settings().RowHeight());
}

void TAccountListBox::AfterRefill() {
  ApplyColumns();
  if (list_->RowCount() > 0) {
    const QModelIndex index = model_->index(static_cast<int>(list_->Selected()), 1);
    syncing_selection_ = true;
    view_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_selection_ = false;
  }
  footer_->Show(list_->Footer());
  if (editor_) {
    // The rows moved under the editor: follow its operation, or close.
    const TEditSession& s = editor_->Session();
    // A new entry stays while the list shows an account; an existing operation stays only while
    // its id still has a row.
    const bool there =
        s.NewEntry() ? list_->Account() != nullptr : list_->RowOf(s.OperationId()).has_value();
    if (there) {
      PlaceEditor();
    } else {
      CloseEditor();
    }
  }
  emit CommandStateChanged();
}

// --- The in-place editor ------------------------------------------------------------------

void TAccountListBox::Modify() {
  ModifyRow(CurrentRow());
}

bool TAccountListBox::ModifyRow(int row) {
  // Out-of-range rows are refused before any pending edit is committed.
  if (row < 0 || static_cast<std::size_t>(row) >= list_->RowCount()) return false;
  // Committing the current edit can move the target row. row is updated to where it now is, or the
  // call stops when the row left the list.
  if (!CommitPendingEdit(&row)) return false;
  SelectRow(row);
  std::optional<TEditSession> session;
  // No editor opens when Begin yields no session or a storage error occurs.
  if (!Guarded([&] {
        session = editor_rule_.Begin(static_cast<std::size_t>(row));
        return session.has_value();
      })) {
    return false;
  }
  // The editor is a child of the viewport, so PlaceEditor can position it over the row in viewport
  // coordinates.
  editor_ = new TOperationRowEditor(editor_rule_, std::move(*session), port_, view_->viewport());
  connect(editor_, &TOperationRowEditor::Finished, this, [this](bool) {
    CloseEditor();
    view_->setFocus();
  });
  PlaceEditor();
  editor_->show();
  editor_->DateField()->setFocus();
  editor_->DateField()->selectAll();
  return true;
}

void TAccountListBox::PlaceEditor() {
  if (!editor_) return;
  const TEditSession& s = editor_->Session();
  std::optional<std::size_t> row;
  if (s.NewEntry()) {
    // A new entry sits on the last row; an operation no longer in the list leaves the editor where
    // it was.
    if (list_->RowCount() > 0) row = list_->RowCount() - 1;
  } else {
    row = list_->RowOf(s.OperationId());
  }
  if (!row) return;
  const int r = static_cast<int>(*row);
  const int y = view_->rowViewportPosition(r);
  const int h = view_->rowHeight(r);
  // Hidden columns keep {0, 0} and so add nothing to the editor's width.
  std::array<std::pair<int, int>, kListColumnCount> columns{};
  QHeaderView* header = view_->horizontalHeader();
  for (std::size_t c = 0; c < kListColumnCount; ++c) {
    const int i = static_cast<int>(c);
    if (!view_->isColumnHidden(i)) {
      columns[c] = {header->sectionViewportPosition(i), header->sectionSize(i)};
    }
  }
  // The editor spans the columns shown, not the empty space after them.
  int right = 0;
  for (const auto& [left, width] : columns) right = std::max(right, left + width);
  // Example: visible columns spanning 0 to 80 and 80 to 200 give right 200, so the editor is 201
  // wide unless the viewport is narrower.
  editor_->Place(QRect(0, y, std::min(right + 1, view_->viewport()->width()), h), columns);
}

void TAccountListBox::CloseEditor() {
  if (!editor_) return;
  TOperationRowEditor* editor = editor_;
  // editor_ is cleared before hide, so code reached during hiding sees no editor. deleteLater
  // defers the deletion because this can run from the editor's own Finished signal.
  editor_ = nullptr;
  editor->hide();
  editor->deleteLater();
}

void TAccountListBox::CancelEdit() {
  CloseEditor();
}

bool TAccountListBox::ValidateEdit() {
  if (editor_) editor_->Validate();  // Applied or Gone closes it (Finished)
  // True only when the editor has closed and no storage failure waits to be shown; an editor still
  // open means validation did not finish.
  return !editor_ && !StorageFailurePending();
}

bool TAccountListBox::CommitPendingEdit(int* row) {
  if (!editor_) return !StorageFailurePending();
  const int chosen = row ? *row : CurrentRow();
  // The target's identity is taken before validation, because applying the edit can resort or
  // refilter the rows.
  const bool new_entry = chosen >= 0 && list_->IsNewEntry(static_cast<std::size_t>(chosen));
  const TOperationRecord* op =
      chosen >= 0 ? list_->OperationAt(static_cast<std::size_t>(chosen)) : nullptr;
  const std::uint32_t id = op ? op->id : 0;
  if (!ValidateEdit()) return false;
  std::optional<std::size_t> now;
  if (id != 0) {
    now = list_->RowOf(id);
  } else if (new_entry && list_->RowCount() > 0) {
    now = list_->RowCount() - 1;
  }
  // The row left the list (the edit moved it out of the filter): there is
  // nothing left for the command to act on.
  if (!now) return false;
  // Example: editing the operation on row 5, whose new date sorts it to row 9, sets *row to 9 and
  // selects that row.
  if (row) *row = static_cast<int>(*now);
  SelectRow(static_cast<int>(*now));
  return true;
}

// --- "&Opérations" ---------------------------------------------------------------------------

void TAccountListBox::TogglePointing() {
  if (!CommitPendingEdit()) return;
  // Availability is checked after the commit, since committing may have changed the selected row.
  if (!commands_.Available(TOperationCommand::Point, Row())) return;
  Guarded([this] { return commands_.TogglePointing(Row()); });
}

void TAccountListBox::MarkDownloaded() {
  if (!CommitPendingEdit()) return;
  Guarded([this] { return commands_.MarkDownloaded(Row()); });
}

void TAccountListBox::Delete() {
  if (!CommitPendingEdit()) return;
  if (!commands_.Available(TOperationCommand::Delete, Row())) return;
  Guarded([this] { return commands_.Delete(Row()); });
}

void TAccountListBox::Cut() {
  if (!CommitPendingEdit()) return;
  if (!commands_.Available(TOperationCommand::Cut, Row())) return;
  Guarded([this] { return commands_.Cut(Row()); });
}

void TAccountListBox::Copy() {
  if (!CommitPendingEdit()) return;
  if (!commands_.Available(TOperationCommand::Copy, Row())) return;
  Guarded([this] { return commands_.Copy(Row()); });
}

void TAccountListBox::Paste() {
  if (!CommitPendingEdit()) return;
  if (!commands_.Available(TOperationCommand::Paste, Row())) return;
  TPasteResult result;
  if (!Guarded([&] {
        result = commands_.Paste();
        return result.pasted;
      })) {
    return;
  }
  // When the paste reports a row, the in-place editor opens on it.
  if (result.row) ModifyRow(static_cast<int>(*result.row));
}

void TAccountListBox::Undo() {
  if (!CommitPendingEdit()) return;
  if (!commands_.Available(TOperationCommand::Undo, Row())) return;
  Guarded([this] { return commands_.Undo(); });
}

void TAccountListBox::Transfer() {
  if (!CommitPendingEdit()) return;
  const std::size_t row = Row();
  if (!transfer_rule_.Available(row)) return;
  // The dialog runs modally against transfer_rule_, and command state is refreshed afterwards
  // whatever it did.
  TTransferDialog dialog(transfer_rule_, row, port_, this);
  dialog.exec();
  emit CommandStateChanged();
}

void TAccountListBox::Split() {
  if (!CommitPendingEdit()) return;
  const std::size_t row = Row();
  if (!split_rule_.Available(row)) return;
  std::optional<TSplitDraft> draft;
  if (!Guarded([&] {
        draft = split_rule_.Begin(row);
        return draft.has_value();
      })) {
    return;
  }
  // The draft is moved into the dialog, which applies it through split_rule_.
  TSplitDialog dialog(split_rule_, std::move(*draft), db_, port_, this);
  dialog.exec();
  emit CommandStateChanged();
}

void TAccountListBox::Periodicity() {
  if (!CommitPendingEdit()) return;
  const std::size_t row = Row();
  if (!commands_.Available(TOperationCommand::Periodicity, row)) return;
  TPeriodicityDialog dialog(commands_, row, port_, this);
  dialog.exec();
  emit CommandStateChanged();
}

bool TAccountListBox::DropCategory(int row, quint32 category) {
  // A negative drop row is refused before any commit.
  if (row < 0 || !CommitPendingEdit(&row)) return false;
  SelectRow(row);
  return Guarded([&] { return commands_.DropCategory(static_cast<std::size_t>(row), category); });
}

bool TAccountListBox::DropProject(int row, quint32 project) {
  if (row < 0 || !CommitPendingEdit(&row)) return false;
  SelectRow(row);
  return Guarded([&] { return commands_.DropProject(static_cast<std::size_t>(row), project); });
}

QMenu* TAccountListBox::BuildRowMenu(int row, QWidget* parent) {
  auto* menu = new QMenu(parent);
  // A negative row maps to RowCount, one past the last row, and the command rules are asked about
  // that index.
  const std::size_t r = row < 0 ? list_->RowCount() : static_cast<std::size_t>(row);
  auto add = [&](TOperationCommand command, void (TAccountListBox::*slot)()) {
    QAction* action = menu->addAction(Q(OperationCommandText(command)));
    action->setEnabled(commands_.Available(command, r));
    if (command == TOperationCommand::Point) {
      // Only the pointing action is checkable; its check mark shows whether the row is pointed.
      action->setCheckable(true);
      action->setChecked(commands_.Checked(command, r));
    }
    connect(action, &QAction::triggered, this, slot);
  };
  add(TOperationCommand::Modify, &TAccountListBox::Modify);
  add(TOperationCommand::Point, &TAccountListBox::TogglePointing);
  add(TOperationCommand::MarkDownloaded, &TAccountListBox::MarkDownloaded);
  menu->addSeparator();
  add(TOperationCommand::Delete, &TAccountListBox::Delete);
  add(TOperationCommand::Cut, &TAccountListBox::Cut);
  add(TOperationCommand::Copy, &TAccountListBox::Copy);
  add(TOperationCommand::Paste, &TAccountListBox::Paste);
  menu->addSeparator();
  add(TOperationCommand::Split, &TAccountListBox::Split);
  add(TOperationCommand::Periodicity, &TAccountListBox::Periodicity);
  if (transfer_rule_.Available(r)) {
    QMenu* transfers = BuildTransferMenu(transfer_rule_, r, menu, [this, r](TAccountRecord* to) {
      // Choosing a target commits any pending edit against the row the menu was built for, then
      // applies the transfer to wherever that row now is.
      int chosen = static_cast<int>(r);
      if (!CommitPendingEdit(&chosen)) return;
      Guarded([&] { return transfer_rule_.Choose(static_cast<std::size_t>(chosen), to); });
    });
    transfers->setTitle(Q(OperationCommandText(TOperationCommand::Transfer)));
    menu->addMenu(transfers);
  } else {
    menu->addAction(Q(OperationCommandText(TOperationCommand::Transfer)))->setEnabled(false);
  }
  return menu;
}

// --- Search and associations ---------------------------------------------------------------

TLabelSearchDialog* TAccountListBox::LabelSearch() const {
  return label_search_;
}

TAmountSearchDialog* TAccountListBox::AmountSearch() const {
  return amount_search_;
}

TSearchResult TAccountListBox::RunSearch(bool by_label, const std::string& text,
                                         const TSearchSettings& settings) {
  if (!CommitPendingEdit()) return {};
  // The account is remembered because a search may select a row of another account.
  const TAccountRecord* before = list_->Account();
  TSearchResult result;
  Guarded([&] {
    result = by_label ? SearchLabel(*list_, text, settings) : SearchAmount(*list_, text, settings);
  });
  if (!result.found) return result;
  // The core selected the row; the view follows and scrolls to it.
  SelectRow(static_cast<int>(list_->Selected()));
  // ActiveAccountChanged is emitted only when the search moved to a different account.
  if (list_->Account() != before) emit ActiveAccountChanged(list_->Account());
  return result;
}

namespace {
void ShowSearchDialog(TSearchDialog& dialog) {
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  dialog.Field()->setFocus();
  dialog.Field()->selectAll();
}
}  // namespace

void TAccountListBox::FindLabel() {
  // Each dialog is created on first use, parented to this window and reused; later calls only
  // bring it forward and select its text.
  if (!label_search_) {
    label_search_ = new TLabelSearchDialog(
        [this](const std::string& text, const TSearchSettings& settings) {
          return RunSearch(true, text, settings);
        },
        this);
  }
  ShowSearchDialog(*label_search_);
}

void TAccountListBox::FindAmount() {
  if (!amount_search_) {
    amount_search_ = new TAmountSearchDialog(
        [this](const std::string& text, const TSearchSettings& settings) {
          return RunSearch(false, text, settings);
        },
        port_, this);
  }
  ShowSearchDialog(*amount_search_);
}

bool TAccountListBox::CanCreateAssociation() const {
  const TOperationRecord* op = list_->OperationAt(Row());
  // The operation's category must also still exist in the database.
  return op && ledgora::CanCreateAssociation(*op) && db_.FindCategory(op->category);
}

void TAccountListBox::CreateAssociation() {
  if (!CommitPendingEdit()) return;
  if (!CanCreateAssociation()) return;
  // CanCreateAssociation has just confirmed a non-null operation on the selected row.
  RunCreateAssociation(db_, *list_->OperationAt(Row()), port_, this);
  emit CommandStateChanged();
}

// --- The view menu ------------------------------------------------------------------------

void TAccountListBox::GeneralFilter() {
  if (!CommitPendingEdit()) return;
  TGeneralFilterDialog dialog(kListFilterKeys, list_->Settings().general.Texts(), port_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // On acceptance, the filter is reloaded from storage under kListFilterKeys rather than read from
  // the dialog, and then the rows are read again.
  list_->Settings().general = TGeneralFilter::Load(kListFilterKeys);
  Guarded([this] { list_->Refill(); });
}

void TAccountListBox::RunViewCommand(TViewCommand command) {
  if (!CommitPendingEdit()) return;
  // The project setting is recorded first, so a toggle caused by the command is signalled even
  // when the effect does not ask for the project pane.
  const bool projects_before = list_->Settings().project_column;
  const TViewCommandEffect effect = ApplyViewCommand(list_->Settings(), command);
  if (effect.clear_category_selection) {
    Guarded([this] { list_->SetCategorySelection({}); });
    // The clearing is signalled after the list has dropped its category selection.
    emit CategorySelectionCleared();
  }
  if (effect.refill) Guarded([this] { list_->Refill(); });
  // Columns and the footer are reapplied whether or not the rows were reread.
  ApplyColumns();
  footer_->Show(list_->Footer());
  if (effect.project_pane || projects_before != list_->Settings().project_column) {
    emit ProjectColumnToggled(list_->Settings().project_column);
  }
  emit CommandStateChanged();
}

}  // namespace ledgora
