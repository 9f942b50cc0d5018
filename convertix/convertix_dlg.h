// CConvertixDlg: the single dialog of the euro calculator, "Convertisseur
// euro": two displays with their currency codes and flags, the keypad, the
// thirteen currency buttons, the swap button, the bank's panel and the menu.
// The keys go to a TEuroCalculator, whose two texts the displays show.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QHash>
#include <QPixmap>

#include "convertix/euro_calculator.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ledgora::convertix {

// Control identifiers, used as the widgets' object names ("1000", ...).
inline constexpr unsigned kMainDisplay = 1000;
inline constexpr unsigned kFirstDigitKey = 1001;  // "0"; "9" is 1010
inline constexpr unsigned kCommaKey = 1011;
inline constexpr unsigned kClearAllKey = 1012;
inline constexpr unsigned kClearEntryKey = 1013;
inline constexpr unsigned kPercentKey = 1014;
inline constexpr unsigned kMinusKey = 1017;
inline constexpr unsigned kPlusKey = 1018;
inline constexpr unsigned kEqualsKey = 1020;
inline constexpr unsigned kSignKey = 1021;
inline constexpr unsigned kInputFlag = 1022;
inline constexpr unsigned kBankPanel = 1037;
inline constexpr unsigned kInputCodeLabel = 1039;
inline constexpr unsigned kSecondFlag = 1041;
inline constexpr unsigned kSwapButton = 1042;
inline constexpr unsigned kSecondDisplay = 1043;
inline constexpr unsigned kSecondCodeLabel = 1044;

inline constexpr const char* kDialogTitle = "Convertisseur euro";
inline constexpr const char* kAlwaysOnTopPrompt =
    "Indique s'il faut toujours laisser la calculette visible";

// A currency button, drawn by the dialog: the chosen input currency on the
// highlight colour in a sunken frame, the others raised; its icon centred
// and transparent, its code under it.
class CCurrencyButton : public QAbstractButton {
 public:
  CCurrencyButton(const TCurrencyButton& currency, QWidget* parent);
  void SetSelected(bool selected);
  bool Selected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap icon_;
  bool selected_ = false;
};

// A flag of the currency library, drawn at the top left on the button face.
class CFlagView : public QWidget {
 public:
  explicit CFlagView(QWidget* parent);
  void SetFlag(unsigned id, const QPixmap& picture);
  unsigned Flag() const { return id_; }
  QSize sizeHint() const override { return {24, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  unsigned id_ = 0;
  QPixmap picture_;
};

class CConvertixDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CConvertixDlg(QWidget* parent = nullptr);

  // The start: the currency library's checks with their messages (false:
  // the dialog must close at once), then everything cleared and the window
  // placed on top of the others as the profile says.
  bool Start();

  // The command of a control or menu identifier, as a click would run it.
  void RunCommand(unsigned id);

  QString MainText() const;
  QString SecondText() const;
  QString InputCode() const;
  QString SecondCode() const;
  unsigned InputFlag() const;
  unsigned SecondFlag() const;
  QAbstractButton* Button(unsigned id) const;
  const TEuroCalculator& Calculator() const { return calc_; }
  bool AlwaysOnTop() const { return on_top_; }
  QAction* AlwaysOnTopAction() const { return on_top_action_; }

  void Copy();
  void Paste();
  void ToggleAlwaysOnTop();
  void ShowAbout();
  // Brings the window to the front, restored when it was minimised.
  void BringToFront();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();
  QPushButton* AddKey(unsigned id, const QString& text);
  bool HandleKey(QKeyEvent* event);
  void SetAlwaysOnTop(bool on_top);
  // Copies the calculator's state into the controls.
  void Refresh();

  TEuroCalculator calc_;
  bool library_checked_ = false;
  bool on_top_ = false;
  QLineEdit* main_display_ = nullptr;
  QLineEdit* second_display_ = nullptr;
  QLabel* input_code_ = nullptr;
  QLabel* second_code_ = nullptr;
  CFlagView* input_flag_ = nullptr;
  CFlagView* second_flag_ = nullptr;
  CCurrencyButton* currency_buttons_[kCurrencyButtonCount] = {};
  QHash<unsigned, QAbstractButton*> buttons_;
  QAction* on_top_action_ = nullptr;
  QHash<unsigned, QPixmap> flags_;
};

}  // namespace ledgora::convertix
