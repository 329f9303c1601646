// The lock of a dataset: under it, a run removes what dead runs left under
// its own output names, and only that; the lock file goes with the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "files/commit.h"
#include "files/dataset_lock.h"
#include "support/scratch_folder.h"
#include "test_support.h"

namespace ssi {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::files_in;
using testing::write_file;

class DatasetLockTest : public testing::ScratchFolderTest {
protected:
  void TearDown() override {
    release_dataset();
    ScratchFolderTest::TearDown();
  }
};

bool is_storage_output(std::string_view ending) {
  return ending == "in" || is_numbered(ending, {"cext"});
}
bool is_working_output(std::string_view ending) { return ending == "hovr"; }

TEST_F(DatasetLockTest, OnlyLeftoversOfTheRunsOwnOutputsAreRemoved) {
  fs::create_directory("d");
  struct Case {
    const char *file;
    bool removed;
  };
  const Case cases[] = {
      {"d/.g.in.Ab3dE9", true},      // a temporary of an output
      {"d/.g.07.cext.zzzzzz", true}, // of a numbered output
      {"d/.g.in.Ab3dE", false},      // five letters: not a temporary's name
      {"d/.g.in.Ab3-E9", false},     // a character no temporary has
      {"d/.g.inx.Ab3dE9", false},    // another output's name
      {"d/.gg.in.Ab3dE9", false},    // another generic name
      {"d/.g.7.cext.Ab3dE9", false}, // one digit
      {"d/.g.hovr.Ab3dE9", false},   // an output of the other folder
      {"d/g.in", false},             // the output itself
      {".g.hovr.Ab3dE9", true},      // the working folder's output
      {".g.in.Ab3dE9", false},       // not an output of the working folder
  };
  for (const Case &leftover : cases) {
    write_file(leftover.file, "left\n");
  }
  // A folder named like a temporary is not a leftover.
  fs::create_directory("d/.g.in.Folder");

  lock_dataset({{"d/g", &is_storage_output}, {"g", &is_working_output}});
  for (const Case &leftover : cases) {
    EXPECT_EQ(fs::exists(leftover.file), !leftover.removed) << leftover.file;
  }
  EXPECT_TRUE(fs::is_directory("d/.g.in.Folder"));
  EXPECT_TRUE(fs::exists("d/.g.lock"));
  EXPECT_TRUE(fs::exists(".g.lock"));
  release_dataset();
  EXPECT_FALSE(fs::exists("d/.g.lock"));
  EXPECT_FALSE(fs::exists(".g.lock"));
}

TEST_F(DatasetLockTest, ARecordLeftBehindIsUndoneFirst) {
  // A run killed after renaming its temporary onto d/g.in, its earlier file
  // kept aside under a hidden name.
  fs::create_directory("d");
  write_file("d/g.in", "new\n");
  write_file("d/.g.in.Earlie", "earlier\n");
  const std::string stamp(32, '7');
  std::string record = "enregistrement de mise en place 2\n" + stamp + "\n1\n";
  for (const char *name : {"g.in", ".g.in.Tempor", ".g.in.Earlie"}) {
    record += name;
    record += '\0';
  }
  record += "fin\n";
  write_file("d/.g.commit", record);
  write_file(".g.commit", "marque de mise en place 2\n" + stamp + "\n0\nfin\n");

  lock_dataset({{"d/g", &is_storage_output}, {"g", &is_working_output}});
  EXPECT_EQ(file_text("d/g.in"), "earlier\n");
  EXPECT_EQ(files_in("d"), (std::set<std::string>{"g.in", ".g.lock"}));
  EXPECT_FALSE(fs::exists(".g.commit"));
}

} // namespace
} // namespace ssi
