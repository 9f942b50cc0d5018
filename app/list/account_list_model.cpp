/*
 * Exposes the core operation list as a flat Qt table model with no per-row widgets or strings:
 * each cell asks the list for the texts of its row, which are cached one row at a time, and custom
 * roles carry the mark, periodic flag, origin icon and other parts a row delegate paints. The
 * model registers itself as the list's observer when built and unregisters when destroyed. The
 * list's refill calls bracket a model reset, during which data answers nothing. Its repaint call
 * drops the cache and signals every cell and header as changed.
 */
#include "app/list/account_list_model.h"

#include "app/list/list_pictures.h"
#include "app/list/qt_text.h"

namespace ledgora {

namespace {

// Debit, credit, counter-value and balance hold figures and are right-aligned; every other column
// but pointing is left-aligned.
bool IsFigure(int column) {
  const auto c = static_cast<TListColumn>(column);
  return c == TListColumn::Debit || c == TListColumn::Credit || c == TListColumn::CounterValue ||
         c == TListColumn::Balance;
}

}  // namespace

TAccountListModel::TAccountListModel(TOperationList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
  // The list calls back ListAboutToRefill, ListRefilled and ListRepaint; the destructor clears the
  // observer so the list is left with no pointer to a destroyed model.
  list_.SetObserver(this);
}

TAccountListModel::~TAccountListModel() {
  list_.SetObserver(nullptr);
}

int TAccountListModel::rowCount(const QModelIndex& parent) const {
  // Flat table: only the invisible root has rows.
  return parent.isValid() ? 0 : static_cast<int>(list_.RowCount());
}

int TAccountListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kListColumnCount);
}

// One-entry cache, since the delegate asks several roles of the same row in turn: repeated calls
// for one row fetch its texts once, and any other row replaces them. Refill and repaint set
// cached_row_ to -1 so stale texts are never served.
const TRowTexts& TAccountListModel::TextsOf(int row) const {
  if (row != cached_row_) {
    cached_ = list_.Texts(static_cast<std::size_t>(row));
    cached_row_ = row;
  }
  return cached_;
}

QVariant TAccountListModel::data(const QModelIndex& index, int role) const {
  // Between beginResetModel and endResetModel the list's rows are being rebuilt, so nothing is
  // read; the row bound guards against an index from before a refill.
  if (!index.isValid() || resetting_ || index.row() >= rowCount()) return {};
  const int column = index.column();
  const auto c = static_cast<TListColumn>(column);
  switch (role) {
    case Qt::DisplayRole:
      return Q(TextsOf(index.row()).cells[static_cast<std::size_t>(column)]);
    case Qt::ToolTipRole: {
      const std::string tip = list_.ToolTip(static_cast<std::size_t>(index.row()));
      // An empty tooltip becomes an invalid QVariant, so no tooltip appears.
      return tip.empty() ? QVariant() : QVariant(Q(tip));
    }
    case Qt::TextAlignmentRole:
      if (IsFigure(column)) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      if (c == TListColumn::Pointing) return QVariant(Qt::AlignCenter);
      return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
      if (c == TListColumn::Balance &&
          TextsOf(index.row()).balance_colour == TListColour::Warning) {
        return WarningColour();
      }
      return {};
    case Qt::DecorationRole:
      if (c == TListColumn::Pointing) {
        const QPixmap mark = PointingMarkPixmap(TextsOf(index.row()).mark);
        return mark.isNull() ? QVariant() : QVariant(mark);
      }
      return {};
    case MarkRole:
      return static_cast<int>(TextsOf(index.row()).mark);
    case PeriodicRole:
      return TextsOf(index.row()).periodic_mark;
    case OriginIconRole:
      return static_cast<uint>(TextsOf(index.row()).origin_icon);
    case NewEntryRole:
      return TextsOf(index.row()).new_entry;
    case LabelLineRole:
      return Q(TextsOf(index.row()).label_line);
    case ClassificationRole:
      return Q(TextsOf(index.row()).classification);
    case SourceAmountRole:
      return Q(TextsOf(index.row()).source_amount_line);
    case OperationIdRole: {
      const TOperationRecord* op = list_.OperationAt(static_cast<std::size_t>(index.row()));
      // A row with no operation reports id 0.
      return static_cast<uint>(op ? op->id : 0);
    }
    default:
      return {};
  }
}

QVariant TAccountListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 ||
      section >= static_cast<int>(kListColumnCount)) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) {
    // Titles come from the list's current columns; ListRepaint signals headerDataChanged so a view
    // picks up new titles.
    return Q(list_.Columns()[static_cast<std::size_t>(section)].title);
  }
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
  return {};
}

Qt::ItemFlags TAccountListModel::flags(const QModelIndex& index) const {
  // The area below the rows (invalid index) and every cell accept drops; no cell carries
  // ItemIsEditable.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

void TAccountListModel::ListAboutToRefill() {
  // Guards against nesting: a second notice before ListRefilled opens no second reset.
  if (resetting_) return;
  resetting_ = true;
  beginResetModel();
}

// A refill without a preceding notice still drops the cache and emits Refilled, but skips
// endResetModel since no reset is open.
void TAccountListModel::ListRefilled() {
  cached_row_ = -1;
  if (resetting_) {
    resetting_ = false;
    endResetModel();
  }
  emit Refilled();
}

void TAccountListModel::ListRepaint() {
  cached_row_ = -1;
  // With zero rows no dataChanged is sent, as index(0, 0) would be invalid; headers are still
  // refreshed.
  if (rowCount() > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

}  // namespace ledgora
