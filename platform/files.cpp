/*
 * Provides POSIX file helpers: stat checks, whole-file reads, path string helpers and replacing
 * writes. ReplaceFileContents and CopyFileSafely both go through ReplaceWith, which follows a link
 * to its target and writes into an exclusively created 0600 temporary file beside it. It then
 * copies the old file's group and mode onto that file, fsyncs it, renames it over the target and
 * fsyncs the folder so the rename lasts. On failure the temporary file is unlinked, the target is
 * left as it was, and the errno of the first failing step is returned.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace ledgora::platform {
namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  // A write may take fewer bytes than asked; the pointer and count advance by what was written,
  // and EINTR is retried.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  // An empty folder name means the current one; a folder that cannot be opened is skipped
  // silently.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::string TemporaryNameBeside(const std::string& target) {
  // Seeded once per process; a name that already exists makes the O_EXCL open fail instead of
  // overwriting it.
  static std::mt19937_64 rng{std::random_device{}()};
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(rng()));
  return target + suffix;
}

// The mode a new file gets from this process: 0666 less the umask.
mode_t NewFileMode() {
  // The umask can only be read by setting it, so it is set to 0 and put back at once; a mask of
  // 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Creates a temporary file beside target, lets fill() write into it, then
// renames it over target. The replacement keeps the mode of the file it
// replaces and, where the process may, its group; a new file gets the
// user's usual mode. The temporary file stays private until it is complete.
template <class Fill>
TFileResult ReplaceWith(const std::string& given_target, Fill fill) {
  // Resolving first makes the link itself survive while the file it points to is replaced.
  const std::string target = ResolveLink(given_target);
  const std::string temp = TemporaryNameBeside(target);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return TFileResult{false, errno};
  // fill returns 0 or the errno of its failing step.
  int error = fill(fd);
  if (error == 0) {
    struct stat st {};
    // Only an existing target passes on its group and mode; otherwise the new file gets the
    // process's usual mode.
    if (::stat(target.c_str(), &st) == 0) {
      // The group first: a change of group may clear the set-group bit.
      if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Not a member of the group: the file keeps the process's group.
      }
      // Masking with 07777 keeps the permission and special bits and drops the file type bits.
      if (::fchmod(fd, st.st_mode & 07777) != 0) error = errno;
    } else if (::fchmod(fd, NewFileMode()) != 0) {
      error = errno;
    }
  }
  // The data is flushed before the rename so the name never points to content not yet on disk.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // The descriptor is closed even after a failure; a close error is reported only when nothing
  // failed before.
  if (::close(fd) != 0 && error == 0) error = errno;
  // Rename takes place only when every earlier step succeeded, so the target is untouched on any
  // failure.
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return TFileResult{false, error};
  }
  SyncFolder(DirName(target));
  return TFileResult{true, 0};
}

}  // namespace

std::string ResolveLink(const std::string& path) {
  struct stat st {};
  // lstat is used to tell whether path itself is a link; non-links and failed lstat calls return
  // path unchanged.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : resolved.string();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // Only regular files count; a directory at path gives false.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool MakeDirectories(const std::string& path) {
  std::error_code ec;
  // The creation error is ignored; success is judged by the folder existing afterwards, so an
  // existing folder gives true.
  std::filesystem::create_directories(path, ec);
  return IsDirectory(path);
}

bool RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  // An absent file counts as removed.
  return errno == ENOENT;
}

bool RemoveReadOnly(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // A file the owner can already write is left as it is and reported true.
  if (st.st_mode & S_IWUSR) return true;
  return ::chmod(path.c_str(), st.st_mode | S_IWUSR) == 0;
}

std::optional<std::string> ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  char buf[65536];
  // Reads in 64 KiB pieces until end of file, retrying on EINTR; any other read error drops what
  // was read.
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

TFileResult ReplaceFileContents(const std::string& target, std::string_view bytes) {
  return ReplaceWith(target,
                     [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()) ? 0 : errno; });
}

TFileResult CopyFileSafely(const std::string& source, const std::string& target, bool overwrite) {
  // With overwrite false an existing target stops the copy before the source is even opened.
  if (!overwrite && ::access(target.c_str(), F_OK) == 0) return TFileResult{false, EEXIST};
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return TFileResult{false, errno};
  TFileResult result = ReplaceWith(target, [&](int out) {
    char buf[1 << 16];
    for (;;) {
      // The source is read in 64 KiB pieces and each piece written whole; a read error's errno
      // fails the replacement.
      const ssize_t n = ::read(in, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (n == 0) return 0;
      if (!WriteAll(out, buf, static_cast<std::size_t>(n))) return errno;
    }
  });
  ::close(in);
  return result;
}

std::string DirName(const std::string& path) {
  // Examples: "a/b" gives "a", "/x" gives "/", "x" gives ".", "a/" gives "a".
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // Example: "a/b" gives "b"; "a/" gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // A folder already ending in "/" is not given a second separator.
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(path, ec);
  if (ec) return path;
  // lexically_normal drops "." and resolves ".." by text only, without touching the disk.
  return abs.lexically_normal().string();
}

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  // readlink does not terminate the text, so its length n is used; a failure or empty answer gives
  // ".".
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  return DirName(std::string(buf, static_cast<std::size_t>(n)));
}

std::optional<std::string> GetEnvironment(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

}  // namespace ledgora::platform
