// The record of a run: SHA-256 as sha256sum gives it, digests of files read
// and written on the digests' threads, the date of SOURCE_DATE_EPOCH.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "report/file_digests.h"
#include "report/run_record.h"

namespace ssi::report {
namespace {

// A fresh folder of the test's own, under the working directory.
class ScratchDirectory {
public:
  ScratchDirectory()
      : root_(std::filesystem::current_path() /
              ("scratch_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    // A folder left by a run that ended before its destructor is cleared first, so old files
    // cannot pass for this test's own.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~ScratchDirectory() { std::filesystem::remove_all(root_); }
  // A copy would delete the same folder a second time, perhaps while the original is still in use.
  ScratchDirectory(const ScratchDirectory &) = delete;
  ScratchDirectory &operator=(const ScratchDirectory &) = delete;
  [[nodiscard]] std::string path(const std::string &name) const { return root_ / name; }

private:
  std::filesystem::path root_;
};

TEST(Sha256, GivesTheDigestsOfTheStandard) {
  EXPECT_EQ(sha256_of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A million bytes are exactly 15625 blocks of 64, so the padding has to go into a block of its
  // own.
  EXPECT_EQ(sha256_of(std::string(1'000'000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

void write_file(const std::string &path, const std::string &contents) {
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the next line opens or digests it.
  std::ofstream(path, std::ios::binary) << contents;
}

TEST(FileDigests, DigestsWhatItIsHandedWhileItsOwnerReadsOn) {
  const ScratchDirectory folder;
  const std::string big(3'500'000, 'x'); // several slices
  write_file(folder.path("read.txt"), "abc");
  write_file(folder.path("big.txt"), big);
  const int read = ::open(folder.path("read.txt").c_str(), O_RDONLY);
  const int large = ::open(folder.path("big.txt").c_str(), O_RDONLY);
  ASSERT_TRUE(read >= 0 && large >= 0);
  // Declared outside the block so that the digests outlive the FileDigests object, which is
  // destroyed before the descriptors it was given are closed.
  std::vector<FileDigest> digests;
  {
    FileDigests files;
    char first = 0;
    ASSERT_EQ(::read(read, &first, 1), 1); // the owner's place: after "a"
    files.add(FileRole::read, "read.txt", read);
    files.add(FileRole::read, "big.txt", large);
    // The same file read again keeps its first place and its last digest.
    write_file(folder.path("read.txt"), "abcd");
    // Rewriting truncated the same file in place, so the descriptor opened earlier now sees
    // "abcd".
    files.add(FileRole::read, "read.txt", read);
    char second = 0;
    // The offset must still be 1 after the digests were taken: a digest that moved it would make
    // this read give another byte or none.
    EXPECT_EQ(::read(read, &second, 1), 1);
    EXPECT_EQ(second, 'b');
    digests = files.finished();
  }
  ::close(read);
  ::close(large);
  // Three calls to add give two entries, because the repeated name replaces its digest and adds no
  // entry. The digest covers all 4 bytes although the descriptor stood after the first.
  ASSERT_EQ(digests.size(), 2u);
  EXPECT_EQ(digests[0].name, "read.txt");
  EXPECT_EQ(digests[0].size, 4u);
  EXPECT_EQ(digests[0].sha256, sha256_of("abcd"));
  EXPECT_EQ(digests[1].sha256, sha256_of(big));
  EXPECT_EQ(digests[1].size, big.size());
}

TEST(FileDigests, FollowsAFileAsItIsWrittenUntilItsClose) {
  const ScratchDirectory folder;
  const std::string path = folder.path("written.txt");
  const int written = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int other = ::open(folder.path("other.txt").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_TRUE(written >= 0 && other >= 0);
  std::string all;
  std::vector<FileDigest> digests;
  {
    FileDigests files;
    files.follow("written.txt", written, path);
    // A path to another file than the descriptor's, and one to no file.
    files.follow("moved.txt", other, path);
    files.follow("gone.txt", other, folder.path("gone.txt"));
    // A file never written keeps its former contents: no digest of it.
    files.follow("unwritten.txt", other, folder.path("other.txt"));
    // False drops the entry altogether, which is why five followed names give four digests below.
    files.closed("unwritten.txt", false);
    // This name is not closed before finished(), which must return all the same and leave its
    // digest empty.
    files.follow("still open.txt", other, folder.path("other.txt"));
    // Writes that come while the digest waits at the file's end.
    for (int block = 0; block < 40; ++block) {
      // Lengths grow by one byte a block, so the writes end at uneven offsets: 40 blocks make
      // 4,000,780 bytes in all.
      const std::string bytes(100'000 + block, static_cast<char>('a' + block % 26));
      // A short write would leave the file behind the expected text in all, so it ends the test
      // here.
      ASSERT_EQ(::write(written, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      all += bytes;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    files.closed("written.txt", true);
    files.closed("moved.txt", true);
    files.closed("gone.txt", true);
    digests = files.finished();
  }
  ::close(written);
  ::close(other);
  ASSERT_EQ(digests.size(), 4u);
  EXPECT_EQ(digests[0].name, "written.txt");
  EXPECT_EQ(digests[0].role, FileRole::written);
  EXPECT_EQ(digests[0].size, all.size());
  EXPECT_EQ(digests[0].sha256, sha256_of(all));
  EXPECT_EQ(digests[1].sha256, "");
  EXPECT_EQ(digests[2].sha256, "");
  EXPECT_EQ(digests[3].name, "still open.txt");
  EXPECT_EQ(digests[3].sha256, "");
}

TEST(FileDigests, StopsAtItsEndWithoutBeingAskedForItsDigests) {
  const ScratchDirectory folder;
  write_file(folder.path("big.txt"), std::string(20'000'000, 'y'));
  const int descriptor = ::open(folder.path("big.txt").c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  {
    FileDigests files;
    // Eight names on one descriptor queue 160,000,000 bytes. The block then ends without
    // finished(), so the destructor alone has to stop the work; the test passes if it returns.
    for (int copy = 0; copy < 8; ++copy) {
      files.add(FileRole::read, "big.txt " + std::to_string(copy), descriptor);
    }
  }
  ::close(descriptor);
}

TEST(RunRecord, TakesItsTimeFromSourceDateEpoch) {
  const char *before = std::getenv("SOURCE_DATE_EPOCH");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards that
  // pointer is only compared with null.
  const std::string kept = before == nullptr ? "" : before;
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  EXPECT_EQ(run_time(), 1700000000);
  EXPECT_EQ(iso_8601_utc(run_time()), "2023-11-14T22:13:20Z");
  ::setenv("SOURCE_DATE_EPOCH", "17e8", 1); // not a count of seconds: the clock's
  // Strictly greater rules out both partial readings: 17 from the leading digits, and 1700000000
  // from taking the text as a floating-point number.
  EXPECT_GT(run_time(), 1700000000);
  // A variable that was unset is unset again, not left empty, so later tests in the process find
  // the environment as it was.
  if (before == nullptr) {
    ::unsetenv("SOURCE_DATE_EPOCH");
  } else {
    ::setenv("SOURCE_DATE_EPOCH", kept.c_str(), 1);
  }
  EXPECT_EQ(iso_8601_utc(0), "1970-01-01T00:00:00Z");
  // Day 11016 after the epoch: 10957 days to 1 January 2000, then 59 more. The year 2000 is a leap
  // year because it divides by 400.
  EXPECT_EQ(iso_8601_utc(951782400), "2000-02-29T00:00:00Z");
}

} // namespace
} // namespace ssi::report
