/*
 * The converter's calculator window. Every input, whether a currency button, a keypad key, a menu
 * action or a keyboard key, becomes a numeric command id and goes through RunCommand. RunCommand
 * calls calc_, then Refresh copies calc_'s texts, codes, flags, selected currency and comma state
 * back into the widgets. An event filter installed on every child sends keys to HandleKey,
 * whichever control has the focus. Flags are drawn only after Start has checked the currency
 * library, and they are cached in flags_. The always-on-top choice is read from the profile in
 * Start and written back on each toggle.
 */
#include "convertix/convertix_dlg.h"

#include <qdrawutil.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "convertix/about_dlg.h"
#include "convertix/convertix_pictures.h"
#include "convertix/convertix_profile.h"
#include "convertix/startup_checks.h"

namespace ledgora::convertix {

namespace {

// Menu ids share one id space with the controls, so RunCommand dispatches both through the same
// switch.
constexpr unsigned kMenuQuit = 57665;
constexpr unsigned kMenuCopy = 57634;
constexpr unsigned kMenuPaste = 57637;
constexpr unsigned kMenuSwap = 32771;
constexpr unsigned kMenuAlwaysOnTop = 32772;
constexpr unsigned kMenuAbout = 57664;

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Object names are the numeric ids, so a widget can be found by the id it carries.
QString IdName(unsigned id) {
  return QString::number(id);
}

// The small bold font of the keys and code labels.
QFont SmallBold(const QFont& base) {
  QFont font = base;
  font.setBold(true);
  font.setPointSize(8);
  return font;
}

// Panel 1037: the bank's logo centred at the bottom on white, the bank's
// name in two blue words on both sides of it, red lines to the edges.
class CBankPanel : public QWidget {
 public:
  explicit CBankPanel(QWidget* parent) : QWidget(parent), logo_(PackedPicture(kBankLogo)) {
    setObjectName(IdName(kBankPanel));
    setMinimumHeight(40);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // A missing logo still reserves a 40×30 place, so the words and lines keep their positions.
    const int logo_w = logo_.isNull() ? 40 : logo_.width();
    const int logo_h = logo_.isNull() ? 30 : logo_.height();
    const QRect logo((width() - logo_w) / 2, height() - logo_h - 2, logo_w, logo_h);
    if (!logo_.isNull()) p.drawPixmap(logo.topLeft(), logo_);
    QFont font("Arial");
    font.setBold(true);
    font.setPixelSize(24);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const QString first = "Banque";
    const QString second = "Orvane";
    const int gap = 6;
    // Places the text on the logo's vertical centre: for an ascent of 22, the baseline sits 22 / 2
    // - 2 = 9 pixels below that centre.
    const int baseline = logo.center().y() + metrics.ascent() / 2 - 2;
    const int first_left = logo.left() - gap - metrics.horizontalAdvance(first);
    const int second_right = logo.right() + gap + metrics.horizontalAdvance(second);
    p.setPen(QColor(0, 51, 153));
    p.drawText(first_left, baseline, first);
    p.drawText(logo.right() + gap, baseline, second);
    p.setPen(QPen(QColor(204, 0, 0), 2));
    const int line_y = logo.center().y();
    // The red lines run from each edge to one gap short of the words, and the words sit one gap
    // away from the logo.
    p.drawLine(0, line_y, first_left - gap, line_y);
    p.drawLine(second_right + gap, line_y, width(), line_y);
  }

 private:
  QPixmap logo_;
};

}  // namespace

// --- The drawn controls -------------------------------------------------

CCurrencyButton::CCurrencyButton(const TCurrencyButton& currency, QWidget* parent)
    : QAbstractButton(parent), icon_(TransparentGrey(CurrencyIcon(currency.icon))) {
  setObjectName(IdName(currency.id));
  setText(currency.code);
  if (*currency.tooltip != '\0') setToolTip(QString::fromUtf8(currency.tooltip));
  setFocusPolicy(Qt::TabFocus);
  setFont(SmallBold(font()));
}

void CCurrencyButton::SetSelected(bool selected) {
  // Setting the same state again skips the repaint.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

QSize CCurrencyButton::sizeHint() const {
  return {44, 44};
}

void CCurrencyButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  // The button looks pressed while it is selected or held down, and its content then moves by one
  // pixel.
  const bool sunken = selected_ || isDown();
  const QBrush fill = selected_ ? pal.highlight() : pal.button();
  qDrawWinPanel(&p, rect(), pal, sunken, &fill);
  if (!sunken) {
    // The shadow line under the raised frame.
    p.setPen(pal.shadow().color());
    p.drawLine(rect().bottomLeft(), rect().bottomRight());
  }
  const int shift = sunken ? 1 : 0;
  if (!icon_.isNull()) {
    p.drawPixmap((width() - icon_.width()) / 2 + shift, 4 + shift, icon_);
  }
  p.setPen(selected_ ? pal.highlightedText().color() : pal.buttonText().color());
  // The code is drawn from y = 28, below the icon drawn at y = 4.
  p.drawText(QRect(shift, 28 + shift, width(), height() - 30), Qt::AlignHCenter | Qt::AlignTop,
             text());
  if (hasFocus()) {
    p.setPen(QPen(pal.buttonText().color(), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}

CFlagView::CFlagView(QWidget* parent) : QWidget(parent) {
  setFixedSize(24, 16);
}

// The id is stored even when the picture is null, because Refresh compares Flag() to decide
// whether to redraw.
void CFlagView::SetFlag(unsigned id, const QPixmap& picture) {
  id_ = id;
  picture_ = picture;
  update();
}

void CFlagView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  if (!picture_.isNull()) p.drawPixmap(0, 0, picture_);
}

// --- The dialog ----------------------------------------------------------

CConvertixDlg::CConvertixDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("CConvertixDlg");
  setWindowTitle(kDialogTitle);
  setWindowIcon(ProgramIcon());
  // No maximising: the system menu has no fifth entry.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setContextMenuPolicy(Qt::PreventContextMenu);
  BuildControls();
  BuildMenu();
  // Every key the calculator maps reaches it, whichever control has the
  // focus.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  // Valid only after BuildControls has given the dialog its layout.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  Refresh();
}

QPushButton* CConvertixDlg::AddKey(unsigned id, const QString& text) {
  auto* key = new QPushButton(text, this);
  key->setObjectName(IdName(id));
  key->setAutoDefault(false);
  key->setFont(SmallBold(font()));
  key->setFixedSize(40, 30);
  // Every key and button is registered in buttons_, which HandleKey and Refresh look up by id.
  buttons_[id] = key;
  connect(key, &QPushButton::clicked, this, [this, id] { RunCommand(id); });
  return key;
}

void CConvertixDlg::BuildControls() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 4, 8, 8);
  top->setSpacing(8);

  // The two displays with their flags and codes, the swap button beside.
  auto* displays = new QGridLayout;
  displays->setHorizontalSpacing(6);
  QFont display_font = font();
  display_font.setPointSize(display_font.pointSize() + 4);
  display_font.setBold(true);
  auto make_display = [&](unsigned id) {
    auto* display = new QLineEdit(this);
    display->setObjectName(IdName(id));
    display->setReadOnly(true);
    display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display->setFont(display_font);
    display->setFocusPolicy(Qt::NoFocus);
    display->setContextMenuPolicy(Qt::PreventContextMenu);
    // Wide enough for 22 eights in the enlarged bold font.
    display->setMinimumWidth(QFontMetrics(display_font).horizontalAdvance(QString(22, '8')));
    return display;
  };
  auto make_code = [&](unsigned id) {
    auto* label = new QLabel(this);
    label->setObjectName(IdName(id));
    label->setFont(SmallBold(font()));
    label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance("WWW"));
    return label;
  };
  input_flag_ = new CFlagView(this);
  input_flag_->setObjectName(IdName(kInputFlag));
  main_display_ = make_display(kMainDisplay);
  input_code_ = make_code(kInputCodeLabel);
  second_flag_ = new CFlagView(this);
  second_flag_->setObjectName(IdName(kSecondFlag));
  second_display_ = make_display(kSecondDisplay);
  second_code_ = make_code(kSecondCodeLabel);
  second_code_->setText("FRF");
  auto* swap = new QPushButton(this);
  swap->setObjectName(IdName(kSwapButton));
  swap->setAutoDefault(false);
  swap->setIcon(QIcon(TransparentGrey(SwapBitmap())));
  swap->setIconSize({24, 24});
  swap->setFixedSize(36, 56);
  swap->setCursor(PictureCursor(kSwapCursor));
  buttons_[kSwapButton] = swap;
  connect(swap, &QPushButton::clicked, this, [this] { RunCommand(kSwapButton); });
  displays->addWidget(input_flag_, 0, 0);
  displays->addWidget(main_display_, 0, 1);
  displays->addWidget(input_code_, 0, 2);
  displays->addWidget(second_flag_, 1, 0);
  displays->addWidget(second_display_, 1, 1);
  displays->addWidget(second_code_, 1, 2);
  displays->addWidget(swap, 0, 3, 2, 1);
  top->addLayout(displays);

  // The currency buttons on the left, the keypad on the right.
  auto* middle = new QHBoxLayout;
  middle->setSpacing(12);
  auto* currencies = new QGridLayout;
  currencies->setSpacing(2);
  for (int i = 0; i < kCurrencyButtonCount; ++i) {
    const TCurrencyButton& c = kCurrencyButtons[i];
    auto* button = new CCurrencyButton(c, this);
    currency_buttons_[i] = button;
    buttons_[c.id] = button;
    connect(button, &QAbstractButton::clicked, this, [this, id = c.id] { RunCommand(id); });
    // Five currency buttons per row: button 7 goes to row 1, column 2.
    currencies->addWidget(button, i / 5, i % 5);
  }
  middle->addLayout(currencies);
  auto* keypad = new QGridLayout;
  keypad->setSpacing(3);
  const struct {
    unsigned id;
    const char* text;
    int row, column, span;
  } keys[] = {
      {kFirstDigitKey + 7, "7", 0, 0, 1}, {kFirstDigitKey + 8, "8", 0, 1, 1},
      {kFirstDigitKey + 9, "9", 0, 2, 1}, {kClearAllKey, "C", 0, 3, 1},
      {kClearEntryKey, "CE", 0, 4, 1},    {kFirstDigitKey + 4, "4", 1, 0, 1},
      {kFirstDigitKey + 5, "5", 1, 1, 1}, {kFirstDigitKey + 6, "6", 1, 2, 1},
      {kPercentKey, "%", 1, 3, 1},        {kMinusKey, "-", 1, 4, 1},
      {kFirstDigitKey + 1, "1", 2, 0, 1}, {kFirstDigitKey + 2, "2", 2, 1, 1},
      {kFirstDigitKey + 3, "3", 2, 2, 1}, {kSignKey, "+/-", 2, 3, 1},
      {kPlusKey, "+", 2, 4, 1},           {kFirstDigitKey, "0", 3, 0, 2},
      {kCommaKey, ",", 3, 2, 1},          {kEqualsKey, "=", 3, 3, 2},
  };
  for (const auto& k : keys) {
    QPushButton* key = AddKey(k.id, k.text);
    // A key spanning columns covers their widths plus the spacing between them: span 2 gives 40 ×
    // 2 + 3 = 83.
    if (k.span > 1) key->setFixedWidth(40 * k.span + 3 * (k.span - 1));
    keypad->addWidget(key, k.row, k.column, 1, k.span);
  }
  middle->addLayout(keypad);
  top->addLayout(middle);

  top->addWidget(new CBankPanel(this));
}

void CConvertixDlg::BuildMenu() {
  auto* bar = new QMenuBar(this);
  // layout() is null until BuildControls has run, so BuildMenu must come after it.
  layout()->setMenuBar(bar);
  auto add = [this](QMenu* menu, unsigned id, const char* text, const QKeySequence& keys = {}) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(IdName(id));
    if (!keys.isEmpty()) action->setShortcut(keys);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    return action;
  };
  QMenu* file = bar->addMenu("&Fichier");
  add(file, kMenuQuit, "&Quitter", QKeySequence("Alt+F4"));
  QMenu* edit = bar->addMenu("&Edition");
  add(edit, kMenuCopy, "Copi&er", QKeySequence::Copy);
  add(edit, kMenuPaste, "C&oller", QKeySequence::Paste);
  edit->addSeparator();
  add(edit, kMenuSwap, "&Bascule des devises");
  QMenu* help = bar->addMenu("?");
  on_top_action_ = add(help, kMenuAlwaysOnTop, "&Toujours visible");
  on_top_action_->setCheckable(true);
  on_top_action_->setStatusTip(kAlwaysOnTopPrompt);
  on_top_action_->setToolTip(kAlwaysOnTopPrompt);
  help->addSeparator();
  add(help, kMenuAbout, "A propos du convertisseur euro...");
  // The shortcuts work while the menus are closed.
  for (QAction* action : bar->findChildren<QAction*>()) {
    // Actions added to the dialog itself fire their shortcuts even when no menu is open.
    if (!action->shortcut().isEmpty()) addAction(action);
  }
}

bool CConvertixDlg::Start() {
  // When the library check fails, the window is not started and no flags are loaded.
  if (!CheckCurrencyLibrary(kLibraryCaption)) return false;
  // The library answered: its flags can be loaded.
  library_checked_ = true;
  calc_.ClearAll();
  Refresh();
  SetAlwaysOnTop(ReadAlwaysOnTop());
  return true;
}

void CConvertixDlg::RunCommand(unsigned id) {
  // Digit ids and currency-button ids form contiguous ranges, so one subtraction gives the digit
  // or the currency index.
  if (id >= kFirstDigitKey && id < kFirstDigitKey + 10) {
    calc_.Digit(static_cast<int>(id - kFirstDigitKey));
  } else if (id >= kCurrencyButtons[0].id && id < kCurrencyButtons[0].id + kCurrencyButtonCount) {
    calc_.ChooseCurrency(static_cast<int>(id - kCurrencyButtons[0].id));
  } else {
    switch (id) {
      case kCommaKey:
        calc_.Comma();
        break;
      case kClearAllKey:
        calc_.ClearAll();
        break;
      case kClearEntryKey:
        calc_.ClearEntry();
        break;
      case kPercentKey:
        calc_.Percent();
        break;
      case kMinusKey:
        calc_.Minus();
        break;
      case kPlusKey:
        calc_.Plus();
        break;
      case kEqualsKey:
        calc_.Equals();
        break;
      case kSignKey:
        calc_.ChangeSign();
        break;
      case kSwapButton:
      case kMenuSwap:
        calc_.Swap();
        break;
      // These cases return without the final Refresh: they leave calc_ unchanged, or Paste
      // refreshes on its own.
      case kMenuCopy:
        Copy();
        return;
      case kMenuPaste:
        Paste();
        return;
      case kMenuAlwaysOnTop:
        ToggleAlwaysOnTop();
        return;
      case kMenuAbout:
        ShowAbout();
        return;
      case kMenuQuit:
        accept();
        return;
      default:
        return;
    }
  }
  Refresh();
}

void CConvertixDlg::Refresh() {
  main_display_->setText(Q(calc_.MainText()));
  second_display_->setText(Q(calc_.SecondText()));
  input_code_->setText(calc_.InputCode());
  second_code_->setText(calc_.SecondCode());
  auto flag_of = [this](unsigned id) -> QPixmap {
    if (!library_checked_) return {};
    auto it = flags_.find(id);
    // A flag is fetched from the library on first use, then served from flags_.
    if (it == flags_.end()) it = flags_.insert(id, LibraryFlag(id));
    return *it;
  };
  // The "drawn" property starts unset and compares unequal to either bool, so the first Refresh
  // always sets both flags.
  if (input_flag_->Flag() != calc_.InputFlag() ||
      input_flag_->property("drawn") != library_checked_) {
    input_flag_->SetFlag(calc_.InputFlag(), flag_of(calc_.InputFlag()));
    input_flag_->setProperty("drawn", library_checked_);
  }
  if (second_flag_->Flag() != calc_.SecondFlag() ||
      second_flag_->property("drawn") != library_checked_) {
    second_flag_->SetFlag(calc_.SecondFlag(), flag_of(calc_.SecondFlag()));
    second_flag_->setProperty("drawn", library_checked_);
  }
  for (int i = 0; i < kCurrencyButtonCount; ++i)
    currency_buttons_[i]->SetSelected(i == calc_.Input());
  buttons_[kCommaKey]->setEnabled(calc_.CommaEnabled());
}

QString CConvertixDlg::MainText() const {
  return main_display_->text();
}
QString CConvertixDlg::SecondText() const {
  return second_display_->text();
}
QString CConvertixDlg::InputCode() const {
  return input_code_->text();
}
QString CConvertixDlg::SecondCode() const {
  return second_code_->text();
}
unsigned CConvertixDlg::InputFlag() const {
  return input_flag_->Flag();
}
unsigned CConvertixDlg::SecondFlag() const {
  return second_flag_->Flag();
}
QAbstractButton* CConvertixDlg::Button(unsigned id) const {
  return buttons_.value(id, nullptr);
}

void CConvertixDlg::Copy() {
  // The whole text is selected so that copy() takes all of it, and the selection is cleared
  // afterwards.
  main_display_->selectAll();
  main_display_->copy();
  main_display_->deselect();
}

void CConvertixDlg::Paste() {
  const QString text = QApplication::clipboard()->text();
  // What no display can hold is not read whole.
  calc_.Paste(text.left(4096).toStdString());
  Refresh();
}

void CConvertixDlg::SetAlwaysOnTop(bool on_top) {
  on_top_ = on_top;
  on_top_action_->setChecked(on_top);
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on_top);
  // Changing the flags hides the window.
  if (visible) show();
}

void CConvertixDlg::ToggleAlwaysOnTop() {
  // The new state is persisted only after it has been applied.
  SetAlwaysOnTop(!on_top_);
  WriteAlwaysOnTop(on_top_);
}

void CConvertixDlg::ShowAbout() {
  CConvertixAboutDlg about(this);
  about.exec();
}

void CConvertixDlg::BringToFront() {
  // A minimised window is restored before it is raised and activated.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

bool CConvertixDlg::HandleKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  // Ctrl, Alt and Meta combinations are left for the shortcuts, such as Ctrl+C and Alt+F4.
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const bool keypad = (mods & Qt::KeypadModifier) != 0;
  const int key = event->key();
  unsigned id = 0;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    id = kFirstDigitKey + static_cast<unsigned>(key - Qt::Key_0);
  } else {
    switch (key) {
      case Qt::Key_Comma:
      case Qt::Key_Period:
        id = kCommaKey;
        break;
      case Qt::Key_Escape:
      case Qt::Key_Delete:
        id = kClearAllKey;
        break;
      case Qt::Key_Backspace:
        // Backspace has no button, so it calls calc_ directly and refreshes.
        calc_.DeleteLast();
        Refresh();
        return true;
      case Qt::Key_Minus:
        // Plus and minus count only from the numeric keypad; on the main keyboard they stay
        // unmapped.
        if (keypad) id = kMinusKey;
        break;
      case Qt::Key_Plus:
        if (keypad) id = kPlusKey;
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        id = kEqualsKey;
        break;
      default:
        break;
    }
  }
  // An unmapped key returns false and is passed on to normal handling.
  if (id == 0) return false;
  // A disabled key does nothing from the keyboard either.
  if (QAbstractButton* button = Button(id); button && !button->isEnabled()) return true;
  RunCommand(id);
  return true;
}

bool CConvertixDlg::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      // An open menu keeps its own keys.
      if (qobject_cast<QMenu*>(watched) != nullptr) break;
      if (HandleKey(static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::FocusIn:
      // The displays never keep the focus.
      if (watched == main_display_ || watched == second_display_) {
        // Focus that lands on a display is moved to the FRF currency button.
        currency_buttons_[kButtonFRF]->setFocus();
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // Right-button presses, releases and double clicks are swallowed on every control.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void CConvertixDlg::keyPressEvent(QKeyEvent* event) {
  // Handles keys that reach the dialog itself rather than one of its children.
  if (HandleKey(event)) return;
  QDialog::keyPressEvent(event);
}

}  // namespace ledgora::convertix
