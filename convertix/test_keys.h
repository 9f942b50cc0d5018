// Key sequences for the calculator's tests, one character a key:
//   0-9 digits   , comma   + - = %   C clear all   E clear entry
//   < delete the last character   S change sign   X swap the currencies
//   [DEM] choose the currency button of DEM   {text} paste text
#pragma once

#include <string_view>

#include "convertix/euro_calculator.h"

namespace ledgora::convertix::testing {

inline void PressKeys(TEuroCalculator& calc, std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const char k = keys[i];
    if (k >= '0' && k <= '9') {
      calc.Digit(k - '0');
    } else if (k == '[' || k == '{') {
      const std::size_t end = keys.find(k == '[' ? ']' : '}', i);
      const std::string_view inner = keys.substr(i + 1, end - i - 1);
      if (k == '[') {
        calc.ChooseCurrency(CurrencyButtonOf(inner));
      } else {
        calc.Paste(inner);
      }
      i = end;
    } else {
      switch (k) {
        case ',':
          calc.Comma();
          break;
        case '+':
          calc.Plus();
          break;
        case '-':
          calc.Minus();
          break;
        case '=':
          calc.Equals();
          break;
        case '%':
          calc.Percent();
          break;
        case 'C':
          calc.ClearAll();
          break;
        case 'E':
          calc.ClearEntry();
          break;
        case '<':
          calc.DeleteLast();
          break;
        case 'S':
          calc.ChangeSign();
          break;
        case 'X':
          calc.Swap();
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace ledgora::convertix::testing
