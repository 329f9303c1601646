#include "file_digests.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <map>
#include <system_error>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ssi::report {
namespace {

// A few threads: enough for the large files of a run to be digested side by
// side, few enough to leave the processors to the run.
constexpr unsigned most_workers = 4;
// Read in slices of this size: large enough that a read costs little beside
// its hashing, small enough to stop soon when asked.
constexpr std::size_t slice_size = std::size_t{1} << 18;

std::string hexadecimal(const unsigned char *bytes, unsigned int length) {
  constexpr const char *digits = "0123456789abcdef";
  std::string text;
  text.reserve(2 * length);
  for (unsigned int index = 0; index < length; ++index) {
    text += digits[bytes[index] >> 4];
    text += digits[bytes[index] & 0xF];
  }
  return text;
}

// libcrypto's EVP calls, loaded at the first digest: linked in, the library
// would cost every run its loading (about a millisecond), page or not. Their
// types are the library's stable interface, declared here, so that building
// needs neither its headers nor the library itself (a cross build has
// neither).
struct DigestContext; // EVP_MD_CTX
struct DigestKind;    // EVP_MD
struct Engine;        // ENGINE
constexpr std::size_t largest_digest = 64; // EVP_MAX_MD_SIZE
struct Crypto {
  DigestContext *(*context_new)() = nullptr;
  void (*context_free)(DigestContext *) = nullptr;
  const DigestKind *(*sha256)() = nullptr;
  int (*init)(DigestContext *, const DigestKind *, Engine *) = nullptr;
  int (*update)(DigestContext *, const void *, std::size_t) = nullptr;
  int (*finish)(DigestContext *, unsigned char *, unsigned int *) = nullptr;
  bool loaded = false;
};

template <class Function> void look_up(void *library, const char *name, Function &function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
}

Crypto load_crypto() {
  Crypto crypto;
  void *library = ::dlopen(SSI_CRYPTO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return crypto;
  }
  look_up(library, "EVP_MD_CTX_new", crypto.context_new);
  look_up(library, "EVP_MD_CTX_free", crypto.context_free);
  look_up(library, "EVP_sha256", crypto.sha256);
  look_up(library, "EVP_DigestInit_ex", crypto.init);
  look_up(library, "EVP_DigestUpdate", crypto.update);
  look_up(library, "EVP_DigestFinal_ex", crypto.finish);
  crypto.loaded = crypto.context_new != nullptr && crypto.context_free != nullptr &&
                  crypto.sha256 != nullptr && crypto.init != nullptr && crypto.update != nullptr &&
                  crypto.finish != nullptr;
  // The library stays loaded for the life of the process.
  return crypto;
}

// Loaded once, by the first caller (the run's thread), before any worker.
const Crypto &crypto() {
  static const Crypto loaded = load_crypto();
  return loaded;
}

// One SHA-256 through libcrypto's EVP interface, which takes the
// processor's SHA instructions where there are some.
class Sha256 {
public:
  Sha256() : crypto_(crypto()) {
    if (!crypto_.loaded) {
      return;
    }
    context_ = crypto_.context_new();
    good_ = context_ != nullptr && crypto_.init(context_, crypto_.sha256(), nullptr) == 1;
  }
  Sha256(const Sha256 &) = delete;
  Sha256 &operator=(const Sha256 &) = delete;
  ~Sha256() {
    if (context_ != nullptr) {
      crypto_.context_free(context_);
    }
  }

  void add(const void *data, std::size_t size) {
    good_ = good_ && crypto_.update(context_, data, size) == 1;
  }
  // Empty when libcrypto failed or is not there.
  std::string finish() {
    std::array<unsigned char, largest_digest> digest{};
    unsigned int length = 0;
    if (!good_ || crypto_.finish(context_, digest.data(), &length) != 1) {
      return "";
    }
    return hexadecimal(digest.data(), length);
  }

private:
  const Crypto &crypto_;
  DigestContext *context_ = nullptr;
  bool good_ = false;
};

// The file at path opened for reading, when it is the file open on
// descriptor; -1 otherwise.
int reopened(const std::string &path, int descriptor) {
  const int reading = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (reading < 0) {
    return -1;
  }
  struct stat opened {};
  struct stat given {};
  if (::fstat(reading, &opened) != 0 || ::fstat(descriptor, &given) != 0 ||
      opened.st_dev != given.st_dev || opened.st_ino != given.st_ino) {
    ::close(reading);
    return -1;
  }
  return reading;
}

} // namespace

std::string sha256_of(const std::string &bytes) {
  Sha256 digest;
  digest.add(bytes.data(), bytes.size());
  return digest.finish();
}

void digest_file_read(void *digests, const std::string &name, int descriptor) {
  static_cast<FileDigests *>(digests)->add(FileRole::read, name, descriptor);
}

void digest_file_written(void *digests, const std::string &name, const std::string &temporary,
                         int descriptor) {
  static_cast<FileDigests *>(digests)->follow(name, descriptor, temporary);
}

void digest_file_closed(void *digests, const std::string &name, bool written) {
  static_cast<FileDigests *>(digests)->closed(name, written);
}

FileDigests::FileDigests() { (void)crypto(); }

FileDigests::~FileDigests() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    stopping_ = true;
  }
  work_added_.notify_all();
  file_closed_.notify_all();
  for (std::thread &worker : workers_) {
    worker.join();
  }
  for (const std::unique_ptr<Job> &job : jobs_) {
    if (job->descriptor >= 0) {
      ::close(job->descriptor);
    }
  }
}

void FileDigests::add(FileRole role, const std::string &name, int descriptor) {
  auto job = std::make_unique<Job>();
  job->digest.role = role;
  job->digest.name = name;
  job->descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (job->descriptor < 0) {
    job->digest.system_error = errno;
  }
  queue(std::move(job));
}

void FileDigests::follow(const std::string &name, int descriptor, const std::string &path) {
  auto job = std::make_unique<Job>();
  job->digest.role = FileRole::written;
  job->digest.name = name;
  job->descriptor = reopened(path, descriptor);
  if (job->descriptor < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) {
    job->digest.system_error = errno;
  }
  job->writing = Writing::open;
  queue(std::move(job));
}

void FileDigests::closed(const std::string &name, bool written) {
  {
    const std::lock_guard lock(mutex_);
    for (auto job = jobs_.rbegin(); job != jobs_.rend(); ++job) {
      if ((*job)->writing == Writing::open && (*job)->digest.name == name) {
        (*job)->writing = written ? Writing::whole : Writing::unwritten;
        break;
      }
    }
  }
  file_closed_.notify_all();
}

void FileDigests::queue(std::unique_ptr<Job> job) {
  {
    const std::lock_guard lock(mutex_);
    if (closing_) {
      if (job->descriptor >= 0) {
        ::close(job->descriptor);
      }
      return;
    }
    jobs_.push_back(std::move(job));
    const unsigned most = std::min(most_workers, std::max(1u, std::thread::hardware_concurrency()));
    if (workers_.size() < most && !no_more_workers_) {
      // Where no thread can be started, the digests wait for finished().
      try {
        workers_.emplace_back([this] { work(); });
      } catch (const std::system_error &) {
        no_more_workers_ = true;
      }
    }
  }
  work_added_.notify_one();
}

void FileDigests::work() {
  std::vector<char> slice(slice_size);
  std::unique_lock lock(mutex_);
  for (;;) {
    work_added_.wait(lock, [&] { return next_job_ < jobs_.size() || closing_; });
    if (next_job_ == jobs_.size() || stopping_) {
      return;
    }
    Job &job = *jobs_[next_job_++];
    lock.unlock();
    digest(job, slice);
    lock.lock();
  }
}

// Reads the job's file to its end; a file still written is read again as
// its writes come, until it is closed. Called and returning unlocked.
void FileDigests::digest(Job &job, std::vector<char> &slice) {
  // How long to wait, at the end of a file still written, before looking
  // for more; the file's close ends the wait at once.
  constexpr auto while_written = std::chrono::milliseconds(2);
  Sha256 digest;
  std::uint64_t offset = 0;
  bool readable = job.descriptor >= 0;
  bool whole = false;
  {
    const std::lock_guard lock(mutex_);
    whole = job.writing == Writing::done;
  }
  while (readable) {
    const ssize_t count =
        ::pread(job.descriptor, slice.data(), slice.size(), static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      readable = false;
      break;
    }
    std::unique_lock lock(mutex_);
    if (stopping_) {
      readable = false;
      break;
    }
    if (count > 0) {
      lock.unlock();
      digest.add(slice.data(), static_cast<std::size_t>(count));
      offset += static_cast<std::uint64_t>(count);
      continue;
    }
    if (whole) {
      break;
    }
    // At the end of what has been written so far.
    file_closed_.wait_for(lock, while_written,
                          [&] { return job.writing != Writing::open || stopping_; });
    if (job.writing == Writing::whole) {
      whole = true; // one more read takes what came before the close
    } else if (job.writing != Writing::open || stopping_) {
      readable = false;
    }
  }
  std::string sha256 = readable ? digest.finish() : "";
  const std::lock_guard lock(mutex_);
  if (job.descriptor >= 0) {
    ::close(job.descriptor);
  }
  job.descriptor = -1;
  job.digest.size = offset;
  job.digest.sha256 = std::move(sha256);
}

std::vector<FileDigest> FileDigests::finished() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    for (const std::unique_ptr<Job> &job : jobs_) {
      if (job->writing == Writing::open) {
        job->writing = Writing::abandoned;
      }
    }
  }
  work_added_.notify_all();
  file_closed_.notify_all();
  for (std::thread &worker : workers_) {
    worker.join();
  }
  workers_.clear();
  std::vector<char> slice;
  while (next_job_ < jobs_.size()) {
    slice.resize(slice_size);
    digest(*jobs_[next_job_++], slice);
  }
  std::vector<FileDigest> digests;
  std::map<std::pair<FileRole, std::string>, std::size_t> place;
  for (const std::unique_ptr<Job> &job : jobs_) {
    if (job->writing == Writing::unwritten) {
      continue;
    }
    const auto [entry, added] =
        place.try_emplace({job->digest.role, job->digest.name}, digests.size());
    if (added) {
      digests.push_back(job->digest);
    } else {
      digests[entry->second] = job->digest;
    }
  }
  return digests;
}

} // namespace ssi::report
