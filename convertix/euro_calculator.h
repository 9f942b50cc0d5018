// TEuroCalculator: the pocket calculator of Convertix without its window.
//
// Keys go in (digits, comma, the operations, the currency buttons), the two
// display texts come out: the main display holds the amount typed in the
// input currency, the second display its counter-value in the second
// currency. Every conversion between two currencies is made by the currency
// library (euro_Conversion); the arithmetic of +, -, = and % is in doubles.
//
// Display texts are UTF-8, grouped by three with a space and with "," as
// decimal separator ("655 957,00"); a display holds at most kDisplayChars
// characters, and a result that would not fit shows kOverflowText. Qt-free:
// the dialog calls these functions and copies the texts into its controls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ledgora::convertix {

inline constexpr std::size_t kDisplayChars = 20;
inline constexpr const char* kErrorText = "Erreur";
inline constexpr const char* kOverflowText = "Dépassement";

// A currency button of the keypad: its control identifier, the code it
// passes to the library (also its text), its tooltip (empty: none), the flag
// bitmap of the currency library shown beside a display while it is chosen,
// and the identifier of the calculator's own 24 x 24 icon drawn on it.
struct TCurrencyButton {
  unsigned id;
  const char* code;
  const char* tooltip;
  std::uint16_t flag;
  unsigned icon;
};

// In identifier order (1024 to 1036). The IEP button shows the library's
// 256-colour flag 9021, whose orange the 16-colour flag lacks.
inline constexpr TCurrencyButton kCurrencyButtons[] = {
    {1024, "FRF", "Franc français", 9002, 131},
    {1025, "DEM", "Mark allemand", 9005, 134},
    {1026, "BEF", "Franc belge", 9004, 133},
    {1027, "LUF", "Franc luxembourgeois", 9011, 138},
    {1028, "ITL", "Lire italienne", 9007, 137},
    {1029, "EUR", "Euro", 9001, 135},
    {1030, "ATS", "Schilling autrichien", 9009, 141},
    {1031, "IEP", "Livre irlandaise", 9021, 142},
    {1032, "ESP", "Peseta espagnole", 9008, 132},
    {1033, "NLG", "Florin", 9010, 139},
    {1034, "PTE", "Escudo portuguais", 9015, 140},
    {1035, "FIM", "Mark finlandais", 9016, 136},
    {1036, "GRD", "", 9018, 143},
};
inline constexpr int kCurrencyButtonCount = 13;
inline constexpr int kButtonFRF = 0;
inline constexpr int kButtonEUR = 5;

// The index of a code in kCurrencyButtons (case ignored), -1 when absent.
int CurrencyButtonOf(std::string_view code);
// The number of decimals of a currency, as the library gives it (2 when it
// does not know the code, the euro included).
int CurrencyDecimals(std::string_view code);

class TEuroCalculator {
 public:
  // Input currency EUR, second currency FRF, everything cleared: "0" and
  // "0,00".
  TEuroCalculator();

  // The keys.
  void Digit(int digit);  // 0 to 9
  void Comma();
  void DeleteLast();
  void ClearEntry();
  void ClearAll();
  void ChangeSign();
  void Plus();
  void Minus();
  void Equals();
  void Percent();
  // The currency button at index (0 to 12) becomes the input currency; the
  // displayed amount (and a pending first operand) is converted into it.
  void ChooseCurrency(int index);
  // The input currency and the second currency change places; the displayed
  // amount is converted into the new input currency.
  void Swap();
  // Replaces the main display by a text from the clipboard, spaces removed.
  // A text that is not an amount (a sign, digits, one "," or ".", digits)
  // shows kErrorText, an amount wider than the display kOverflowText; either
  // word is replaced by the next digit.
  void Paste(std::string_view text);

  const std::string& MainText() const { return main_; }
  const std::string& SecondText() const { return second_; }
  int Input() const { return input_; }  // index in kCurrencyButtons
  int Second() const { return second_currency_; }
  const char* InputCode() const { return kCurrencyButtons[input_].code; }
  const char* SecondCode() const { return kCurrencyButtons[second_currency_].code; }
  std::uint16_t InputFlag() const { return input_flag_; }
  std::uint16_t SecondFlag() const { return second_flag_; }
  // The comma key is enabled only for a currency with decimals.
  bool CommaEnabled() const { return comma_enabled_; }
  bool OperationPending() const { return pending_; }

 private:
  enum class TOperation { Add, Subtract, Multiply, Divide };

  // Every change of the main display: grouping, flag, counter-value.
  void Show(std::string text);
  void ComputeCounterValue();
  // Writes a result in the currency with the given decimals, grouped, or
  // kOverflowText when it is longer than the display.
  static std::string ResultText(double value, int decimals);
  double DisplayedValue() const;
  // The main display holds a word ("Erreur", "Dépassement"), not an amount.
  bool ShowsError() const;
  void SetInput(int index);
  void Operator(TOperation operation);

  int input_ = kButtonEUR;
  int second_currency_ = kButtonFRF;
  std::uint16_t input_flag_ = 9001;
  std::uint16_t second_flag_ = 9002;
  bool pending_ = false;
  TOperation operation_ = TOperation::Add;
  double accumulator_ = 0.0;
  int accumulator_currency_ = kButtonEUR;
  bool comma_ = false;
  bool new_number_ = false;
  bool comma_enabled_ = true;
  std::string main_;
  std::string second_;
};

// Helpers of the display texts, public for the tests.
//
// Groups an amount text for a display: the sign is kept, the last "," or "."
// becomes ",", and the integer digits are grouped by three with a space.
// Texts that do not start with a digit or "-" are returned as they are.
std::string GroupAmount(std::string_view text);
// The number of characters of a UTF-8 text.
std::size_t CharCount(std::string_view text);

}  // namespace ledgora::convertix
