/*
 * Builds the two QIF dialogs from plain Qt widgets and turns their controls back into the records
 * that were passed in or that the export writer needs. The dates dialog copies a TQifImportChoice
 * and presets its radio buttons, check box and account list from it; Choice() rebuilds the record
 * from the controls, and accept() refuses to close while no account can be read back. The export
 * dialog fills its detail controls from the settings of the dialect in the combo box, lets them be
 * edited only for the custom dialect, and on a validated OK stores the dialect and settings before
 * closing. Both report problems through the warn callback rather than showing a message
 * themselves.
 */
#include "app/import/qif_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/list/qt_text.h"

namespace ledgora::app {
namespace {

// Both dialogs use this box. OK is the default button, so Return accepts. The connections target
// QDialog::accept, which is virtual, so each dialog's own accept() override and its check run.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton("Annuler", QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// --- Formatage des dates ---------------------------------------------------------------------

CQifDatesDialog::CQifDatesDialog(const TQifImportChoice& choice,
                                 std::function<void(const std::string&)> warn, QWidget* parent)
    : QDialog(parent), choice_(choice), warn_(std::move(warn)) {
  setWindowTitle("Formatage des dates");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* general = new QLabel(Q(choice.general_text), this);
  general->setWordWrap(true);
  layout->addWidget(general);
  auto* guess = new QLabel(Q(choice.guess_text), this);
  guess->setWordWrap(true);
  guess->setObjectName("guess");
  layout->addWidget(guess);

  // Both radio buttons share this group box as parent, which keeps them mutually exclusive.
  auto* order = new QGroupBox(this);
  auto* order_layout = new QHBoxLayout(order);
  // The "(conseillé)" mark follows guessed_french, while the checked button follows date_is_us, so
  // the advice and the preset can point at different orders.
  french_ = new QRadioButton(Q(choice.guessed_french ? "&Français (conseillé)" : "&Français"), order);
  american_ = new QRadioButton(
      Q(choice.guessed_french ? "A&méricain" : "A&méricain (conseillé)"), order);
  order_layout->addWidget(french_);
  order_layout->addWidget(american_);
  (choice.date_is_us ? american_ : french_)->setChecked(true);
  layout->addWidget(order);

  duplicates_ = new QCheckBox(Q("&Téléchargement QIF (détecter les doublons)"), this);
  duplicates_->setChecked(choice.detect_duplicates);
  layout->addWidget(duplicates_);

  auto* caption = new QLabel(Q("&Compte de destination :"), this);
  layout->addWidget(caption);
  accounts_ = new QListWidget(this);
  // A fixed-pitch font keeps the padded entries in columns; Choice() relies on the identifier
  // starting at position 60 of each entry.
  accounts_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The buddy makes the &C shortcut of the caption move focus to the list.
  caption->setBuddy(accounts_);
  for (const TQifImportChoice::TAccount& a : choice.accounts) {
    auto* item = new QListWidgetItem(Q(a.entry), accounts_);
    // Only an entry whose id equals choice.account starts as current; with no match the list has
    // no current item, and Choice() then reads account 0.
    if (a.id == choice.account) accounts_->setCurrentItem(item);
  }
  layout->addWidget(accounts_, 1);
  layout->addWidget(OkCancel(this));
  resize(560, 420);
}

TQifImportChoice CQifDatesDialog::Choice() const {
  TQifImportChoice c = choice_;
  c.date_is_us = american_->isChecked();
  c.detect_duplicates = duplicates_->isChecked();
  // The account is reset first, so a missing or unselected item, or a tail that is not a number
  // (toUInt gives 0), all yield 0, the value accept() refuses. Example: "Courant" padded with 53
  // spaces to 60 characters, then "7": mid(60) is "7", so the account is 7.
  c.account = 0;
  // The identifier is read back from the entry, after the name's 60 places.
  if (const QListWidgetItem* item = accounts_->currentItem()) {
    if (item->isSelected()) c.account = item->text().mid(60).trimmed().toUInt();
  }
  return c;
}

void CQifDatesDialog::accept() {
  // The check goes through Choice(), so the same reading decides. On 0 only the warning is shown
  // and QDialog::accept is never reached, which leaves the dialog open with its result unchanged.
  if (Choice().account == 0) {
    warn_(
        "Pour procéder à l'importation du fichier QIF, vous devez choisir un compte de "
        "destination.");
    return;
  }
  QDialog::accept();
}

// --- Exportation QIF ---------------------------------------------------------------------------

CQifExportDialog::CQifExportDialog(std::function<void(const std::string&)> warn, QWidget* parent)
    : QDialog(parent), warn_(std::move(warn)) {
  setWindowTitle(Q("Exportation de données au format QIF"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* which = new QGroupBox(this);
  auto* which_layout = new QVBoxLayout(which);
  all_ = new QRadioButton(Q("&Toutes les opérations du compte actif"), which);
  selection_ = new QRadioButton(Q("Les opérations de la &sélection actuelle du compte actif"), which);
  all_->setChecked(true);
  which_layout->addWidget(all_);
  which_layout->addWidget(selection_);
  layout->addWidget(which);

  auto* form = new QFormLayout;
  format_ = new QComboBox(this);
  // Item d is dialect d, for d from 0 to 4, so a combo index casts straight back to TQifDialect in
  // Dialect() and DialectChosen().
  for (int d = 0; d <= 4; ++d) format_->addItem(Q(QifDialectName(static_cast<TQifDialect>(d))));
  form->addRow(Q("&Format QIF :"), format_);
  year4_ = new QCheckBox(Q("&Année sur 4 chiffres"), this);
  form->addRow(QString(), year4_);
  dates_ = new QComboBox(this);
  // Index 0 is the US format and 1 the French one, here and for amounts; Show() and Settings()
  // rely on this order.
  dates_->addItems({Q("Format US (MM/JJ/AA)"), Q("Format français (JJ/MM/AA)")});
  form->addRow(Q("Format des &dates :"), dates_);
  apostrophe_ = new QComboBox(this);
  apostrophe_->addItems({Q("Jamais d'apostrophe dans les dates"),
                         Q("Apostrophe pour dates avant 2000"),
                         Q("Apostrophe pour dates après 2000")});
  form->addRow(Q("Format 'An &2000' :"), apostrophe_);
  amounts_ = new QComboBox(this);
  amounts_->addItems({Q("Format US (x,xxx.xx)"), Q("Format français (xxxx,xx)")});
  form->addRow(Q("Format des &montants :"), amounts_);
  payee_ = new QCheckBox(Q("&Libellé comme 'Tiers'"), this);
  form->addRow(QString(), payee_);
  layout->addLayout(form);
  layout->addWidget(OkCancel(this));

  // The signal is connected before the index is set, so a change fills the details. The explicit
  // call covers a stored dialect at index 0: that index is already current after the first
  // addItem, so no change signal is emitted.
  connect(format_, &QComboBox::currentIndexChanged, this, &CQifExportDialog::DialectChosen);
  format_->setCurrentIndex(static_cast<int>(LastQifDialect()));
  DialectChosen(format_->currentIndex());
}

void CQifExportDialog::Show(const TQifExportSettings& s) {
  year4_->setChecked(s.year4);
  dates_->setCurrentIndex(s.us_dates ? 0 : 1);
  apostrophe_->setCurrentIndex(s.apostrophe);
  amounts_->setCurrentIndex(s.us_amounts ? 0 : 1);
  payee_->setChecked(s.payee);
}

void CQifExportDialog::DialectChosen(int index) {
  // An index of -1 means no item is current; nothing is shown then.
  if (index < 0) return;
  const auto dialect = static_cast<TQifDialect>(index);
  // Each dialect overwrites the five detail controls, and only the custom dialect leaves them
  // enabled for the user to change.
  Show(QifDialectSettings(dialect));
  const bool custom = dialect == TQifDialect::Custom;
  for (QWidget* w : std::initializer_list<QWidget*>{year4_, dates_, apostrophe_, amounts_, payee_})
    w->setEnabled(custom);
}

bool CQifExportDialog::SelectionOnly() const { return selection_->isChecked(); }

TQifDialect CQifExportDialog::Dialect() const {
  return static_cast<TQifDialect>(format_->currentIndex());
}

TQifExportSettings CQifExportDialog::Settings() const {
  TQifExportSettings s;
  s.year4 = year4_->isChecked();
  s.us_dates = dates_->currentIndex() == 0;
  // An index of -1 (no item) is stored as 0, the first apostrophe choice.
  s.apostrophe = apostrophe_->currentIndex() < 0 ? 0 : apostrophe_->currentIndex();
  s.us_amounts = amounts_->currentIndex() == 0;
  s.payee = payee_->isChecked();
  // The Money header depends only on the dialect, not on any control.
  s.money_header = Dialect() == TQifDialect::Money;
  return s;
}

void CQifExportDialog::accept() {
  if (format_->currentIndex() < 0) {
    warn_("Veuillez choisir un format QIF !");
    return;
  }
  // The choice is stored only on a validated OK; Cancel leaves the stored choice as it was.
  StoreQifExportChoice(Dialect(), Settings());
  QDialog::accept();
}

}  // namespace ledgora::app
