/*
 * Builds the About dialog at a fixed size: icon, version text, OK button, a note on the conversion
 * library, a picture and a link label. A 250 ms timer polls the global cursor position and sets or
 * restores an application-wide hand cursor over the link. The event filter opens the home page on
 * a left press on the link, and the destructor restores the cursor if the hand is still shown.
 */
#include "convertix/about_dlg.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include "convertix/convertix_pictures.h"
#include "ldres/ldres.h"

namespace ledgora::convertix {

namespace {

// The link's text: the resource library's name of the home page, without
// its menu mnemonic.
QString LinkText() {
  // The zeroed buffer keeps the text terminated. When the lookup returns nothing the constant
  // address is shown instead.
  char buffer[128] = {};
  if (GetLDResString(kLDResHomePageMenu, buffer, sizeof buffer) > 0) {
    return QString::fromUtf8(buffer).remove('&');
  }
  return QString::fromUtf8(kHomePage);
}

}  // namespace

CConvertixAboutDlg::CConvertixAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("CConvertixAboutDlg");
  setWindowTitle(kAboutTitle);
  auto* grid = new QGridLayout(this);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  grid->addWidget(icon, 0, 0, Qt::AlignTop);
  grid->addWidget(new QLabel(QString::fromUtf8(kAboutText), this), 0, 1);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  grid->addWidget(ok, 0, 2, Qt::AlignTop);
  grid->addWidget(
      new QLabel(QString::fromUtf8("Les conversions sont calculées par la librairie Europe du "
                                   "Orvane, aux parités fixes de l'euro."),
                 this),
      1, 0, 1, 3);
  auto* picture = new QToolButton(this);
  picture->setAutoRaise(true);
  const QPixmap packed = TransparentGrey(PackedPicture(kAboutPicture));
  // The icon is set only when the packed picture decodes, so a bad picture leaves an empty flat
  // button.
  if (!packed.isNull()) {
    picture->setIcon(QIcon(packed));
    picture->setIconSize(packed.size());
  }
  grid->addWidget(picture, 2, 0, 1, 2, Qt::AlignLeft);
  link_ = new QLabel(LinkText(), this);
  link_->setObjectName("link");
  QFont font("MS Sans Serif");
  font.setUnderline(true);
  link_->setFont(font);
  QPalette pal = link_->palette();
  pal.setColor(QPalette::WindowText, Qt::blue);
  link_->setPalette(pal);
  link_->installEventFilter(this);
  grid->addWidget(link_, 2, 1, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
  hover_timer_.setInterval(250);
  connect(&hover_timer_, &QTimer::timeout, this, &CConvertixAboutDlg::CheckHover);
  // The timer runs for the dialog's whole lifetime.
  hover_timer_.start();
}

CConvertixAboutDlg::~CConvertixAboutDlg() {
  // Override cursors stack, so a hand still set here would otherwise remain after the dialog is
  // gone.
  if (hand_shown_) QGuiApplication::restoreOverrideCursor();
}

void CConvertixAboutDlg::CheckHover() {
  const bool over =
      link_->isVisible() && link_->rect().contains(link_->mapFromGlobal(QCursor::pos()));
  if (over && !hand_shown_) {
    QGuiApplication::setOverrideCursor(PictureCursor(kHandCursor));
    hand_shown_ = true;
  } else if (!over && hand_shown_) {
    QGuiApplication::restoreOverrideCursor();
    hand_shown_ = false;
  }
}

bool CConvertixAboutDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == link_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(kHomePage)));
    // Returning true consumes the press, so the label does not handle it too.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace ledgora::convertix
