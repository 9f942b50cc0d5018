// TAnalysisWindow: what the main window asks of the windows of the analysis
// modes (the synthesis of mode 2, its graph in mode 5, the movements of mode
// 6), and what they ask of it. The windows are plain widgets of their own
// folders; CAnalysisPane (analysis_pane.h) makes one the pane of a mode.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace ledgora {
class TAccountRecord;
class TXOrvanet;
}

namespace ledgora::app {

class TAnalysisWindow {
 public:
  virtual ~TAnalysisWindow() = default;

  virtual void Refresh(unsigned /*bits*/) {}
  virtual bool HandlesCommand(int /*id*/) const { return false; }
  virtual bool CommandEnabled(int /*id*/) const { return false; }
  virtual bool CommandChecked(int /*id*/) const { return false; }
  virtual void RunCommand(int /*id*/) {}
  virtual void AccountChosen(TAccountRecord* /*account*/) {}
  virtual void CurrencyChosen(int /*index*/) {}
  virtual void SetParameter(long /*parameter*/) {}
  // "Ecr&an précédent": false when the window has no screen to step back to
  // (the main window then leaves the mode).
  virtual bool PreviousScreen() { return false; }
  // The text of the toolbar's title label now.
  virtual QString ToolbarTitle() const { return {}; }

  // Set by the pane: a switch of the main window's mode (run once the
  // current command has returned), the text of the toolbar's title label,
  // a refresh notification for the panes of the mode, a change of what the
  // menus show.
  std::function<void(int mode, std::optional<long> parameter)> switch_mode;
  std::function<void(const QString& title)> set_title;
  std::function<void(unsigned bits)> request_refresh;
  std::function<void()> commands_changed;
  // The program's one handler of storage failures (windows whose folder
  // does not link the list's).
  std::function<void(const TXOrvanet&)> storage_failure;

 protected:
  void SwitchMode(int mode, std::optional<long> parameter = std::nullopt) {
    if (switch_mode) switch_mode(mode, parameter);
  }
  void SetTitle(const QString& title) {
    if (set_title) set_title(title);
  }
  void RequestRefresh(unsigned bits) {
    if (request_refresh) request_refresh(bits);
  }
  void CommandsChanged() {
    if (commands_changed) commands_changed();
  }
};

// The parameter of mode 6: the movements of a category or of a project.
inline long CategoryParameter(std::uint32_t category) {
  return static_cast<long>(category);
}
inline long ProjectParameter(std::uint32_t project) {
  return -static_cast<long>(project);
}

}  // namespace ledgora::app
