/*
 * Implements the periodic command. It reads OP-ID and FREQUENCY, plus --every and --unit for
 * custom, into a TPeriodicChoice and validates all of them before the book is opened. It then
 * opens a TBookSession, checks that the operation exists and may repeat, and passes the choice to
 * SetPeriodicity. The periodicity is read back with PeriodicityOf, and the next date comes from
 * the stored schedule, so the text or JSON output shows what the rules kept rather than what was
 * typed. The session is finished after printing, with the caller's save flag.
 */
#include "cli/periodic_command.h"

#include <array>
#include <ostream>
#include <string>

#include "cli/argument_readers.h"
#include "cli/book_session.h"
#include "cli/cli_output.h"
#include "foundation/amount.h"
#include "foundation/nocase.h"
#include "operations/periodic_rules.h"
#include "storage/database.h"

namespace ledgora::cli {
namespace {

// The index of each name is the code stored in TPeriodicChoice::frequency, and kFrequencyTexts is
// read with the same index, so the order of both lists must agree.
constexpr std::array<std::string_view, 9> kFrequencyNames = {
    "unique",    "daily",       "weekly", "monthly", "bimonthly",
    "quarterly", "half-yearly", "yearly", "custom"};
// Indexed by custom_unit: UnitArgument returns the index, and FrequencyText and the JSON output
// read it back, so days is 0 and years is 3.
constexpr std::array<std::string_view, 4> kUnitNames = {"days", "weeks", "months", "years"};

// For each index, accepts the English name or the list text (both without regard to case) or the
// decimal index itself, and the first match wins. For example "MONTHLY" and "3" both give 3, but
// "03" matches nothing because to_string(3) is "3".
std::uint16_t FrequencyArgument(const std::string& text) {
  for (std::size_t i = 0; i < kFrequencyNames.size(); ++i) {
    if (EqualsNoCase(text, kFrequencyNames[i]) || EqualsNoCase(text, kFrequencyTexts[i]) ||
        text == std::to_string(i)) {
      return static_cast<std::uint16_t>(i);
    }
  }
  // Reached only when no index matched; the test expects exit code 2 for this usage error.
  throw TUsageError("périodicité inconnue « " + text +
                    " » (unique, daily, weekly, monthly, bimonthly, quarterly, half-yearly, "
                    "yearly, custom)");
}

// Matches without regard to case only; unlike a frequency, a unit cannot be given by its index.
std::uint16_t UnitArgument(const std::string& text) {
  for (std::size_t i = 0; i < kUnitNames.size(); ++i) {
    if (EqualsNoCase(text, kUnitNames[i])) return static_cast<std::uint16_t>(i);
  }
  throw TUsageError("--unit vaut days, weeks, months ou years");
}

// ParseOperationId decides what counts as an id; an empty result becomes a usage error, as with
// "abc" in the test.
std::uint32_t IdArgument(const std::string& text) {
  const std::optional<std::uint32_t> id = ParseOperationId(text);
  if (!id) throw TUsageError("OP-ID attend l'identifiant d'une opération (ledgora-cli ops --json)");
  return *id;
}

// Starts from the list text; for custom it appends the count and unit, so count 2 with unit 1 adds
// " : tous les 2 weeks".
std::string FrequencyText(const TPeriodicChoice& c) {
  std::string text(kFrequencyTexts[c.frequency]);
  if (c.frequency == kFrequencyCustom) {
    text += " : tous les " + std::to_string(c.custom_count) + " " +
            std::string(kUnitNames[c.custom_unit]);
  }
  return text;
}

}  // namespace

TCommandSpec PeriodicCommandSpec() {
  return {"periodic",
          "BOOK OP-ID FREQUENCY [--every N --unit days|weeks|months|years]",
          "donne sa périodicité à une opération (« unique » la retire)",
          "FREQUENCY : unique, daily, weekly, monthly, bimonthly, quarterly, half-yearly,\n"
          "yearly ou custom (ou le nom de la liste, « Mensuelle »..., ou son rang 0 à 8).\n"
          "custom demande --every N (0 à 365) et --unit. OP-ID : l'identifiant de\n"
          "l'opération (ledgora-cli ops BOOK ACCOUNT --json). L'opération devient le modèle\n"
          "de la chaîne, datée de sa date ; pour un virement, l'autre moitié suit.\n"
          "Les occurrences suivantes sont créées à l'ouverture du livre, quand leur date\n"
          "tombe avant aujourd'hui plus le nombre de jours d'avance du livre (chaque\n"
          "commande qui ouvre le livre le fait : --yes/--no répondent à la question\n"
          "« Désirez-vous créer l'opération périodique suivante ? » ; LEDGORA_TODAY=AAAA-MM-JJ\n"
          "fixe aujourd'hui).\n",
          3,
          3,
          true,
          true,
          {{"every", true, "custom : le nombre N d'unités (0 à 365)"},
           {"unit", true, "custom : days, weeks, months ou years"}}};
}

int RunPeriodicCommand(const TParsedCommand& p, std::ostream& out, TUserPort& port, bool json,
                       bool save, bool force) {
  // positional[0] is the book, [1] the id and [2] the frequency; all of them are parsed before the
  // session opens, so a bad line never touches the book.
  const std::uint32_t id = IdArgument(p.positional[1]);
  TPeriodicChoice choice;
  choice.frequency = FrequencyArgument(p.positional[2]);
  const std::optional<std::string> every = p.Value("every");
  const std::optional<std::string> unit = p.Value("unit");
  // custom needs both options, and every other frequency refuses either one, so a stray --every
  // with monthly is an error rather than being ignored.
  if (choice.frequency == kFrequencyCustom) {
    if (!every || !unit) throw TUsageError("custom demande --every N et --unit");
    // Only one to three digits are allowed, which is checked before stoul so that it cannot throw
    // on "-1" or "2x"; the value is then bounded by kMaxCustomCount. "366" passes the shape test
    // but fails the bound.
    if (every->empty() || every->size() > 3 ||
        every->find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(*every) > kMaxCustomCount) {
      throw TUsageError("--every attend un nombre de 0 à 365");
    }
    // The checks above keep the value at or below 999, so it fits in 16 bits.
    choice.custom_count = static_cast<std::uint16_t>(std::stoul(*every));
    choice.custom_unit = UnitArgument(*unit);
  } else if (every || unit) {
    throw TUsageError("--every et --unit ne vont qu'avec custom");
  }

  TBookSession session(p.positional[0], port, true, force);
  TDatabase& db = session.Book();
  // An unknown id exits with kExitUsage, and the message quotes the id as typed.
  TOperationRecord* op = db.FindOperation(id);
  if (!op)
    throw TCommandFailure(kExitUsage, "aucune opération n'a l'identifiant " + p.positional[1]);
  // Euro conversions and card statements are refused before SetPeriodicity runs, so the book is
  // left as it was.
  if (op->kind == kOpEuroConversion || op->kind == kOpCardStatement) {
    throw TCommandFailure(kExitRefused, "cette opération ne peut pas être périodique");
  }
  SetPeriodicity(db, *op, choice);

  // Read back rather than reused from choice, so the output reflects what SetPeriodicity stored.
  const TPeriodicChoice now = PeriodicityOf(db, *op);
  // Stays default when there is no schedule, as after "unique"; the text output then leaves out
  // the next date.
  KDate next;
  // The next date comes from the stored schedule: monthly from 31/01/2026 gives 28/02/2026 in the
  // test.
  if (const auto schedule = db.ReadSchedule(*op)) next = NextOccurrenceDate(*schedule);
  const TAccountRecord& account = db.AccountOf(*op);
  if (json) {
    TJsonObject o;
    o.Int("id", op->id)
        .Text("account", account.name)
        .Date("date", op->date)
        .Text("label", op->label)
        .Amount("amount", op->amount)
        .Int("frequency", now.frequency)
        .Text("frequency_text", kFrequencyTexts[now.frequency]);
    // every and unit appear in the JSON only for custom, matching the text form.
    if (now.frequency == kFrequencyCustom) {
      o.Int("every", now.custom_count).Text("unit", kUnitNames[now.custom_unit]);
    }
    o.Date("next", next);
    out << o.Json() << "\n";
  } else {
    out << "Opération " << op->id << " du " << op->date.Format(KD_STANDARD) << " « " << op->label
        << " » (" << FormatAmount(op->amount) << ", compte « " << account.name
        << " ») : " << FrequencyText(now);
    if (next.IsValid()) out << ", prochaine le " << next.Format(KD_STANDARD);
    out << ".\n";
  }
  // Reached only when nothing above threw, after the output has been written.
  session.Finish(save);
  return kExitOk;
}

}  // namespace ledgora::cli
