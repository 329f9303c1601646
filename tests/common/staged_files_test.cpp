// Staged writing: files reach their names only at commit, a discard leaves
// the folder as it was, and names that cannot be renamed onto are written
// directly.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "files/commit.h"
#include "files/dataset_lock.h"
#include "run/run_program.h"
#include "support/scratch_folder.h"
#include "test_support.h"

namespace ssi {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::files_in;
using testing::write_file;

class PendingFilesTest : public testing::ScratchFolderTest {};

void write_line(int unit, const char *text) {
  static const Layout line{"(a)"};
  write(unit, line, std::string_view(text));
}

TEST_F(PendingFilesTest, CommitReplacesAndCreatesTogether) {
  write_file("old.txt", "old\n");
  fs::permissions("old.txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  write_file("kept.txt", "kept\n");
  open_unit(81, "old.txt", OpenFor::staged_writing);
  write_line(81, "new");
  close_unit(81);
  open_unit(81, "new.txt", OpenFor::staged_writing);
  write_line(81, "first");
  // Opened, never written: an existing file stays, a missing one is created empty.
  open_unit(82, "kept.txt", OpenFor::staged_writing);
  open_unit(83, "empty.txt", OpenFor::staged_writing);
  flush_units();
  // Before the commit, nothing under a real name has changed.
  EXPECT_EQ(file_text("old.txt"), "old\n");
  EXPECT_FALSE(fs::exists("new.txt"));
  EXPECT_FALSE(fs::exists("empty.txt"));
  // What the commit is to put in place, with the sizes written so far.
  std::string staged;
  for (const StagedFile &file : staged_files()) {
    staged += file.name + " " + std::to_string(file.size) + ";";
  }
  EXPECT_EQ(staged, "old.txt 4;new.txt 6;kept.txt 0;empty.txt 0;");

  commit_pending_files();
  EXPECT_TRUE(staged_files().empty());
  EXPECT_EQ(file_text("old.txt"), "new\n");
  EXPECT_EQ(file_text("new.txt"), "first\n");
  EXPECT_EQ(file_text("kept.txt"), "kept\n");
  EXPECT_TRUE(fs::is_regular_file("empty.txt"));
  EXPECT_EQ(file_text("empty.txt"), "");
  EXPECT_EQ(fs::status("old.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(files_in("."), (std::set<std::string>{"old.txt", "new.txt", "kept.txt", "empty.txt"}));
}

TEST_F(PendingFilesTest, DiscardLeavesTheFolderAsItWas) {
  write_file("old.txt", "old\n");
  open_unit(81, "old.txt", OpenFor::staged_writing);
  write_line(81, "new");
  close_unit(81);
  // One still open, with records not yet written out.
  open_unit(82, "new.txt", OpenFor::staged_writing);
  write_line(82, "half");
  discard_pending_files();
  EXPECT_EQ(files_in("."), std::set<std::string>{"old.txt"});
  EXPECT_EQ(file_text("old.txt"), "old\n");
  // Nothing is left to commit.
  commit_pending_files();
  EXPECT_EQ(files_in("."), std::set<std::string>{"old.txt"});
}

TEST_F(PendingFilesTest, AStoppedRunDiscards) {
  write_file("old.txt", "old\n");
  const int status = run_program([] {
    open_unit(81, "old.txt", OpenFor::staged_writing);
    write_line(81, "new");
    stop_run(exit_refused);
  });
  EXPECT_EQ(status, exit_refused);
  EXPECT_EQ(files_in("."), std::set<std::string>{"old.txt"});
  EXPECT_EQ(file_text("old.txt"), "old\n");
}

TEST_F(PendingFilesTest, DevicesAndFoldersAreOpenedDirectly) {
  open_unit(81, "/dev/null", OpenFor::staged_writing);
  write_line(81, "to nowhere");
  close_unit(81);
  EXPECT_NO_THROW(commit_pending_files());
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A folder cannot be opened, as today: the diagnostic names it.
  fs::create_directory("taken");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(
      testing::stops_with_its_messages([&] { open_unit(81, "taken", OpenFor::staged_writing); }));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("impossible de creer le fichier, unite 81, fichier 'taken'"),
            std::string::npos)
      << err;
  EXPECT_EQ(files_in("."), std::set<std::string>{"taken"});
}

TEST_F(PendingFilesTest, AFileThatMayNotBeWrittenIsRefusedAndKept) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not bind the superuser";
  }
  write_file("locked.txt", "locked\n");
  fs::permissions("locked.txt", fs::perms::owner_read);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(testing::stops_with_its_messages(
      [&] { open_unit(81, "locked.txt", OpenFor::staged_writing); }));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("impossible de creer le fichier, unite 81, fichier 'locked.txt'"),
            std::string::npos)
      << err;
  EXPECT_EQ(files_in("."), std::set<std::string>{"locked.txt"});
  EXPECT_EQ(file_text("locked.txt"), "locked\n");
}

TEST_F(PendingFilesTest, AFolderThatTakesNoTemporaryIsWrittenInPlaceAfterALine) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not bind the superuser";
  }
  fs::create_directory("shut");
  write_file("shut/data.txt", "old\n");
  fs::permissions("shut", fs::perms::owner_read | fs::perms::owner_exec);
  ::testing::internal::CaptureStderr();
  open_unit(81, "shut/data.txt", OpenFor::staged_writing);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "shut/data.txt: pas de fichier temporaire possible dans son dossier, ecrit "
                 "directement : un arret le laissera partiellement ecrit\n"
                 "shut/data.txt: permission refusee\n");
  write_line(81, "new");
  close_unit(81);
  commit_pending_files();
  EXPECT_EQ(file_text("shut/data.txt"), "new\n");
  EXPECT_EQ(files_in("shut"), std::set<std::string>{"data.txt"});
  fs::permissions("shut", fs::perms::owner_all);
}

TEST_F(PendingFilesTest, ALinkIsKeptAndTheFileItLeadsToReplaced) {
  fs::create_directory("elsewhere");
  write_file("elsewhere/data.txt", "old\n");
  fs::create_symlink("elsewhere/data.txt", "link.txt");
  // A link that leads nowhere yet: the file it names is created.
  fs::create_symlink("elsewhere/later.txt", "dangling.txt");
  open_unit(81, "link.txt", OpenFor::staged_writing);
  write_line(81, "new");
  open_unit(82, "dangling.txt", OpenFor::staged_writing);
  write_line(82, "made");
  flush_units();
  // The temporaries are in the folder of the files the links lead to.
  EXPECT_EQ(files_in(".").size(), 3u);
  EXPECT_EQ(files_in("elsewhere").size(), 3u);
  commit_pending_files();
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_TRUE(fs::is_symlink("dangling.txt"));
  EXPECT_EQ(file_text("elsewhere/data.txt"), "new\n");
  EXPECT_EQ(file_text("elsewhere/later.txt"), "made\n");
  EXPECT_EQ(files_in("elsewhere"), (std::set<std::string>{"data.txt", "later.txt"}));
}

TEST_F(PendingFilesTest, TemporariesAreNewHiddenFiles) {
  // A file named like a temporary is neither opened nor removed, and two
  // pending files for one name have a temporary each.
  write_file(".a.txt.planted", "planted\n");
  detail::PendingFile first{.unit = 1, .name = "a.txt"};
  detail::PendingFile second{.unit = 2, .name = "a.txt"};
  const auto first_fd = detail::create_temporary(first);
  const auto second_fd = detail::create_temporary(second);
  ASSERT_TRUE(first_fd && second_fd);
  ::close(*first_fd);
  ::close(*second_fd);
  EXPECT_NE(first.temporary, second.temporary);
  for (const detail::PendingFile *file : {&first, &second}) {
    EXPECT_TRUE(file->temporary.starts_with(".a.txt.")) << file->temporary;
    EXPECT_EQ(file->temporary.size(), std::string(".a.txt.").size() + 6);
    EXPECT_EQ(file->target, "a.txt");
    detail::remove_temporary(*file);
  }
  EXPECT_EQ(files_in("."), std::set<std::string>{".a.txt.planted"});
}

TEST_F(PendingFilesTest, AFailedRenameIsTheRunTimeDiagnostic) {
  write_file("first.txt", "earlier\n");
  open_unit(81, "first.txt", OpenFor::staged_writing);
  write_line(81, "one");
  open_unit(82, "second.txt", OpenFor::staged_writing);
  write_line(82, "two");
  open_unit(83, "third.txt", OpenFor::staged_writing);
  write_line(83, "three");
  flush_units();
  // The second name taken meanwhile by a folder that cannot be replaced.
  fs::create_directories("second.txt/inside");
  ::testing::internal::CaptureStderr();
  try {
    commit_pending_files();
    ADD_FAILURE() << "the commit went through";
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    EXPECT_EQ(stop.status, exit_input_error);
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("erreur d'ecriture, unite 82, fichier 'second.txt'\n"
                     "second.txt: c'est un dossier\n"),
            std::string::npos)
      << err;
  // The file put in place before gets its earlier contents back, and no
  // temporary is left.
  EXPECT_EQ(files_in("."), (std::set<std::string>{"first.txt", "second.txt"}));
  EXPECT_EQ(file_text("first.txt"), "earlier\n");
  EXPECT_EQ(files_in("second.txt"), std::set<std::string>{"inside"});
}

// A set of three files across two folders of a locked dataset, the first
// and last replacing earlier ones, the middle one new; the k-th rename
// fails, or the run dies at it.
bool is_set_output(std::string_view ending) {
  return ending == "a" || ending == "b" || ending == "c";
}

class PuttingASetInPlace : public PendingFilesTest, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    PendingFilesTest::SetUp();
    fs::create_directory("w");
    write_file("set.a", "earlier a\n");
    write_file("w/set.c", "earlier c\n");
    lock();
    open_unit(81, "set.a", OpenFor::staged_writing);
    write_line(81, "new a");
    open_unit(82, "set.b", OpenFor::staged_writing);
    write_line(82, "new b");
    open_unit(83, "w/set.c", OpenFor::staged_writing);
    write_line(83, "new c");
    flush_units();
    failing_rename = GetParam();
    renames = 0;
  }
  void TearDown() override {
    detail::rename_file = &::rename;
    discard_pending_files();
    release_dataset();
    PendingFilesTest::TearDown();
  }
  static void lock() { lock_dataset({{"set", &is_set_output}, {"w/set", &is_set_output}}); }
  void expect_earlier_files() {
    EXPECT_EQ(files_in("."), (std::set<std::string>{"set.a", "w", ".set.lock"}));
    EXPECT_EQ(files_in("w"), (std::set<std::string>{"set.c", ".set.lock"}));
    EXPECT_EQ(file_text("set.a"), "earlier a\n");
    EXPECT_EQ(file_text("w/set.c"), "earlier c\n");
  }

  struct Death {};
  static inline int failing_rename = 0;
  static inline int renames = 0;
  static int failing(const char *from, const char *to) {
    if (++renames == failing_rename) {
      errno = EIO;
      return -1;
    }
    return ::rename(from, to);
  }
  // The run dies just before the k-th rename: nothing after it is done.
  static int dying(const char *from, const char *to) {
    if (++renames == failing_rename) {
      throw Death{};
    }
    return ::rename(from, to);
  }
};

TEST_P(PuttingASetInPlace, AFailedRenamePutsTheEarlierFilesBack) {
  detail::rename_file = &failing;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(testing::stops_with_its_messages([&] { commit_pending_files(); }));
  const std::string err = ::testing::internal::GetCapturedStderr();
  const char *const names[] = {"set.a", "set.b", "w/set.c"};
  const std::string name = names[GetParam() - 1];
  EXPECT_NE(err.find("unite " + std::to_string(80 + GetParam()) + ", fichier '" + name + "'\n" +
                     name + ": erreur d'entree-sortie\n"),
            std::string::npos)
      << err;
  expect_earlier_files();
}

TEST_P(PuttingASetInPlace, TheNextRunUndoesTheSetOfARunKilledMidway) {
  detail::rename_file = &dying;
  EXPECT_THROW(commit_pending_files(), Death);
  detail::rename_file = &::rename;
  // The record, and the marker of the other folder, name files by their
  // base names only.
  const std::string record = file_text(".set.commit");
  const std::string marker = file_text("w/.set.commit");
  EXPECT_TRUE(record.starts_with("enregistrement de mise en place")) << record;
  EXPECT_TRUE(marker.starts_with("marque de mise en place")) << marker;
  EXPECT_EQ(record.find('/'), std::string::npos);
  EXPECT_EQ(marker.find('/'), std::string::npos);
  // The next run on the dataset: released by the death, locked again.
  release_dataset();
  lock();
  expect_earlier_files();
  // Undone already: nothing more to do.
  release_dataset();
  lock();
  expect_earlier_files();
}

TEST_P(PuttingASetInPlace, AFolderCopiedAfterTheKillIsPutBackWhereItLies) {
  detail::rename_file = &dying;
  EXPECT_THROW(commit_pending_files(), Death);
  detail::rename_file = &::rename;
  release_dataset();
  // Both folders copied, then the original put right by its next run.
  fs::create_directories("copy/top");
  for (const fs::directory_entry &entry : fs::directory_iterator(".")) {
    if (entry.path().filename() != "copy") {
      fs::copy(entry.path(), "copy/top" / entry.path().filename(), fs::copy_options::recursive);
    }
  }
  lock();
  release_dataset();
  const std::string original_a = file_text("set.a");
  // The copy's next run puts the copy back, and touches nothing here.
  fs::current_path("copy/top");
  lock();
  EXPECT_EQ(file_text("set.a"), "earlier a\n");
  EXPECT_EQ(file_text("w/set.c"), "earlier c\n");
  EXPECT_FALSE(fs::exists("set.b"));
  release_dataset();
  fs::current_path("../..");
  EXPECT_EQ(file_text("set.a"), original_a);
}

INSTANTIATE_TEST_SUITE_P(EachRename, PuttingASetInPlace, ::testing::Values(1, 2, 3));

class CommitNotesTest : public PendingFilesTest {
protected:
  void TearDown() override {
    release_dataset();
    PendingFilesTest::TearDown();
  }
  static void lock() { lock_dataset({{"set", &is_set_output}, {"w/set", &is_set_output}}); }
  // The refusal of the next run, or empty when it went on.
  static std::string refusal_of_lock() {
    ::testing::internal::CaptureStderr();
    const bool stopped = testing::stops_with_its_messages([] { lock(); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    return stopped ? err : std::string();
  }
};

// Notes that the run does not obey: each refuses the run, touching nothing.
TEST_F(CommitNotesTest, NotesThatAreNotTheRunsOwnAreRefused) {
  const std::string stamp(32, 'a');
  const std::string other_stamp(32, 'b');
  const auto note = [](bool record, const std::string &stamp, std::string_view names) {
    std::string text =
        record ? "enregistrement de mise en place 2\n" : "marque de mise en place 2\n";
    text += stamp + (names.empty() ? "\n0\n" : "\n1\n");
    text += names;
    return text + "fin\n";
  };
  using namespace std::string_literals;
  struct Case {
    const char *what;
    std::string record; // empty: none
    std::string marker;
    const char *refused; // the note named
  };
  const Case cases[] = {
      {"a record naming a file elsewhere", note(true, stamp, "/etc/passwd\0.x.aaaaaa\0\0"s), "",
       ".set.commit"},
      {"a record naming another output", note(true, stamp, "other.a\0.other.a.aaaaaa\0\0"s), "",
       ".set.commit"},
      {"a record whose marker is missing", note(true, stamp, "set.a\0.set.a.aaaaaa\0\0"s), "",
       ".set.commit"},
      {"a record and a marker of two stamps", note(true, stamp, ""s), note(false, other_stamp, ""s),
       ".set.commit"},
      {"a marker in the record's place", note(false, stamp, ""s), "", ".set.commit"},
  };
  for (const Case &test : cases) {
    fs::remove_all("w");
    fs::remove(".set.commit");
    fs::create_directory("w");
    write_file("set.a", "kept\n");
    if (!test.record.empty()) {
      write_file(".set.commit", test.record);
    }
    if (!test.marker.empty()) {
      write_file("w/.set.commit", test.marker);
    }
    const std::string err = refusal_of_lock();
    EXPECT_NE(err.find(std::string(test.refused) + ": "), std::string::npos) << test.what << err;
    EXPECT_EQ(file_text("set.a"), "kept\n") << test.what;
    EXPECT_EQ(fs::exists(".set.commit"), !test.record.empty()) << test.what;
    release_dataset();
  }
  // A link at the record's name is neither followed nor removed.
  fs::remove_all("w");
  fs::create_directory("w");
  fs::remove(".set.commit");
  fs::create_symlink("set.a", ".set.commit");
  EXPECT_NE(refusal_of_lock().find(".set.commit: "), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(".set.commit"));
  EXPECT_EQ(file_text("set.a"), "kept\n");
}

// One file is put in place by its rename alone: no note is written (none
// is there while it renames), and a rename that fails leaves the earlier file.
TEST_F(PendingFilesTest, ASingleFileTakesOneRenameAndNoNote) {
  static bool note_seen = false;
  static bool failing = false;
  detail::rename_file = [](const char *from, const char *to) {
    note_seen = fs::exists(".set.commit");
    if (failing) {
      errno = EIO;
      return -1;
    }
    return ::rename(from, to);
  };
  lock_dataset({{"set", &is_set_output}});
  for (const bool fail : {true, false}) {
    failing = fail;
    write_file("set.a", "earlier\n");
    open_unit(81, "set.a", OpenFor::staged_writing);
    write_line(81, "new");
    ::testing::internal::CaptureStderr();
    const bool stopped = testing::stops_with_its_messages([&] { commit_pending_files(); });
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(stopped, fail);
    EXPECT_FALSE(note_seen);
    EXPECT_EQ(files_in("."), (std::set<std::string>{"set.a", ".set.lock"}));
    EXPECT_EQ(file_text("set.a"), fail ? "earlier\n" : "new\n");
  }
  detail::rename_file = &::rename;
  release_dataset();
}

TEST_F(PendingFilesTest, ASetInPlaceLeavesNoNoteNorEarlierFile) {
  write_file("set.a", "earlier\n");
  lock_dataset({{"set", &is_set_output}});
  open_unit(81, "set.a", OpenFor::staged_writing);
  write_line(81, "new");
  open_unit(82, "set.b", OpenFor::staged_writing);
  write_line(82, "new b");
  commit_pending_files();
  release_dataset();
  EXPECT_EQ(files_in("."), (std::set<std::string>{"set.a", "set.b"}));
  EXPECT_EQ(file_text("set.a"), "new\n");
  // A record cut short (the run died while writing it) is only removed.
  write_file(".set.commit", "enregistrement de mise en place 2\n1\n/x");
  lock_dataset({{"set", &is_set_output}});
  release_dataset();
  EXPECT_EQ(files_in("."), (std::set<std::string>{"set.a", "set.b"}));
}

} // namespace
} // namespace ssi
