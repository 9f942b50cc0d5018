// What the exchange tests share: a fresh LEDGORA_HOME per test, a new
// empty book over a scripted port that also answers (and keeps) the import
// questions.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scripted_user_port.h"
#include "storage/database.h"

namespace ledgora::testing {

// The import questions asked are kept; answer, when set, answers them
// (true: the first button), else the script does as for any question.
class TQuestionPort : public TScriptedUserPort {
 public:
  bool AskImport(const TImportQuestion& q) override {
    questions.push_back(q);
    return answer ? answer(q) : TScriptedUserPort::AskImport(q);
  }
  bool AskQifImport(TQifImportChoice& choice) override {
    qif_dialogs.push_back(choice);
    return qif ? qif(choice) : true;
  }
  std::function<bool(const TImportQuestion&)> answer;
  std::vector<TImportQuestion> questions;
  std::function<bool(TQifImportChoice&)> qif;
  std::vector<TQifImportChoice> qif_dialogs;
};

class TExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string home_;
  TQuestionPort port_;
  std::unique_ptr<TDatabase> db_;
};

}  // namespace ledgora::testing
