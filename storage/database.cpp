/*
 * Keeps a book file open through a working copy. Open checks the header step by step, then loads
 * the accounts with their operations, the categories and the projects from the file at once. A
 * seen bit for each byte makes sure no record is loaded twice. Associations, situation lists,
 * split lines and schedules are read only when asked for, through WithReader. Every change runs
 * inside RunChange's write phase: it finds a slot, writes the frame and payload, relinks the
 * neighbours and ends with WriteHeader, while header_ holds the counters and the free and list
 * heads that all these steps share. Save and Close copy the working copy over the book.
 */
#include "storage/database.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>

#include "foundation/cp1252.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/book_reader.h"
#include "storage/record_scanner.h"
#include "storage/records.h"
#include "storage/xorvanet.h"

namespace ledgora {
namespace {

// Index of a header list in header_.list_heads.
constexpr std::size_t Slot(THeaderList list) {
  return static_cast<std::size_t>(list);
}

// The longest chain of a kind that a file of this size can hold.
std::uint64_t MaxChainLength(std::uint64_t file_size, TRecordType type) {
  // The +1 lets through a chain that fills the file exactly. For example, a 1000-byte file with
  // 50-byte records gives 21, so a looping chain throws on its 22nd step.
  return file_size / RecordSize(type) + 1;
}

// Goes down one level into the sub-categories, so the category counter also covers sub-category
// identifiers. The largest identifier in an empty list is 0.
std::uint32_t MaxId(const TRecordList& list) {
  std::uint32_t max = 0;
  for (TRecordNode* n = list.Head(); n; n = n->Next()) {
    max = std::max(max, n->Record().id);
    if (list.Type() == TRecordType::Category) {
      if (const TRecordList* subs = n->As<TCategoryRecord>().SubCategoriesIfAny()) {
        max = std::max(max, MaxId(*subs));
      }
    }
  }
  return max;
}

}  // namespace

TDatabase::TDatabase(const std::string& path, TUserPort& port, TStorageFileSystem& files)
    : TDatabaseFile(path, port, files) {}

TDatabase::TDatabase(TWorkFile work, TUserPort& port, TStorageFileSystem& files)
    : TDatabaseFile(std::move(work), port, files) {}

TDatabase::~TDatabase() {
  // The undo recorder is reset before anything else, so it is gone before the copy is removed.
  undo_recorder_.reset();
  if (pre_download_copy_taken_) {
    try {
      Files().Remove(PreDownloadCopyPath());
    } catch (const std::exception&) {
      // Destruction never fails; a copy left behind is deleted with the next book.
    }
  }
}

std::string TDatabase::PreDownloadCopyPath() {
  return platform::JoinPath(platform::Configuration().books_folder,
                            std::string(kPreDownloadCopyName));
}

void TDatabase::RequireOpen() const {
  // Throws before the first Open or CreateEmptyBook and after a successful Close.
  if (!opened_ || closed_) throw std::logic_error("the book is not open");
}

template <class F>
decltype(auto) TDatabase::RunChange(F&& body) {
  RequireOpen();
  try {
    TWritePhase phase(*this);
    return body();
  } catch (const TFileError& e) {
    // The phase was abandoned on the way out: a write failed inside it.
    throw TXOrvanet(kOrvDamaged, WorkingCopyPath(), e.Error());
  }
}

void TDatabase::ClearLists() {
  // Puts the book back to its empty state before a load and after a failed one. The on-demand
  // lists become null so the next Load call reads them again, the cached in-use identifiers are
  // dropped, and so are the wrap marks.
  current_account_ = nullptr;
  wrapped_ = {};
  for (auto& ids : in_use_) ids.reset();
  accounts_.Clear();
  categories_.Clear();
  projects_.Clear();
  associations_.reset();
  situation_accounts_.reset();
  situation_values_.reset();
}

// --- Opening ---------------------------------------------------------------------

void AskBookPassword(TUserPort& port, const std::string& password, const std::string& book_path) {
  TTextRequest request;
  request.kind = TTextRequest::Kind::Password;
  request.caption = "Mot de passe";
  request.prompt = "Mot de passe :";
  request.max_chars = 8;
  request.upper_case = true;
  // Asks until the typed text matches the password. Each wrong try shows a message and asks again;
  // a cancelled prompt, which gives no text, throws the no-password error.
  for (;;) {
    const std::optional<std::string> typed = port.AskText(request);
    if (!typed) throw TXOrvanet(kOrvNoPassword, book_path);
    if (TDatabaseFile::PasswordMatches(password, *typed)) return;
    port.Show("Mot de passe non valide !", TIcon::Stop);
  }
}

void TDatabase::AskPassword() {
  AskBookPassword(Port(), Password(), BookPath());
}

void TDatabase::Open(bool ask_password) {
  // The lists are cleared at the start, so a failed Open leaves no records from a previous book.
  if (InWritePhase()) throw std::logic_error("Open inside a write phase");
  ClearLists();
  opened_ = closed_ = false;
  std::unique_ptr<TStorageFile> file;
  try {
    file = Files().Open(WorkingCopyPath(), TOpenMode::Read);
  } catch (const TFileError& e) {
    throw TXOrvanet(kOrvFileUnavailable, WorkingCopyPath(), e.Error());
  }
  // Declared outside the try so that the cursor ReadBook emplaces stays up through the hooks below
  // and goes only when Open returns.
  std::optional<TWaitCursor> wait;  // from step 8 to the end of the post-load pass
  try {
    TBookReader reader(*file);
    ReadBook(reader, ask_password, wait);
  } catch (const TFileError& e) {
    // A read failure halfway through the load would leave partial lists, so they are cleared
    // before the error turns into a damaged book.
    ClearLists();
    throw TXOrvanet(kOrvDamaged, BookPath(), e.Error());
  } catch (...) {
    ClearLists();
    throw;
  }
  // The working copy is closed before the post-load pass; any reading after this goes through
  // WithReader.
  file.reset();

  // Step 11: the post-load pass.
  opened_ = true;
  hooks_->MakeBrushes(*this);
  for (TAccountRecord& account : accounts_.Records<TAccountRecord>()) ComputeBalance(account);
  hooks_->CreateDuePeriodicOperations(*this);
  hooks_->RefreshCounterValues(*this);
  // Replaces the last account that ReadBook's balance loop left there with the first account, or
  // null for a book without accounts.
  current_account_ = accounts_.Head() ? &accounts_.Head()->As<TAccountRecord>() : nullptr;
}

void TDatabase::ReadBook(TBookReader& reader, bool ask_password, std::optional<TWaitCursor>& wait) {
  // need re-reads the header from offset 0 with a longer length at each step. A short file is
  // therefore reported as damaged only at the step that needs the missing bytes, after the checks
  // that fit inside what is there.
  std::uint8_t head[kHeaderSize] = {};
  const auto need = [&](std::size_t n) {
    if (!reader.Read(0, head, n)) throw TXOrvanet(kOrvDamaged, BookPath());
  };
  // Step 2: dirty flag and signature.
  need(13);
  // Step 3: the maker's other products.
  const std::string signature = LoadText(head + 4, 9);
  // The signature is compared before the dirty flag, so a file of another kind is reported as such
  // even when its first word is nonzero.
  if (signature == "KPLXTRAI") throw TXOrvanet(kOrvKestrelBook, BookPath());
  if (signature == "LEDPRO") throw TXOrvanet(kOrvKestrelDatabase, BookPath());
  if (signature == "ORVASS") throw TXOrvanet(kOrvAssociationBook, BookPath());
  // Step 4: left inside a change.
  if (LoadU32(head) != 0) throw TXOrvanet(kOrvLeftOpen, BookPath());
  // Step 5: versions.
  need(14);
  // The order matters: too old, too new, then 10 or below must be converted before any password. A
  // version from 11 up to one below current still asks for its password (step 6) before step 7
  // asks for conversion.
  const int version = head[13];
  if (version < kOldestVersion) {
    throw TXOrvanet::VersionTooOld(BookPath(), version, kCurrentVersion);
  }
  if (version > kCurrentVersion) throw TXOrvanet(kOrvVersionTooNew, BookPath());
  if (version <= 10) throw TXOrvanet(kOrvMustConvert, BookPath());
  // Step 6: the password, and the scrambling it gives.
  need(27);
  SetPasswordFields(LoadU32(head + 14), Cp1252ToUtf8(UnscramblePasswordField(head + 18)));
  // Left false for a protected book opened with ask_password false.
  password_typed_ = !HasPassword();
  if (HasPassword() && ask_password) {
    AskPassword();
    password_typed_ = true;
  }
  const std::string key = HasPassword() ? Password() : std::string();
  SetReadKey(key);
  SetWriteKey(key);
  // Step 7: an older book must be converted (rebuilt) first.
  if (version < kCurrentVersion) throw TXOrvanet(kOrvMustConvert, BookPath());
  // Step 8: the rest of the header.
  wait.emplace(Port());
  need(kHeaderSize);
  header_ = DecodeHeader(head, version);
  book_version_ = version;

  // A record belongs to one chain: one seen bit per byte of the file catches
  // loops and chains that run into each other, and bounds the whole load.
  std::vector<bool> seen(static_cast<std::size_t>(reader.Size()));
  // Step 9: the accounts and their operations.
  LoadChain(reader, &seen, accounts_, header_.list_heads[Slot(THeaderList::Accounts)], 0, 0);
  std::uint32_t max_operation = 0;
  // Operations load per account and the balance is computed right away. current_account_ points at
  // each account in turn while that happens.
  for (TAccountRecord& account : accounts_.Records<TAccountRecord>()) {
    LoadChain(reader, &seen, account.Operations(), account.first_operation, 0, 0);
    max_operation = std::max(max_operation, MaxId(account.Operations()));
    current_account_ = &account;
    ComputeBalance(account);
  }
  // Step 10: the categories with their sub-categories, the projects.
  LoadChain(reader, &seen, categories_, header_.list_heads[Slot(THeaderList::Categories)], 0, 0);
  LoadChain(reader, &seen, projects_, header_.list_heads[Slot(THeaderList::Projects)], 0, 0);
  // Runs after all eager lists are in memory, so each counter is raised to at least the largest
  // identifier loaded.
  RepairCounter(TRecordType::Account, MaxId(accounts_));
  RepairCounter(TRecordType::Operation, max_operation);
  RepairCounter(TRecordType::Category, MaxId(categories_));
  RepairCounter(TRecordType::Project, MaxId(projects_));
}

void TDatabase::RepairCounter(TRecordType type, std::uint32_t max_id) {
  // A counter below an identifier in use would hand that identifier out
  // again. 4294967295 in use means the numbering went round: raising the
  // counter there would give 1 next, which older records may hold.
  std::uint32_t& counter = header_.counters[IndexOf(type)];
  // For example, a counter at 10 with identifier 12 in use becomes 12, so the next identifier is
  // 13. A counter already at or above the maximum is left alone.
  if (max_id <= counter) return;
  if (max_id == 0xFFFFFFFFu) {
    // The counter stays put; NextIdentifier then consults IdentifiersInUse for this kind.
    wrapped_[IndexOf(type)] = true;
  } else {
    counter = max_id;
  }
}

const std::unordered_set<std::uint32_t>& TDatabase::IdentifiersInUse(TRecordType type) {
  // The set is built once per kind and kept until ClearLists. AddRecord and WriteSchedule add new
  // identifiers to it, and the identifiers of released records are not taken out.
  std::unique_ptr<std::unordered_set<std::uint32_t>>& known = in_use_[IndexOf(type)];
  if (known) return *known;
  // Every live record of the kind in the file, chained or not: a record
  // that a crash left unlinked still holds its identifier.
  auto ids = std::make_unique<std::unordered_set<std::uint32_t>>();
  WithReader([&](TBookReader& reader) {
    TRecordScanner scanner(reader, 0, BookPath());
    TScannedRecord r;
    while (scanner.Next(r)) {
      if (r.Released() || r.type != type) continue;
      TRecordBuffer id(4);
      // The identifier is read as the first 4 bytes of the payload, right after the frame. Only
      // those 4 bytes are unscrambled.
      if (!reader.Read(r.offset + FrameSize(type), id.Data(), 4)) {
        throw TXOrvanet(kOrvDamaged, BookPath());
      }
      if (ReadKey()) id.Unscramble(*ReadKey());
      ids->insert(id.GetU32());
    }
  });
  known = std::move(ids);
  return *known;
}

void TDatabase::LoadChain(TBookReader& reader, std::vector<bool>* seen, TRecordList& list,
                          std::uint32_t head, int version, int depth) {
  // Every step checks the count against MaxChainLength, that the offset lies inside the file, and
  // the seen bit when seen is given. ReadRecordAt then checks the header bound, the tag and the
  // payload. The on-demand loads pass a null seen, so there only the count stops a loop.
  const TRecordType type = list.Type();
  const std::uint64_t limit = MaxChainLength(reader.Size(), type);
  std::uint64_t count = 0;
  for (std::uint32_t offset = head; offset != 0;) {
    // A chain is bounded by the file: a loop or a jump outside it is damage.
    if (++count > limit || offset >= reader.Size()) throw TXOrvanet(kOrvDamaged, BookPath());
    if (seen) {
      // Any offset that was already visited, in this chain or in another eager chain, means two
      // links lead to one record.
      if ((*seen)[offset]) throw TXOrvanet(kOrvDamaged, BookPath());
      (*seen)[offset] = true;
    }
    TRecordFrame frame;
    TRecordNode& node = list.Append(
        ReadRecordAt(reader, offset, type, version, ReadKey(), frame, BookPath()), offset);
    if (type == TRecordType::Category) {
      auto& category = node.As<TCategoryRecord>();
      // Kept on the record so that WriteRecord later writes the same sub link back into the frame.
      category.first_subcategory = frame.sub;
      if (frame.sub != 0) {
        // Two levels: a sub-category has no sub-categories.
        if (depth > 0) throw TXOrvanet(kOrvDamaged, BookPath());
        LoadChain(reader, seen, category.SubCategories(), frame.sub, version, depth + 1);
      }
    }
    // The next link comes from the frame that ReadRecordAt just decoded; 0 ends the chain.
    offset = frame.next;
  }
}

template <class F>
void TDatabase::WithReader(F&& read) {
  try {
    if (InWritePhase()) {
      TBookReader reader(PhaseFile(), /*whole_file=*/false);
      read(reader);
      return;
    }
    std::unique_ptr<TStorageFile> file;
    try {
      file = Files().Open(WorkingCopyPath(), TOpenMode::Read);
    } catch (const TFileError& e) {
      throw TXOrvanet(kOrvFileUnavailable, WorkingCopyPath(), e.Error());
    }
    TBookReader reader(*file, /*whole_file=*/false);
    read(reader);
  } catch (const TFileError& e) {
    // A read failure inside read is reported as a damaged book, naming the book rather than the
    // working copy.
    throw TXOrvanet(kOrvDamaged, BookPath(), e.Error());
  }
}

void TDatabase::ResolveCategory(std::uint32_t& category) const {
  // An identifier that names no loaded category or sub-category becomes 0. 0 itself is left as it
  // is.
  if (category != 0 && !FindCategory(category)) category = 0;
}

std::unique_ptr<TRecordList> TDatabase::LoadHeaderList(TRecordType type, THeaderList slot) {
  // A head of 0 gives an empty list without opening the file. Associations then have their
  // category references checked against the loaded categories.
  RequireOpen();
  auto list = std::make_unique<TRecordList>(type);
  const std::uint32_t head = header_.list_heads[Slot(slot)];
  if (head != 0) {
    WithReader([&](TBookReader& reader) { LoadChain(reader, nullptr, *list, head, 0, 0); });
  }
  RepairCounter(type, MaxId(*list));
  if (type == TRecordType::Association) {
    for (TAssociationRecord& a : list->Records<TAssociationRecord>()) ResolveCategory(a.category);
  }
  return list;
}

TRecordList& TDatabase::LoadAssociations() {
  // Cached until DropAssociations or ClearLists. AddAssociation goes through here, so a new record
  // joins the whole chain.
  if (!associations_)
    associations_ = LoadHeaderList(TRecordType::Association, THeaderList::Associations);
  return *associations_;
}

TRecordList& TDatabase::LoadSituationAccounts() {
  if (!situation_accounts_) {
    situation_accounts_ =
        LoadHeaderList(TRecordType::SituationAccount, THeaderList::SituationAccounts);
  }
  return *situation_accounts_;
}

TRecordList& TDatabase::LoadSituationValues() {
  if (!situation_values_) {
    situation_values_ = LoadHeaderList(TRecordType::SituationValue, THeaderList::SituationValues);
  }
  return *situation_values_;
}

void TDatabase::DropAssociations() {
  // The head goes back into header_ before the list is discarded. CurrentHeader only reads the
  // head of a list that is loaded, so without this step it would write back a head older than the
  // list's last changes.
  if (associations_)
    header_.list_heads[Slot(THeaderList::Associations)] = associations_->HeadOffset();
  associations_.reset();
}

void TDatabase::DropSituationAccounts() {
  if (situation_accounts_) {
    header_.list_heads[Slot(THeaderList::SituationAccounts)] = situation_accounts_->HeadOffset();
  }
  situation_accounts_.reset();
}

void TDatabase::DropSituationValues() {
  if (situation_values_) {
    header_.list_heads[Slot(THeaderList::SituationValues)] = situation_values_->HeadOffset();
  }
  situation_values_.reset();
}

TRecordList& TDatabase::LoadSplitLines(TOperationRecord& op) {
  RequireOpen();
  // Rejects an operation of another book before anything is created.
  NodeIn(op, TRecordType::Operation);
  if (TRecordList* lines = op.SplitLines()) return *lines;
  // The empty list is attached first and dropped again on failure. A failed load therefore leaves
  // no partial list, and the next call reads the file again.
  TRecordList& lines = op.MakeSplitLines();
  try {
    // Only a split operation with a chain is read; any other operation gets an empty list.
    if (op.kind == kOpSplit && op.first_split != 0) {
      WithReader(
          [&](TBookReader& reader) { LoadChain(reader, nullptr, lines, op.first_split, 0, 0); });
    }
    RepairCounter(TRecordType::SplitLine, MaxId(lines));
  } catch (...) {
    op.DropSplitLines();
    throw;
  }
  for (TSplitLineRecord& line : lines.Records<TSplitLineRecord>()) ResolveCategory(line.category);
  return lines;
}

std::unique_ptr<TPeriodicRecord> TDatabase::ReadSchedule(const TOperationRecord& op) {
  RequireOpen();
  // No schedule gives null. Otherwise each call reads a new record from the operation's schedule
  // offset and passes ownership to the caller; nothing is cached.
  if (op.periodic == 0) return nullptr;
  std::unique_ptr<TRecord> record;
  WithReader([&](TBookReader& reader) {
    TRecordFrame frame;
    record =
        ReadRecordAt(reader, op.periodic, TRecordType::Periodic, 0, ReadKey(), frame, BookPath());
  });
  RepairCounter(TRecordType::Periodic, record->id);
  return std::unique_ptr<TPeriodicRecord>(static_cast<TPeriodicRecord*>(record.release()));
}

void TDatabase::CreateEmptyBook() {
  if (InWritePhase()) throw std::logic_error("CreateEmptyBook inside a write phase");
  ClearLists();
  // Settings and counters stay (a new book has the defaults, a copy those of
  // its source); there are no records, so no free slots and no chains.
  header_.free_heads = {};
  header_.list_heads = {};
  // The on-demand lists are created empty, so they count as loaded and nothing is read from the
  // file for them.
  associations_ = std::make_unique<TRecordList>(TRecordType::Association);
  situation_accounts_ = std::make_unique<TRecordList>(TRecordType::SituationAccount);
  situation_values_ = std::make_unique<TRecordList>(TRecordType::SituationValue);
  TBookHeader h = CurrentHeader();
  h.dirty = 0;
  const auto bytes = EncodeHeader(h);
  try {
    auto file = Files().Open(WorkingCopyPath(), TOpenMode::Create);
    file->WriteAt(0, bytes.data(), bytes.size());
    // The header is synced to disk here only when the book is durable.
    if (Durable()) file->Sync();
  } catch (const TFileError& e) {
    throw TXOrvanet(kOrvCannotCreate, WorkingCopyPath(), e.Error());
  }
  ResetDirtyCache(0);
  SetReadKey(HasPassword() ? Password() : std::string());
  SetWriteKey(HasPassword() ? Password() : std::string());
  book_version_ = kCurrentVersion;
  opened_ = true;
  closed_ = false;
  // Marks the book modified, so Close writes the header again and copies the book.
  modified_ = true;
  password_typed_ = true;
}

// --- Saving and closing -------------------------------------------------------------

bool TDatabase::Save() {
  // Returns false inside a write phase, after a failure, or when there is no book path; the
  // working copy is left untouched.
  if (InWritePhase() || Failed() || BookPath().empty()) return false;
  if (DirtyFlag() != 0) {
    try {
      // The dirty flag is cleared before the copy, because ReadBook step 4 refuses a book whose
      // first word is nonzero.
      SetDirtyFlag(0);
    } catch (const TXOrvanet&) {
      return false;
    }
  }
  const platform::TFileResult copied = Files().Copy(WorkingCopyPath(), BookPath(), true);
  // Only a read-only disk gets a message; every failure returns false and leaves modified_ set.
  if (!copied) {
    if (copied.error == EROFS) {
      Port().Show("Sauvegarde du livre de comptes impossible !\nLe disque est protégé en écriture.",
                  TIcon::Exclamation);
    }
    return false;
  }
  modified_ = false;
  return true;
}

bool TDatabase::Close() {
  // A second Close returns true without doing anything.
  if (closed_) return true;
  if (InWritePhase() || Failed() || BookPath().empty()) return false;
  if (modified_ && opened_) {
    TBookSettings& s = header_.settings;
    // Counts the backup countdown down by one for each closing of a modified book and stops at 0.
    if (s.backup_countdown > 0) --s.backup_countdown;
    try {
      SaveHeader();
    } catch (const TXOrvanet&) {
      // Nothing written (the working copy could not be opened): the book is
      // still replaced below; a header half written marks the book failed.
      if (Failed()) return false;
    }
  }
  close_error_ = 0;
  if (DirtyFlag() != 0) {
    try {
      SetDirtyFlag(0);
    } catch (const TXOrvanet& x) {
      close_error_ = x.SystemError();
      return false;
    }
  }
  // The book is replaced by a renamed copy, never deleted first: at no moment
  // is it missing, and the working copy goes only once the book is in place.
  if (const platform::TFileResult copied = Files().Copy(WorkingCopyPath(), BookPath(), true);
      !copied) {
    // close_error_ keeps the system error of the failure; a failed copy without one is recorded as
    // EIO.
    close_error_ = copied.error != 0 ? copied.error : EIO;
    return false;
  }
  // The working copy is removed only after the copy succeeded, so a failed Close leaves it in
  // place with closed_ false.
  Files().Remove(WorkingCopyPath());
  modified_ = false;
  closed_ = true;
  return true;
}

// --- Header ------------------------------------------------------------------------------

TBookHeader TDatabase::CurrentHeader() const {
  // header_ merged with the state kept elsewhere. A list that is not loaded keeps the head in
  // header_, and the Drop methods keep that head current.
  TBookHeader h = header_;
  h.dirty = DirtyFlag();
  h.password_flag = PasswordFlag();
  h.password = Password();
  h.list_heads[Slot(THeaderList::Accounts)] = accounts_.HeadOffset();
  h.list_heads[Slot(THeaderList::Categories)] = categories_.HeadOffset();
  h.list_heads[Slot(THeaderList::Projects)] = projects_.HeadOffset();
  if (associations_) h.list_heads[Slot(THeaderList::Associations)] = associations_->HeadOffset();
  if (situation_accounts_) {
    h.list_heads[Slot(THeaderList::SituationAccounts)] = situation_accounts_->HeadOffset();
  }
  if (situation_values_) {
    h.list_heads[Slot(THeaderList::SituationValues)] = situation_values_->HeadOffset();
  }
  return h;
}

void TDatabase::WriteHeader(TStorageFile& file) {
  const auto bytes = EncodeHeader(CurrentHeader());
  if (InWritePhase() && &file == &PhaseFile()) {
    // Bytes 0 to 3, the dirty flag that ReadBook checks first, are never written here; only
    // SetDirtyFlag changes them. Inside the phase the write goes through PhaseWrite, otherwise
    // straight to the file.
    PhaseWrite(4, bytes.data() + 4, bytes.size() - 4);
  } else {
    file.WriteAt(4, bytes.data() + 4, bytes.size() - 4);
  }
  modified_ = true;
}

void TDatabase::AdoptHeader(const TBookHeader& header) {
  // Only settings, counters and password are taken; the list heads and free heads stay those of
  // this book.
  header_.settings = header.settings;
  header_.counters = header.counters;
  SetPasswordFields(header.password_flag, header.password);
}

void TDatabase::SaveHeader() {
  RunChange([&] { WriteHeader(PhaseFile()); });
}

// --- The common steps of a change -----------------------------------------------------

bool TDatabase::OwnsList(const TRecordList& list) const {
  // Follows owners upward: a sub-category list goes through its category to categories_, and split
  // lines go through the operation and its account to accounts_. A record without a node breaks
  // the chain and gives false.
  if (const TRecord* owner = list.Owner()) {
    return owner->Node() != nullptr && OwnsList(owner->Node()->List());
  }
  return &list == &accounts_ || &list == &categories_ || &list == &projects_ ||
         &list == associations_.get() || &list == situation_accounts_.get() ||
         &list == situation_values_.get();
}

TRecordNode& TDatabase::NodeIn(const TRecord& record, TRecordType type) const {
  TRecordNode* node = record.Node();
  // Rejects a record of another kind, one that is no longer in a list, and one from another book.
  if (record.Type() != type || !node || !OwnsList(node->List())) {
    throw std::invalid_argument("the record is not in this book");
  }
  return *node;
}

std::uint32_t TDatabase::NextIdentifier(TRecordType type) {
  const std::size_t i = IndexOf(type);
  // Nothing changes before the identifiers in use are known: walking the
  // file may fail, and the change then stops before it wrote anything.
  const std::unordered_set<std::uint32_t>* in_use = wrapped_[i] ? &IdentifiersInUse(type) : nullptr;
  // Without a wrap the counter simply rises, for example from 5 to 6. From 4294967295 it rolls to
  // 0 and then 1, loads the in-use set, and skips used values: with 1 and 2 in use the result is
  // 3.
  std::uint32_t counter = header_.counters[i];
  for (;;) {
    if (++counter == 0) {
      counter = 1;  // a counter that would wrap to 0 gives 1
      if (!in_use) in_use = &IdentifiersInUse(type);
    }
    if (!in_use || !in_use->count(counter)) break;
  }
  header_.counters[i] = counter;
  // Once the in-use set has been needed, the kind stays marked, and every later identifier is
  // checked against it.
  if (in_use) wrapped_[i] = true;
  return counter;
}

TDatabase::TSlot TDatabase::FindSlot(TRecordType type) {
  TStorageFile& file = PhaseFile();
  const std::uint64_t file_size = file.Size();
  const std::size_t size = RecordSize(type);
  const std::uint32_t head = header_.free_heads[IndexOf(type)];
  // A reused slot must lie after the header and inside the file, and carry the released tag and
  // this kind's size. Its next free offset, read at byte 3, becomes the new head only when
  // TakeSlot is called.
  if (head != 0) {
    std::uint8_t bytes[7];
    if (head < kHeaderSize || head + size > file_size || file.ReadAt(head, bytes, 7) != 7 ||
        bytes[0] != kReleasedTag || LoadU16(bytes + 1) != size) {
      throw TXOrvanet(kOrvDamaged, BookPath());
    }
    return {head, true, LoadU32(bytes + 3)};
  }
  // Offsets are 32-bit: a book cannot grow past 4 GiB.
  if (file_size + size > 0xFFFFFFFFull) throw TXOrvanet(kOrvCannotCreate, WorkingCopyPath());
  // With no free slot, the record goes at the current end of the file.
  return {static_cast<std::uint32_t>(file_size), false, 0};
}

void TDatabase::TakeSlot(TRecordType type, const TSlot& slot) {
  // Called only after the record is written, so a failure before that leaves the free list
  // unchanged.
  if (slot.reused) header_.free_heads[IndexOf(type)] = slot.next_free;
}

// Writes a 7-byte released frame: the tag, the kind's size and the old free head. The slot becomes
// the new head, so the most recently released slot is the first one reused. The payload bytes are
// left as they were.
void TDatabase::ReleaseSlot(TRecordType type, std::uint32_t offset) {
  std::uint32_t& free_head = header_.free_heads[IndexOf(type)];
  std::uint8_t bytes[7];
  bytes[0] = static_cast<std::uint8_t>(kReleasedTag);
  StoreU16(bytes + 1, static_cast<std::uint16_t>(RecordSize(type)));
  StoreU32(bytes + 3, free_head);
  PhaseWrite(offset, bytes, sizeof bytes);
  free_head = offset;
}

void TDatabase::WriteRecordAt(const TRecord& record, std::uint32_t offset, std::uint32_t next,
                              std::uint32_t sub) {
  const TRecordType type = record.Type();
  const std::size_t frame = FrameSize(type);
  const std::size_t payload = PayloadSize(type);
  // Room for the longest frame and the largest payload. Frames of 11 bytes also carry the
  // sub-category link at byte 7.
  std::uint8_t bytes[11 + kMaxPayloadSize];
  bytes[0] = static_cast<std::uint8_t>(TagOf(type));
  // The size field always gets the kind's full record size, which is what FindSlot and the
  // released frames compare against.
  StoreU16(bytes + 1, static_cast<std::uint16_t>(RecordSize(type)));
  StoreU32(bytes + 3, next);
  if (frame == 11) StoreU32(bytes + 7, sub);
  TRecordBuffer buffer(payload);
  record.Write(buffer);
  // Only the payload is scrambled; the frame stays readable without the key.
  if (WriteKey()) buffer.Scramble(*WriteKey());
  std::memcpy(bytes + frame, buffer.Data(), payload);
  // Frame and payload in one write.
  PhaseWrite(offset, bytes, frame + payload);
}

void TDatabase::WriteRecord(const TRecordNode& node) {
  const TRecord& record = node.Record();
  // Only categories carry a sub link; every other kind writes 0, which an 11-byte frame never gets
  // since only categories use one.
  const std::uint32_t sub = record.Type() == TRecordType::Category
                                ? static_cast<const TCategoryRecord&>(record).first_subcategory
                                : 0;
  WriteRecordAt(record, node.Offset(), TRecordList::NextOffset(node), sub);
}

// Rewrites only the 4-byte next field at byte 3 of the predecessor's frame.
void TDatabase::PatchNext(const TRecordNode& node) {
  std::uint8_t bytes[4];
  StoreU32(bytes, TRecordList::NextOffset(node));
  PhaseWrite(node.Offset() + 3, bytes, sizeof bytes);
}

void TDatabase::HeadChanged(TRecordList& list) {
  TRecord* owner = list.Owner();
  // The first record of a list moved. Accounts and operations are rewritten whole, since their
  // head is a payload field. A category has only its frame's sub link at byte 7 patched. Lists
  // without an owner live in the header.
  if (!owner) return;  // in the header, which ends every change
  switch (owner->Type()) {
    case TRecordType::Account: {
      static_cast<TAccountRecord*>(owner)->first_operation = list.HeadOffset();
      WriteRecord(*owner->Node());
      break;
    }
    case TRecordType::Operation: {
      static_cast<TOperationRecord*>(owner)->first_split = list.HeadOffset();
      WriteRecord(*owner->Node());
      break;
    }
    case TRecordType::Category: {
      auto* category = static_cast<TCategoryRecord*>(owner);
      category->first_subcategory = list.HeadOffset();
      std::uint8_t bytes[4];
      StoreU32(bytes, category->first_subcategory);
      PhaseWrite(owner->Node()->Offset() + 7, bytes, sizeof bytes);
      break;
    }
    default:
      throw std::logic_error("a chain held by a record of this kind");
  }
}

TRecordNode& TDatabase::AddRecord(TRecordList& list, std::unique_ptr<TRecord> record) {
  const TRecordType type = list.Type();
  // Step 1: the place in the list's order.
  const TRecordList::TPlace place = list.PlaceOf(*record);
  // Step 4 first: a bad free slot stops the change before anything moved.
  const TSlot slot = FindSlot(type);
  // Step 2: the identifier.
  if (numbering_) record->id = NextIdentifier(type);
  // Keeps a cached in-use set current, so a later wrap does not hand out this identifier again.
  // When numbering_ is false the caller's identifier is kept.
  if (in_use_[IndexOf(type)]) in_use_[IndexOf(type)]->insert(record->id);
  // Step 3: the node.
  TRecordNode& node = list.Insert(place, std::move(record), slot.offset);
  // Step 5: frame and payload.
  WriteRecord(node);
  // The free head moves on only after the record sits in its slot.
  TakeSlot(type, slot);
  // Step 6: the link from the predecessor, or the new head.
  if (node.Previous()) {
    PatchNext(*node.Previous());
  } else {
    HeadChanged(list);
  }
  return node;
}

// The chain is relinked around the record before its slot is overwritten with a released frame, so
// at no step does a link lead to a released slot. The record is returned for Notify.
std::unique_ptr<TRecord> TDatabase::ReleaseNode(TRecordNode& node) {
  TRecordList& list = node.List();
  const TRecordType type = list.Type();
  const std::uint32_t offset = node.Offset();
  TRecordNode* previous = node.Previous();
  std::unique_ptr<TRecord> record = list.Remove(node);
  if (previous) {
    PatchNext(*previous);
  } else {
    HeadChanged(list);
  }
  ReleaseSlot(type, offset);
  return record;
}

void TDatabase::ModifyNode(TRecordNode& node) {
  TRecordList& list = node.List();
  // For example, in A, B, C with B moved after C: A's next is patched to C, B is written with next
  // 0, and C's next is patched to B. A list whose first record changes on either side also needs
  // HeadChanged.
  const TRecordList::TOldNeighbours old = list.Reposition(node);
  if (node.Previous() == old.previous) {
    WriteRecord(node);  // same place: only the record changes
    return;
  }
  if (old.previous) PatchNext(*old.previous);
  WriteRecord(node);
  if (node.Previous()) PatchNext(*node.Previous());
  if (!old.previous || !node.Previous()) HeadChanged(list);
}

void TDatabase::ReleaseChainAt(TRecordType type, std::uint32_t head, bool whole_chain) {
  // Each step checks the bounds, the count and the tag before releasing. The next link is taken
  // from the bytes read before ReleaseSlot overwrites them. With whole_chain false only the head
  // record is released, which is how a single schedule is freed.
  TStorageFile& file = PhaseFile();
  const std::uint64_t file_size = file.Size();
  const std::uint64_t limit = MaxChainLength(file_size, type);
  std::uint64_t count = 0;
  for (std::uint32_t offset = head; offset != 0;) {
    std::uint8_t bytes[7];
    if (offset < kHeaderSize || offset + RecordSize(type) > file_size || ++count > limit ||
        file.ReadAt(offset, bytes, 7) != 7 || static_cast<char>(bytes[0]) != TagOf(type)) {
      throw TXOrvanet(kOrvDamaged, BookPath());
    }
    ReleaseSlot(type, offset);
    if (!whole_chain) break;
    offset = LoadU32(bytes + 3);
  }
}

void TDatabase::ReleaseSplitLinesOf(TOperationRecord& op) {
  // Loaded split lines are released from memory; otherwise their chain is walked in the file.
  if (TRecordList* lines = op.SplitLines()) {
    for (TRecordNode* n = lines->Head(); n; n = n->Next()) {
      ReleaseSlot(TRecordType::SplitLine, n->Offset());
    }
    op.DropSplitLines();
  } else if (op.first_split != 0) {
    ReleaseChainAt(TRecordType::SplitLine, op.first_split, true);
  }
  op.first_split = 0;
}

// --- Accounts ------------------------------------------------------------------------------

TAccountRecord* TDatabase::FindAccount(std::uint32_t id) const {
  TRecordNode* n = accounts_.FindById(id);
  return n ? &n->As<TAccountRecord>() : nullptr;
}

TAccountRecord& TDatabase::AddAccount(std::unique_ptr<TAccountRecord> account) {
  if (!account->Operations().Empty()) {
    throw std::invalid_argument("an account is added without operations");
  }
  // The new account starts with no chain. Its slot and identifier come from AddRecord, and the
  // header written afterwards records the new account head.
  account->first_operation = 0;
  TAccountRecord& added = RunChange([&]() -> TAccountRecord& {
    TRecordNode& node = AddRecord(accounts_, std::move(account));
    WriteHeader(PhaseFile());
    return node.As<TAccountRecord>();
  });
  Notify(TChangeKind::Added, added);
  return added;
}

void TDatabase::DeleteAccount(TAccountRecord& account) {
  std::unique_ptr<TRecord> record = RunChange([&] {
    TRecordNode& node = NodeIn(account, TRecordType::Account);
    // Several operations can share one schedule, so each offset is released at most once. A
    // schedule that an operation in another account still uses is kept, and so is one seen from a
    // past occurrence.
    std::set<std::uint32_t> released_schedules;
    for (TOperationRecord& op : account.Operations().Records<TOperationRecord>()) {
      if (op.kind == kOpSplit) ReleaseSplitLinesOf(op);
      if (op.periodic != 0 && !op.HasFlag(kOpPastOccurrence) &&
          !released_schedules.count(op.periodic) && !ScheduleUsedOutside(op.periodic, account)) {
        ReleaseChainAt(TRecordType::Periodic, op.periodic, false);
        released_schedules.insert(op.periodic);
      }
      // Each operation slot is released without relinking, because the whole chain goes along with
      // the account.
      ReleaseSlot(TRecordType::Operation, op.Node()->Offset());
    }
    account.Operations().Clear();
    account.first_operation = 0;
    if (current_account_ == &account) current_account_ = nullptr;
    std::unique_ptr<TRecord> released = ReleaseNode(node);
    WriteHeader(PhaseFile());
    return released;
  });
  Notify(TChangeKind::Deleted, *record);
  // After the notification, a deleted current account is replaced by the first remaining one.
  if (!current_account_ && accounts_.Head()) {
    current_account_ = &accounts_.Head()->As<TAccountRecord>();
  }
}

bool TDatabase::ScheduleUsedOutside(std::uint32_t schedule, const TAccountRecord& account) const {
  // Scans the operations loaded in memory of every other account, so the cost grows with the
  // number of operations in the book.
  for (const TAccountRecord& other : accounts_.Records<TAccountRecord>()) {
    if (&other == &account) continue;
    for (TRecordNode* n = other.Operations().Head(); n; n = n->Next()) {
      if (n->As<TOperationRecord>().periodic == schedule) return true;
    }
  }
  return false;
}

void TDatabase::ModifyAccount(TAccountRecord& account) {
  RunChange([&] {
    TRecordNode& node = NodeIn(account, TRecordType::Account);
    // The stored head is refreshed from memory before the record is written back.
    account.first_operation = account.Operations().HeadOffset();
    ModifyNode(node);
    WriteHeader(PhaseFile());
  });
  Notify(TChangeKind::Modified, account);
}

// --- Operations ---------------------------------------------------------------------

TOperationRecord& TDatabase::AddOperation(TAccountRecord& account,
                                          std::unique_ptr<TOperationRecord> op) {
  TOperationRecord& added = RunChange([&]() -> TOperationRecord& {
    NodeIn(account, TRecordType::Account);
    // The operation joins the account's chain with no split lines and no chain of its own.
    op->account = account.id;
    op->first_split = 0;
    op->DropSplitLines();
    TRecordNode& node = AddRecord(account.Operations(), std::move(op));
    WriteHeader(PhaseFile());
    return node.As<TOperationRecord>();
  });
  Notify(TChangeKind::Added, added);
  return added;
}

void TDatabase::DeleteOperation(TOperationRecord& op) {
  std::unique_ptr<TRecord> record = RunChange([&] {
    TRecordNode& node = NodeIn(op, TRecordType::Operation);
    if (op.kind == kOpSplit) ReleaseSplitLinesOf(op);
    // The schedule of an operation marked as a past occurrence is kept.
    if (op.periodic != 0 && !op.HasFlag(kOpPastOccurrence)) {
      ReleaseChainAt(TRecordType::Periodic, op.periodic, false);
    }
    std::unique_ptr<TRecord> released = ReleaseNode(node);
    WriteHeader(PhaseFile());
    return released;
  });
  Notify(TChangeKind::Deleted, *record);
}

void TDatabase::ModifyOperation(TOperationRecord& op) {
  RunChange([&] {
    TRecordNode& node = NodeIn(op, TRecordType::Operation);
    if (const TRecordList* lines = op.SplitLines()) op.first_split = lines->HeadOffset();
    ModifyNode(node);
    WriteHeader(PhaseFile());
  });
  Notify(TChangeKind::Modified, op);
}

TAccountRecord& TDatabase::AccountOf(const TOperationRecord& op) const {
  TRecordNode& node = NodeIn(op, TRecordType::Operation);
  // The owner of an operation's list is its account, as OwnsList requires.
  return *static_cast<TAccountRecord*>(node.List().Owner());
}

TOperationRecord* TDatabase::FindOperation(std::uint32_t id) const {
  // Searches only the accounts and operations in memory.
  for (TRecordNode* a = accounts_.Head(); a; a = a->Next()) {
    if (TRecordNode* n = a->As<TAccountRecord>().Operations().FindById(id)) {
      return &n->As<TOperationRecord>();
    }
  }
  return nullptr;
}

// --- Categories -------------------------------------------------------------------

TCategoryRecord* TDatabase::FindCategory(std::uint32_t id) const {
  // Looks in the top level first, then in each category's loaded sub-categories.
  for (TRecordNode* n = categories_.Head(); n; n = n->Next()) {
    auto& category = n->As<TCategoryRecord>();
    if (category.id == id) return &category;
    if (const TRecordList* subs = category.SubCategoriesIfAny()) {
      if (TRecordNode* s = subs->FindById(id)) return &s->As<TCategoryRecord>();
    }
  }
  return nullptr;
}

TCategoryRecord& TDatabase::AddCategory(std::unique_ptr<TCategoryRecord> category,
                                        TCategoryRecord* parent) {
  TCategoryRecord& added = RunChange([&]() -> TCategoryRecord& {
    TRecordList* list = &categories_;
    if (parent) {
      TRecordNode& parent_node = NodeIn(*parent, TRecordType::Category);
      // Only a top-level category may be a parent, which keeps the two levels that LoadChain
      // checks.
      if (&parent_node.List() != &categories_) {
        throw std::invalid_argument("a sub-category has no sub-categories");
      }
      list = &parent->SubCategories();
    }
    if (category->SubCategoriesIfAny() && !category->SubCategoriesIfAny()->Empty()) {
      throw std::invalid_argument("a category is added without sub-categories");
    }
    // The first sub-category of a parent changes the parent's head, and HeadChanged patches the
    // parent's frame.
    category->parent = parent ? parent->id : 0;
    category->first_subcategory = 0;
    TRecordNode& node = AddRecord(*list, std::move(category));
    WriteHeader(PhaseFile());
    return node.As<TCategoryRecord>();
  });
  Notify(TChangeKind::Added, added);
  return added;
}

void TDatabase::DeleteCategory(TCategoryRecord& category) {
  std::unique_ptr<TRecord> record = RunChange([&] {
    TRecordNode& node = NodeIn(category, TRecordType::Category);
    if (TRecordList* subs = const_cast<TRecordList*>(category.SubCategoriesIfAny())) {
      // Sub-category slots are released without relinking, since their whole chain goes with the
      // parent.
      for (TRecordNode* n = subs->Head(); n; n = n->Next()) {
        ReleaseSlot(TRecordType::Category, n->Offset());
      }
      subs->Clear();
    }
    category.first_subcategory = 0;
    std::unique_ptr<TRecord> released = ReleaseNode(node);
    WriteHeader(PhaseFile());
    return released;
  });
  Notify(TChangeKind::Deleted, *record);
}

void TDatabase::ModifyCategory(TCategoryRecord& category) {
  RunChange([&] {
    TRecordNode& node = NodeIn(category, TRecordType::Category);
    if (const TRecordList* subs = category.SubCategoriesIfAny()) {
      category.first_subcategory = subs->HeadOffset();
    }
    ModifyNode(node);
    WriteHeader(PhaseFile());
  });
  Notify(TChangeKind::Modified, category);
}

// --- Lists whose head is in the header ---------------------------------------

TRecord& TDatabase::AddToHeaderList(TRecordList& list, std::unique_ptr<TRecord> record) {
  // Used by the lists whose head lives in the header; the WriteHeader at the end records a new
  // head.
  TRecord& added = RunChange([&]() -> TRecord& {
    TRecordNode& node = AddRecord(list, std::move(record));
    WriteHeader(PhaseFile());
    return node.Record();
  });
  Notify(TChangeKind::Added, added);
  return added;
}

void TDatabase::DeleteRecord(TRecord& record) {
  std::unique_ptr<TRecord> released = RunChange([&] {
    // The type check uses the record's own kind, so any record in a list of this book passes.
    TRecordNode& node = NodeIn(record, record.Type());
    std::unique_ptr<TRecord> r = ReleaseNode(node);
    WriteHeader(PhaseFile());
    return r;
  });
  Notify(TChangeKind::Deleted, *released);
}

void TDatabase::ModifyRecord(TRecord& record) {
  RunChange([&] {
    ModifyNode(NodeIn(record, record.Type()));
    WriteHeader(PhaseFile());
  });
  Notify(TChangeKind::Modified, record);
}

TProjectRecord* TDatabase::FindProject(std::uint32_t id) const {
  TRecordNode* n = projects_.FindById(id);
  return n ? &n->As<TProjectRecord>() : nullptr;
}

TProjectRecord& TDatabase::AddProject(std::unique_ptr<TProjectRecord> project) {
  return static_cast<TProjectRecord&>(AddToHeaderList(projects_, std::move(project)));
}
void TDatabase::DeleteProject(TProjectRecord& project) {
  DeleteRecord(project);
}
void TDatabase::ModifyProject(TProjectRecord& project) {
  ModifyRecord(project);
}

TAssociationRecord& TDatabase::AddAssociation(std::unique_ptr<TAssociationRecord> association) {
  // Loads the associations before the change begins, so the new record goes into the complete
  // chain.
  TRecordList& list = LoadAssociations();
  return static_cast<TAssociationRecord&>(AddToHeaderList(list, std::move(association)));
}
void TDatabase::DeleteAssociation(TAssociationRecord& association) {
  DeleteRecord(association);
}
void TDatabase::ModifyAssociation(TAssociationRecord& association) {
  ModifyRecord(association);
}

TSituationAccountRecord& TDatabase::AddSituationAccount(
    std::unique_ptr<TSituationAccountRecord> account) {
  TRecordList& list = LoadSituationAccounts();
  return static_cast<TSituationAccountRecord&>(AddToHeaderList(list, std::move(account)));
}
void TDatabase::DeleteSituationAccount(TSituationAccountRecord& account) {
  DeleteRecord(account);
}
void TDatabase::ModifySituationAccount(TSituationAccountRecord& account) {
  ModifyRecord(account);
}

TSituationValueRecord& TDatabase::AddSituationValue(std::unique_ptr<TSituationValueRecord> value) {
  TRecordList& list = LoadSituationValues();
  return static_cast<TSituationValueRecord&>(AddToHeaderList(list, std::move(value)));
}
void TDatabase::DeleteSituationValue(TSituationValueRecord& value) {
  DeleteRecord(value);
}
void TDatabase::ModifySituationValue(TSituationValueRecord& value) {
  ModifyRecord(value);
}

// --- Split lines and schedules -------------------------------------------------------

TSplitLineRecord& TDatabase::AddSplitLine(TOperationRecord& op,
                                          std::unique_ptr<TSplitLineRecord> line) {
  TSplitLineRecord& added = RunChange([&]() -> TSplitLineRecord& {
    // Loading here happens inside the write phase, so WithReader reads the phase file.
    TRecordList& lines = LoadSplitLines(op);
    line->operation = op.id;
    TRecordNode& node = AddRecord(lines, std::move(line));
    WriteHeader(PhaseFile());
    return node.As<TSplitLineRecord>();
  });
  Notify(TChangeKind::Added, added);
  return added;
}

void TDatabase::DeleteSplitLine(TSplitLineRecord& line) {
  DeleteRecord(line);
}
void TDatabase::ModifySplitLine(TSplitLineRecord& line) {
  ModifyRecord(line);
}

void TDatabase::ReplaceSchedule(TOperationRecord& op, std::unique_ptr<TPeriodicRecord> schedule) {
  RunChange([&] {
    TRecordNode& node = NodeIn(op, TRecordType::Operation);
    // Because the free list returns the last slot released, the new schedule is written into the
    // slot the old one just left.
    if (op.periodic != 0) ReleaseChainAt(TRecordType::Periodic, op.periodic, false);
    if (schedule) {
      op.periodic = WriteSchedule(*schedule);
    } else {
      op.periodic = 0;
    }
    // The head is refreshed from memory before the record is rewritten.
    if (const TRecordList* lines = op.SplitLines()) op.first_split = lines->HeadOffset();
    ModifyNode(node);
    WriteHeader(PhaseFile());
  });
  Notify(TChangeKind::Modified, op);
}

std::uint32_t TDatabase::WriteSchedule(TPeriodicRecord& schedule) {
  const TSlot slot = FindSlot(TRecordType::Periodic);
  if (numbering_) schedule.id = NextIdentifier(TRecordType::Periodic);
  if (in_use_[IndexOf(TRecordType::Periodic)]) {
    in_use_[IndexOf(TRecordType::Periodic)]->insert(schedule.id);
  }
  // A schedule stands alone, with a next link of 0; its offset is what the operation stores.
  WriteRecordAt(schedule, slot.offset, 0, 0);
  TakeSlot(TRecordType::Periodic, slot);
  return slot.offset;
}

void TDatabase::RewriteSchedule(const TOperationRecord& op, const TPeriodicRecord& schedule) {
  if (op.periodic == 0) throw std::logic_error("RewriteSchedule on an operation without schedule");
  RunChange([&] {
    // Rewritten in place at the operation's schedule offset, keeping its slot and its identifier.
    WriteRecordAt(schedule, op.periodic, 0, 0);
    WriteHeader(PhaseFile());
  });
}

std::uint32_t TDatabase::AddSchedule(std::unique_ptr<TPeriodicRecord> schedule) {
  // The offset is returned to the caller, and no operation points to it yet.
  return RunChange([&] {
    const std::uint32_t offset = WriteSchedule(*schedule);
    WriteHeader(PhaseFile());
    return offset;
  });
}

}  // namespace ledgora
