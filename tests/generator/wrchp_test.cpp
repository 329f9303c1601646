// The interface mesh file and the mode-field file on small fixtures.
#include <string>
#include <vector>

#include "generator_test_support.h"
#include "writers.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::ScratchFolder;

// Each test runs a writer on a scratch file and compares what it reads back, wholly or in part,
// with text spelled out here, so column widths and line order are checked along with the values.
// The path is the same throughout: written opens the unit, lets the body call the writer, closes
// the unit and returns the file's contents. FieldFixture numbers its mode values and labels, so a
// figure in the output shows which storage position it came from. The mode-field tests vary the
// group list, the mode counts and the two flags that say whether static and dynamic modes are
// given.
class MeshFilesTest : public ScratchFolder {};

constexpr int out_unit = 30;

// What a writer puts on a freshly opened unit.
template <class Body> std::string written(Body body) {
  open_unit(out_unit, "out.txt", OpenFor::writing);
  body(out_unit);
  // The unit is closed before the file is read, so that all the body wrote is there to compare.
  close_unit(out_unit);
  return file_text("out.txt");
}

TEST_F(MeshFilesTest, MeshFileWithEightOrTwentyNodeColumns) {
  const std::vector<double> coords = {0.0, -1.5, 2.0, 1.0, 0.0, 0.0};
  // Nodes are stored element by element with a stride of node_slots whatever the column count, so
  // the second element starts at nodes[node_slots] even when 8 columns are written. Unfilled slots
  // stay 0 and are printed as 0.
  std::vector<Int> nodes(2 * node_slots, 0);
  for (Int s = 0; s < node_slots; ++s) {
    nodes[static_cast<std::size_t>(s)] = s + 1; // slots 9 to 20 must not show with 8 columns
  }
  nodes[node_slots] = 2;
  const std::vector<Int> groups = {1, 3};
  const std::string coordinates = "   0.000000E+00  -0.150000E+01   0.200000E+01\n"
                                  "   0.100000E+01   0.000000E+00   0.000000E+00\n";
  const std::string heading = "COUPLAGE VELK MURVE\n     2     2\n(3E15.6)\n" + coordinates;
  // The element count comes before the node count in the call, but after it in the heading: the
  // last case passes 0, 2 and expects "2     0".
  EXPECT_EQ(written([&](int unit) { wrmvol(coords, nodes, groups, 2, 2, unit, 8); }),
            heading + "    1    2    3    4    5    6    7    8     GR    1\n"
                      "    2    0    0    0    0    0    0    0     GR    3\n");
  std::string twenty;
  for (int s = 1; s <= 20; ++s) {
    // Node numbers are right-aligned in five columns: 9 takes four blanks before it, 10 takes
    // three.
    twenty += (s < 10 ? "    " : "   ") + std::to_string(s);
  }
  std::string expected_second = "    2";
  for (int s = 2; s <= 20; ++s) {
    expected_second += "    0";
  }
  EXPECT_EQ(written([&](int unit) { wrmvol(coords, nodes, groups, 2, 2, unit, 20); }),
            heading + twenty + "     GR    1\n" + expected_second + "     GR    3\n");
  // No elements: the element statement still gives its one empty line.
  EXPECT_EQ(written([&](int unit) { wrmvol(coords, nodes, groups, 0, 2, unit, 8); }),
            "COUPLAGE VELK MURVE\n     2     0\n(3E15.6)\n" + coordinates + "\n");
}

struct FieldFixture {
  // Two nodes; mode values 1, 2, 3, ... in storage order.
  std::vector<double> static_modes = {1, 2, 3, 4, 5, 6};
  // Three components for each of two nodes make six values a mode, so this holds two modes: -1 to
  // -6, then 7 to 12.
  std::vector<double> dynamic_modes = {-1, -2, -3, -4, -5, -6, 7, 8, 9, 10, 11, 12};
  std::array<Line, group_capacity + 1> labels{};
  FieldFixture() {
    // Groups are numbered from 1, so labels[0] stays unset and a label's number equals its index.
    for (std::size_t g = 1; g <= group_capacity; ++g) {
      labels[g] = "LABEL " + std::to_string(g);
    }
  }
};

std::string label_line(int g) {
  std::string line = "LABEL " + std::to_string(g);
  // A label fills an 80-column record: "LABEL 2" has 7 characters and gets 73 blanks.
  return line + std::string(80 - line.size(), ' ') + "\n";
}

TEST_F(MeshFilesTest, ModeFieldFileWithGivenModesAndTheOtherGroups) {
  FieldFixture f;
  const std::vector<Int> list = {1, -3};
  const std::string text = written([&](int unit) {
    // The numbers 1, 2, 2 are the static mode count, the dynamic mode count and the node count;
    // further on, 2 is the length of the list and 4 the number of groups.
    wrchp(f.static_modes, f.dynamic_modes, 1, 2, 2, true, true, unit, 0, 2, list, 4, f.labels,
          false);
  });
  // The sign of -3 is dropped in both GROUPE lines. Groups 2 and 4 of the four are not in the
  // list, so they follow with their labels in place of fields.
  EXPECT_EQ(text, "GROUPE    1   3\nMODE       1\n"
                  "    1   0.100000E+01   0.200000E+01   0.300000E+01\n"
                  "    2   0.400000E+01   0.500000E+01   0.600000E+01\nFIN\n"
                  "GROUPE    3\nMODE       2\n"
                  "    1  -0.100000E+01  -0.200000E+01  -0.300000E+01\n"
                  "    2  -0.400000E+01  -0.500000E+01  -0.600000E+01\nFIN\n"
                  "    1   0.700000E+01   0.800000E+01   0.900000E+01\n"
                  "    2   0.100000E+02   0.110000E+02   0.120000E+02\nFIN\n"
                  "GROUPE    2\n" +
                      label_line(2) + "GROUPE    4\n" + label_line(4) + "FINC\nEOF\n");
}

TEST_F(MeshFilesTest, ModeFieldFileWithoutModes) {
  FieldFixture f;
  // One entry: no dynamic block; no static modes: unit fields per node.
  const std::vector<Int> one = {2};
  const std::string unit_fields = written([&](int unit) {
    wrchp(f.static_modes, f.dynamic_modes, 3, 2, 2, false, false, unit, 0, 1, one, 2, f.labels,
          false);
  });
  std::string expected = "GROUPE    2\nMODE       3\n";
  // Each node gets three fields, one for each direction, and each field names that node alone and
  // ends with its own FIN.
  for (const char *node : {"    1", "    2"}) {
    expected += std::string(node) + "   0.100000E+01   0.000000E+00   0.000000E+00\nFIN\n";
    expected += std::string(node) + "   0.000000E+00   0.100000E+01   0.000000E+00\nFIN\n";
    expected += std::string(node) + "   0.000000E+00   0.000000E+00   0.100000E+01\nFIN\n";
  }
  EXPECT_EQ(unit_fields, expected + "GROUPE    1\n" + label_line(1) + "FINC\nEOF\n");

  // No dynamic modes: zero fields, or only the GROUPE and MODE lines for nd = 0.
  const std::vector<Int> two = {1, 2};
  const std::string zeros = written([&](int unit) {
    wrchp(f.static_modes, f.dynamic_modes, 1, 2, 2, true, false, unit, 0, 2, two, 2, f.labels,
          false);
  });
  const std::string tous = "TOUS        0.000000E+00   0.000000E+00   0.000000E+00\nFIN\n";
  // One TOUS field stands for all nodes, and there is one for each of the two dynamic modes. Both
  // groups are listed, so FINC follows with no label lines between.
  EXPECT_NE(zeros.find("GROUPE    2\nMODE       2\n" + tous + tous + "FINC\nEOF\n"),
            std::string::npos)
      << zeros;
  const std::string none = written([&](int unit) {
    wrchp(f.static_modes, f.dynamic_modes, 1, 0, 2, true, false, unit, 0, 2, two, 2, f.labels,
          false);
  });
  // The leading FIN ends the static block, which shows that the dynamic heading comes straight
  // after it and that no field follows MODE 0.
  EXPECT_NE(none.find("FIN\nGROUPE    2\nMODE       0\nFINC\nEOF\n"), std::string::npos) << none;
}

TEST_F(MeshFilesTest, GroupListsOfMoreThanTenEntriesGoOnOnANewGroupLine) {
  FieldFixture f;
  std::vector<Int> list;
  for (Int g = 1; g <= 12; ++g) {
    list.push_back(g % 2 == 0 ? -g : g);
  }
  const std::string text = written([&](int unit) {
    wrchp(f.static_modes, f.dynamic_modes, 0, 0, 2, true, true, unit, 0, 12, list, 12, f.labels,
          false);
  });
  // The 81 characters are 48 for the first GROUPE line, 16 for the second, 13 for the MODE line
  // and 4 of the next GROUPE, so a mode count of 0 leaves no field between the blocks.
  EXPECT_EQ(text.substr(0, 81), "GROUPE    1   2   3   4   5   6   7   8   9  10\nGROUPE   11  12\n"
                                "MODE       0\nGROU");
}

} // namespace
} // namespace ssi::generator
