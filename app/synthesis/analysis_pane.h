// CAnalysisPane: a window of an analysis mode as a pane of the main window.
// It forwards the main window's requests to the window and carries out the
// window's own requests (a mode switch once the command that asked for it
// has returned, the toolbar's title label, refresh notifications).
//
// Header only, for the main window's side (app/mode_panes.cpp): the windows
// of app/synthesis, app/movements and app/graphs know nothing of CPane.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/command_table.h"
#include "app/list/storage_errors.h"
#include "app/main_frame.h"
#include "app/pane.h"
#include "app/synthesis/analysis_window.h"

namespace ledgora::app {

class CAnalysisPane : public CPane {
 public:
  // window is a widget that is also a TAnalysisWindow; the pane owns it.
  // resource: the toolbar whose title label the window writes (0: none);
  // name: the pane's name (the mode's title).
  template <class W>
  CAnalysisPane(W* window, int resource, const QString& name, QWidget* parent,
                TUserPort* port = nullptr)
      : CPane(parent), window_(window) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    window->setParent(this);
    layout->addWidget(window);
    QPointer<CMainFrame> frame = qobject_cast<CMainFrame*>(parent);
    window_->switch_mode = [frame](int mode, std::optional<long> parameter) {
      // The pane that asks goes with the switch: not under its own feet.
      QTimer::singleShot(0, frame, [frame, mode, parameter] {
        if (frame) frame->SwitchMode(mode, parameter);
      });
    };
    window_->set_title = [frame, resource](const QString& title) {
      if (!frame || resource == 0) return;
      if (QToolBar* bar = frame->ToolbarOf(resource)) {
        if (auto* label = bar->findChild<QLabel*>("title")) label->setText(title);
      }
    };
    window_->request_refresh = [this](unsigned bits) { emit RefreshRequested(bits); };
    window_->commands_changed = [this] { emit CommandStateChanged(); };
    if (port) {
      window_->storage_failure = [port](const TXOrvanet& x) { ReportStorageFailure(*port, x); };
    }
    if (const QString title = window_->ToolbarTitle(); !title.isEmpty()) window_->set_title(title);
  }
  ~CAnalysisPane() override {
    window_->switch_mode = nullptr;
    window_->set_title = nullptr;
    window_->request_refresh = nullptr;
    window_->commands_changed = nullptr;
    window_->storage_failure = nullptr;
  }

  TAnalysisWindow& Window() const { return *window_; }

  void Refresh(unsigned bits) override { window_->Refresh(bits); }
  bool HandlesCommand(int id) const override { return window_->HandlesCommand(id); }
  bool CommandEnabled(int id) const override { return window_->CommandEnabled(id); }
  bool CommandChecked(int id) const override { return window_->CommandChecked(id); }
  void RunCommand(int id) override { window_->RunCommand(id); }
  void AccountChosen(TAccountRecord* account) override { window_->AccountChosen(account); }
  void CurrencyChosen(int index) override { window_->CurrencyChosen(index); }
  void SetParameter(long parameter) override { window_->SetParameter(parameter); }
  bool PreviousScreen() override { return window_->PreviousScreen(); }

 private:
  TAnalysisWindow* window_;
};

// A side pane of an analysis mode: a widget without commands of its own.
class CAnalysisSidePane : public CPane {
 public:
  CAnalysisSidePane(QWidget* view, QWidget* parent) : CPane(parent) {
    setObjectName(view->objectName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view->setParent(this);
    layout->addWidget(view);
  }
};

}  // namespace ledgora::app
