// Units: opening by name, fort.N, replacing contents, the terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/fixed_string.h"
#include "run/messages.h"
#include "run/run_program.h"
#include "test_support.h"

namespace ssi {
namespace {

using testing::file_text;
using testing::write_file;

TEST(Units, UnopenedUnitWritesToFortN) {
  std::remove("fort.7");
  static const Layout line{"('report')"};
  write(7, line);
  write(7, line);
  close_unit(7);
  EXPECT_EQ(file_text("fort.7"), "report\nreport\n");
}

TEST(Units, FirstWriteReplacesTheContents) {
  write_file("replace.txt", "old line one\nold line two\nold line three\n");
  open_unit(94, "replace.txt   ", OpenFor::writing);
  static const Layout line{"('new')"};
  write(94, line);
  close_unit(94);
  EXPECT_EQ(file_text("replace.txt"), "new\n");
  // Opening for writing creates a missing file even when nothing is written.
  std::remove("created.txt");
  open_unit(94, "created.txt", OpenFor::writing);
  close_unit(94);
  EXPECT_EQ(file_text("created.txt"), "");
}

TEST(Units, LargeOutputComesOutWhole) {
  open_unit(94, "large.txt", OpenFor::writing);
  static const Layout line{"(I8,2e15.6)"};
  for (int i = 0; i < 100000; ++i) {
    write(94, line, i, 1.0 * i, -0.5 * i);
  }
  close_unit(94);
  open_unit(94, "large.txt", OpenFor::reading);
  std::int64_t n = -1;
  double a = 0, b = 0;
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(try_read(94, line, n, a, b), IoStatus::ok);
    ASSERT_EQ(n, i);
    ASSERT_EQ(b, -0.5 * i);
  }
  EXPECT_EQ(try_read(94, line, n, a, b), IoStatus::end);
  close_unit(94);
}

// A line ends at its line feed, with one carriage return before it or at
// the very end of the file; a carriage return elsewhere is part of the line.
TEST(Units, LineEnds) {
  struct Case {
    const char *text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"first\nsecond", {"first", "second"}},     {"first\r\nsecond\r\n", {"first", "second"}},
      {"first\r\nsecond\r", {"first", "second"}}, {"first\n\r", {"first", ""}},
      {"a\rb\r\r\n\rc\n", {"a\rb\r", "\rc"}},
  };
  static const Layout whole{"(a)"};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    write_file("line_ends.txt", c.text);
    open_unit(94, "line_ends.txt", OpenFor::reading);
    std::vector<std::string> lines;
    FixedString<8> line;
    while (try_read(94, whole, line) == IoStatus::ok) {
      std::string text(line.view());
      text.erase(text.find_last_not_of(' ') + 1); // the blanks that fill the variable
      lines.push_back(text);
    }
    close_unit(94);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(Units, LineNumberIsTheCountOfRecordsRead) {
  write_file("counted.txt", "1 2\n3\n4\nfive\nsix");
  open_unit(94, "counted.txt", OpenFor::reading);
  EXPECT_EQ(unit_line_number(94), 0u);
  static const Layout two_records{"(I2/I2)"};
  std::int64_t first = 0, second = 0;
  ASSERT_EQ(try_read(94, two_records, first, second), IoStatus::ok);
  EXPECT_EQ(unit_line_number(94), 2u);
  // A free-format read takes as many records as its values need.
  std::int64_t values[2] = {};
  ASSERT_EQ(try_read_list(94, std::span<std::int64_t>(values)), IoStatus::error);
  EXPECT_EQ(unit_line_number(94), 4u);
  static const Layout whole{"(a)"};
  FixedString<8> line;
  ASSERT_EQ(try_read(94, whole, line), IoStatus::ok);
  EXPECT_EQ(try_read(94, whole, line), IoStatus::end);
  EXPECT_EQ(unit_line_number(94), 5u); // the last line has no line feed
  // Opened again, the file is counted from its start.
  open_unit(94, "counted.txt", OpenFor::reading);
  EXPECT_EQ(unit_line_number(94), 0u);
  close_unit(94);
}

// A read that fails on a file: the diagnostic names the line (the count
// reached, at an end of file), then the located line says what was expected
// and quotes the field.
TEST(Units, AFailedReadOnAFileNamesItsLine) {
  struct Case {
    const char *text;
    bool free_format;
    const char *diagnostic_end;
    const char *located;
  };
  const Case cases[] = {
      {"    1\n    x\n", false, "erreur de lecture, unite 94, fichier 'bad.txt', ligne 2\n",
       "prog: bad.txt:2: entier attendu, trouve 'x'\n"},
      {"1.5 2.x\n", true, "erreur de lecture, unite 94, fichier 'bad.txt', ligne 1\n",
       "prog: bad.txt:1: reel attendu, trouve '2.x'\n"},
      {"    1\n", false, "fin de fichier, unite 94, fichier 'bad.txt', ligne 1\n",
       "prog: bad.txt:1: entier attendu, le fichier se termine ici\n"},
      {"", true, "fin de fichier, unite 94, fichier 'bad.txt', ligne 0\n",
       "prog: bad.txt:1: reel attendu, le fichier se termine ici\n"},
      // Control characters of the input are shown escaped on the located line.
      {"    1\r\n  \r 1\r\n", false, "erreur de lecture, unite 94, fichier 'bad.txt', ligne 2\n",
       "prog: bad.txt:2: entier attendu, trouve '\\r 1'\n"},
      {"\t\x1b\\1 \n", false, "erreur de lecture, unite 94, fichier 'bad.txt', ligne 1\n",
       "prog: bad.txt:1: entier attendu, trouve '\\t\\x1b\\\\1'\n"},
      {"1.5\r\n2.x\r\n", true, "erreur de lecture, unite 94, fichier 'bad.txt', ligne 2\n",
       "prog: bad.txt:2: reel attendu, trouve '2.x'\n"},
  };
  set_program_name("prog");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    write_file("bad.txt", c.text);
    open_unit(94, "bad.txt", OpenFor::reading);
    static const Layout integers{"(I5)"};
    ::testing::internal::CaptureStderr();
    int status = -1;
    try {
      if (c.free_format) {
        double values[2] = {};
        read_list(94, std::span<double>(values));
      } else {
        std::int64_t first = 0, second = 0;
        read(94, integers, first, second);
      }
    } catch (const Stop &stop) {
      write_stop_messages(stop);
      status = stop.status;
    }
    flush_units();
    const std::string err = ::testing::internal::GetCapturedStderr();
    close_unit(94);
    EXPECT_EQ(status, exit_input_error);
    const std::size_t end = err.find('\n') + 1;
    EXPECT_TRUE(err.substr(0, end).ends_with(c.diagnostic_end)) << err;
    EXPECT_EQ(err.substr(end), c.located);
  }
  set_program_name("");
}

// A file that cannot be created or read: the diagnostic, then the reason.
TEST(Units, AFailedOpenSaysWhy) {
  struct Case {
    const char *name;
    OpenFor purpose;
    const char *diagnostic_end;
    const char *reason;
  };
  const Case cases[] = {
      {"no_such_folder\t/out.txt", OpenFor::writing,
       "impossible de creer le fichier, unite 95, fichier 'no_such_folder\t/out.txt'\n",
       "no_such_folder\\t/out.txt: fichier ou dossier introuvable\n"},
      {"a_file.txt/in.txt", OpenFor::reading,
       "impossible de lire le fichier, unite 95, fichier 'a_file.txt/in.txt'\n",
       "a_file.txt/in.txt: un element du chemin n'est pas un dossier\n"},
  };
  write_file("a_file.txt", "");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStderr();
    int status = -1;
    try {
      open_unit(95, c.name, c.purpose);
      static const Layout whole{"(a)"};
      FixedString<8> line;
      read(95, whole, line);
    } catch (const Stop &stop) {
      write_stop_messages(stop);
      status = stop.status;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    close_unit(95);
    EXPECT_EQ(status, exit_input_error);
    const std::size_t end = err.find('\n') + 1;
    EXPECT_TRUE(err.substr(0, end).ends_with(c.diagnostic_end)) << err;
    // The diagnostic names the open, not the code of the units.
    EXPECT_TRUE(err.starts_with(" erreur a l'execution (tests/common/units_test.cpp:")) << err;
    EXPECT_EQ(err.substr(end), c.reason);
  }
}

// A close whose last lines cannot be written names the close.
TEST(Units, AFailedCloseNamesTheClose) {
  open_unit(96, "/dev/full", OpenFor::writing);
  static const Layout line{"('lost')"};
  write(96, line);
  try {
    close_unit(96);
    ADD_FAILURE() << "the close went through";
  } catch (const Stop &stop) {
    ASSERT_TRUE(stop.diagnostic);
    EXPECT_TRUE(std::string_view(stop.diagnostic->where.file_name()).ends_with("units_test.cpp"))
        << stop.diagnostic->where.file_name();
  }
}

TEST(Units, TerminalUnits) {
  ::testing::internal::CaptureStdout();
  write_list(unit_stdout, "fichier de sortie murve");
  flush_units();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " fichier de sortie murve\n");
}

} // namespace
} // namespace ssi

namespace ssi {
namespace {

TEST(Units, DevicesAreWrittenAsTheyAre) {
  // Nothing to replace on a device: the first write goes straight to it.
  open_unit(96, "/dev/null", OpenFor::writing);
  static const Layout line{"('to nowhere')"};
  write(96, line);
  EXPECT_NO_THROW(close_unit(96));
}

TEST(Units, AFailedWriteIsReportedOnceAndTheUnitIsReleased) {
  std::string err;
  int stops = 0;
  ::testing::internal::CaptureStderr();
  open_unit(96, "/dev/full", OpenFor::writing);
  static const Layout line{"('lost')"};
  write(96, line);
  for (int attempt = 0; attempt < 3; ++attempt) {
    try {
      flush_units();
    } catch (const Stop &stop) {
      write_stop_messages(stop);
      EXPECT_EQ(stop.status, exit_input_error);
      ++stops;
    }
  }
  EXPECT_NO_THROW(close_unit(96));
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(stops, 1);
  EXPECT_NE(err.find("erreur d'ecriture, unite 96, fichier '/dev/full'"), std::string::npos) << err;
  EXPECT_EQ(err.find("erreur d'ecriture"), err.rfind("erreur d'ecriture")) << err;
  // The system's reason follows, on a line of its own.
  EXPECT_TRUE(err.ends_with("'/dev/full'\n/dev/full: plus de place sur le peripherique\n")) << err;
  // The unit number is free again.
  open_unit(96, "after.txt", OpenFor::writing);
  write(96, line);
  close_unit(96);
  EXPECT_EQ(testing::file_text("after.txt"), "lost\n");
}

} // namespace
} // namespace ssi
