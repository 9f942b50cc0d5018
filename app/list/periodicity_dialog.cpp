/*
 * Dialog that shows and sets the periodicity of the operation at row_. The constructor reads the
 * current choice through commands_ and preselects the frequency, count and unit from it. The count
 * and unit controls are enabled only while the custom frequency is selected. Choice reads the
 * controls back, and accept hands that choice to SetPeriodicity, records in applied_ whether it
 * succeeded, and closes the dialog.
 */
#include "app/list/periodicity_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/list/qt_text.h"
#include "app/list/storage_errors.h"
#include "foundation/validator.h"
#include "operations/operation_commands.h"

namespace ledgora {

TPeriodicityDialog::TPeriodicityDialog(TOperationCommands& commands, std::size_t row,
                                       TUserPort& port, QWidget* parent)
    : QDialog(parent),
      commands_(commands),
      row_(row),
      port_(port),
      frequencies_(new QListWidget(this)),
      count_(new QSpinBox(this)) {
  setWindowTitle(QStringLiteral("Périodicité de l'opération"));
  setObjectName("Périodicité de l'opération");
  TPeriodicChoice preset;
  // If the read fails, preset keeps the values TPeriodicChoice is constructed with.
  ShowingStorageErrors(port_, [&] {
    preset = commands_.PeriodicityOf(row_);
    return true;
  });

  auto* list_label =
      new QLabel(QStringLiteral("Sélectionnez la &périodicité de l'opération :"), this);
  list_label->setBuddy(frequencies_);
  for (std::string_view text : kFrequencyTexts) frequencies_->addItem(Q(text));
  frequencies_->setCurrentRow(preset.frequency);
  connect(frequencies_, &QListWidget::itemDoubleClicked, this, &TPeriodicityDialog::accept);

  auto* every = new QLabel(QStringLiteral("&Tous les "), this);
  every->setBuddy(count_);
  // The spin box limits the count to 0..kMaxCustomCount, so Choice never reads a value outside
  // that range.
  count_->setRange(0, kMaxCustomCount);
  count_->setValue(preset.custom_count);
  auto* group = new QButtonGroup(this);
  auto* units = new QHBoxLayout;
  for (std::size_t i = 0; i < units_.size(); ++i) {
    units_[i] = new QRadioButton(Q(kCustomUnitTexts[i]), this);
    group->addButton(units_[i], static_cast<int>(i));
    units->addWidget(units_[i]);
  }
  // A stored unit out of range falls back to the first button, so one unit button starts checked.
  units_[preset.custom_unit < units_.size() ? preset.custom_unit : 0]->setChecked(true);
  auto* custom = new QGroupBox(this);
  auto* custom_layout = new QVBoxLayout(custom);
  auto* count_row = new QHBoxLayout;
  count_row->addWidget(every);
  count_row->addWidget(count_);
  count_row->addStretch(1);
  custom_layout->addLayout(count_row);
  custom_layout->addLayout(units);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  buttons->button(QDialogButtonBox::Cancel)->setProperty("controlId", kBypassControlId);
  connect(buttons, &QDialogButtonBox::accepted, this, &TPeriodicityDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TPeriodicityDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_label);
  layout->addWidget(frequencies_, 1);
  layout->addWidget(custom);
  layout->addWidget(buttons);
  connect(frequencies_, &QListWidget::currentRowChanged, this,
          &TPeriodicityDialog::UpdateCustomControls);
  // This call is made once by hand because the connection above fires only on later row changes;
  // it sets the initial enabled state.
  UpdateCustomControls();
  frequencies_->setFocus();
  resize(340, 360);
}

void TPeriodicityDialog::UpdateCustomControls() {
  const bool custom = frequencies_->currentRow() == kFrequencyCustom;
  count_->setEnabled(custom);
  for (QRadioButton* b : units_) b->setEnabled(custom);
}

TPeriodicChoice TPeriodicityDialog::Choice() const {
  TPeriodicChoice c;
  const int row = frequencies_->currentRow();
  // With no current row (-1), the frequency is read as 0.
  c.frequency = static_cast<std::uint16_t>(row < 0 ? 0 : row);
  c.custom_count = static_cast<std::uint16_t>(count_->value());
  for (std::size_t i = 0; i < units_.size(); ++i) {
    // The button group is exclusive, so at most one button matches; if none is checked,
    // custom_unit keeps its constructed value.
    if (units_[i]->isChecked()) c.custom_unit = static_cast<std::uint16_t>(i);
  }
  return c;
}

void TPeriodicityDialog::accept() {
  const TPeriodicChoice choice = Choice();
  applied_ = ShowingStorageErrors(port_, [&] { return commands_.SetPeriodicity(row_, choice); });
  // The dialog closes whether or not the change was applied; callers read Applied() to find out.
  QDialog::accept();
}

}  // namespace ledgora
