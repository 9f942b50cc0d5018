/*
 * Shows the typed and the downloaded operations that a TReconciliation lists for one account,
 * narrowed by two date and two amount fields. Any edit of a field refills both lists through
 * Refill, which keeps selected identifiers that are still listed. Picking a single typed operation
 * selects its proposed downloaded match. The reconcile button hands both selections to the rule
 * inside ShowingStorageErrors, then refills or closes. Column widths and window size come from the
 * profile on construction and go back in done.
 */
#include "app/reconcile/reconcile_dialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/list/account_list_box.h"
#include "app/list/qt_text.h"
#include "app/list/storage_errors.h"
#include "foundation/amount.h"
#include "operations/classification.h"
#include "operations/refresh.h"
#include "platform/configuration.h"

namespace ledgora {
namespace {

constexpr std::string_view kColumnSection = "ListeOp";
constexpr std::array<int, 4> kDefaultWidths = {64, 174, 136, 72};
constexpr int kAmountColumn = 3;

QTreeWidget* MakeList(QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Libellé"),
                         QStringLiteral("Catégorie"), QStringLiteral("Montant")});
  list->headerItem()->setTextAlignment(kAmountColumn, Qt::AlignRight | Qt::AlignVCenter);
  // Without a stored width, the default, widened so that a date and an
  // amount of the list's font fit.
  const QFontMetrics metrics(list->font());
  // Columns 1 and 2 have no fitting width, so their defaults apply there. For the date column: if
  // "00/00/0000" measures 70 pixels, 86 beats 64.
  const std::array<int, 4> fitting = {
      metrics.horizontalAdvance(QStringLiteral("00/00/0000")) + 16, 0, 0,
      metrics.horizontalAdvance(QStringLiteral("-000 000,00")) + 16};
  for (std::size_t c = 0; c < 4; ++c) {
    const long stored = platform::ProfileReadInt(kColumnSection, std::to_string(c), 0);
    // A stored width counts only from 1 to 1999; zero, a negative or a larger value falls back to
    // the fitted default.
    const int width = stored > 0 && stored < 2000 ? static_cast<int>(stored)
                                                  : std::max(kDefaultWidths[c], fitting[c]);
    list->setColumnWidth(static_cast<int>(c), width);
  }
  return list;
}

std::vector<std::uint32_t> SelectedIds(const QTreeWidget& list) {
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list.topLevelItem(i);
    // The identifier is read from column 0's user role, where Fill stored it.
    if (item->isSelected()) ids.push_back(item->data(0, Qt::UserRole).toUInt());
  }
  return ids;
}

void Fill(QTreeWidget& list, const TDatabase& db, const TAccountRecord& account,
          const std::vector<TOperationRecord*>& ops, const std::vector<std::uint32_t>& selected) {
  // clear drops the selection, so it is rebuilt by identifier; a kept identifier no longer listed
  // after narrowing is simply lost. The clear and each setSelected fire itemSelectionChanged,
  // which is why Refill sets filling_.
  list.clear();
  for (const TOperationRecord* op : ops) {
    auto* item = new QTreeWidgetItem(&list);
    item->setText(0, Q(op->date.Format(KD_STANDARD)));
    item->setText(1, Q(FullLabel(*op)));
    item->setText(2, Q(ClassificationText(db, account, *op, false)));
    item->setText(kAmountColumn, Q(FormatAmount(op->amount)));
    item->setTextAlignment(kAmountColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, Qt::UserRole, op->id);
    if (std::find(selected.begin(), selected.end(), op->id) != selected.end()) {
      item->setSelected(true);
    }
  }
}

std::optional<KDate> DateBound(const QLineEdit& field) {
  const KDate date = KDate::FromText(field.text().trimmed().toStdString(), KD_STANDARD);
  if (!date.IsValid()) return std::nullopt;
  return date;
}

std::optional<double> AmountBound(const QLineEdit& field) {
  const QString text = field.text().trimmed();
  // A field with no digit, such as an empty one or a lone comma, is no bound.
  if (!text.contains(QRegularExpression(QStringLiteral("[0-9]")))) return std::nullopt;
  return ParseAmount(text.toStdString());
}

}  // namespace

CReconcileDialog::CReconcileDialog(TReconciliation& rule, TUserPort& port,
                                   std::function<void()> changed, QWidget* parent)
    : QDialog(parent),
      rule_(rule),
      port_(port),
      changed_(std::move(changed)),
      date_from_(new QLineEdit(this)),
      date_to_(new QLineEdit(this)),
      amount_min_(new QLineEdit(this)),
      amount_max_(new QLineEdit(this)),
      typed_(MakeList(this)),
      downloaded_(MakeList(this)),
      reconcile_(new QPushButton(QStringLiteral("&Rapprocher"), this)),
      postpone_(new QPushButton(QStringLiteral("A&journer"), this)) {
  setWindowTitle(QStringLiteral("Rapprochement"));
  setObjectName(QStringLiteral("Rapprochement"));

  // The narrowing of both lists: dates and the size of the amounts.
  const auto* amount_chars = new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9 ]{0,12}([,.][0-9]{0,2})?")), this);
  for (QLineEdit* field : {date_from_, date_to_}) {
    field->setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    field->setMaxLength(10);
  }
  // The validator admits up to 12 digits or spaces and at most two decimals after a comma or
  // point, with no sign: "1 250,5" passes, "-3" does not.
  for (QLineEdit* field : {amount_min_, amount_max_}) field->setValidator(amount_chars);
  auto* narrowing = new QGridLayout;
  const auto add = [&](int row, int column, const QString& text, QLineEdit* field) {
    auto* label = new QLabel(text, this);
    label->setBuddy(field);
    narrowing->addWidget(label, row, column);
    narrowing->addWidget(field, row, column + 1);
    // Every keystroke in a narrowing field refills both lists.
    connect(field, &QLineEdit::textChanged, this, &CReconcileDialog::Refill);
  };
  add(0, 0, QStringLiteral("&Du :"), date_from_);
  add(0, 2, QStringLiteral("a&u :"), date_to_);
  add(1, 0, QStringLiteral("&Montants de :"), amount_min_);
  add(1, 2, QStringLiteral("à :"), amount_max_);

  auto* typed_label = new QLabel(QStringLiteral("&Opérations saisies :"), this);
  typed_label->setBuddy(typed_);
  auto* downloaded_label = new QLabel(QStringLiteral("O&pérations téléchargées :"), this);
  downloaded_label->setBuddy(downloaded_);

  // The widths are shared: a column resized in one list follows in the other.
  connect(typed_->header(), &QHeaderView::sectionResized, this,
          [this](int c, int, int width) { downloaded_->setColumnWidth(c, width); });
  connect(downloaded_->header(), &QHeaderView::sectionResized, this,
          [this](int c, int, int width) { typed_->setColumnWidth(c, width); });
  connect(typed_, &QTreeWidget::itemSelectionChanged, this,
          &CReconcileDialog::TypedSelectionChanged);
  connect(downloaded_, &QTreeWidget::itemSelectionChanged, this, &CReconcileDialog::UpdateButtons);
  connect(reconcile_, &QPushButton::clicked, this, &CReconcileDialog::ReconcileSelection);
  // Postponing is a plain reject, which still passes through done and saves the layout.
  connect(postpone_, &QPushButton::clicked, this, &CReconcileDialog::reject);
  reconcile_->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(reconcile_);
  buttons->addWidget(postpone_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(narrowing);
  layout->addWidget(typed_label);
  layout->addWidget(typed_, 1);
  layout->addWidget(downloaded_label);
  layout->addWidget(downloaded_, 1);
  layout->addLayout(buttons);

  Refill();
  const long cx = platform::ProfileReadInt("Setup", "cxRapprochement", 0);
  const long cy = platform::ProfileReadInt("Setup", "cyRapprochement", 0);
  // A stored size counts only when both sides lie from 1 to 9999; otherwise the dialog opens at
  // 560 by 520.
  if (cx > 0 && cy > 0 && cx < 10000 && cy < 10000) {
    resize(static_cast<int>(cx), static_cast<int>(cy));
  } else {
    resize(560, 520);
  }
}

TReconcileNarrowing CReconcileDialog::Narrowing() const {
  TReconcileNarrowing n;
  n.date_from = DateBound(*date_from_);
  n.date_to = DateBound(*date_to_);
  n.amount_min = AmountBound(*amount_min_);
  n.amount_max = AmountBound(*amount_max_);
  return n;
}

void CReconcileDialog::Refill() {
  const TReconcileNarrowing narrowing = Narrowing();
  // Selections are read before Fill clears the lists. filling_ keeps TypedSelectionChanged from
  // proposing matches mid-refill, and UpdateButtons runs afterwards so the button reflects the
  // final selections.
  const std::vector<std::uint32_t> typed = SelectedTyped();
  const std::vector<std::uint32_t> downloaded = SelectedDownloaded();
  TDatabase& db = rule_.Book();
  filling_ = true;
  Fill(*typed_, db, rule_.Account(), rule_.Typed(narrowing), typed);
  Fill(*downloaded_, db, rule_.Account(), rule_.Downloaded(narrowing), downloaded);
  filling_ = false;
  UpdateButtons();
}

std::vector<std::uint32_t> CReconcileDialog::SelectedTyped() const {
  return SelectedIds(*typed_);
}

std::vector<std::uint32_t> CReconcileDialog::SelectedDownloaded() const {
  return SelectedIds(*downloaded_);
}

void CReconcileDialog::TypedSelectionChanged() {
  UpdateButtons();
  const std::vector<std::uint32_t> typed = SelectedTyped();
  // One typed operation chosen: its proposed match becomes the only
  // downloaded one selected (none when nothing matches). Adding typed
  // operations to a selection leaves the downloaded choice to the user.
  if (filling_ || typed.size() != 1) return;
  // An identifier not found among the account's operations leaves the downloaded selection
  // untouched.
  const TRecordNode* node = rule_.Account().Operations().FindById(typed.front());
  if (!node) return;
  const TOperationRecord* match =
      TReconciliation::ProposedMatch(node->As<TOperationRecord>(), rule_.Downloaded(Narrowing()));
  // Clearing first means a typed operation with no proposed match ends with nothing selected
  // below. ProposedMatch searches only the narrowed downloaded operations, the same ones listed.
  downloaded_->clearSelection();
  for (int i = 0; match && i < downloaded_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = downloaded_->topLevelItem(i);
    if (item->data(0, Qt::UserRole).toUInt() != match->id) continue;
    item->setSelected(true);
    downloaded_->scrollToItem(item);
  }
}

void CReconcileDialog::UpdateButtons() {
  // Enabled only when each list has at least one selected operation.
  reconcile_->setEnabled(!SelectedIds(*typed_).empty() && !SelectedIds(*downloaded_).empty());
}

void CReconcileDialog::ReconcileSelection() {
  const std::vector<std::uint32_t> typed = SelectedTyped();
  const std::vector<std::uint32_t> downloaded = SelectedDownloaded();
  if (typed.empty() || downloaded.empty()) return;
  TReconcileOutcome outcome = TReconcileOutcome::Invalid;
  // changed_ runs inside the block handed to ShowingStorageErrors, right after a Merged outcome,
  // so the operation list is told before the dialog refills or closes.
  const bool ok = ShowingStorageErrors(port_, [&] {
    outcome = rule_.Reconcile(typed, downloaded);
    if (outcome == TReconcileOutcome::Merged && changed_) changed_();
  });
  if (!ok) {
    // The program's handler decides the fate of the book.
    reject();
    return;
  }
  // Any outcome but Merged leaves the dialog and lists as they are. After a merge, the dialog
  // closes when the rule has no work left, else refills so merged operations drop out.
  if (outcome != TReconcileOutcome::Merged) return;
  if (!rule_.HasWork()) {
    accept();
    return;
  }
  Refill();
}

void CReconcileDialog::done(int result) {
  // Every close, accepted or rejected, saves the layout; widths come from the typed list only,
  // since the two lists mirror each other's columns.
  for (int c = 0; c < 4; ++c) {
    platform::ProfileWriteInt(kColumnSection, std::to_string(c), typed_->columnWidth(c));
  }
  platform::ProfileWriteInt("Setup", "cxRapprochement", width());
  platform::ProfileWriteInt("Setup", "cyRapprochement", height());
  QDialog::done(result);
}

void RunReconcileCommand(TAccountListBox& box, TDatabase& db, TUserPort& port, QWidget* parent) {
  // A pending edit that fails to commit stops the command before any rule is built.
  if (!box.CommitPendingEdit()) return;
  TAccountRecord* account = db.CurrentAccount();
  if (!account) return;
  // The rule lives on this stack frame for the whole modal exec, so the dialog's references to it
  // and to port stay valid.
  TReconciliation rule(db, *account, box.List().PointingSession());
  // A false Start ends the command without a dialog.
  if (!rule.Start()) return;
  CReconcileDialog dialog(
      rule, port, [&box] { box.List().Notify(kRefreshAfterChange); }, parent);
  dialog.exec();
}

}  // namespace ledgora
