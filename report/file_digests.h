#pragma once
// The SHA-256 digests of the files a run reads and writes, as sha256sum
// prints them, so that a page ties the run to its files. Each file is
// digested from a descriptor of its own on one of a few threads, from the
// page cache while the run goes on (a file written, as its writes come); a
// file is digested in one sequence from its first byte to its end.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ssi::report {

enum class FileRole { read, written };

struct FileDigest {
  FileRole role = FileRole::read;
  std::string name;
  std::uint64_t size = 0; // the bytes digested
  std::string sha256;     // 64 lower-case hexadecimal digits; empty when unreadable
  // Why the file could not be opened again for its digest where the system
  // ran short (descriptors, memory): the run cannot vouch for its page.
  int system_error = 0;
};

class FileDigests {
public:
  FileDigests();
  FileDigests(const FileDigests &) = delete;
  FileDigests &operator=(const FileDigests &) = delete;
  // Stops the digests still running (each at its next slice) and waits.
  ~FileDigests();

  // Digests the file open on the descriptor, which is duplicated here: the
  // caller may close its own at once. Reads by position, so that whoever
  // reads the descriptor keeps its place. A file that cannot be read
  // through gives an empty digest.
  void add(FileRole role, const std::string &name, int descriptor);

  // Digests a file as it is being written, following its writes from the
  // page cache until closed() says it is whole. The descriptor, open for
  // writing only, comes with a path to the same file, which is opened here
  // for reading (never through a link) and taken only when it is that very
  // file.
  void follow(const std::string &name, int descriptor, const std::string &path);
  // The file last followed under this name is whole (written), or keeps its
  // former contents and is left out of the digests (not written).
  void closed(const std::string &name, bool written);

  // Waits for every digest and gives them in the order of their adding (the
  // digests no thread could be started for are made here, one after the
  // other); a
  // file added twice in one role keeps the place of its first adding and
  // the digest of its last. A file still followed has an empty digest.
  // Nothing can be added afterwards.
  [[nodiscard]] std::vector<FileDigest> finished();

private:
  enum class Writing { done, open, whole, unwritten, abandoned };
  struct Job {
    FileDigest digest;
    int descriptor = -1;
    Writing writing = Writing::done; // done: not followed
  };
  void queue(std::unique_ptr<Job> job);
  void work();
  void digest(Job &job, std::vector<char> &slice);

  std::mutex mutex_;
  std::condition_variable work_added_;
  std::condition_variable file_closed_;
  std::deque<std::unique_ptr<Job>> jobs_; // in the order of adding
  std::size_t next_job_ = 0;              // the first job no worker took
  bool closing_ = false;
  bool no_more_workers_ = false; // a thread could not be started
  bool stopping_ = false;
  std::vector<std::thread> workers_; // started with the first jobs
};

// The calls of a file watcher (see units.h) whose context is a FileDigests:
// each file read and each staged file written is digested.
void digest_file_read(void *digests, const std::string &name, int descriptor);
void digest_file_written(void *digests, const std::string &name, const std::string &temporary,
                         int descriptor);
void digest_file_closed(void *digests, const std::string &name, bool written);

// The digest of bytes in memory, for the tests.
[[nodiscard]] std::string sha256_of(const std::string &bytes);

} // namespace ssi::report
