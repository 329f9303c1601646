/*
 * Turns commit notes into text and back, and carries that text to and from disk. Writing builds
 * the text, creates the file exclusively, then writes and syncs it; reading checks the file's kind
 * and owner, opens it, confirms it is the same file, and only then parses. The builder and the
 * parser share the headings, the end mark and the order of the fields, so a change of layout has
 * to be made in both. Nothing is kept between calls.
 */
#include "commit_record.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "paths.h"

namespace ssi::detail {
namespace {

// The parser matches both headings exactly: after a change here, notes already on disk no longer
// parse and are reported as cut_short.
constexpr std::string_view record_heading = "enregistrement de mise en place 2\n";
constexpr std::string_view marker_heading = "marque de mise en place 2\n";
constexpr std::string_view note_end = "fin\n";

bool is_random_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Lower case only, as new_commit_stamp writes it; one upper-case digit makes the whole note
// unparsable.
bool is_stamp(std::string_view stamp) {
  return stamp.size() == 32 && std::all_of(stamp.begin(), stamp.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

} // namespace

// For the target "g.in", ".g.in.aB3xY9" fits: 4 + 1 + 7 = 12 characters, with the second dot at
// index 5. The size is compared first, which keeps the later indexing within the name.
bool is_hidden_copy_of(std::string_view name, std::string_view target) {
  constexpr std::size_t tail = 7; // ".XXXXXX"
  return name.size() == target.size() + 1 + tail && name.front() == '.' &&
         name.substr(1, target.size()) == target && name[target.size() + 1] == '.' &&
         std::all_of(name.end() - 6, name.end(), is_random_letter);
}

// The heading, the stamp, the count of files, three names ended by a NUL
// for each, and the end mark, by which a note cut short is known.
std::string commit_note_text(const CommitNote &note) {
  std::string text(note.is_record ? record_heading : marker_heading);
  text += note.stamp;
  text += '\n';
  text += std::to_string(note.files.size());
  text += '\n';
  for (const CommittedFile &file : note.files) {
    // An empty `earlier` still writes its NUL, so each file has exactly three terminators. NUL
    // cannot occur in a file name, whereas a newline can.
    for (const std::string *name : {&file.target, &file.temporary, &file.earlier}) {
      text += *name;
      text += '\0';
    }
  }
  text += note_end;
  return text;
}

std::optional<CommitNote> parse_commit_note(std::string_view text) {
  CommitNote note;
  if (text.starts_with(record_heading)) {
    note.is_record = true;
    text.remove_prefix(record_heading.size());
  } else if (text.starts_with(marker_heading)) {
    text.remove_prefix(marker_heading.size());
  } else {
    return std::nullopt;
  }
  // The end mark is taken off before the names are read, so that the loop below can run until the
  // text is empty.
  if (!text.ends_with(note_end)) {
    return std::nullopt;
  }
  text.remove_suffix(note_end.size());
  const auto next_line = [&](std::string_view &line) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      return false;
    }
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
  };
  std::string_view stamp;
  std::string_view count_text;
  // At most six digits, and at least one, keep std::stoul from throwing on the count.
  if (!next_line(stamp) || !is_stamp(stamp) || !next_line(count_text) || count_text.empty() ||
      count_text.size() > 6 || !std::all_of(count_text.begin(), count_text.end(), [](char c) {
        return c >= '0' && c <= '9';
      })) {
    return std::nullopt;
  }
  note.stamp = stamp;
  const std::size_t count = std::stoul(std::string(count_text));
  const auto next_name = [&](std::string &name) {
    const std::size_t end = text.find('\0');
    if (end == std::string_view::npos) {
      return false;
    }
    name = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
  };
  while (!text.empty()) {
    CommittedFile &file = note.files.emplace_back();
    if (!next_name(file.target) || !next_name(file.temporary) || !next_name(file.earlier)) {
      return std::nullopt;
    }
  }
  // Catches a list that ends cleanly but has the wrong length: a count of 3 followed by six names
  // gives two files, and the note is rejected.
  if (note.files.size() != count) {
    return std::nullopt;
  }
  return note;
}

std::string new_commit_stamp() {
  unsigned char bytes[16] = {};
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break; // an old kernel: the time and the process make the stamp
    }
  }
  if (got < sizeof bytes) {
    const auto mix = static_cast<unsigned long long>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
                     static_cast<unsigned long long>(::time(nullptr));
    // The 8 bytes of `mix` are used twice, for k from 0 to 7 and from 8 to 15; XOR keeps the
    // contribution of random bytes already obtained.
    for (std::size_t k = 0; k < sizeof bytes; ++k) {
      bytes[k] ^= static_cast<unsigned char>(mix >> (8 * (k % 8)));
    }
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string stamp;
  for (const unsigned char byte : bytes) {
    stamp += digits[byte >> 4];
    stamp += digits[byte & 15];
  }
  return stamp;
}

FoundNote read_commit_note(const std::string &path) {
  FoundNote found;
  struct stat named {};
  // lstat, so that a link at this name is seen as a link and refused below instead of being
  // followed.
  if (::lstat(path.c_str(), &named) != 0) {
    if (errno != ENOENT) {
      found.state = FoundNote::State::refused;
      found.refusal = "illisible";
      found.system_error = errno;
    }
    return found;
  }
  const auto refuse = [&](std::string why) {
    found.state = FoundNote::State::refused;
    found.refusal = std::move(why);
    return found;
  };
  if (!S_ISREG(named.st_mode) || named.st_nlink != 1 || named.st_uid != ::geteuid()) {
    return refuse("n'est pas une note de mise en place de cet utilisateur (un fichier a un lien, "
                  "a lui) : elle n'est ni suivie ni supprimee");
  }
  // The name may have changed since lstat: O_NOFOLLOW rejects a link, O_NONBLOCK avoids waiting on
  // a pipe, and the device and inode comparison below detects another file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    found.system_error = errno;
    return refuse("illisible");
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    ::close(fd);
    return refuse("remplacee pendant sa lecture");
  }
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      found.system_error = errno;
      ::close(fd);
      return refuse("illisible");
    }
    if (got == 0) {
      break;
    }
    text.append(block, static_cast<std::size_t>(got));
    // Bounds the memory used to 1 MiB plus at most one block.
    if (text.size() > (std::size_t{1} << 20)) {
      ::close(fd);
      return refuse("trop longue pour une note de mise en place");
    }
  }
  ::close(fd);
  std::optional<CommitNote> note = parse_commit_note(text);
  if (!note) {
    found.state = FoundNote::State::cut_short;
    return found;
  }
  found.state = FoundNote::State::whole;
  found.note = std::move(*note);
  return found;
}

bool write_commit_note(const std::string &path, const CommitNote &note, int &error_number) {
  const std::string text = commit_note_text(note);
  // With O_EXCL an existing note gives EEXIST; this return comes before `fail`, so that note is
  // not unlinked.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error_number = errno;
    return false;
  }
  // Takes the error by value, because close and unlink may change errno.
  const auto fail = [&](int error) {
    error_number = error;
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  };
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t done = ::write(fd, rest.data(), rest.size());
    if (done < 0 && errno == EINTR) {
      continue;
    }
    // A write of zero bytes would repeat forever, so it is reported as a full disk.
    if (done <= 0) {
      return fail(done < 0 ? errno : ENOSPC);
    }
    rest.remove_prefix(static_cast<std::size_t>(done));
  }
  // EINVAL means that the file does not support syncing, which is accepted; other errors remove
  // the note.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    return fail(errno);
  }
  ::close(fd);
  // Its name too, where the folder can say so.
  const int folder_fd =
      ::open(folder_for_calls(folder_of(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return true;
}

} // namespace ssi::detail
