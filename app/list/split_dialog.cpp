/*
 * Builds two Qt dialogs for dividing an operation's amount among categories. The split dialog
 * lists the lines of a TSplitDraft, and the line dialog edits one proposed line. The split
 * dialog's Add button opens the line dialog on the draft's proposed line for the chosen category.
 * An accepted line goes into the draft, and each successful add or remove refills the table and
 * the remaining amount from the draft. On OK the rule confirms the draft inside
 * ShowingStorageErrors, so a storage failure is reported instead of crossing the event loop, and
 * applied_ records whether the split was confirmed.
 */
#include "app/list/split_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/list/qt_text.h"
#include "foundation/validator.h"

#include "app/list/qt_field_validator.h"
#include "app/list/storage_errors.h"
#include "foundation/amount.h"
#include "operations/classification.h"
#include "operations/entry_fields.h"

namespace ledgora {

namespace {

// The combo lists an empty entry, then each top category by name, each followed by its
// sub-categories in the text CategoryText gives them. The item data is the category id, which
// accept and OpenLineDialog read back with toUInt.
QComboBox* CategoryCombo(const TDatabase& db, std::uint32_t selected, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  // The empty entry carries id 0, which stands for no category; ShowLines prints such a line as
  // "Divers".
  combo->addItem(QString(), 0u);
  for (TCategoryRecord& top : db.Categories().Records<TCategoryRecord>()) {
    combo->addItem(Q(top.name), top.id);
    // Only a top category that has a sub-category list contributes further entries.
    if (const TRecordList* subs = top.SubCategoriesIfAny()) {
      for (TCategoryRecord& sub : subs->Records<TCategoryRecord>()) {
        combo->addItem(Q(CategoryText(db, sub.id)), sub.id);
      }
    }
  }
  // findData gives -1 for an id not in the combo, so a selected id that is absent (0 included)
  // falls back to the empty entry at index 0; for example, selected 42 with no category 42 shows
  // the empty entry.
  const int at = combo->findData(selected);
  combo->setCurrentIndex(at < 0 ? 0 : at);
  return combo;
}

// Both dialogs of this file get the same OK/Cancel pair from this helper.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  // The button that cancels: while it has the focus the validators accept all.
  buttons->button(QDialogButtonBox::Cancel)->setProperty("controlId", kBypassControlId);
  // The connections go to the virtual QDialog slots, so a dialog that overrides accept has its own
  // accept run on OK, with its checks.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// --- The line dialog ------------------------------------------------------------------------

TSplitLineDialog::TSplitLineDialog(const TDatabase& db, const TSplitLine& proposed, TUserPort& port,
                                   QWidget* parent)
    : QDialog(parent), db_(db), port_(port), line_(proposed) {
  setWindowTitle(QStringLiteral("Ligne de ventilation"));
  category_ = CategoryCombo(db_, proposed.category, this);
  // A negative proposed amount is shown as 0; for example, -12.5 shows the text of 0, and 30 shows
  // 30.
  amount_ = new QLineEdit(Q(AmountFieldText(std::max(0.0, proposed.amount))), this);
  AttachAmountValidator(*amount_, false, &port_);
  amount_->setAlignment(Qt::AlignRight);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Catégorie :"), category_);
  form->addRow(QStringLiteral("Montant :"), amount_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancel(this));
}

// The amount is checked again here as Required, so an empty field is refused too. On a refusal the
// method returns before QDialog::accept and the dialog stays open with what was typed.
void TSplitLineDialog::accept() {
  const std::string text = amount_->text().toStdString();
  auto validator = MakeAmountValidator(false, &port_);
  validator->SetMode(TRequiredMode::Required);
  if (!validator->Validate(text)) return;
  // line_ changes only after the text passed validation, so a cancelled or refused dialog leaves
  // the proposed line as it was.
  line_.amount = ParseAmount(text);
  // The empty combo entry yields 0, meaning no category.
  line_.category = category_->currentData().toUInt();
  QDialog::accept();
}

// --- The split dialog -----------------------------------------------------------------------

TSplitDialog::TSplitDialog(TSplitRule& rule, TSplitDraft draft, const TDatabase& db,
                           TUserPort& port, QWidget* parent)
    : QDialog(parent), rule_(rule), draft_(std::move(draft)), db_(db), port_(port) {
  setWindowTitle(Q(draft_.Title()));
  // The category chooser starts on the empty entry; its current value is what Add passes to the
  // draft as the proposed category.
  category_ = CategoryCombo(db_, 0, this);
  lines_ = new QTableWidget(0, 2, this);
  lines_->setHorizontalHeaderLabels({QStringLiteral("Catégorie"), QStringLiteral("Montant")});
  lines_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  lines_->verticalHeader()->hide();
  lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lines_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells cannot be edited in place: the table changes only through AddLine and RemoveLine, which
  // go through the draft.
  lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  remaining_ = new QLabel(this);

  auto* add = new QPushButton(QStringLiteral("&Ajouter..."), this);
  auto* remove = new QPushButton(QStringLiteral("&Supprimer"), this);
  connect(add, &QPushButton::clicked, this, &TSplitDialog::OpenLineDialog);
  connect(remove, &QPushButton::clicked, this, &TSplitDialog::RemoveSelectedLine);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Catégorie :"), this));
  top->addWidget(category_, 1);
  top->addWidget(add);
  top->addWidget(remove);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("Montant de l'opération : ") + Q(FormatAmount(draft_.Magnitude())), this));
  layout->addLayout(top);
  layout->addWidget(lines_, 1);
  layout->addWidget(remaining_);
  layout->addWidget(OkCancel(this));
  resize(440, 320);
  // The table and the remaining label are filled from the draft before the dialog is first shown.
  ShowLines();
}

// Rebuilds the whole table from the draft: the row count is set first, then every row's two items
// are replaced, so rows of removed lines disappear. The remaining label is updated last.
void TSplitDialog::ShowLines() {
  lines_->setRowCount(static_cast<int>(draft_.Lines().size()));
  int row = 0;
  for (const TSplitLine& line : draft_.Lines()) {
    // A line without a category (id 0) is shown as "Divers".
    const std::string category = line.category ? CategoryText(db_, line.category) : "Divers";
    lines_->setItem(row, 0, new QTableWidgetItem(Q(category)));
    auto* amount = new QTableWidgetItem(Q(FormatAmount(line.amount)));
    amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lines_->setItem(row, 1, amount);
    ++row;
  }
  remaining_->setText(QStringLiteral("Reste à ventiler : ") + Q(FormatAmount(draft_.Remaining())));
}

bool TSplitDialog::AddLine(const TSplitLine& line) {
  // When the draft refuses the line, the table is left untouched and false is returned.
  if (!draft_.AddLine(line)) return false;
  ShowLines();
  return true;
}

bool TSplitDialog::RemoveLine(int index) {
  // currentRow is -1 when no row is selected; the test rejects it before the cast, which would
  // otherwise turn it into a huge size_t.
  if (index < 0 || !draft_.RemoveLine(static_cast<std::size_t>(index))) return false;
  ShowLines();
  return true;
}

void TSplitDialog::OpenLineDialog() {
  // The line dialog is modal and opens on the draft's proposal for the category chosen at the top
  // of this dialog.
  TSplitLineDialog dialog(db_, draft_.ProposedLine(category_->currentData().toUInt()), port_, this);
  // The result of AddLine is not used: a line the draft refuses is simply not added.
  if (dialog.exec() == QDialog::Accepted) AddLine(dialog.Line());
}

void TSplitDialog::RemoveSelectedLine() {
  RemoveLine(lines_->currentRow());
}

void TSplitDialog::accept() {
  bool confirmed = false;
  // confirmed stays false when Confirm throws; ok is then false and the failure has been handed to
  // the storage-failure reporting.
  const bool ok = ShowingStorageErrors(port_, [&] { confirmed = rule_.Confirm(draft_); });
  // ok with !confirmed means the rule answered no without a storage failure.
  if (ok && !confirmed) {
    // No to the adjustment question: back to the lines, unless the
    // operation went meanwhile.
    if (db_.FindOperation(draft_.OperationId())) {
      // The dialog stays open on refreshed lines, because the draft may have changed during the
      // confirmation.
      ShowLines();
      return;
    }
  }
  // applied_ is true only for a confirmed split. A storage failure or a vanished operation closes
  // the dialog with applied_ false.
  applied_ = ok && confirmed;
  QDialog::accept();
}

}  // namespace ledgora
