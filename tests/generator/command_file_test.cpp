// The solver command file: the refusals of the command-file writer, and the
// result blocks and counts that the whole-run cases (tests/cases/
// command_file_*) do not show.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "generator/commands/command_blocks.h"
#include "generator/commands/command_file.h"
#include "generator_test_support.h"
#include "run/run_program.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::framed;
using testing::plain_dialogue;
using testing::read_texts;
using testing::run_program;
using testing::ScratchFolder;
using testing::write_file;
namespace fs = std::filesystem;

class CommandFileTest : public ScratchFolder {
protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    fs::create_directory("d");
  }
};

TEST_F(CommandFileTest, RepmWritesNoCommandFile) {
  write_file("exchange.txt", "");
  write_file("options.txt", "REPM\n");
  const auto result = run_program(plain_dialogue());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(fs::exists("d/g.in"));
  EXPECT_TRUE(fs::exists("g.freq"));
  EXPECT_TRUE(fs::exists("g.hovr"));
}

TEST_F(CommandFileTest, RefusedRuns) {
  const std::string mesh = "NOEU 1\n0 0 0\nELEM 1\n1 2 3\n";
  const std::string inclined = mesh + "TEMP a 0. b 1. c 0.1\nSOLS 1\nDIRE ONDE 1\n0 0 1\n";
  const std::string soil = "MATE 1\nCOUC 1\nSOUR\nALGO\n";
  struct Case {
    std::string what;
    std::string exchange;
    std::string options;
    std::string soil; // empty: no soil file
    std::string dialogue;
    std::string message;
    bool command_file_empty; // refused before any line of the command file
  };
  const std::string long_soil(67, 's');
  const Case cases[] = {
      {"options range not starting at its step", inclined, "FREQ 0. 20. 0.5\nFORC f.res\n", soil,
       plain_dialogue(), "plage de frequence non valide pour force et ondes inclinees", false},
      {"zero frequency step", inclined, "FORC f.res\n", soil, plain_dialogue(),
       "plage de frequence non valide pour force et ondes inclinees", false},
      {"zero step for the induced forces of soil sources",
       mesh + "TEMP a 0. b 1. c 0.1\nSOUS 1\nDIRE ONDE 1\n0 0 1\n", "FORC f.res\n", "",
       plain_dialogue(), "plage de frequence non valide pour force et ondes inclinees", false},
      {"item counter of 100 in the result names",
       "TEMP a 0. b 1. c 0.1\nCHAR 50\nTEMP a 0. b 1. c 0.1\nSOUF 50\nFONC XXXX 1\n", "", "",
       plain_dialogue(),
       "numero d item de chargement superieur a 99 dans un nom de fichier numerote", true},
      {"soil file name without room for _inc", inclined, "", soil,
       "exchange.txt\ng\nd\noptions.txt\nnon\n" + long_soil + "\n",
       "nom du fichier de sol trop long pour le suffixe _inc (70 caracteres au plus)", true},
      {"missing soil file", inclined, "", "", plain_dialogue(), "erreur lecture fichier SOLG5",
       true},
      {"soil file without ALGO", inclined, "", "MATE 1\nCOUC 1\nSOUR\n", plain_dialogue(),
       "erreur lecture fichier SOLG5", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("sol.txt");
    fs::remove("d/g.in");
    fs::remove("g.hovr");
    write_file("exchange.txt", c.exchange);
    write_file("options.txt", c.options);
    if (!c.soil.empty()) {
      write_file("sol.txt", c.soil);
    }
    const auto result = run_program(c.dialogue);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.substr(0, framed(c.message).size()), framed(c.message)) << result.err;
    if (c.command_file_empty) {
      EXPECT_EQ(file_text("d/g.in"), "");
    }
    EXPECT_FALSE(fs::exists("g.hovr"));
    if (c.soil.empty()) {
      EXPECT_FALSE(fs::exists("sol.txt")); // reading the soil file never creates it
    }
  }
}

// The command-file writer on a model read from keyword texts, with its command file and its
// standard output.
struct CommandRun {
  std::unique_ptr<Model> model;
  std::string command;
  std::string out;
  Int modal_dof_count = -1;
};

CommandRun run_command_writer(const std::string &exchange, const std::string &options) {
  auto read = read_texts(exchange, options);
  EXPECT_EQ(read.status, -1) << read.out;
  Model &model = *read.model;
  model.answers.generic_name = "g";
  model.answers.soil_file = "sol.txt";
  model.signal_template = "d/g.00.sign";
  model.load_file_template = "d/g.00.cext";
  model.load_postprocessing = model.load_functions_given;
  model.field_synthesis = model.field_synthesis || model.control_points_present;
  write_file("sol.txt", "MATE 1\nCOUC 1\nSOUR\nALGO\n");
  CommandRun run;
  ::testing::internal::CaptureStdout();
  open_unit(18, "g.in", OpenFor::writing);
  run.modal_dof_count = write_command_file(18, model);
  close_unit(18);
  flush_units();
  run.out = ::testing::internal::GetCapturedStdout();
  run.command = file_text("g.in");
  run.model = std::move(read.model);
  return run;
}

// The lines of a text that start with one of the prefixes, in order.
std::string lines_starting_with(const std::string &text,
                                std::initializer_list<std::string_view> prefixes) {
  std::string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line(text.data() + start, end - start);
    for (std::string_view prefix : prefixes) {
      if (line.substr(0, prefix.size()) == prefix) {
        kept += std::string(trim_right(line)) + "\n";
        break;
      }
    }
    start = end + 1;
  }
  return kept;
}

// Inclined waves with forces: the modal unknowns of the force requests are
// the static modes for a single soil sub-domain, all modes otherwise; the
// structure base then starts after the structure load items.
TEST_F(CommandFileTest, ModalCountOfTheInducedForces) {
  const std::string model = "STAT 2\nDYNA 3\nTEMP a 0. b 1. c 0.1\nCHAR 1\n"
                            "TEMP a 0. b 1. c 0.1\nSOLS 1\nDIRE ONDE 1\n0 0 1\n";
  const std::string options = "FREQ 0.5 20. 0.5\nFORC f.res\n";
  const auto single = run_command_writer(model, options);
  EXPECT_EQ(single.modal_dof_count, 2);
  EXPECT_EQ(lines_starting_with(single.command, {"TUDM", "UI "}).substr(0, 28),
            "TUDM DE 1 A       2\nUI    1\n");
  const auto three = run_command_writer(model + "NDOM 3\n", options);
  EXPECT_EQ(three.modal_dof_count, 5);
  // Load 1 (structure items only) asks for its own item; load 2's nine
  // components follow the one structure load field.
  EXPECT_NE(three.command.find("SIGNAL DIRAC\nDOMAINE  0\n"), std::string::npos);
  EXPECT_EQ(lines_starting_with(three.command, {"FILTRE", "UI "}),
            "UI    1\n"
            "FILTRE LIRE g.02.fltf_1x\nUI    2\nFILTRE LIRE g.02.fltf_2x\nUI    3\n"
            "FILTRE LIRE g.02.fltf_3x\nUI    4\nFILTRE LIRE g.02.fltf_1y\nUI    2\n"
            "FILTRE LIRE g.02.fltf_2y\nUI    3\nFILTRE LIRE g.02.fltf_3y\nUI    4\n"
            "FILTRE LIRE g.02.fltf_1z\nUI    2\nFILTRE LIRE g.02.fltf_2z\nUI    3\n"
            "FILTRE LIRE g.02.fltf_3z\nUI    4\n");
  // Without a force file the count stays 0 and the plain request is absent.
  EXPECT_EQ(run_command_writer(model, "FREQ 0.5 20. 0.5\n").modal_dof_count, 0);
}

// The filtered load result blocks of inclined waves: each of the nine
// components reads its load filter and names its own result files; every
// item of the seismic load repeats them; the soil field base grows by 3 for
// the load, not per item.
TEST_F(CommandFileTest, FilteredLoadResultsOfInclinedWaves) {
  const auto run = run_command_writer("NOEU 1\n0 0 0\nPOIN 2\n1\n1\nSTAT 1\nTEMP a 0. b 1. c 0.1\n"
                                      "SOLS 2\nDIRE ONDE 1\n0 0 1\nFONC XXXX 1\n",
                                      "FREQ 0.5 20. 0.5\nCONT 1\n1. 2. 3.\n");
  const std::string blocks = run.command.substr(run.command.find("SIGNAL LIRE"));
  const std::string modal = lines_starting_with(blocks, {"FILTRE", "FICH g.01.mvfd", "UI "});
  const std::string first_component = "FILTRE LIRE g.01_1x\nFICH g.01.mvfd.d_1x\nUI    1\n"
                                      "FICH g.01.mvfd.v_1x\nUI    1\nFICH g.01.mvfd.a_1x\n"
                                      "UI    1\nFILTRE LIRE g.01_2x\n";
  EXPECT_EQ(modal.substr(0, first_component.size()), first_component);
  const std::string points = lines_starting_with(blocks, {"FICH g.02.csol", "CHAMP", "POINTS"});
  // Item 2's point results of component 9 (_3z): field 3, points 2 to 3.
  const std::string last_component =
      "FICH g.02.csol.a_3z\nCHAMP    3\nPOINTS DE    2 A    3 PAS 1\n";
  EXPECT_EQ(points.substr(points.size() - last_component.size()), last_component);
  // Two items, each with nine modal and nine point filter blocks.
  const std::string filters = lines_starting_with(blocks, {"FILTRE"});
  EXPECT_EQ(std::count(filters.begin(), filters.end(), '\n'), 2 * 9 * 2);
  EXPECT_EQ(lines_starting_with(blocks, {"SIGNAL LIRE", "DOMAINE 2"}),
            "SIGNAL LIRE d/g.01.sign\nDOMAINE 2\nSIGNAL LIRE d/g.02.sign\nDOMAINE 2\n");
}

// The text that one call of a load's blocks writes on unit 18.
template <class Write> std::string block_text(Write write_blocks) {
  ::testing::internal::CaptureStdout();
  open_unit(18, "blocks.in", OpenFor::writing);
  write_blocks(18);
  close_unit(18);
  flush_units();
  ::testing::internal::GetCapturedStdout();
  return file_text("blocks.in");
}

// A load's blocks take the field bases and return them moved past the
// load's own fields: three for a seismic load under inclined waves, one per
// soil or fluid source, none for structure items or vertical waves. The
// first and last fields asked show where the load's fields lie.
TEST_F(CommandFileTest, LoadBlocksReturnTheFieldBasesMovedPastTheirFields) {
  struct Case {
    std::string what;
    LoadKind kind;
    bool inclined;
    ItemRange soil_points, fluid_points, structure_items;
    FieldBases after;
    std::string first_result, last_result; // first and last "UI" lines of the result blocks
    bool forces;                           // the induced-force blocks ask for the same fields
  };
  const Case cases[] = {
      {"seismic, inclined waves",
       LoadKind::seismic,
       true,
       {1, 2},
       {},
       {},
       {13, 20},
       "UI   11",
       "UI   13",
       true},
      {"seismic, vertical waves",
       LoadKind::seismic,
       false,
       {1, 2},
       {},
       {},
       {10, 20},
       "UI DE    6 A    8 PAS 1",
       "UI DE    6 A    8 PAS 1",
       false},
      {"soil sources",
       LoadKind::soil_sources,
       false,
       {1, 2},
       {},
       {},
       {12, 20},
       "UI   11",
       "UI   12",
       true},
      {"fluid sources",
       LoadKind::fluid_sources,
       false,
       {},
       {1, 2},
       {},
       {10, 22},
       "UI   21",
       "UI   22",
       true},
      {"structure items",
       LoadKind::structure_items_only,
       false,
       {},
       {},
       {3, 2},
       {10, 20},
       "UI    3",
       "UI    4",
       true},
  };
  const auto first_and_last = [](const std::string &text) {
    std::istringstream lines(lines_starting_with(text, {"UI "}));
    std::vector<std::string> fields;
    for (std::string line; std::getline(lines, line);) {
      fields.push_back(line);
    }
    return fields.empty() ? std::pair<std::string, std::string>{}
                          : std::pair{fields.front(), fields.back()};
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto model = std::make_unique<Model>();
    model->answers.generic_name = "g";
    model->signal_template = "d/g.00.sign";
    model->frequency_range.maximum = 20.0;
    model->frequency_range.step = 0.5;
    model->structure_items.total = 5;
    model->inclined_waves = c.inclined;
    model->load_count = 1;
    Load &load = model->loads[1];
    load.kind = c.kind;
    load.is_time = true;
    load.time = {0.0, 1.0, 0.1, 10};
    // A family the load does not name starts after no item.
    load.soil_points = c.soil_points.count > 0 ? c.soil_points : ItemRange{1, 0};
    load.fluid_points = c.fluid_points.count > 0 ? c.fluid_points : ItemRange{1, 0};
    load.structure_items = c.structure_items.count > 0 ? c.structure_items : ItemRange{1, 0};
    const FieldBases before{10, 20};

    FieldBases after;
    const std::string results =
        block_text([&](int unit) { after = write_load_result_blocks(unit, *model, 1, 2, before); });
    EXPECT_EQ(after.soil, c.after.soil);
    EXPECT_EQ(after.fluid, c.after.fluid);
    EXPECT_EQ(first_and_last(results), std::pair(c.first_result, c.last_result));
    if (!c.forces) {
      continue;
    }
    const std::string forces = block_text([&](int unit) {
      after = write_induced_force_blocks(unit, *model, 1, {0, 2}, before);
    });
    EXPECT_EQ(after.soil, c.after.soil);
    EXPECT_EQ(after.fluid, c.after.fluid);
    EXPECT_EQ(first_and_last(forces), std::pair(c.first_result, c.last_result));
  }
}

} // namespace
} // namespace ssi::generator
