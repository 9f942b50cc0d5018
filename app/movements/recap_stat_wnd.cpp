/*
 * Shows every movement of the book in one sortable tree, framed by a bold title, a selection line,
 * a description and a bold total. Three pieces of state drive it: state_ (the analysis state of
 * the book: included accounts and project), selection_ (chosen categories, opened category,
 * project) and settings_ (column display, sort, filter, currency). Each change goes through
 * Rebuild, which rebuilds list_ from these three, then Fill, which redraws rows and banners and
 * tells the host its title and commands. The frame asks HandlesCommand, CommandEnabled and
 * CommandChecked before RunCommand. The three choosers can be replaced by functions in place of
 * their dialogs.
 */
#include "app/movements/recap_stat_wnd.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/command_table.h"
#include "app/list/general_filter_dialog.h"
#include "app/list/qt_text.h"
#include "app/list/storage_errors.h"
#include "foundation/amount.h"
#include "operations/classification.h"
#include "platform/configuration.h"
#include "storage/database.h"

namespace ledgora::app {

namespace {

// Bold banners are centred and framed; plain ones keep the default alignment and no frame. All get
// a 3-pixel margin.
QLabel* Banner(QWidget* parent, const char* name, bool bold) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setMargin(3);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setFrameShape(QFrame::StyledPanel);
  }
  return label;
}

}  // namespace

// selection_ starts on the project of the analysis state, so the list opens with the same project
// filter.
CRecapStatWnd::CRecapStatWnd(TDatabase& db, TUserPort& port, QWidget* parent)
    : QWidget(parent),
      db_(db),
      port_(port),
      state_(TAnalysisState::Of(db)),
      settings_(TMovementsSettings::Load()) {
  setObjectName("CRecapStatWnd");
  selection_.project = state_.project;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  title_ = Banner(this, "title", true);
  selection_label_ = Banner(this, "selection", false);
  layout->addWidget(title_);
  layout->addWidget(selection_label_);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName("movements");
  tree_->setRootIsDecorated(false);
  tree_->setUniformRowHeights(true);
  tree_->setAlternatingRowColors(true);
  tree_->setColumnCount(kMovementColumnCount);
  tree_->header()->setSectionsClickable(true);
  tree_->header()->setSortIndicatorShown(true);
  tree_->header()->setStretchLastSection(false);
  // Every column gets its width from the column table, indexed in TMovementColumn order.
  for (int c = 0; c < kMovementColumnCount; ++c) {
    tree_->setColumnWidth(c, MovementColumnWidth(static_cast<TMovementColumn>(c)));
  }
  // The initial widths are those of the original font: a date is never cut.
  const int date = static_cast<int>(TMovementColumn::Date);
  // Only widens: the date width becomes the larger of its table width and the width of
  // "00/00/0000" in the tree's font plus 14 pixels.
  tree_->setColumnWidth(date, std::max(tree_->columnWidth(date),
                                       tree_->fontMetrics().horizontalAdvance("00/00/0000") + 14));
  // Header clicks drive sorting through ClickHeader.
  connect(tree_->header(), &QHeaderView::sectionClicked, this, &CRecapStatWnd::ClickHeader);
  layout->addWidget(tree_, 1);
  description_ = Banner(this, "description", false);
  total_ = Banner(this, "total", false);
  QFont bold = total_->font();
  bold.setBold(true);
  total_->setFont(bold);
  layout->addWidget(description_);
  layout->addWidget(total_);
  // The first build runs in the constructor, so the view is filled before it is first shown.
  Rebuild();
}

void CRecapStatWnd::Rebuild() {
  // Fill runs after Build whatever Build did, so the view always shows what list_ holds.
  ShowingStorageErrors(port_, [&] { list_.Build(db_, state_, selection_, settings_); });
  Fill();
}

void CRecapStatWnd::Fill() {
  // The currency code names the counter-value column, e.g. "Soit EUR".
  const QString code = Q(settings_.CurrencyCode());
  const bool show_category = settings_.show_category;
  tree_->clear();
  // When the category column is hidden, the label column takes the heading "Catégorie/Libellé" and
  // carries the category in its text.
  tree_->setHeaderLabels({"Compte", "Date", "Catégorie", "Projet",
                          show_category ? "Libellé" : "Catégorie/Libellé", "P", "Montant",
                          "Soit " + code});
  tree_->setColumnHidden(static_cast<int>(TMovementColumn::Category), !show_category);
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<int>(list_.Rows().size()));
  // Text columns follow the heading order: account, date, category, project, label, pointing,
  // amount, counter-value.
  for (const TMovementRow& row : list_.Rows()) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, Q(row.account->name));
    item->setText(1, Q(row.op->date.Format()));
    const QString category = Q(list_.CategoryText(row));
    item->setText(2, category);
    item->setText(3, Q(list_.ProjectText(row)));
    // Hidden category: category "Auto" and label "Essence" give "[Auto] Essence".
    item->setText(4, show_category ? Q(row.label) : "[" + category + "] " + Q(row.label));
    // Any pointing state other than kNotPointed shows "P".
    item->setText(5, row.op->pointing != kNotPointed ? "P" : "");
    // The amount carries the currency of its own account; the counter-value cell stays empty when
    // the row has none.
    item->setText(6, Q(FormatAmount(row.amount)) + " " + Q(row.account->currency));
    item->setText(7, row.counter_value ? Q(FormatAmount(*row.counter_value)) : QString());
    item->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(7, Qt::AlignRight | Qt::AlignVCenter);
    // Only the amount cell of a negative row turns dark red.
    if (row.amount < 0) item->setForeground(6, QColor(0xA0, 0x00, 0x00));
    items.push_back(item);
  }
  // All rows go in with one call, after the tree was cleared above.
  tree_->addTopLevelItems(items);
  // The sorted column shows its direction.
  static const int kColumnOfKey[] = {0, 1, 4, 6, 2, 3};
  tree_->header()->setSortIndicator(kColumnOfKey[static_cast<int>(settings_.sort)],
                                    settings_.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  title_->setText(Q(list_.Title()));
  selection_label_->setText(Q(list_.SelectionText()));
  description_->setText(Q(list_.Description()));
  total_->setText(Q(list_.TotalText()));
  // CommandsChanged comes last, so enabling and checks are asked against the new selection and
  // settings.
  SetTitle(ToolbarTitle());
  CommandsChanged();
}

QString CRecapStatWnd::ToolbarTitle() const {
  return Q(list_.SelectionText());
}

// Indices outside the movement columns are ignored.
void CRecapStatWnd::ClickHeader(int column) {
  if (column < 0 || column >= kMovementColumnCount) return;
  // ClickColumn refuses columns that do not sort; Fill then puts back the indicator of the current
  // sort key.
  if (!settings_.ClickColumn(static_cast<TMovementColumn>(column))) {
    // "P" and the counter-value do not sort: the indicator stays.
    Fill();
    return;
  }
  // The rows are re-sorted with the key and direction ClickColumn just stored, then redrawn.
  list_.Sort(settings_);
  Fill();
}

// --- Commands -------------------------------------------------------------------------

bool CRecapStatWnd::HandlesCommand(int id) const {
  // These eight commands are answered here; every other id returns false.
  switch (id) {
    case kCmdMovementsChooseCategory:
    case kCmdMovementsAllCategories:
    case kCmdMovementsHideCategory:
    case kCmdViewFilters:
    case kCmdViewFilterOn:
    case kCmdCurrencyPopup:
    case kCmdProjectAll:
    case kCmdProjectFilter:
      return true;
    default:
      return false;
  }
}

// A handled command is enabled unless stated here: "all categories" needs a category choice to
// undo, and the project filter needs at least one project in the book.
bool CRecapStatWnd::CommandEnabled(int id) const {
  switch (id) {
    case kCmdMovementsAllCategories:
      return !selection_.categories.empty();
    case kCmdProjectFilter:
      return !db_.Projects().Empty();
    default:
      return HandlesCommand(id);
  }
}

// An empty category set means all categories. Project 0 means no project filter, so "all projects"
// and "project filter" are never checked together.
bool CRecapStatWnd::CommandChecked(int id) const {
  switch (id) {
    case kCmdMovementsHideCategory:
      return !settings_.show_category;
    case kCmdViewFilterOn:
      return settings_.filter.Active();
    case kCmdMovementsAllCategories:
      return selection_.categories.empty();
    case kCmdProjectAll:
      return selection_.project == 0;
    case kCmdProjectFilter:
      return selection_.project != 0;
    default:
      return false;
  }
}

void CRecapStatWnd::RunCommand(int id) {
  // Unhandled or disabled ids do nothing, even when called directly.
  if (!CommandEnabled(id)) return;
  switch (id) {
    case kCmdMovementsChooseCategory: {
      const auto chosen = ChooseCategories();
      // A cancelled chooser returns before any change, so nothing is rebuilt.
      if (!chosen) return;
      selection_.categories = *chosen;
      // Any change of the category set by command closes the opened category.
      selection_.opened_category = 0;
      break;
    }
    case kCmdMovementsAllCategories:
      selection_.categories.clear();
      selection_.opened_category = 0;
      break;
    // Hiding the category column changes no rows: it redraws with Fill, skips Rebuild, and stores
    // the choice under "ShowCatColRecapCat".
    case kCmdMovementsHideCategory:
      settings_.show_category = !settings_.show_category;
      platform::ProfileWriteInt("Setup", "ShowCatColRecapCat", settings_.show_category ? 1 : 0);
      Fill();
      return;
    case kCmdViewFilters: {
      const auto texts = RunFilterDialog(settings_.filter.Texts());
      if (!texts) return;
      // The accepted texts make a new filter, built with true as its second argument, which is
      // then stored under the movement filter keys.
      settings_.filter = TGeneralFilter::FromTexts(*texts, true);
      settings_.filter.Store(kRecapFilterKeys);
      break;
    }
    case kCmdViewFilterOn:
      // The toggle is written to the filter's "active" key, so it persists.
      settings_.filter.SetActive(!settings_.filter.Active());
      platform::ProfileWriteInt("Setup", kRecapFilterKeys.active,
                                settings_.filter.Active() ? 1 : 0);
      break;
    case kCmdProjectAll:
      // The project is cleared in both selection_ and state_, so the two stay in step.
      selection_.project = 0;
      state_.project = 0;
      break;
    case kCmdProjectFilter: {
      const auto project = ChooseProject();
      if (!project) return;
      // As with "all projects", state_ follows the chosen project.
      selection_.project = *project;
      state_.project = *project;
      break;
    }
    default:
      return;
  }
  Rebuild();
}

// Any refresh, whatever its bits, rebuilds the whole list.
void CRecapStatWnd::Refresh(unsigned /*bits*/) {
  Rebuild();
}

// Each call toggles one account: a chosen account that was included is left out, and the reverse.
// Null is ignored.
void CRecapStatWnd::AccountChosen(TAccountRecord* account) {
  if (account == nullptr) return;
  state_.SetIncluded(*account, !state_.Included(*account));
  Rebuild();
}

// The currency index is written to "RecapCatDisplay" before the rebuild, which recomputes the
// counter-values.
void CRecapStatWnd::CurrencyChosen(int index) {
  settings_.currency_index = index;
  platform::ProfileWriteInt("Setup", "RecapCatDisplay", index);
  Rebuild();
}

// A positive parameter opens that category and makes it the only one chosen. A negative one clears
// the categories and filters on project -parameter, so -7 selects project 7. Zero changes nothing
// but still rebuilds.
void CRecapStatWnd::SetParameter(long parameter) {
  if (parameter > 0) {
    selection_.opened_category = static_cast<std::uint32_t>(parameter);
    selection_.categories = {static_cast<std::uint32_t>(parameter)};
  } else if (parameter < 0) {
    selection_.opened_category = 0;
    selection_.categories.clear();
    selection_.project = static_cast<std::uint32_t>(-parameter);
  }
  Rebuild();
}

std::optional<std::set<std::uint32_t>> CRecapStatWnd::ChooseCategories() {
  // A test-installed chooser answers in place of the dialog and receives the current choice.
  if (category_chooser_) return category_chooser_(selection_.categories);
  QDialog dialog(this);
  dialog.setWindowTitle("Choix de catégorie");
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  // Each top-level category is listed, then its subcategories, in book order. Each entry is
  // checkable and starts checked when it is in the current choice.
  for (TCategoryRecord& c : db_.Categories().Records<TCategoryRecord>()) {
    std::vector<TCategoryRecord*> all = {&c};
    if (const TRecordList* subs = c.SubCategoriesIfAny()) {
      for (TCategoryRecord& s : subs->Records<TCategoryRecord>()) all.push_back(&s);
    }
    for (TCategoryRecord* category : all) {
      auto* item = new QListWidgetItem(Q(CategoryText(db_, category->id)), list);
      item->setData(Qt::UserRole, category->id);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(selection_.categories.count(category->id) ? Qt::Checked
                                                                   : Qt::Unchecked);
    }
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  dialog.resize(360, 480);
  // Cancel gives no value. OK with nothing checked gives an empty set, which means all categories.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::set<std::uint32_t> chosen;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->checkState() == Qt::Checked) {
      chosen.insert(list->item(i)->data(Qt::UserRole).toUInt());
    }
  }
  return chosen;
}

std::optional<TGeneralFilterTexts> CRecapStatWnd::RunFilterDialog(const TGeneralFilterTexts& texts) {
  // A test-installed runner answers in place of the dialog.
  if (filter_runner_) return filter_runner_(texts);
  TGeneralFilterDialog dialog(kRecapFilterKeys, texts, port_, this);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // On acceptance the texts come from the dialog after its own storing.
  return dialog.Stored();
}

std::optional<std::uint32_t> CRecapStatWnd::ChooseProject() {
  // A test-installed chooser answers in place of the dialog.
  if (project_chooser_) return project_chooser_();
  QDialog dialog(this);
  dialog.setWindowTitle("Filtrer sur un projet");
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  for (TProjectRecord& p : db_.Projects().Records<TProjectRecord>()) {
    auto* item = new QListWidgetItem(Q(p.label), list);
    item->setData(Qt::UserRole, p.id);
  }
  // The first project is preselected, so OK alone picks it; a double-click accepts at once.
  list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  // Cancel, or no current row (an empty project list), gives no value.
  if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr) return std::nullopt;
  return list->currentItem()->data(Qt::UserRole).toUInt();
}

}  // namespace ledgora::app
