// The keyword loop and its handlers on small fixture files, read in-process:
// mesh blocks and groups, sub-domain configurations, the modal model, loads
// and their items, options, and the traces on standard output.
#include <cfenv>
#include <cstdio>
#include <string>
#include <vector>

#include "generator_test_support.h"
#include "support/shared_loops.h"

namespace ssi::generator {
namespace {

using testing::motcle;
using testing::read_texts;
using testing::ScratchFolder;

// Runs the whole reading step on two texts, an exchange text and an options text, and checks the
// status, the printed trace and the model that come back. A run that reaches its end gives status
// -1, while one that is stopped gives exit_refused or exit_input_error. The texts are read one
// after the other into the same model, so a keyword works on the counts left by those before it,
// and the order of lines in a fixture matters. The helpers below copy parts of the model into
// vectors so that whole lists can be compared at once.
class KeywordLoopTest : public ScratchFolder {};

// Elements are numbered from 1 and own node_slots consecutive entries each, so element 1 starts at
// index 0 and element 2 at index node_slots. An element number of 0 would give a start before the
// table.
std::vector<Int> element_slots(const Model &model, Int element) {
  const auto first = static_cast<std::size_t>((element - 1) * node_slots);
  return {model.element_nodes.span().begin() + static_cast<std::ptrdiff_t>(first),
          model.element_nodes.span().begin() + static_cast<std::ptrdiff_t>(first + node_slots)};
}

// Unused slots of an element hold 0, so the short lists written in the tests are filled up with
// zeros before they are compared.
std::vector<Int> slots(std::initializer_list<Int> given) {
  std::vector<Int> all(given);
  all.resize(node_slots, 0);
  return all;
}

// The entries keep their sign: the tests compare the signed group numbers, not just which groups
// are listed.
std::vector<Int> groups_of(const Model &model, Int subdomain) {
  const std::span<const Int> list = model.subdomains[subdomain].groups.listed();
  return {list.begin(), list.end()};
}

TEST_F(KeywordLoopTest, AFileOfOnlyEofGivesNoMeshAndReadsTheOptions) {
  const auto result = read_texts("EOF\n", "SURF\n");
  EXPECT_EQ(result.status, -1);
  EXPECT_FALSE(result.model->mesh_present);
  EXPECT_TRUE(result.model->surface_flag);
  // The options text has no EOF line of its own. Its end is traced as EOF all the same, because
  // the line scanner returns that word once the lines run out.
  EXPECT_EQ(result.out, motcle("EOF ") + motcle("SURF") + motcle("EOF "));
}

// The six rows cover a row without GR, which goes to group 1, rows of eight and of ten nodes, and
// three rows with a negative group.
TEST_F(KeywordLoopTest, ElementLinesGiveNodesGroupsAndTheReversedOrderOfNegativeGroups) {
  const auto result = read_texts("NOEU 2\n0 0 0 1 0 0\n"
                                 "ELEM 6\n"
                                 "1 2 3\n"
                                 "1 2 3 4 5 6 7 8 GR 2\n"
                                 "1 2 3 4 5 6 7 8 9 10 GR 1\n"
                                 "1 2 3 4 5 6 0 0 GR -1\n"
                                 "1 2 3 4 5 6 7 8 GR -4\n"
                                 "1 2 0 4 0 0 0 0 GR -2\n");
  const Model &model = *result.model;
  ASSERT_EQ(model.element_count, 6);
  EXPECT_EQ(model.node_count, 2);
  // Coordinates lie three to a node, so index 3 is x of node 2.
  EXPECT_EQ(model.node_coords[3], 1.0);
  EXPECT_EQ(element_slots(model, 1), slots({1, 2, 3}));
  EXPECT_EQ(element_slots(model, 2), slots({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(element_slots(model, 3), slots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // A negative group keeps the first node in place and reverses the others: 1 2 3 4 5 6 becomes 1
  // 6 5 4 3 2. The zeros at the end of the row take no part in the reversal.
  EXPECT_EQ(element_slots(model, 4), slots({1, 6, 5, 4, 3, 2}));
  EXPECT_EQ(element_slots(model, 5), slots({1, 8, 7, 6, 5, 4, 3, 2}));
  // A gap in a row of a negative group loses the nodes around it: 1 2 0 4 leaves node 1 alone.
  EXPECT_EQ(element_slots(model, 6), slots({1}));
  const std::vector<Int> groups(model.element_group.span().begin(),
                                model.element_group.span().end());
  // The group is stored without its sign, which has served its purpose once the nodes are in
  // order.
  EXPECT_EQ(groups, (std::vector<Int>{1, 2, 1, 1, 4, 2}));
  // Group 4 came while the count was 2: the count rises by one, not to 4.
  EXPECT_EQ(model.element_group_count, 3);
  // The face counts go by the number of nodes given: row 4 has six, rows 2 and 5 have eight. The
  // rows of three and ten nodes count in neither.
  EXPECT_EQ(model.six_node_face_count, 1);
  EXPECT_EQ(model.eight_node_face_count, 2);
  // The message compares the count with the highest group number seen, here 3 against 4. It does
  // not prevent the model from being filled, as the checks above show.
  EXPECT_NE(result.out.find(" *** STOP/IELEMG *****\n IL Y A AU MOINS UN GROUPE VIDE \n"
                            " NB GROUPE =       3GROUPE MAX =       4\n"),
            std::string::npos)
      << result.out;
}

TEST_F(KeywordLoopTest, GroupsOfBlocksAddUpAndIssIsReappliedAfterEachBlock) {
  // No sub-domain keyword is given, so the configuration checked below is the default one, and its
  // lists must follow the group count as each block raises it.
  const auto result = read_texts(
      "ELEM 2\n1 2 3 0 0 0 0 0 GR 1\n1 2 3 0 0 0 0 0 GR 2\nPOIN 1\n1 2 3 0 0 0 0 0 GR 2\nELEM 0\n");
  const Model &model = *result.model;
  const std::vector<Int> groups(model.element_group.span().begin(),
                                model.element_group.span().end());
  // Groups are numbered within their block and shifted by the groups already counted: group 2 of
  // the POIN block becomes 2 + 2 = 4.
  EXPECT_EQ(groups, (std::vector<Int>{1, 2, 4}));
  // 2 + 2 (the POIN block's group 2 raises its count to 2) + 1 (ELEM 0)
  EXPECT_EQ(model.element_group_count, 5);
  EXPECT_TRUE(model.control_points_present);
  EXPECT_EQ(model.control_element_count, 0);
  EXPECT_EQ(model.subdomains[1].description.trimmed(), "KCM");
  // With five groups in all, the list of sub-domain 1 ends with 6, one past the last group. Lists
  // left over from the first block would end with 3.
  EXPECT_EQ(groups_of(model, 1), (std::vector<Int>{1, 6}));
  EXPECT_EQ(model.subdomains[2].description.trimmed(), "STRAtifie");
  // Group 1 is shared with sub-domain 1 and has a minus sign on this side; groups 2 to 5 belong to
  // this sub-domain alone.
  EXPECT_EQ(groups_of(model, 2), (std::vector<Int>{-1, 2, 3, 4, 5}));
  EXPECT_EQ(model.group_labels[1].trimmed(), "DEPL");
  EXPECT_EQ(model.group_labels[4].trimmed(), "LIBRE");
  // Group 3 has no element, yet nothing is printed, because in the ELEM and POIN blocks the count
  // equals the highest group of the block.
  EXPECT_EQ(result.out.find("IELEMG"), std::string::npos);
}

TEST_F(KeywordLoopTest, IssfNdomGrpaDomaAndGrou) {
  const auto issf = read_texts(
      "ELEM 4\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\n1 2 3 0 0 0 0 0 GR 3\n1 2 3 0 0 0 0 0 GR 4\nISSF\n", "",
      true);
  const Model &model = *issf.model;
  EXPECT_EQ(model.subdomain_variant, SubdomainVariant::soil_and_fluid);
  EXPECT_EQ(model.subdomain_count, 2);
  // Each group shared by two sub-domains is positive in one list and negative in the other: 1
  // between 0 and 1, 2 between 0 and 2, 3 between 1 and 2. Group 4 stands in the list of
  // sub-domain 1 alone. Sub-domain 0 is not part of the count of 2.
  EXPECT_EQ(groups_of(model, 0), (std::vector<Int>{1, 2}));
  EXPECT_EQ(groups_of(model, 1), (std::vector<Int>{-1, 3, 4}));
  EXPECT_EQ(groups_of(model, 2), (std::vector<Int>{-2, -3}));
  EXPECT_EQ(model.subdomains[2].description.trimmed(), "DFLUI RO 1000 CELER 1500 SURF 0.");
  EXPECT_EQ(model.group_labels[3].trimmed(), "DEPN BEM");
  EXPECT_NE(issf.out.find(motcle("ISSF") + "                    2\n"), std::string::npos);

  // GRPA replaces the list of sub-domain 0, while DOMA sets either the description or the group
  // list of the sub-domain it names, depending on the word after the number.
  const auto other = read_texts("ELEM 2\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\nNDOM 4\nGRPA 7 8\n"
                                "DOMA 3 MATE 2000\nDOMA 4 GROUPES 4 5\nGROU 2 SOL MOU\n");
  const Model &s = *other.model;
  EXPECT_EQ(s.subdomain_variant, SubdomainVariant::numbered);
  EXPECT_EQ(s.subdomain_count, 4);
  // The description is the rest of the line as it stands, with its leading blank, hence view() and
  // not trimmed().
  EXPECT_EQ(s.subdomains[3].description.view(), Line(" MATE 2000").view());
  EXPECT_EQ(groups_of(s, 4), (std::vector<Int>{4, 5}));
  EXPECT_EQ(groups_of(s, 0), (std::vector<Int>{7, 8}));
  // Two element groups were read, so G + 1 is 3. It is added although 3 is in the list already:
  // duplicates are not removed.
  EXPECT_EQ(groups_of(s, 1), (std::vector<Int>{1, 2, 3, 3})); // GRPA appends G + 1
  EXPECT_EQ(s.group_labels[2].view(), Line(" SOL MOU").view());
}

TEST_F(KeywordLoopTest, ModesMatricesAndCounts) {
  // COUP 4 2 has to come before the matrices, since its counts tell how many reals each one takes:
  // 2 x 2 for STAT MASS, 4 x 2 for COUP AMOR and one per dynamic mode for DYNA MASS. A wrong count
  // would leave numbers to be read as keywords, or take in the next heading.
  const auto result =
      read_texts("NOEU 2\n0 0 0 1 1 1\n"
                 "MODE STAT x 3\n  1.00000E+00  2.00000E+00  3.00000E+00\n"
                 "  4.00000E+00  5.00000E+00  6.00000E+00\n"
                 "COUP 4 2\n"
                 "STAT MASS\n  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00\n"
                 "COUP AMOR\n  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00"
                 "  5.00000E+00  6.00000E+00\n  7.00000E+00  8.00000E+00\n"
                 "DYNA MASS\n  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00\n");
  const Model &model = *result.model;
  EXPECT_EQ(result.status, -1) << result.out;
  EXPECT_TRUE(model.static_modes_given);
  // The index is 3 * ((mode - 1) * nodes + (node - 1)) + component, here 3 * 5 + 2 = 17. Modes 1
  // and 2 were not given, but their places are kept.
  EXPECT_EQ(model.static_modes[3 * (2 * 2 + 1) + 2], 6.0); // mode 3, node 2, z
  EXPECT_EQ(model.dynamic_mode_count, 4);
  EXPECT_EQ(model.static_mode_count, 2);
  EXPECT_EQ(model.static_mass[3], 4.0);
  EXPECT_EQ(model.coupling_damping[7], 8.0);
  EXPECT_TRUE(model.damping_given);
  EXPECT_TRUE(model.reduced_model_given);
  EXPECT_EQ(model.modal_mass[3], 4.0);

  // The limit applies to the sum of dynamic and static modes: 2000 + 1000 is accepted and 2000 +
  // 1001 refused.
  EXPECT_EQ(read_texts("DYNA 2000\nSTAT 1000\n").status, -1);
  const auto over = read_texts("DYNA 2000\nSTAT 1001\n");
  EXPECT_EQ(over.status, exit_refused);
  // The keyword is traced before its numbers are checked, so STAT still appears ahead of the
  // message.
  EXPECT_EQ(over.out, motcle("DYNA") + motcle("STAT") + " taille memoire insuffisante , nchmx\n");
}

// The modes that follow one another are parsed together on the threads: the
// values, the trace, the messages and the status are those of the modes read
// one by one, whatever breaks the run of modes or ends it early.
TEST_F(KeywordLoopTest, ModesReadTogetherGiveWhatModesReadOneByOneGive) {
  // There are more modes than the four threads used below, so at least one thread has several to
  // parse.
  constexpr int nodes = 40;
  constexpr int modes = 12;
  const auto mode_lines = [](int mode) {
    std::string lines;
    for (int node = 1; node <= nodes; ++node) {
      for (int c = 0; c < 3; ++c) {
        char field[32];
        // The value tells where it belongs: mode 12, node 40, z gives 12040.2. That takes six
        // significant digits, just what the format prints, so nothing is rounded. Larger counts
        // could lose the last digit or make two places share a value.
        std::snprintf(field, sizeof field, " %12.5E", mode * 1000.0 + node + c / 10.0);
        lines += field;
      }
      lines += '\n';
    }
    return lines;
  };
  // Mode k's heading, by default "MODE DYNA x k".
  const auto exchange = [&](auto heading, const std::string &line_end = "\n") {
    std::string text = "NOEU " + std::to_string(nodes) + "\n";
    for (int node = 0; node < nodes; ++node) {
      text += "0 0 0\n";
    }
    text += "DYNA " + std::to_string(modes) + "\n";
    for (int k = 1; k <= modes; ++k) {
      text += heading(k) + "\n" + mode_lines(k);
    }
    std::string ended;
    // Line ends are replaced last, over the finished text, so that a heading which itself holds a
    // line break gets the same line end as the rest.
    for (const char c : text) {
      ended += c == '\n' ? line_end : std::string(1, c);
    }
    return ended;
  };
  const auto plain = [](int k) { return "MODE DYNA x " + std::to_string(k); };
  const auto with_bad_value = [&](int bad_mode, int bad_line) {
    std::string text = exchange(plain);
    // The line break belongs to the text searched for: without it the heading of mode 1 would also
    // match the start of those of modes 10, 11 and 12.
    const std::string heading = plain(bad_mode) + "\n";
    std::size_t at = text.find(heading) + heading.size();
    for (int line = 1; line < bad_line; ++line) {
      at = text.find('\n', at) + 1;
    }
    // Three characters of the first field give way to three others, so the line keeps its length
    // and the remaining fields stay in their columns.
    text.replace(at + 1, 3, "x.y");
    return text;
  };
  struct Case {
    const char *what;
    std::string exchange;
  };
  // Each case but the first two disturbs the run of modes. With numbers out of turn, mode 9 comes
  // twice and the later values must win, whichever thread finishes first. The last case drops 200
  // characters, that is five lines of 40, so mode 12 ends after node 35.
  const Case cases[] = {
      {"plain", exchange(plain)},
      {"line ends CR LF", exchange(plain, "\r\n")},
      {"a bad value in the first mode", with_bad_value(1, 3)},
      {"a bad value in a later mode", with_bad_value(7, nodes)},
      {"a bad value in the last mode", with_bad_value(modes, 1)},
      {"a word after a heading",
       exchange([&](int k) { return plain(k) + (k == 5 ? " TITR" : ""); })},
      {"numbers out of turn", exchange([&](int k) { return plain(k == 6 ? 9 : k); })},
      {"a comment between modes",
       exchange([&](int k) { return (k == 4 ? std::string("* note\n") : "") + plain(k); })},
      {"a trailing comment", exchange([&](int k) { return plain(k) + (k == 3 ? " /* c" : ""); })},
      {"static modes between",
       exchange([&](int k) { return k == 8 ? std::string("MODE STAT x 1") : plain(k); })},
      {"a mode number beyond the capacity",
       exchange([&](int k) { return k == 10 ? std::string("MODE DYNA x 3001") : plain(k); })},
      {"a file that ends inside a mode",
       exchange(plain).substr(0, exchange(plain).size() - 200)},
  };
  for (const Case &c : cases) {
    std::vector<std::string> outputs;
    std::vector<int> statuses;
    std::vector<std::vector<double>> tables;
    // One thread gives the reference and four are compared with it.
    for (const int threads : {1, 4}) {
      // The setting lasts as long as this object, so it must stay in scope while the texts are
      // read.
      const ssi::testing::SharedWith shared(threads);
      ::testing::internal::CaptureStderr();
      const auto result = read_texts(c.exchange);
      // Standard error is joined to the output, so the text of a diagnostic has to agree as well
      // as the trace.
      outputs.push_back(result.out + ::testing::internal::GetCapturedStderr());
      statuses.push_back(result.status);
      const std::span<const double> table = result.model->dynamic_modes.span();
      tables.emplace_back(table.begin(), table.end());
    }
    EXPECT_EQ(outputs[0], outputs[1]) << c.what;
    EXPECT_EQ(statuses[0], statuses[1]) << c.what;
    // A run stopped by its input keeps no table.
    if (statuses[0] == -1) {
      EXPECT_EQ(tables[0], tables[1]) << c.what;
    }
  }
  // The plain file: every value where its mode and node put it.
  const ssi::testing::SharedWith shared(4);
  const auto result = read_texts(cases[0].exchange);
  ASSERT_EQ(result.status, -1) << result.out;
  const auto &table = result.model->dynamic_modes;
  // Mode 12, node 40, z: eleven modes of 3 * 40 values and 39 nodes of 3 come before it.
  EXPECT_EQ(table[3 * nodes * 11 + 3 * 39 + 2], 12000.0 + 40 + 0.2);
  EXPECT_EQ(table[3 * nodes * 4], 5001.0);
}

// A time load of no duration has no spectrum: reading it divides nothing
// by zero, which the note of floating-point exceptions would show.
TEST_F(KeywordLoopTest, TimeLoadOfNoDurationHasNoSpectrumStep) {
  // Floating-point flags stay raised until they are cleared, so one left by earlier code would
  // make the last check fail.
  std::feclearexcept(FE_ALL_EXCEPT);
  const auto result = read_texts("TEMP a 0. b 0. c 0.1\nCHAR 1\n");
  ASSERT_EQ(result.status, -1) << result.out;
  EXPECT_EQ(result.model->loads[1].time.step_count, 0);
  EXPECT_EQ(result.model->loads[1].time.spectrum_step, 0.0);
  EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO), 0);
}

TEST_F(KeywordLoopTest, LoadsWithTheirItems) {
  // Item numbers after CHAR, SOLS and SOUF count within the current load. Load 1 has two structure
  // items, so CHAR 1 after the second load means item 3 of the whole table.
  const auto result =
      read_texts("TEMP a 0. b 10.05 c 0.1\nCHAR 2\n"
                 "FREQ a 0. b 10.05 c 0.5\nCHAR 3\nSOLS 1\nTYPE SOLS 1 VITE\n"
                 "DIRE SOLS 1\n  3.00000E+00  0.00000E+00  4.00000E+00\n"
                 "FONC CHAR 1 3\n  0.00000E+00  1.00000E+00  1.00000E+00  2.00000E+00  2.00000E+00"
                 "  3.00000E+00\n"
                 "DYNA 2\nDYNA CHAR 1\n  5.00000E+00  6.00000E+00\nSOUF 1\nDIRE SOUF 1\n"
                 "  1.00000E+00  2.00000E+00  3.00000E+00\nSPEC XXXX 1\nDIRE ONDE 1\n0 0 2\n");
  const Model &model = *result.model;
  ASSERT_EQ(result.status, -1) << result.out;
  EXPECT_EQ(model.load_count, 2);
  // The end is cut back to a whole number of steps: 10.05 / 0.1 gives 100 steps, and the duration
  // becomes 10.0.
  EXPECT_EQ(model.loads[1].time.step_count, 100);
  EXPECT_EQ(model.loads[1].time.duration, 10.0);
  // Its spectrum: N / 2 + 1 frequencies at 1 / T.
  EXPECT_EQ(model.loads[1].time.spectrum_count, 51);
  EXPECT_EQ(model.loads[1].time.spectrum_step, 1.0 / 10.0);
  // Frequencies include both ends: 20 whole steps of 0.5 fit below 10.05, which makes 21 values,
  // the last at 10.0.
  EXPECT_EQ(model.loads[2].frequency.count, 21);
  EXPECT_EQ(model.loads[2].frequency.maximum, 10.0);
  EXPECT_EQ(model.loads[2].structure_items.first, 3);
  EXPECT_EQ(model.structure_items.total, 5);
  EXPECT_EQ(model.soil_points.items[1].type, SignalType::velocity);
  // Directions are scaled to length 1: (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
  EXPECT_DOUBLE_EQ(model.soil_points.items[1].direction[0], 0.6);
  EXPECT_DOUBLE_EQ(model.soil_points.items[1].direction[2], 0.8);
  EXPECT_EQ(model.structure_items.items[3].sample_count, 3);
  // Every item has room for sample_capacity pairs. The three pairs read are (0, 1), (1, 2) and (2,
  // 3), so offset 5 is the second number of the last pair.
  EXPECT_EQ(model.structure_items.signals[2 * sample_capacity * 2 + 5], 3.0); // item 3, last value
  EXPECT_EQ(model.dynamic_loads[2 * 2 + 1], 6.0);                             // column of item 3
  EXPECT_TRUE(model.generalised_loads_given);
  // For SOUF the three numbers of DIRE are a position and are kept as given, not scaled to length
  // 1.
  EXPECT_EQ(model.fluid_points.items[1].position[2], 3.0);
  EXPECT_EQ(model.loads[2].kind, LoadKind::fluid_sources);
  EXPECT_TRUE(model.inclined_waves);
  EXPECT_EQ(model.loads[2].direction, (Vector3{0, 0, 1}));
  EXPECT_TRUE(model.load_functions_given);
  EXPECT_NE(result.out.find(motcle("SOLS") + " ok1 F F SOLS\n"), std::string::npos);
}

TEST_F(KeywordLoopTest, ImpedanceModeGivesNoStructureItems) {
  // The third argument selects impedance mode. CHAR 3 is still accepted there but must add no
  // items.
  const auto result = read_texts("TEMP a 0. b 1. c 0.1\nCHAR 3\n", "", true);
  EXPECT_EQ(result.model->loads[1].structure_items.count, 0);
  EXPECT_EQ(result.model->structure_items.total, 0);
}

TEST_F(KeywordLoopTest, OptionsAndTheirTraces) {
  const auto result =
      read_texts("ELEM 3\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\n1 2 3 0 0 0 0 0 GR 3\nISSF\nEOF\n",
                 "FREQ 1. 20. 0.5\nSURF Z0 5.\nREPM\nFICP  SIGNAUX 3\n"
                 "RFIC 2.5\nLFRE 3\n1. 2. 5.\nCONT 0\nthis line is consumed\n"
                 "IMPE    imp.res\nFORC f.res\nBINA\nALLU 0.5\nZ0 bad\n");
  const Model &model = *result.model;
  // This status also shows that CONT 0 takes the line after it: read as a keyword, that line would
  // have stopped the run as an unknown command.
  ASSERT_EQ(result.status, -1) << result.out;
  EXPECT_EQ(model.frequency_range.maximum, 20.0);
  EXPECT_EQ(model.frequency_range.step, 0.5);
  EXPECT_TRUE(model.surface_flag);
  EXPECT_EQ(model.z0, 0.0); // the last Z0, malformed, gives 0
  EXPECT_FALSE(model.command_file_wanted);
  // The request keeps the blanks that follow the keyword, while the two file names below are read
  // as words without them.
  EXPECT_EQ(model.signal_request.view(), Line("  SIGNAUX 3").view());
  EXPECT_EQ(model.rfic, 2.5);
  EXPECT_EQ(model.freq_list_count, 3);
  EXPECT_EQ(model.freq_list[2], 5.0);
  EXPECT_EQ(model.answers.impedance_result_file.trimmed(), "imp.res");
  EXPECT_EQ(model.answers.force_result_file.trimmed(), "f.res");
  EXPECT_TRUE(model.binary_flag);
  EXPECT_DOUBLE_EQ(model.allu_coefficient, 1.0 / 3.0);
  // ALLU writes its converted coefficient into the label of group 3 with five decimals, so the
  // label depends on ISSF having been read first.
  EXPECT_EQ(model.group_labels[3].view(), Line("FLUI       0.33333 BEM").view());
  // The name is printed at the full width of a Line, trailing blanks included, which is why the
  // expected text goes through Line.
  EXPECT_NE(result.out.find(" ficimp " + Line("imp.res").str() + "\n"), std::string::npos);
  EXPECT_NE(result.out.find(" ficfor " + Line("f.res").str() + "\n"), std::string::npos);
}

TEST_F(KeywordLoopTest, EitherFileMayHoldTheKeywordsOfTheOtherAndFreqDependsOnTheFile) {
  const auto result = read_texts("SURF\nFREQ a 0. b 2. c 0.5\nEOF\n",
                                 "TITR\nthe title\nFREQ 1. 3. 0.25\nTEMP a 0. b 1. c 0.5\n");
  const Model &model = *result.model;
  ASSERT_EQ(result.status, -1) << result.out;
  EXPECT_TRUE(model.surface_flag);
  EXPECT_EQ(model.title.trimmed(), "the title");
  // In the exchange file FREQ opens a load; in the options file it gives
  // the frequency range, and the loads go on from the exchange file's.
  EXPECT_EQ(model.load_count, 2);
  EXPECT_TRUE(model.loads[1].is_freq);
  // From 0 to 2 in steps of 0.5 there are five frequencies, both ends counted.
  EXPECT_EQ(model.loads[1].frequency.count, 5);
  EXPECT_TRUE(model.loads[2].is_time);
  EXPECT_EQ(model.frequency_range.minimum, 1.0);
  EXPECT_EQ(model.frequency_range.maximum, 3.0);
  EXPECT_EQ(model.frequency_range.step, 0.25);
  // The exchange text is read to its end before the options text is begun. The title line has no
  // trace, since TITR takes it as data.
  EXPECT_EQ(result.out, motcle("SURF") + motcle("FREQ") + motcle("EOF ") + motcle("TITR") +
                            motcle("FREQ") + motcle("TEMP") + motcle("EOF "));
}

// One input that must be refused. Just the end of the output is compared, because the trace of the
// keywords comes before the message.
struct MessageCase {
  std::string exchange;
  std::string options;
  std::string last_lines; // the end of standard output
};

TEST_F(KeywordLoopTest, MessagesOnStandardOutputStopTheRun) {
  // The mesh limits are tested with one number that is too large. CHAR 30 followed by CHAR 21
  // shows that the limit on items applies to the total over the loads, since 30 alone passes. The
  // two unknown commands show that keywords are case-sensitive and that the rest of the line is
  // printed after the message.
  const MessageCase cases[] = {
      {"NOEU 5001\n", "", " taille memoire insuffisante , nodmx\n"},
      {"ELEM 5001\n", "", " taille memoire insuffisante , nelmx\n"},
      {"ELEM 1\n1 2 A\n", "", "  ERREUR DE LECTURE DES ELEMENTS\n"},
      {"ELEM 2\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\nGRPA 1 X\n", "", " erreur mot cle GRPA\n"},
      {"ELEM 2\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\nDOMA 2 GROU 1 X\n", "", " erreur mot cle GRPA\n"},
      {"noeu 3\n", "",
       " erreur dans les options de VELK, commande inconnue\n" + Line(" 3").str() + "\n"},
      {"", "FICD x\n",
       " erreur dans les options de VELK, commande inconnue\n" + Line(" x").str() + "\n"},
      {"TEMP a 0. b 1. c 0.1\nTYPE CHAR 1 PRES\n", "", " erreur TYPE\n"},
      {"TEMP a 0. b 1. c 0.1\nTYPE XXXX 1 DEPL\n", "", " erreur TYPE\n"},
      {"TEMP a 0. b 1. c 0.1\nCHAR 30\nTEMP a 0. b 1. c 0.1\nCHAR 21\n", "",
       " taille memoire insuffisante , nchrmx\n"},
      {std::string(20 * 1, ' ') + "\n" +
           [] {
             // The line of blanks ahead of these loads must be passed over; taken for an unknown
             // command, it would end the run with another message.
             std::string loads;
             for (int k = 0; k < 21; ++k) {
               loads += "FREQ a 0. b 1. c 0.1\n";
             }
             return loads;
           }(),
       "", " taille memoire insuffisante , nbevmx\n"},
  };
  for (const MessageCase &c : cases) {
    const auto result = read_texts(c.exchange, c.options);
    EXPECT_EQ(result.status, exit_refused) << c.exchange;
    // This has to stop the test: with a shorter output the subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(result.out.size(), c.last_lines.size()) << c.exchange;
    EXPECT_EQ(result.out.substr(result.out.size() - c.last_lines.size()), c.last_lines)
        << c.exchange << "\n"
        << result.out;
  }
}

TEST_F(KeywordLoopTest, MalformedNumbersOfTheExchangeFileEndTheRunWithTheDiagnostic) {
  // Numbers that are missing are treated like malformed ones: the last two texts end before the
  // second node and before the matrix values. The status differs from that of the refusals above.
  for (const char *exchange : {"NOEU x\n", "ELEM 1\n1 2 3 0 0 0 0 0 GR x\n",
                               "TEMP a 0. b x c 0.1\n", "NOEU 2\n0 0 0\n", "DYNA 2\nDYNA MASS\n"}) {
    EXPECT_EQ(read_texts(exchange).status, exit_input_error) << exchange;
  }
}

} // namespace
} // namespace ssi::generator
