// The interface mesh file and the mode-field file on small fixtures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generator/dataset/dataset_writers.h"
#include "generator_test_support.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::fill_table;
using testing::ScratchFolder;
using testing::written;

class MeshFilesTest : public ScratchFolder {};

// Two nodes and two elements; with every element a face, the mesh file
// writes eight node columns, otherwise twenty.
std::string mesh_file(Int element_count, bool faces_only) {
  auto model = std::make_unique<Model>();
  model->node_count = 2;
  model->element_count = element_count;
  model->eight_node_face_count = faces_only ? 2 : 0;
  fill_table(model->node_coords, {0.0, -1.5, 2.0, 1.0, 0.0, 0.0});
  std::vector<Int> nodes(2 * node_slots, 0);
  for (Int s = 0; s < node_slots; ++s) {
    nodes[count_of(s)] = s + 1; // slots 9 to 20 must not show with 8 columns
  }
  nodes[node_slots] = 2;
  fill_table(model->element_nodes, nodes);
  fill_table(model->element_group, {1, 3});
  return written([&](int unit) { write_interface_mesh(unit, *model); });
}

TEST_F(MeshFilesTest, MeshFileWithEightOrTwentyNodeColumns) {
  const std::string coordinates = "   0.000000E+00  -0.150000E+01   0.200000E+01\n"
                                  "   0.100000E+01   0.000000E+00   0.000000E+00\n";
  const std::string heading = "COUPLAGE VELK MURVE\n     2     2\n(3E15.6)\n" + coordinates;
  EXPECT_EQ(mesh_file(2, true), heading + "    1    2    3    4    5    6    7    8     GR    1\n"
                                          "    2    0    0    0    0    0    0    0     GR    3\n");
  std::string twenty;
  for (int s = 1; s <= 20; ++s) {
    twenty += (s < 10 ? "    " : "   ") + std::to_string(s);
  }
  std::string expected_second = "    2";
  for (int s = 2; s <= 20; ++s) {
    expected_second += "    0";
  }
  EXPECT_EQ(mesh_file(2, false),
            heading + twenty + "     GR    1\n" + expected_second + "     GR    3\n");
  // No elements: the element statement still gives its one empty line.
  EXPECT_EQ(mesh_file(0, true),
            "COUPLAGE VELK MURVE\n     2     0\n(3E15.6)\n" + coordinates + "\n");
}

// The mode-field file of a model of two nodes with one static mode (values
// 1 to 6) and two dynamic ones (-1 to -6, 7 to 12), the structure
// sub-domain's group list and the group count as given.
struct FieldFixture {
  std::unique_ptr<Model> model = std::make_unique<Model>();
  FieldFixture() {
    model->node_count = 2;
    fill_table(model->static_modes, {1, 2, 3, 4, 5, 6});
    fill_table(model->dynamic_modes, {-1, -2, -3, -4, -5, -6, 7, 8, 9, 10, 11, 12});
    for (Int g = 1; g <= group_capacity; ++g) {
      model->group_labels[g] = "LABEL " + std::to_string(g);
    }
  }
  std::string write(Int static_modes, Int dynamic_modes, bool static_given, bool dynamic_given,
                    const std::vector<Int> &list, Int element_group_count) {
    model->static_mode_count = static_modes;
    model->dynamic_mode_count = dynamic_modes;
    model->static_modes_given = static_given;
    model->dynamic_modes_given = dynamic_given;
    GroupList &groups = model->subdomains[model->structure_subdomain].groups;
    std::copy(list.begin(), list.end(), groups.entries.begin());
    groups.count = static_cast<Int>(list.size());
    model->element_group_count = element_group_count;
    return written([&](int unit) { write_mode_fields(unit, *model); });
  }
};

// Giving the tables back as the modes are written changes no byte of the
// file, over several batches of modes and the last, short one; the tables
// are not readable after.
TEST_F(MeshFilesTest, ModeFieldFileTheSameWhenTheTablesAreGivenBack) {
  // 5000 nodes: a mode fills 120 kB of its table, so that 150 static modes
  // take two batches of the writer.
  constexpr Int nodes = 5000;
  constexpr Int static_count = 150;
  constexpr Int dynamic_count = 3;
  const auto make_model = [] {
    auto model = std::make_unique<Model>();
    model->node_count = nodes;
    model->static_mode_count = static_count;
    model->dynamic_mode_count = dynamic_count;
    model->static_modes_given = true;
    model->dynamic_modes_given = true;
    GroupList &groups = model->subdomains[model->structure_subdomain].groups;
    groups.entries[0] = 1;
    groups.entries[1] = 2;
    groups.count = 2;
    model->element_group_count = 2;
    std::uint64_t state = 12345;
    const auto fill = [&state](GrowingTable<double> &table, std::size_t count) {
      for (double &v : table.slice(0, count)) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        v = static_cast<double>(static_cast<std::int64_t>(state >> 20)) * 1e-9;
      }
    };
    fill(model->static_modes, 3 * nodes * static_count);
    fill(model->dynamic_modes, 3 * nodes * dynamic_count);
    return model;
  };
  auto kept = make_model();
  auto given_back = make_model();
  const std::string expected = written([&](int unit) { write_mode_fields(unit, *kept); });
  const std::string text =
      written([&](int unit) { write_mode_fields_giving_back_tables(unit, *given_back); });
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected);
  EXPECT_DEATH(given_back->static_modes.span(), "read after its pages were given back");
  EXPECT_DEATH(given_back->dynamic_modes.span(), "read after its pages were given back");
}

std::string label_line(int g) {
  std::string line = "LABEL " + std::to_string(g);
  return line + std::string(80 - line.size(), ' ') + "\n";
}

TEST_F(MeshFilesTest, ModeFieldFileWithGivenModesAndTheOtherGroups) {
  FieldFixture f;
  const std::vector<Int> list = {1, -3};
  const std::string text = f.write(1, 2, true, true, list, 4);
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
  const std::string unit_fields = f.write(3, 2, false, false, one, 2);
  std::string expected = "GROUPE    2\nMODE       3\n";
  for (const char *node : {"    1", "    2"}) {
    expected += std::string(node) + "   0.100000E+01   0.000000E+00   0.000000E+00\nFIN\n";
    expected += std::string(node) + "   0.000000E+00   0.100000E+01   0.000000E+00\nFIN\n";
    expected += std::string(node) + "   0.000000E+00   0.000000E+00   0.100000E+01\nFIN\n";
  }
  EXPECT_EQ(unit_fields, expected + "GROUPE    1\n" + label_line(1) + "FINC\nEOF\n");

  // No dynamic modes: zero fields, or only the GROUPE and MODE lines for nd = 0.
  const std::vector<Int> two = {1, 2};
  const std::string zeros = f.write(1, 2, true, false, two, 2);
  const std::string tous = "TOUS        0.000000E+00   0.000000E+00   0.000000E+00\nFIN\n";
  EXPECT_NE(zeros.find("GROUPE    2\nMODE       2\n" + tous + tous + "FINC\nEOF\n"),
            std::string::npos)
      << zeros;
  const std::string none = f.write(1, 0, true, false, two, 2);
  EXPECT_NE(none.find("FIN\nGROUPE    2\nMODE       0\nFINC\nEOF\n"), std::string::npos) << none;
}

TEST_F(MeshFilesTest, GroupListsOfMoreThanTenEntriesGoOnOnANewGroupLine) {
  FieldFixture f;
  std::vector<Int> list;
  for (Int g = 1; g <= 12; ++g) {
    list.push_back(g % 2 == 0 ? -g : g);
  }
  const std::string text = f.write(0, 0, true, true, list, 12);
  EXPECT_EQ(text.substr(0, 81), "GROUPE    1   2   3   4   5   6   7   8   9  10\nGROUPE   11  12\n"
                                "MODE       0\nGROU");
}

} // namespace
} // namespace ssi::generator
