// The storage failures raised under the windows of the list.
//
// A TXOrvanet never crosses the Qt event loop: each window runs its rules
// inside ShowingStorageErrors, which hands the failure to the program's one
// handler (the main window's table of codes: message, rebuild, closing the
// book). The handler does not run at once: the modal dialogs over the
// window are closed first, and it runs from the main event loop once the
// stack that raised the failure has unwound, so that closing the book may
// take the list and its editor away. Until it runs, the book stays as the
// storage left it (each change is one write phase).
//
// Without a handler installed (a window shown on its own, in the tests of
// this folder) the failure's text is shown through the port instead.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "platform/user_port.h"
#include "storage/xorvanet.h"

namespace ledgora {

using TStorageFailureHandler = std::function<void(const TXOrvanet&)>;

// Installs the handler (empty: none). The main window installs its own
// while it exists.
void SetStorageFailureHandler(TStorageFailureHandler handler);
bool HasStorageFailureHandler();

// Hands x to the handler as described above; a failure reported while an
// earlier one waits for the handler is dropped (the user hears of the
// first, which decides the fate of the book). Without a handler, shows x's
// text with the stop icon through port.
void ReportStorageFailure(TUserPort& port, const TXOrvanet& x);

// Whether a reported failure still waits for the handler (the book may be
// about to close: a window does not start another change meanwhile).
bool StorageFailurePending();

// Runs body; on TXOrvanet reports it (above) and returns false. Otherwise
// returns what body returns (converted to bool), or true for a body that
// returns nothing.
template <class F>
bool ShowingStorageErrors(TUserPort& port, F&& body) {
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      return true;
    } else {
      return static_cast<bool>(body());
    }
  } catch (const TXOrvanet& e) {
    ReportStorageFailure(port, e);
    return false;
  }
}

}  // namespace ledgora
