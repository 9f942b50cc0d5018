/*
 * Shows the end-of-import message box: a bold enlarged title, the given text, a hint line, and a
 * report that stays folded until "Détails..." is pressed. The caller reads the outcome through
 * exec; only OK accepts.
 */
#include "app/import/import_done_dialog.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ledgora::app {

CImportDoneDialog::CImportDoneDialog(const std::string& text,
                                     const std::vector<std::string>& details, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Importation");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  auto* ok_title = new QLabel("Importation OK !", this);
  ok_title->setObjectName("title");
  QFont big = ok_title->font();
  // The title is 1.4 times the normal point size, and bold.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  ok_title->setFont(big);
  texts->addWidget(ok_title);
  auto* line = new QLabel(QString::fromStdString(text), this);
  line->setObjectName("text");
  texts->addWidget(line);
  auto* hint = new QLabel(
      QString::fromUtf8("Vous pouvez maintenant affecter les catégories aux opérations intégrées."),
      this);
  hint->setWordWrap(true);
  texts->addWidget(hint);
  top->addLayout(texts, 1);
  layout->addLayout(top);

  details_ = new QPlainTextEdit(this);
  details_->setReadOnly(true);
  // Report lines are not wrapped and use a fixed-width font, so columns in the lines stay aligned.
  details_->setLineWrapMode(QPlainTextEdit::NoWrap);
  details_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QStringList lines;
  for (const std::string& l : details) lines << QString::fromStdString(l);
  details_->setPlainText(lines.join('\n'));
  details_->setMinimumHeight(180);
  // The report stays hidden until the details button unfolds it.
  details_->hide();
  layout->addWidget(details_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  details_button_ = new QPushButton(QString::fromUtf8("&Détails..."), this);
  // With no report lines the details button is disabled.
  details_button_->setEnabled(!details.empty());
  buttons->addWidget(ok);
  buttons->addWidget(details_button_);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(details_button_, &QPushButton::clicked, this, [this] {
    details_->setVisible(!details_->isVisible());
    // Showing the report enlarges the window to at least 720 by 420. Hiding it does not shrink the
    // window back.
    if (details_->isVisible()) resize(qMax(width(), 720), qMax(height(), 420));
  });
  setMinimumWidth(420);
}

}  // namespace ledgora::app
