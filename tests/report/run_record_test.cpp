// The record of a run: SHA-256 as sha256sum gives it, digests of files read
// and written on the digests' threads, the date of SOURCE_DATE_EPOCH.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_digests.h"
#include "run_record.h"

namespace ssi::report {
namespace {

// A fresh folder of the test's own, under the working directory.
class ScratchDirectory {
public:
  ScratchDirectory()
      : root_(std::filesystem::current_path() /
              ("scratch_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~ScratchDirectory() { std::filesystem::remove_all(root_); }
  ScratchDirectory(const ScratchDirectory &) = delete;
  ScratchDirectory &operator=(const ScratchDirectory &) = delete;
  [[nodiscard]] std::string path(const std::string &name) const { return root_ / name; }

private:
  std::filesystem::path root_;
};

TEST(Sha256, GivesTheDigestsOfTheStandard) {
  EXPECT_EQ(sha256_of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256_of(std::string(1'000'000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

void write_file(const std::string &path, const std::string &contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

TEST(FileDigests, DigestsWhatItIsHandedWhileItsOwnerReadsOn) {
  const ScratchDirectory folder;
  const std::string big(3'500'000, 'x'); // several slices
  write_file(folder.path("read.txt"), "abc");
  write_file(folder.path("big.txt"), big);
  write_file(folder.path("other.txt"), "other");
  const int read = ::open(folder.path("read.txt").c_str(), O_RDONLY);
  const int large = ::open(folder.path("big.txt").c_str(), O_RDONLY);
  const int written = ::open(folder.path("big.txt").c_str(), O_WRONLY);
  ASSERT_TRUE(read >= 0 && large >= 0 && written >= 0);
  std::vector<FileDigest> digests;
  {
    FileDigests files;
    char first = 0;
    ASSERT_EQ(::read(read, &first, 1), 1); // the owner's place: after "a"
    files.add(FileRole::read, "read.txt", read);
    files.add(FileRole::read, "big.txt", large);
    // A descriptor open for writing, with its path; then one whose path
    // leads to another file; then one that cannot be reopened.
    files.add(FileRole::written, "big.txt", written, folder.path("big.txt"));
    files.add(FileRole::written, "moved.txt", written, folder.path("other.txt"));
    files.add(FileRole::written, "gone.txt", written, folder.path("gone.txt"));
    // The same file read again keeps its first place and its last digest.
    write_file(folder.path("read.txt"), "abcd");
    files.add(FileRole::read, "read.txt", read);
    char second = 0;
    EXPECT_EQ(::read(read, &second, 1), 1);
    EXPECT_EQ(second, 'b');
    digests = files.finished();
  }
  ::close(read);
  ::close(large);
  ::close(written);
  ASSERT_EQ(digests.size(), 5u);
  EXPECT_EQ(digests[0].name, "read.txt");
  EXPECT_EQ(digests[0].size, 4u);
  EXPECT_EQ(digests[0].sha256, sha256_of("abcd"));
  EXPECT_EQ(digests[1].sha256, sha256_of(big));
  EXPECT_EQ(digests[1].size, big.size());
  EXPECT_EQ(digests[2].role, FileRole::written);
  EXPECT_EQ(digests[2].sha256, sha256_of(big));
  EXPECT_EQ(digests[3].sha256, "");
  EXPECT_EQ(digests[4].sha256, "");
}

TEST(FileDigests, StopsAtItsEndWithoutBeingAskedForItsDigests) {
  const ScratchDirectory folder;
  write_file(folder.path("big.txt"), std::string(20'000'000, 'y'));
  const int descriptor = ::open(folder.path("big.txt").c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  {
    FileDigests files;
    for (int copy = 0; copy < 8; ++copy) {
      files.add(FileRole::read, "big.txt " + std::to_string(copy), descriptor);
    }
  }
  ::close(descriptor);
}

TEST(RunRecord, TakesItsTimeFromSourceDateEpoch) {
  const char *before = std::getenv("SOURCE_DATE_EPOCH");
  const std::string kept = before == nullptr ? "" : before;
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  EXPECT_EQ(run_time(), 1700000000);
  EXPECT_EQ(iso_8601_utc(run_time()), "2023-11-14T22:13:20Z");
  ::setenv("SOURCE_DATE_EPOCH", "17e8", 1); // not a count of seconds: the clock's
  EXPECT_GT(run_time(), 1700000000);
  if (before == nullptr) {
    ::unsetenv("SOURCE_DATE_EPOCH");
  } else {
    ::setenv("SOURCE_DATE_EPOCH", kept.c_str(), 1);
  }
  EXPECT_EQ(iso_8601_utc(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(iso_8601_utc(951782400), "2000-02-29T00:00:00Z");
}

} // namespace
} // namespace ssi::report
