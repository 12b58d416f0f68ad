/*
 * Keeps saved values in a memory cache and carries each change to a SQLite file with little delay
 * for the caller. Start takes the folder lock, loads the cache, moves an unusable file aside and
 * folds in changes left unsaved last time. Reads use the cache alone; a write also goes through
 * Put, straight to disk or into pending_, which RetryNow empties. Close makes a last try and
 * writes what is left to a side file. m_ guards pending_ and the status fields, diskMutex_ guards
 * disk_, and diskMutex_ comes first when both are needed.
 */
#ifndef __EMSCRIPTEN__

#include "platform/store/ProgressStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/store/UnsavedFile.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// A write waits this long for a lock held elsewhere: a frame must never stall on it.
constexpr int kBusyMs = 3;
// The last try on closing may wait longer.
constexpr int kClosingBusyMs = 250;

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &t);
  return buf;
}

SaveProblem NotSaved(StoreTrouble t) {
  switch (t) {
    case StoreTrouble::None:
      return SaveProblem::None;
    case StoreTrouble::Locked:
      return SaveProblem::Locked;
    case StoreTrouble::DiskFull:
      return SaveProblem::DiskFull;
    case StoreTrouble::Damaged:
      return SaveProblem::Damaged;
    case StoreTrouble::NotAStore:
      return SaveProblem::NotAStore;
    case StoreTrouble::ReadOnly:
      return SaveProblem::ReadOnly;
    case StoreTrouble::Io:
      return SaveProblem::DiskError;
  }
  return SaveProblem::DiskError;
}

// False, with the system's words, when new files cannot be made in `dir`.
bool FolderWritable(const std::filesystem::path& dir, std::string* why) {
  // Making a file needs both write and search rights on the folder; an empty path stands for the
  // current one.
  if (::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0) return true;
  *why = std::generic_category().message(errno);
  return false;
}

std::string Values(std::size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); }

}  // namespace

// Hands back a usable store even when the file cannot be opened: play goes on from the cache, and
// Report tells why.
std::unique_ptr<ProgressStore> ProgressStore::Open(const std::string& path, const Options& options) {
  std::unique_ptr<ProgressStore> store(new ProgressStore(path, options));
  store->Start();
  return store;
}

std::unique_ptr<ProgressStore> ProgressStore::InMemory(const std::string& why) {
  std::unique_ptr<ProgressStore> store(new ProgressStore("", Options{}));
  // With saving_ off Put returns at once, and Start is not run, so no folder, lock or file is
  // touched.
  store->saving_ = false;
  store->problem_ = SaveProblem::NoFolder;
  store->startup_ = SaveStartup::NoFolder;
  store->details_ = why + "; playing in memory";
  return store;
}

ProgressStore::ProgressStore(std::string path, Options options)
    : path_(std::move(path)), options_(std::move(options)) {}

ProgressStore::~ProgressStore() {
  // Comes before the lock is let go, so the last write and the side file are done while the folder
  // is still held.
  Close();
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::string ProgressStore::Stamp() const { return options_.stamp ? options_.stamp() : UtcStamp(); }

void ProgressStore::Start() {
  const fs::path file(path_);
  const fs::path dir = file.parent_path();
  std::error_code ec;
  if (!dir.empty()) fs::create_directories(dir, ec);
  if (ec) {
    saving_ = false;
    problem_ = SaveProblem::FolderNotMade;
    problemDetail_ = dir.string();
    startup_ = SaveStartup::FolderNotMade;
    startupReason_ = ec.message();
    details_ = "cannot create the data folder " + dir.string() + ": " + ec.message() + "; playing in memory";
    return;
  }

  // One copy of the game to a folder: two would overwrite each other's progress.
  lockFd_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // Only EWOULDBLOCK means another holder; when locking fails for another reason, the store goes
  // on without it. The system drops a flock when its holder exits, so a lock file left behind
  // blocks nobody.
  if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    saving_ = false;
    problem_ = SaveProblem::AlreadyRunning;
    startup_ = SaveStartup::AlreadyRunning;
    details_ = "store file '" + path_ + "' is in use by another copy of the game; playing in memory";
    std::string note;
    // Read for play alone: with saving_ off nothing is queued or written, and a side file is left
    // alone.
    LoadCache(SqliteStore::Recover(path_, &note));
    return;
  }

  StoreTrouble cause = StoreTrouble::None;
  std::string why;
  disk_ = SqliteStore::Open(path_, &why, &cause);
  if (disk_) {
    disk_->SetBusyTimeout(kBusyMs);
    LoadCache(disk_->Entries());
  } else if (cause == StoreTrouble::Locked || cause == StoreTrouble::DiskFull || cause == StoreTrouble::Io) {
    // Nothing is wrong with the file itself: play on what can be read and keep trying it.
    std::string note;
    LoadCache(SqliteStore::Recover(path_, &note));
    std::lock_guard lock(m_);
    reopen_ = true;
    trouble_ = cause;
    problem_ = NotSaved(cause);
    lastError_ = why;
    details_ = why + "; playing on and trying again";
  } else if (std::string denied; cause == StoreTrouble::ReadOnly && !FolderWritable(dir, &denied)) {
    // The folder, not the file, keeps the store from being written (there may be no file at
    // all), and nothing can be moved out of it: play on what can be read and keep trying.
    std::error_code exists;
    std::string note;
    if (fs::exists(file, exists)) LoadCache(SqliteStore::Recover(path_, &note));
    std::lock_guard lock(m_);
    reopen_ = true;
    trouble_ = cause;
    problem_ = SaveProblem::FolderReadOnly;
    problemDetail_ = dir.empty() ? fs::current_path(exists).string() : dir.string();
    startup_ = SaveStartup::FolderReadOnly;
    startupReason_ = denied;
    lastError_ = why;
    details_ = "the data folder " + problemDetail_ + " cannot be written (" + denied + "); playing on and trying again";
  } else {
    // The file is about to be moved, not left untouched.
    const std::string untouched = "; the file was left untouched";
    // Cuts the ending that would no longer be true: "X; the file was left untouched" becomes "X".
    details_ =
        why.size() > untouched.size() && why.ends_with(untouched) ? why.substr(0, why.size() - untouched.size()) : why;
    MoveAside(cause);
  }
  // Runs after the cache is loaded, because these changes are newer than the file and must win.
  FoldSideFile();
  // Tries to land recovered and folded values now. The thread starts last, so nothing above
  // competes with it.
  if (PendingCount() > 0) RetryNow();
  if (options_.retryThread) thread_ = std::thread([this] { Loop(); });
}

// Renames the file that cannot be used, recovers its readable rows into the cache and queues them
// for a fresh store at the old path. If the rename fails, the rows are still loaded and reopen_
// keeps the retries going.
void ProgressStore::MoveAside(StoreTrouble cause) {
  const fs::path file(path_);
  const char* label = cause == StoreTrouble::Damaged     ? "damaged"
                      : cause == StoreTrouble::ReadOnly  ? "read-only"
                      : cause == StoreTrouble::NotAStore ? "not-a-store"
                                                         : "unusable";
  const std::string base = (file.parent_path() / file.stem()).string() + "." + label + "-" + Stamp();
  std::string aside = base + file.extension().string();
  std::error_code ec;
  // A damaged save.db becomes save.damaged-STAMP.db, with the stamp filled in; if that is taken,
  // save.damaged-STAMP-2.db comes next.
  for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n)
    aside = base + "-" + std::to_string(n) + file.extension().string();
  fs::rename(path_, aside, ec);
  if (ec) {
    // Not even moved: play on what can be read, and keep trying in case it comes free.
    std::string note;
    LoadCache(SqliteStore::Recover(path_, &note));
    details_ += "; cannot move it aside (" + ec.message() + "); playing on and trying again";
    std::lock_guard lock(m_);
    reopen_ = true;
    trouble_ = cause;
    problem_ = NotSaved(cause);
    startup_ = SaveStartup::CannotMoveAside;
    startupReason_ = ec.message();
    return;
  }
  // The store's log and index belong to it: they go along under the matching names.
  for (const char* part : {"-wal", "-shm"}) {
    // SQLite finds these files by the store's name. The log may hold commits not yet in the main
    // file, so it has to move before Recover reads the renamed store, and it must not stay beside
    // the new one.
    std::error_code partEc;
    if (fs::exists(path_ + part, partEc)) fs::rename(path_ + part, aside + part, partEc);
  }
  aside_ = aside;
  std::string note;
  const std::vector<Entry> rows = SqliteStore::Recover(aside, &note);
  details_ += "; moved to '" + aside + "'; " + Values(rows.size()) + " recovered (" + note + ")";
  LoadCache(rows);

  StoreTrouble freshCause = StoreTrouble::None;
  std::string freshWhy;
  disk_ = SqliteStore::Open(path_, &freshWhy, &freshCause);
  std::lock_guard lock(m_);
  startup_ = cause == StoreTrouble::ReadOnly  ? SaveStartup::CopiedReadOnly
             : cause == StoreTrouble::Damaged ? SaveStartup::Damaged
                                              : SaveStartup::NotAStore;
  recovered_ = rows.size();
  // Folder and name apart, so that the interface can wrap the line between them.
  asideFolder_ = fs::path(aside).parent_path().string();
  asideName_ = fs::path(aside).filename().string();
  if (disk_) disk_->SetBusyTimeout(kBusyMs);
  else {
    reopen_ = true;
    trouble_ = freshCause == StoreTrouble::None ? StoreTrouble::Io : freshCause;
    problem_ = NotSaved(trouble_);
    lastError_ = freshWhy;
    details_ += "; a new store cannot be made: " + freshWhy;
  }
  // Queued because the new store starts without them; they reach it through RetryNow, called by
  // Start or by a later retry.
  for (const Entry& e : rows) Queue(e.key, e);
}

// Applies the side file that Close leaves when changes could not be saved. The file stays in place
// until RetryNow has landed them, so after a crash in between the next start folds it again.
void ProgressStore::FoldSideFile() {
  const std::string side = unsaved::PathFor(path_);
  std::error_code ec;
  if (!fs::exists(side, ec)) return;
  std::ifstream in(side, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> errors;
  const auto changes = unsaved::Parse(text, side, &errors);
  for (const auto& c : changes) {
    if (c.value) {
      switch (c.value->kind) {
        case Entry::Kind::Int:
          cache_.SetInt(c.key, c.value->i);
          break;
        case Entry::Kind::Float:
          cache_.SetFloat(c.key, c.value->f);
          break;
        case Entry::Kind::Text:
          cache_.SetString(c.key, c.value->s);
          break;
      }
    } else {
      cache_.DeleteKey(c.key);
    }
  }
  if (!details_.empty()) details_ += "\n";
  details_ += "folding back " + Values(changes.size()) + " left unsaved last time from '" + side + "'";
  for (const std::string& e : errors) details_ += "\n" + e + " (line skipped)";
  std::lock_guard lock(m_);
  for (const auto& c : changes) Queue(c.key, c.value);
  sideFolded_ = true;
  sideHadErrors_ = !errors.empty();
  Bump();
}

// Fills the cache alone. Nothing is queued, as the entries come from the file; MoveAside queues
// its rows itself.
void ProgressStore::LoadCache(const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    switch (e.kind) {
      case Entry::Kind::Int:
        cache_.SetInt(e.key, e.i);
        break;
      case Entry::Kind::Float:
        cache_.SetFloat(e.key, e.f);
        break;
      case Entry::Kind::Text:
        cache_.SetString(e.key, e.s);
        break;
    }
  }
}

// The caller holds m_. There is one slot per key, with the newest value or nullopt for a delete:
// three writes of a key while the file is locked end as one change.
void ProgressStore::Queue(std::string_view key, std::optional<Entry> value) {
  auto it = pending_.find(key);
  if (it == pending_.end()) it = pending_.emplace(std::string(key), Pending{}).first;
  it->second.value = std::move(value);
  it->second.seq = ++seq_;
}

void ProgressStore::SetTrouble(StoreTrouble trouble, const std::string& error) {
  lastError_ = error;
  // The text is refreshed on each failure, but problem_ is kept for the same trouble, so the
  // FolderReadOnly chosen by Start outlasts repeated ReadOnly failures.
  if (trouble_ == trouble) return;
  trouble_ = trouble;
  problem_ = NotSaved(trouble);
  Bump();
}

void ProgressStore::Put(std::string_view key, std::optional<Entry> value) {
  if (!saving_) return;
  {
    std::lock_guard lock(m_);
    // Later writes queue behind earlier ones that have not landed, so no key goes back in time.
    if (!pending_.empty() || reopen_) {
      Queue(key, std::move(value));
      wake_.notify_one();
      return;
    }
  }
  // Never waits for a retry: if one is using the disk, the change joins the queue and the frame
  // goes on.
  std::unique_lock disk(diskMutex_, std::try_to_lock);
  if (!disk.owns_lock() || !disk_) {
    std::lock_guard lock(m_);
    Queue(key, std::move(value));
    wake_.notify_one();
    return;
  }
  std::string error;
  const StoreTrouble t = disk_->Apply({SqliteStore::Change{std::string(key), value}}, &error);
  disk.unlock();
  if (t == StoreTrouble::None) return;
  std::lock_guard lock(m_);
  Queue(key, std::move(value));
  SetTrouble(t, error);
  wake_.notify_one();
}

// Opens the file if needed, writes the whole queue in one Apply and returns true when nothing is
// left pending. During Apply m_ is free, so Put can go on queuing while the disk is busy.
bool ProgressStore::RetryNow() {
  if (!saving_) return false;
  std::lock_guard disk(diskMutex_);
  bool reopen;
  {
    std::lock_guard lock(m_);
    reopen = reopen_;
  }
  if (!disk_ && reopen) {
    StoreTrouble cause = StoreTrouble::None;
    std::string why;
    auto opened = SqliteStore::Open(path_, &why, &cause, kBusyMs);
    if (!opened) {
      std::lock_guard lock(m_);
      SetTrouble(cause == StoreTrouble::None ? StoreTrouble::Io : cause, why);
      return false;
    }
    opened->SetBusyTimeout(kBusyMs);
    disk_ = std::move(opened);
  }
  if (!disk_) return false;
  std::vector<SqliteStore::Change> batch;
  std::vector<uint64_t> seqs;
  {
    std::lock_guard lock(m_);
    reopen_ = false;
    batch.reserve(pending_.size());
    for (const auto& [key, p] : pending_) {
      batch.push_back({key, p.value});
      seqs.push_back(p.seq);
    }
  }
  std::string error;
  const StoreTrouble t = batch.empty() ? StoreTrouble::None : disk_->Apply(batch, &error);
  std::lock_guard lock(m_);
  if (t != StoreTrouble::None) {
    SetTrouble(t, error);
    return false;
  }
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const auto it = pending_.find(batch[i].key);
    // A key written again during Apply has a newer seq and stays queued: copied at seq 4 and now
    // at 5, it waits for the next try.
    if (it != pending_.end() && it->second.seq == seqs[i]) pending_.erase(it);
  }
  if (!pending_.empty()) return false;
  if (trouble_ != StoreTrouble::None) {
    trouble_ = StoreTrouble::None;
    problem_ = SaveProblem::None;
    ++savedAgain_;
    Bump();
  }
  // Removed only now, when its changes are in the store; any earlier, a crash could lose them.
  if (sideFolded_) {
    const std::string side = unsaved::PathFor(path_);
    std::error_code ec;
    // A side file with lines that could not be read is kept for a person to look at.
    if (sideHadErrors_) fs::rename(side, side + ".unreadable-" + Stamp(), ec);
    else fs::remove(side, ec);
    sideFolded_ = false;
  }
  return true;
}

void ProgressStore::Pump() {
  // With pumpsPerRetry at 60, 59 calls return here and the 60th tries. With a retry thread, Pump
  // does nothing.
  if (options_.retryThread || ++pumps_ < options_.pumpsPerRetry) return;
  pumps_ = 0;
  bool work;
  {
    std::lock_guard lock(m_);
    work = !pending_.empty() || reopen_;
  }
  if (work) RetryNow();
}

void ProgressStore::Loop() {
  std::unique_lock lock(m_);
  while (!stop_) {
    // The predicate looks at stop_ alone, so new changes do not shorten the wait between tries.
    wake_.wait_for(lock, options_.retryEvery, [this] { return stop_; });
    if (stop_) break;
    if (pending_.empty() && !reopen_) continue;
    // RetryNow locks m_ itself, so holding it here would deadlock.
    lock.unlock();
    RetryNow();
    lock.lock();
  }
}

// Returns an empty text when all is saved, when saving is off or when already closed; otherwise it
// says how many values were left and where they went.
std::string ProgressStore::Close() {
  if (closed_) return "";
  closed_ = true;
  if (thread_.joinable()) {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    // Joined without m_, which Loop needs in order to see stop_ and end.
    thread_.join();
  }
  if (!saving_) return "";
  {
    std::lock_guard disk(diskMutex_);
    if (disk_) disk_->SetBusyTimeout(kClosingBusyMs);
  }
  if (PendingCount() > 0 || reopen_) RetryNow();
  std::vector<SqliteStore::Change> rest;
  std::string problem;
  {
    std::lock_guard lock(m_);
    if (pending_.empty()) return "";
    for (const auto& [key, p] : pending_) rest.push_back({key, p.value});
    problem = lastError_.empty() ? Describe(trouble_) : lastError_;
  }
  const std::string side = unsaved::PathFor(path_);
  std::string error;
  if (unsaved::Write(side, rest, &error))
    return Values(rest.size()) + " could not be saved (" + problem + "); kept in '" + side + "' for the next start";
  return Values(rest.size()) + " could not be saved (" + problem + "), nor kept beside it: " + error;
}

std::size_t ProgressStore::PendingCount() const {
  std::lock_guard lock(m_);
  return pending_.size();
}

SaveReport ProgressStore::Report() const {
  std::lock_guard lock(m_);
  return {problem_, problemDetail_, startup_, recovered_, asideFolder_, asideName_, startupReason_, savedAgain_};
}

void ProgressStore::DismissStartup() {
  std::lock_guard lock(m_);
  if (startup_ == SaveStartup::None) return;
  // Clears the startup notice alone; problem_ stays while saving still fails.
  startup_ = SaveStartup::None;
  Bump();
}

// Reads take no lock. The retry thread works on pending_ and never touches cache_, so reads and
// writes must stay on one thread.
bool ProgressStore::HasKey(std::string_view key) const { return cache_.HasKey(key); }
int32_t ProgressStore::GetInt(std::string_view key, int32_t fallback) const { return cache_.GetInt(key, fallback); }
float ProgressStore::GetFloat(std::string_view key, float fallback) const { return cache_.GetFloat(key, fallback); }
std::string ProgressStore::GetString(std::string_view key, std::string_view fallback) const {
  return cache_.GetString(key, fallback);
}

void ProgressStore::SetInt(std::string_view key, int32_t value) {
  // The cache changes first, so a read right after sees the value whatever becomes of the disk
  // write.
  cache_.SetInt(key, value);
  Entry e;
  e.key = key;
  e.kind = Entry::Kind::Int;
  e.i = value;
  Put(key, std::move(e));
}

void ProgressStore::SetFloat(std::string_view key, float value) {
  cache_.SetFloat(key, value);
  Entry e;
  e.key = key;
  e.kind = Entry::Kind::Float;
  e.f = value;
  Put(key, std::move(e));
}

void ProgressStore::SetString(std::string_view key, std::string_view value) {
  cache_.SetString(key, value);
  Entry e;
  e.key = key;
  e.kind = Entry::Kind::Text;
  e.s = value;
  Put(key, std::move(e));
}

void ProgressStore::DeleteKey(std::string_view key) {
  cache_.DeleteKey(key);
  Put(key, std::nullopt);
}

void ProgressStore::DeleteAll() {
  // Entries returns a copy, so deleting inside the loop is fine. Each key goes through Put on its
  // own, so a delete that fails is queued and retried like other changes.
  for (const Entry& e : cache_.Entries()) DeleteKey(e.key);
}

std::vector<KeyValueStore::Entry> ProgressStore::Entries() const { return cache_.Entries(); }

}  // namespace zv

#endif  // __EMSCRIPTEN__
