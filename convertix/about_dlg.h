// CConvertixAboutDlg: "A propos du convertisseur euro...", with the link to
// the bank's home page.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace ledgora::convertix {

// The bank's home page, opened by the desktop's default opener.
inline constexpr const char* kHomePage = "https://www.orvane.fr/";
inline constexpr const char* kAboutTitle = "A propos du convertisseur euro...";
inline constexpr const char* kAboutText = "Convertisseur euro 32 bits\nVersion 2.2.3.";

class CConvertixAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CConvertixAboutDlg(QWidget* parent = nullptr);
  ~CConvertixAboutDlg() override;

  QLabel* Link() const { return link_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Every 250 ms: the hand cursor while the mouse is over the link, the
  // previous cursor once it has left.
  void CheckHover();

  QLabel* link_ = nullptr;
  QTimer hover_timer_;
  bool hand_shown_ = false;
};

}  // namespace ledgora::convertix
