/*
 * Builds the two-choice import question. The title is followed by up to two operations, each drawn
 * like a row of the list under its own column headers, then an optional question and two buttons.
 * The dialog's result is 1 for the first button and 2 for the second. RunImportQuestion runs it
 * modally and returns true only when the first button was chosen.
 */
#include "app/import/import_question_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/list/qt_text.h"

namespace ledgora::app {
namespace {

// One operation as the list draws it, with the list's header above.
QFrame* MakeRow(const TQuestionRow& row, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName("questionRow");
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setAutoFillBackground(true);
  QPalette palette = frame->palette();
  palette.setColor(QPalette::Window, Qt::white);
  frame->setPalette(palette);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(4, 2, 4, 4);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(1);
  // Row 0 holds the five column headers. Amounts are right-aligned and the classification header
  // is centred over its column.
  const char* headers[] = {"Date", "Classement", "P", "Débit", "Crédit"};
  for (int c = 0; c < 5; ++c) {
    auto* header = new QLabel(QString::fromUtf8(headers[c]), frame);
    header->setAlignment(c >= 3 ? Qt::AlignRight : (c == 1 ? Qt::AlignHCenter : Qt::AlignLeft));
    header->setStyleSheet("color: #505050; border-bottom: 1px solid #c0c0c0;");
    grid->addWidget(header, 0, c);
  }
  auto* date = new QLabel(Q(row.date), frame);
  date->setObjectName("date");
  // Date, mark, debit and credit span rows 1 and 2. Column 1 stacks the bold label on row 1 above
  // the classification on row 2.
  grid->addWidget(date, 1, 0, 2, 1, Qt::AlignVCenter);
  auto* label = new QLabel(Q(row.label), frame);
  label->setObjectName("label");
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  grid->addWidget(label, 1, 1);
  auto* classification = new QLabel(Q(row.classification), frame);
  classification->setObjectName("classification");
  classification->setStyleSheet("color: #1f5f9f;");
  grid->addWidget(classification, 2, 1);
  QString mark;
  // A pointed operation shows a check mark and a downloaded one an arrow. Any other mark leaves
  // the cell blank.
  if (row.mark == TQuestionRow::Mark::Pointed) mark = QString::fromUtf8("✔");
  if (row.mark == TQuestionRow::Mark::Downloaded) mark = QString::fromUtf8("↓");
  auto* pointing = new QLabel(mark, frame);
  pointing->setStyleSheet("color: #20a020;");
  grid->addWidget(pointing, 1, 2, 2, 1, Qt::AlignCenter);
  auto* debit = new QLabel(Q(row.debit), frame);
  debit->setObjectName("debit");
  grid->addWidget(debit, 1, 3, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
  auto* credit = new QLabel(Q(row.credit), frame);
  credit->setObjectName("credit");
  grid->addWidget(credit, 1, 4, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
  grid->setColumnMinimumWidth(0, 70);
  // Only the label column stretches, with a 260-pixel minimum, so the amount columns stay narrow
  // on the right.
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(1, 260);
  grid->setColumnMinimumWidth(3, 70);
  grid->setColumnMinimumWidth(4, 70);
  return frame;
}

}  // namespace

CImportQuestionDialog::CImportQuestionDialog(const TImportQuestion& question, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Ledgora");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(Q(question.title), this);
  title->setObjectName("title");
  title->setWordWrap(true);
  layout->addWidget(title);
  const auto add_row = [&](const std::string& caption, const std::optional<TQuestionRow>& row) {
    // An absent operation adds nothing, not even its spacing.
    if (!row) return;
    layout->addSpacing(6);
    // The caption is underlined and shown only when it has text.
    if (!caption.empty()) {
      auto* label = new QLabel(Q(caption), this);
      QFont f = label->font();
      f.setUnderline(true);
      label->setFont(f);
      layout->addWidget(label);
    }
    layout->addWidget(MakeRow(*row, this));
  };
  add_row(question.first_caption, question.first);
  add_row(question.second_caption, question.second);
  if (!question.question.empty()) {
    layout->addSpacing(6);
    auto* text = new QLabel(Q(question.question), this);
    text->setObjectName("question");
    text->setWordWrap(true);
    layout->addWidget(text);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  first_ = new QPushButton(Q(question.first_button), this);
  second_ = new QPushButton(Q(question.second_button), this);
  // The first button is the default, so Enter chooses it.
  first_->setDefault(true);
  first_->setAutoDefault(true);
  buttons->addWidget(first_);
  buttons->addWidget(second_);
  buttons->addStretch();
  layout->addLayout(buttons);
  // Distinct result codes let RunImportQuestion tell the two buttons apart.
  connect(first_, &QPushButton::clicked, this, [this] { done(1); });
  connect(second_, &QPushButton::clicked, this, [this] { done(2); });
  setMinimumWidth(560);
}

bool RunImportQuestion(const TImportQuestion& question, QWidget* parent) {
  CImportQuestionDialog dialog(question, parent);
  // Any result other than 1 gives false. That covers the second button, which returns 2, and
  // closing the dialog, which rejects it.
  return dialog.exec() == 1;
}

}  // namespace ledgora::app
