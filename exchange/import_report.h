// The report of an import: nothing is dropped without a trace. Kept until
// the next import; the program shows it from the final window ("Détails..."),
// ledgora-cli prints it.
#pragma once

#include <string>
#include <vector>

namespace ledgora {

struct TImportReportLine {
  enum class TKind {
    Added,           // an operation stored
    Duplicate,       // an operation taken as a duplicate of one in the book
    Skipped,         // an operation or a whole account left out, and why
    AccountMatched,  // an account of the file found in the book
    AccountCreated,  // an account of the file created
    Situation,       // a situation value added, replaced or kept
    Message,         // a message of the integration (errors included)
  };
  TKind kind = TKind::Added;
  std::string account;  // the book account's name (or the file's, when refused)
  std::string date;     // "dd/mm/yyyy"
  std::string label;
  double amount = 0;
  // Duplicate: "doublon de <date> <label> <amount> (règle N | référence
  // bancaire | relevé carte), demandé / sans question"; Skipped: why.
  std::string detail;
  int line = 0;  // the line of the file
};

struct TImportReport {
  std::string file;
  std::vector<TImportReportLine> lines;

  int Count(TImportReportLine::TKind kind) const {
    int n = 0;
    for (const TImportReportLine& l : lines) n += l.kind == kind ? 1 : 0;
    return n;
  }
  void Clear() {
    file.clear();
    lines.clear();
  }
  // One line per entry, in file order, as the command line prints it.
  std::string Text() const;
};

// Kind names as the reports write them ("ajoutée", "doublon", ...).
const char* ImportReportKindName(TImportReportLine::TKind kind);

}  // namespace ledgora
