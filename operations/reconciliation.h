// TReconciliation: merging the operations typed by hand with the ones the
// bank sent for the same movements ("E&ffectuer le rapprochement...").
//
// The typed list holds the account's operations entered by hand, the
// downloaded list its Downloaded operations (an operation that carries both
// marks is a typed one); EuroConversion operations are in neither. The user
// picks some of each and the downloaded ones take over what the typed ones
// said of the movement (category, project, split, periodicity, transfer),
// then the typed ones go.
//
// Questions and messages go through the book's port; "No" leaves the book
// as it was. Errors: TXOrvanet from the storage (the merge is one write
// phase).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/kdate.h"
#include "operations/split_rule.h"
#include "storage/database.h"

namespace ledgora {

class TPointingSession;

inline constexpr std::string_view kNothingToReconcileMessage =
    "Le compte ne comporte pas d'opérations devant faire l'objet d'un rapprochement.";
inline constexpr std::string_view kReconcileFinishedMessage =
    "Le rapprochement des données de ce compte est maintenant terminé.";
inline constexpr std::string_view kReconcilePeriodicQuestion =
    "Vous avez sélectionné une opération périodique et plusieurs opérations téléchargées.\nSi "
    "vous poursuivez, vous perdrez la périodicité.\nDésirez-vous quand même effectuer la fusion ?";
inline constexpr std::string_view kReconcileSplitQuestion =
    "Vous avez sélectionné une opération ventilée et plusieurs opérations téléchargées.\nSi vous "
    "poursuivez, vous perdrez la ventilation.\nDésirez-vous quand même effectuer la fusion ?";
// Totals of both selections further apart than this ask kTotalsQuestion.
inline constexpr double kReconcileTotalsTolerance = 0.005;

// "Attention ! Le montant total des opérations saisies diffère du montant
// total des opérations téléchargées. ..." with both totals in the display
// form followed by the account's currency code.
std::string ReconcileTotalsQuestion(double typed_total, double downloaded_total,
                                    std::string_view currency);

// The narrowing of both lists: inclusive date bounds, and inclusive bounds
// on the size of the amount (debits and credits alike, as a statement shows
// them). An absent bound does not narrow.
struct TReconcileNarrowing {
  std::optional<KDate> date_from;
  std::optional<KDate> date_to;
  std::optional<double> amount_min;
  std::optional<double> amount_max;
  bool Matches(const TOperationRecord& op) const;
};

// Whether op belongs to the typed list, to the downloaded list.
bool IsTypedForReconciliation(const TOperationRecord& op);
bool IsDownloadedForReconciliation(const TOperationRecord& op);

// The text a typed label proposes a match with: up to its first space.
std::string_view FirstWordOf(std::string_view label);

enum class TReconcileOutcome {
  Merged,    // the book changed
  Declined,  // a question was answered No: nothing changed
  Invalid,   // an empty selection, or an operation that is not in its list
};

class TReconciliation {
 public:
  // pointing: the pointing window (may be null), told when a Ticked typed
  // operation goes.
  TReconciliation(TDatabase& db, TAccountRecord& account, TPointingSession* pointing = nullptr);

  TDatabase& Book() const { return db_; }
  TAccountRecord& Account() const { return account_; }

  // Both lists offer something (without narrowing).
  bool HasWork() const;
  // The command starts: false after kNothingToReconcileMessage when there
  // is nothing to reconcile.
  bool Start();

  // The lists, in the order of the account (date, then amount descending).
  std::vector<TOperationRecord*> Typed(const TReconcileNarrowing& narrowing = {}) const;
  std::vector<TOperationRecord*> Downloaded(const TReconcileNarrowing& narrowing = {}) const;

  // The downloaded operation proposed for typed: the first of downloaded
  // whose label begins with the first word of typed's label (exact, case
  // sensitive). None for a label that starts with a space or is empty: an
  // empty word would match anything.
  static TOperationRecord* ProposedMatch(const TOperationRecord& typed,
                                         const std::vector<TOperationRecord*>& downloaded);

  // "&Rapprocher" on the operations with these identifiers (in any order;
  // the account's order is used). The totals question, then with several
  // downloaded the periodic and the split questions; then the merge:
  //   several typed, several downloaded: the downloaded ones become
  //     NotPointed, nothing else is carried over;
  //   several typed, one downloaded: it is split by the typed ones (a line
  //     per typed operation with its category, none for one that is not
  //     Normal; a line without category for a difference of the totals of
  //     kReconcileTotalsTolerance or more), takes the project they share
  //     (none when they differ) and becomes NotPointed;
  //   one typed: with exactly one downloaded, that one takes the typed
  //     operation's periodic link and past-occurrence flag, its split lines,
  //     and the transfer (the other half then names it); then each
  //     downloaded becomes NotPointed and takes the project, the category
  //     (unless the typed one is a transfer or the downloaded one a Split or
  //     a transfer half) and the complementary label (when the typed one has
  //     one).
  // Split lines are given in the direction of the operation that owns them
  // and always add up to its amount. The typed operations are deleted
  // without the transfer-complement question; the undo slot is emptied;
  // balances are recomputed. When nothing is left to reconcile,
  // kReconcileFinishedMessage is shown. The caller refreshes the views.
  TReconcileOutcome Reconcile(const std::vector<std::uint32_t>& typed_ids,
                              const std::vector<std::uint32_t>& downloaded_ids);

 private:
  std::vector<TOperationRecord*> Collect(const std::vector<std::uint32_t>& ids, bool typed) const;
  void MergeIntoOne(const std::vector<TOperationRecord*>& typed, TOperationRecord& downloaded);
  void MergeOneTyped(TOperationRecord& typed, const std::vector<TOperationRecord*>& downloaded);
  void HandOverTransfer(TOperationRecord& typed, TOperationRecord& downloaded);
  void DeleteTyped(TOperationRecord& typed);

  TDatabase& db_;
  TAccountRecord& account_;
  TPointingSession* pointing_;
  std::vector<TAccountRecord*> touched_;  // other accounts whose balance changed
};

}  // namespace ledgora
