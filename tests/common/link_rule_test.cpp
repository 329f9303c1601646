// Links and files of other users in folders with the sticky bit: followed or
// written only when they are the user's or the folder owner's.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/link_rule.h"
#include "support/scratch_folder.h"
#include "test_support.h"

namespace ssi {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

class LinkRuleTest : public testing::ScratchFolderTest {};

// Another user's ids, with no account: only the superuser can give them.
constexpr uid_t colleague = 12001;

TEST_F(LinkRuleTest, OtherUsersLinksAndFilesInStickyFoldersAreRefused) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only the superuser can make files of another user";
  }
  struct Case {
    const char *what;
    bool sticky;
    bool colleagues_link; // the name is a link the colleague made
    bool colleagues_file; // the file it leads to, or the name, is the colleague's
    const char *refused;  // the part of the refusal, or null when followed
  };
  const Case cases[] = {
      {"a link of the user's own", true, false, false, nullptr},
      {"another user's link in a plain folder", false, true, false, nullptr},
      {"another user's link in a sticky folder", true, true, false, "lien de uid 12001"},
      {"another user's file in a sticky folder", true, false, true, "fichier de uid 12001"},
      {"another user's file in a plain folder", false, false, true, nullptr},
  };
  for (const Case &test : cases) {
    fs::remove_all("shared");
    fs::create_directories("shared/target");
    ::chmod("shared", test.sticky ? 01777 : 0777);
    write_file("shared/target/data.txt", "data\n");
    std::string name = "shared/target/data.txt";
    if (test.colleagues_link || !test.colleagues_file) {
      fs::create_symlink("target/data.txt", "shared/out.txt");
      name = "shared/out.txt";
      if (test.colleagues_link) {
        ASSERT_EQ(::lchown("shared/out.txt", colleague, colleague), 0);
      }
    }
    if (test.colleagues_file) {
      write_file("shared/out.txt", "theirs\n");
      ASSERT_EQ(::chown("shared/out.txt", colleague, colleague), 0);
      name = "shared/out.txt";
    }
    const detail::WritingName followed = detail::follow_for_writing(name);
    if (test.refused == nullptr) {
      EXPECT_FALSE(followed.refused_file) << test.what << ": " << followed.refusal;
      EXPECT_EQ(followed.path, test.colleagues_file ? "shared/out.txt" : "shared/target/data.txt")
          << test.what;
    } else {
      ASSERT_TRUE(followed.refused_file) << test.what;
      EXPECT_EQ(*followed.refused_file, "shared/out.txt") << test.what;
      EXPECT_NE(followed.refusal.find(test.refused), std::string::npos)
          << test.what << ": " << followed.refusal;
    }
  }
}

TEST_F(LinkRuleTest, NamesAreResolvedPartByPart) {
  fs::create_directories("a/b");
  fs::create_symlink("a/b", "to_b");
  fs::create_symlink("../x.txt", "a/b/up");
  struct Case {
    const char *name;
    const char *path;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt"},      {"./a/./b/new.txt", "a/b/new.txt"},
      {"to_b/new.txt", "a/b/new.txt"}, {"to_b/up", "a/x.txt"},
      {"a/../a/b/f", "a/b/f"},         {"../outside.txt", "../outside.txt"},
  };
  for (const Case &test : cases) {
    EXPECT_EQ(detail::follow_for_writing(test.name).path, test.path) << test.name;
  }
  // A loop of links leads nowhere: the open then says so.
  fs::create_symlink("loop_b", "loop_a");
  fs::create_symlink("loop_a", "loop_b");
  EXPECT_TRUE(detail::follow_for_writing("loop_a").path.empty());
}

} // namespace
} // namespace ssi
