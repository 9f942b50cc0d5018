/*
 * Reads OFX bank and card statement files into a TOfxFile of statements. ReadOfx drops a
 * byte-order mark and picks UTF-8 or Windows-1252 decoding, giving one UTF-8 text. TLexer turns
 * that text into a flat list of tags, each start tag carrying the value that follows it. TParser
 * then walks the list with one index, building a statement at each STMTRS or CCSTMTRS start tag
 * from its currency, account block, transaction list and ledger balance, in that order, and never
 * past that statement's end. LooksLikeOfx judges only a file's first bytes, without parsing.
 */
#include "exchange/ofx_reader.h"

#include <cctype>
#include <cstdint>

#include "foundation/cp1252.h"
#include "foundation/nocase.h"

namespace ledgora {
namespace {

using statement_text::Cut;

// --- Text -------------------------------------------------------------------------------

// Whether the bytes are valid UTF-8 holding at least one character beyond
// ASCII: such a file is read as UTF-8 whatever its header declares (banks
// declare "CHARSET:1252" over UTF-8 text); anything else as Windows-1252.
bool IsUtf8Text(std::string_view bytes) {
  // Only well-formed sequences pass: lead bytes C0, C1 and F5 and above are refused, and decoded
  // values are checked for overlong forms, surrogates and values past U+10FFFF.
  bool multibyte = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto d = static_cast<unsigned char>(bytes[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // For example, E0 80 80 decodes to 0, below 0x800, so it is an overlong form and the text is
    // not UTF-8.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    multibyte = true;
    i += length;
  }
  // Pure ASCII gives false, so it takes the Windows-1252 path, which decodes ASCII the same way.
  return multibyte;
}

// One character by its code point, as the book can hold it.
void AppendBookCharacter(std::string& out, char32_t cp) {
  // A round trip through Windows-1252: a character it holds, such as U+00E9, comes back unchanged,
  // and any other comes back as whatever CodePointToCp1252 gives for it.
  AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(CodePointToCp1252(cp))));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string Trim(std::string text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  std::size_t end = text.size();
  while (end > begin && IsBlank(text[end - 1])) --end;
  // All-blank text leaves begin equal to end and gives an empty string.
  return text.substr(begin, end - begin);
}

// --- Tags ---------------------------------------------------------------------------------

struct TTag {
  bool end = false;  // a closing tag
  std::string name;  // upper case
  std::string value;  // start tags: the value that follows
  // The line of the tag's '<', counted from 1.
  int line = 0;
};

// Scans the text once, keeping the position pos_ and the line line_. A value is read right after
// its start tag, so tags and values come out in document order.
class TLexer {
 public:
  explicit TLexer(std::string_view text) : text_(text) {}

  // Every tag of the text, in order. truncated: the text ended inside a tag.
  std::vector<TTag> Tags(bool& truncated) {
    std::vector<TTag> tags;
    truncated = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != '<') {
        Advance();
        continue;
      }
      // Comments, CDATA between tags, and declarations or processing instructions are skipped. One
      // left open sets truncated and runs to the end of the text.
      if (StartsWith("<!--")) {
        if (!SkipPast("-->")) truncated = true;
        continue;
      }
      if (StartsWith("<![CDATA[")) {  // outside a value: nothing to read
        if (!SkipPast("]]>")) truncated = true;
        continue;
      }
      if (StartsWith("<?") || StartsWith("<!")) {
        if (!SkipPast(">")) truncated = true;
        continue;
      }
      const int line = line_;
      Advance();  // '<'
      TTag tag;
      tag.line = line;
      if (pos_ < text_.size() && text_[pos_] == '/') {
        tag.end = true;
        Advance();
      }
      // The name stops at a blank, '>', '/' or '<', and is upper-cased so "<stmtrs>" matches
      // "STMTRS".
      while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '>' &&
             text_[pos_] != '/' && text_[pos_] != '<') {
        tag.name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_]))));
        Advance();
      }
      // Attributes (XML) up to the end of the tag.
      bool self_closing = false;
      while (pos_ < text_.size() && text_[pos_] != '>' && text_[pos_] != '<') {
        // Only a '/' that is the last character before '>' counts, as in "<A/>". In '<A x="a/b">'
        // the last character is a quote.
        self_closing = text_[pos_] == '/';
        Advance();
      }
      if (pos_ >= text_.size()) {
        truncated = true;
        break;
      }
      // A '<' inside an unclosed tag drops that tag, and scanning restarts at the new '<'.
      if (text_[pos_] == '<') continue;  // a broken tag: dropped
      Advance();                         // '>'
      // "<>" and "</>" give no tag.
      if (tag.name.empty()) continue;
      if (!tag.end && !self_closing) tag.value = Value();
      tags.push_back(tag);
      // A self-closing element yields a start and then an end tag, so the parser sees the
      // aggregate opened and closed.
      if (self_closing) {
        tag.end = true;
        tags.push_back(tag);
      }
    }
    return tags;
  }

 private:
  bool StartsWith(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }

  void Advance() {
    const char c = text_[pos_++];
    // CR LF counts once, at its '\n'. A bare CR also counts as one line.
    if (c == '\n' || (c == '\r' && (pos_ >= text_.size() || text_[pos_] != '\n'))) ++line_;
  }

  bool SkipPast(std::string_view end) {
    const std::size_t found = text_.find(end, pos_);
    // When the terminator is missing, everything to the end of the text is consumed.
    const std::size_t stop = found == std::string_view::npos ? text_.size() : found + end.size();
    while (pos_ < stop) Advance();
    return found != std::string_view::npos;
  }

  // The value after a start tag: up to the next tag, CDATA sections and
  // entities decoded; of text over several lines, the first that is not
  // blank.
  std::string Value() {
    std::string value;
    while (pos_ < text_.size()) {
      if (StartsWith("<![CDATA[")) {
        // The CDATA opener and closer are stepped over directly, but the content goes through
        // Advance so that its line ends are still counted. A '<' inside the content is kept in the
        // value.
        pos_ += 9;
        const std::size_t end = text_.find("]]>", pos_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        while (pos_ < stop) {
          value.push_back(text_[pos_]);
          Advance();
        }
        if (end != std::string_view::npos) pos_ += 3;
        continue;
      }
      const char c = text_[pos_];
      // Any tag ends the value, a closing tag included, so "EUR</CURDEF>" gives "EUR".
      if (c == '<') break;
      if (c == '&') {
        value += Entity();
        continue;
      }
      value.push_back(c);
      Advance();
    }
    // The first line that holds something.
    std::size_t at = 0;
    // For example, "\r\n  EUR\r\n" yields an empty first line and then "EUR". With CR LF, the '\n'
    // after a '\r' only adds an empty segment, which is skipped.
    while (at < value.size()) {
      std::size_t end = value.find_first_of("\r\n", at);
      if (end == std::string::npos) end = value.size();
      std::string line = Trim(value.substr(at, end - at));
      if (!line.empty()) return line;
      at = end + 1;
    }
    return {};
  }

  // An entity at pos_ ('&'): its character, or the '&' alone when it is
  // none that is known.
  std::string Entity() {
    const std::size_t semicolon = text_.find(';', pos_);
    std::string out;
    // The name between '&' and ';' may be at most nine characters long.
    if (semicolon != std::string_view::npos && semicolon - pos_ <= 10) {
      const std::string_view name = text_.substr(pos_ + 1, semicolon - pos_ - 1);
      char32_t cp = 0;
      if (name == "amp") cp = '&';
      else if (name == "lt") cp = '<';
      else if (name == "gt") cp = '>';
      else if (name == "quot") cp = '"';
      else if (name == "apos") cp = '\'';
      else if (name == "nbsp") cp = ' ';
      else if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        std::uint32_t n = 0;
        bool digits = false;
        for (std::size_t k = hex ? 2 : 1; k < name.size(); ++k) {
          const auto d = static_cast<unsigned char>(name[k]);
          int v = -1;
          if (std::isdigit(d)) v = d - '0';
          else if (hex && std::isxdigit(d)) v = std::tolower(d) - 'a' + 10;
          // The loop stops before multiplying once n passes 0x10FFFF, which keeps n well inside 32
          // bits.
          if (v < 0 || n > 0x10FFFF) {
            digits = false;
            break;
          }
          n = n * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
          digits = true;
        }
        // Zero is refused, so "&#0;" leaves the '&' alone.
        if (digits && n > 0 && n <= 0x10FFFF) cp = n;
      }
      if (cp != 0) {
        // For example, "&#233;" appends é and moves past the ';'.
        AppendBookCharacter(out, cp);
        pos_ = semicolon + 1;
        return out;
      }
    }
    // An unknown entity keeps its '&', and the rest of its text is read as plain characters, so
    // "&bogus;" stays "&bogus;".
    Advance();
    return "&";
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// --- Statements ------------------------------------------------------------------------------

bool IsStatementStart(const TTag& t) {
  return !t.end && (t.name == "STMTRS" || t.name == "CCSTMTRS");
}

KDate PostedDate(std::string_view value) {
  // Only the first eight characters, YYYYMMDD, are read. A time after them, as in
  // "20240105120000", is ignored.
  if (value.size() < 8) return {};
  unsigned n[3] = {0, 0, 0};
  const std::size_t widths[3] = {4, 2, 2};
  std::size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    for (std::size_t d = 0; d < widths[k]; ++d, ++at) {
      const char c = value[at];
      if (c < '0' || c > '9') return {};
      n[k] = n[k] * 10 + static_cast<unsigned>(c - '0');
    }
  }
  // n holds year, month and day. An impossible date such as "201120000000" (month 20) gives a
  // default KDate.
  if (!KDate::IsValidDate(n[1], n[2], n[0])) return {};
  return KDate(n[2], n[1], n[0]);
}

// The amount: "." the decimal point; a comma alone (no point) is taken as
// one, as French banks write it.
double Amount(std::string value) {
  // The value is cut before the separator rule. "-1,5" becomes "-1.5", while "1,234,5" has two
  // commas and is left unchanged.
  value = Cut(value, TStatementWidths::kSourceAmount);
  if (value.find('.') == std::string::npos) {
    const std::size_t comma = value.find(',');
    if (comma != std::string::npos && value.find(',', comma + 1) == std::string::npos) {
      value[comma] = '.';
    }
  }
  return statement_text::ReadDecimal(value);
}

// Walks the tag list with one index i_. Each step either consumes tags or leaves the index on the
// tag that ended its search.
class TParser {
 public:
  TParser(const std::vector<TTag>& tags, TOfxFile& file) : tags_(tags), file_(file) {}

  void Run() {
    while (i_ < tags_.size()) {
      if (IsStatementStart(tags_[i_])) {
        Statement();
      } else {
        // Tags outside any statement, such as the OFX envelope, are skipped.
        ++i_;
      }
    }
  }

 private:
  bool AtEnd() const { return i_ >= tags_.size(); }
  const TTag& Tag() const { return tags_[i_]; }
  bool Is(bool end, const char* name) const { return !AtEnd() && Tag().end == end && Tag().name == name; }
  // The statement's end: its closing tag or the start of another.
  bool StatementOver() const {
    // end_name_ is set for each statement, so "</STMTRS>" does not close a CCSTMTRS. Any new
    // statement start also ends the current one, so a later statement's account or transactions
    // are never taken.
    return AtEnd() || (Tag().end && Tag().name == end_name_) || IsStatementStart(Tag());
  }

  // in_ledger_ is set by the opening LEDGERBAL tag and cleared by its closing tag, by AVAILBAL or
  // by BANKTRANLIST. A BALAMT inside an unclosed SGML AVAILBAL is therefore not taken as the
  // ledger balance.
  void Ledger(TOfxStatement& s) {
    const TTag& t = Tag();
    if (t.name == "LEDGERBAL") {
      in_ledger_ = !t.end;
    } else if (t.name == "AVAILBAL" || t.name == "BANKTRANLIST") {
      in_ledger_ = false;
    } else if (in_ledger_ && !t.end && t.name == "BALAMT") {
      s.ledger_balance = Amount(t.value);
    } else if (in_ledger_ && !t.end && t.name == "DTASOF") {
      s.ledger_date = PostedDate(t.value);
    }
  }

  void Statement() {
    TOfxStatement s;
    s.card = Tag().name == "CCSTMTRS";
    s.line = Tag().line;
    end_name_ = Tag().name;
    in_ledger_ = false;
    ++i_;
    // The currency is read only when CURDEF comes right after the statement's start tag.
    if (Is(false, "CURDEF")) {
      s.account.currency = Cut(Tag().value, TStatementWidths::kCurrency);
      ++i_;
    }
    // The account.
    while (!StatementOver() && !Is(false, "BANKACCTFROM") && !Is(false, "CCACCTFROM") &&
           !Is(false, "BANKTRANLIST")) {
      // Balances met before the account block are still recorded.
      Ledger(s);
      ++i_;
    }
    if (!StatementOver() && !Is(false, "BANKTRANLIST")) {
      const bool card = Tag().name == "CCACCTFROM";
      const std::string block = Tag().name;
      s.account.type = card ? 1 : 0;
      s.account.first_line = Tag().line;
      ++i_;
      // The account block ends at its closing tag or at BANKTRANLIST, for blocks left unclosed.
      while (!StatementOver() && !Is(true, block.c_str()) && !Is(false, "BANKTRANLIST")) {
        const TTag& t = Tag();
        if (!t.end) {
          if (t.name == "BANKID") {
            s.account.bank_code = Cut(t.value, TStatementWidths::kBankCode);
            s.account_read = true;
          } else if (t.name == "BRANCHID") {
            s.account.branch_code = Cut(t.value, TStatementWidths::kBranchCode);
            s.account_read = true;
          } else if (t.name == "ACCTID") {
            if (card) {
              s.account.card_number = Cut(t.value, TStatementWidths::kCardNumber);
            } else {
              s.account.account_number = Cut(t.value, TStatementWidths::kAccountNumber);
            }
            s.account_read = true;
          } else if (t.name == "ACCTTYPE") {
            // Any ACCTTYPE starting with "SAVINGS" gives type 2, and any other gives 0. A card
            // block keeps type 1.
            if (!card) s.account.type = t.value.compare(0, 7, "SAVINGS") == 0 ? 2 : 0;
            s.account_read = true;
          }
        }
        ++i_;
      }
      // 0 when the tags run out inside the block.
      s.account.end_line = AtEnd() ? 0 : Tag().line;
      if (Is(true, block.c_str())) ++i_;
    }
    // The transactions.
    while (!StatementOver() && !Is(false, "BANKTRANLIST")) {
      Ledger(s);
      ++i_;
    }
    if (!StatementOver()) {
      ++i_;
      // Transaction moves i_ itself. A closing BANKTRANLIST left here is later passed through
      // Ledger, which clears in_ledger_.
      while (!StatementOver() && !Is(true, "BANKTRANLIST")) {
        if (Is(false, "STMTTRN")) {
          Transaction(s);
        } else {
          ++i_;
        }
      }
    }
    // The rest of the statement: its balances.
    while (!StatementOver()) {
      Ledger(s);
      ++i_;
    }
    // A statement cut short is still kept, but the whole file is marked truncated.
    if (AtEnd()) {
      file_.truncated = true;
    } else if (Tag().end) {
      ++i_;
    }
    file_.statements.push_back(std::move(s));
  }

  void Transaction(TOfxStatement& s) {
    TStatementOperation op;
    op.first_line = Tag().line;
    ++i_;
    bool read = false;
    bool candidate = false;
    std::string memo;
    // A transaction without its closing tag ends at the next STMTTRN start or at the list's end.
    while (!StatementOver() && !Is(true, "STMTTRN") && !Is(false, "STMTTRN") &&
           !Is(true, "BANKTRANLIST")) {
      const TTag& t = Tag();
      if (!t.end) {
        if (t.name == "DTPOSTED") {
          op.date = PostedDate(t.value);
          read = true;
        } else if (t.name == "TRNAMT") {
          op.amount = Amount(t.value);
          read = true;
        } else if (t.name == "CHECKNUM") {
          op.label = Cut(t.value, TStatementWidths::kLabel);
          candidate = true;
          read = true;
        } else if (t.name == "REFNUM" || t.name == "NAME") {
          if (!candidate) op.label = Cut(t.value, TStatementWidths::kLabel);
          candidate = true;
          read = true;
        } else if (t.name == "MEMO") {
          memo = Cut(t.value, TStatementWidths::kComplementaryLabel);
          read = true;
        } else if (t.name == "FITID") {
          // A longer FITID is dropped rather than cut.
          op.bank_reference =
              Utf8Length(t.value) <= TStatementWidths::kBankReference ? t.value : std::string();
          read = true;
        }
      }
      ++i_;
    }
    // Cut by the end of the file: no half operation.
    if (AtEnd()) return;
    op.end_line = Tag().line;
    // Only its own closing tag is consumed. A following STMTTRN start stays for the caller's loop.
    if (Is(true, "STMTTRN")) ++i_;
    // A transaction with none of the read fields is not recorded.
    if (!read) return;
    if (candidate) {
      // The memo becomes the complementary label when a label source was met, and otherwise it is
      // the label itself.
      op.complementary_label = memo;
    } else {
      op.label = memo;
    }
    op.kind = 0;
    op.pointing = 1;  // Downloaded
    s.operations.push_back(std::move(op));
  }

  // A reference to the caller's tag list, which must outlive the parser. ReadOfx keeps the list
  // alive for the whole run.
  const std::vector<TTag>& tags_;
  TOfxFile& file_;
  std::size_t i_ = 0;
  std::string end_name_;
  bool in_ledger_ = false;
};

std::string_view WithoutBom(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return bytes;
}

}  // namespace

bool TOfxStatement::Usable() const {
  if (!account_read) return false;
  // Tests the account type rather than the card flag, so a STMTRS holding a CCACCTFROM block also
  // needs a card number.
  if (account.type == 1) return !account.card_number.empty();
  return !account.bank_code.empty() && !account.branch_code.empty() &&
         !account.account_number.empty();
}

TOfxFile ReadOfx(std::string_view bytes) {
  TOfxFile file;
  bytes = WithoutBom(bytes);
  file.utf8 = IsUtf8Text(bytes);
  // One text in the book's repertoire, whatever the file's code page.
  const std::string text =
      file.utf8 ? Cp1252ToUtf8(Utf8ToCp1252(bytes)) : Cp1252ToUtf8(bytes);
  bool truncated = false;
  // TLexer views text without owning it, so text must stay alive while the tags are read. The tags
  // hold their own strings.
  const std::vector<TTag> tags = TLexer(text).Tags(truncated);
  TParser(tags, file).Run();
  return file;
}

bool LooksLikeOfx(std::string_view head) {
  head = WithoutBom(head);
  std::size_t at = 0;
  while (at < head.size() && IsBlank(head[at])) ++at;
  const std::string_view first = head.substr(at);
  // "OFX" also covers a header line starting with "OFXHEADER:".
  if (first.substr(0, 5) == "<OFX>" || first.substr(0, 3) == "OFX") return true;
  // A few stray bytes before the header.
  const std::size_t header = first.substr(0, first.find_first_of("\r\n")).find("OFXHEADER:");
  // For example, "xyzOFXHEADER:100" finds the header at 3 and passes.
  if (header != std::string_view::npos && header <= 8) return true;
  if (first.substr(0, 2) != "<?") return false;
  // A declaration or processing instructions, then the <OFX> element.
  std::size_t pos = at;
  while (pos < head.size()) {
    while (pos < head.size() && IsBlank(head[pos])) ++pos;
    if (head.substr(pos, 2) == "<?" || head.substr(pos, 4) == "<!--") {
      const bool comment = head.substr(pos, 4) == "<!--";
      const std::size_t end = head.find(comment ? "-->" : "?>", pos);
      // A comment or instruction cut off by the end of head gives false.
      if (end == std::string_view::npos) return false;
      pos = end + (comment ? 3 : 2);
      continue;
    }
    // After the skipped comments and instructions, the next thing must be the OFX element,
    // compared without regard to case.
    return StartsWithNoCase(head.substr(pos), "<OFX>") || StartsWithNoCase(head.substr(pos), "<OFX ");
  }
  return false;
}

}  // namespace ledgora
