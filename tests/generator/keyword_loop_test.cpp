// The keyword loop and its handlers on small fixture files, read in-process:
// mesh blocks and groups, sub-domain configurations, the modal model, loads
// and their items, options, and the traces on standard output.
#include <vector>

#include "generator_test_support.h"

namespace ssi::generator {
namespace {

using testing::motcle;
using testing::read_texts;
using testing::ScratchFolder;

// Small exchange and options texts go through read_texts, and the tests then look at the resulting
// state, the exit status and the captured standard output. The exchange text is read first and the
// options text adds to the same state. That state is a set of parallel tables indexed by load,
// item, group or sub-domain number, starting at 1 except for sub-domain 0. Since a handler uses
// the counts set by earlier lines, the order of lines within a fixture is part of the test.
class KeywordLoopTest : public ScratchFolder {};

// Element numbers start at 1 and every element owns node_slots consecutive entries, so the slice
// for element 2 begins at index node_slots.
std::vector<Int> element_slots(const GeneratorState &state, Int element) {
  const auto first = static_cast<std::size_t>((element - 1) * node_slots);
  return {state.element_nodes.span().begin() + static_cast<std::ptrdiff_t>(first),
          state.element_nodes.span().begin() + static_cast<std::ptrdiff_t>(first + node_slots)};
}

// Fills the expected list with zeros up to node_slots, so a stray node left in an unused slot
// makes the comparison fail.
std::vector<Int> slots(std::initializer_list<Int> given) {
  std::vector<Int> all(given);
  all.resize(node_slots, 0);
  return all;
}

// The list has its own separate count, and only that many leading entries belong to the
// sub-domain; the rest of the table row is left out.
std::vector<Int> groups_of(const GeneratorState &state, std::size_t subdomain) {
  const auto &list = state.subdomain_groups[subdomain];
  return {list.begin(), list.begin() + state.subdomain_group_count[subdomain]};
}

TEST_F(KeywordLoopTest, AFileOfOnlyEofGivesNoMeshAndReadsTheOptions) {
  const auto result = read_texts("EOF\n", "SURF\n");
  EXPECT_EQ(result.status, -1);
  EXPECT_FALSE(result.state->mesh_present);
  EXPECT_TRUE(result.state->surface_flag);
  // Two EOF traces are expected although only the exchange text has the keyword: running out of
  // lines in the options text counts as one.
  EXPECT_EQ(result.out, motcle("EOF ") + motcle("SURF") + motcle("EOF "));
}

// The six lines cover short lists, lists padded with zeros and lists of more than eight nodes.
// Without GR an element falls in group 1. A minus sign before the group is not stored; it turns
// the node order round behind the first node, so 1 to 8 becomes 1 8 7 6 5 4 3 2.
TEST_F(KeywordLoopTest, ElementLinesGiveNodesGroupsAndTheReversedOrderOfNegativeGroups) {
  const auto result = read_texts("NOEU 2\n0 0 0 1 0 0\n"
                                 "ELEM 6\n"
                                 "1 2 3\n"
                                 "1 2 3 4 5 6 7 8 GR 2\n"
                                 "1 2 3 4 5 6 7 8 9 10 GR 1\n"
                                 "1 2 3 4 5 6 0 0 GR -1\n"
                                 "1 2 3 4 5 6 7 8 GR -4\n"
                                 "1 2 0 4 0 0 0 0 GR -2\n");
  const GeneratorState &state = *result.state;
  ASSERT_EQ(state.element_count, 6);
  EXPECT_EQ(state.node_count, 2);
  EXPECT_EQ(state.node_coords[3], 1.0);
  EXPECT_EQ(element_slots(state, 1), slots({1, 2, 3}));
  EXPECT_EQ(element_slots(state, 2), slots({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(element_slots(state, 3), slots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(element_slots(state, 4), slots({1, 6, 5, 4, 3, 2}));
  EXPECT_EQ(element_slots(state, 5), slots({1, 8, 7, 6, 5, 4, 3, 2}));
  EXPECT_EQ(element_slots(state, 6), slots({1}));
  const std::vector<Int> groups(state.element_group.span().begin(),
                                state.element_group.span().end());
  EXPECT_EQ(groups, (std::vector<Int>{1, 2, 1, 1, 4, 2}));
  // Group 4 came while the count was 2: the count rises by one, not to 4.
  EXPECT_EQ(state.element_group_count, 3);
  // Only full six-node and eight-node elements are counted here: element 4 for the first, elements
  // 2 and 5 for the second.
  EXPECT_EQ(state.elem6_count, 1);
  EXPECT_EQ(state.elem8_count, 2);
  // The message compares the number of groups, 3, with the largest group number, 4; the larger
  // number shows that a group in between is empty.
  EXPECT_NE(result.out.find(" *** STOP/IELEMG *****\n IL Y A AU MOINS UN GROUPE VIDE \n"
                            " NB GROUPE =       3GROUPE MAX =       4\n"),
            std::string::npos)
      << result.out;
}

TEST_F(KeywordLoopTest, GroupsOfBlocksAddUpAndIssIsReappliedAfterEachBlock) {
  const auto result = read_texts("ELEM 2\n1 2 3 0 0 0 0 0 GR 1\n1 2 3 0 0 0 0 0 GR 2\nPOIN 1\n1 2 3 0 0 0 0 0 GR 2\nELEM 0\n");
  const GeneratorState &state = *result.state;
  const std::vector<Int> groups(state.element_group.span().begin(),
                                state.element_group.span().end());
  // The POIN element is given as group 2, and the two groups of the ELEM block before it are added
  // to make 4.
  EXPECT_EQ(groups, (std::vector<Int>{1, 2, 4}));
  // 2 + 2 (the POIN block's group 2 raises its count to 2) + 1 (ELEM 0)
  EXPECT_EQ(state.element_group_count, 5);
  EXPECT_TRUE(state.control_points_present);
  EXPECT_EQ(state.control_element_count, 0);
  EXPECT_EQ(state.subdomain_line[1].trimmed(), "KCM");
  // Both lists are built from the total of 5 reached after the last block: 6 is the total plus
  // one, and sub-domain 2 below holds groups 2 to 5.
  EXPECT_EQ(groups_of(state, 1), (std::vector<Int>{1, 6}));
  EXPECT_EQ(state.subdomain_line[2].trimmed(), "STRAtifie");
  EXPECT_EQ(groups_of(state, 2), (std::vector<Int>{-1, 2, 3, 4, 5}));
  EXPECT_EQ(state.group_label[1].trimmed(), "DEPL");
  EXPECT_EQ(state.group_label[4].trimmed(), "LIBRE");
  EXPECT_EQ(result.out.find("IELEMG"), std::string::npos);
}

TEST_F(KeywordLoopTest, IssfNdomGrpaDomaAndGrou) {
  // True as the last argument means impedance mode. ISSF gives variant 1 with two sub-domains
  // besides sub-domain 0, and NDOM further down gives variant 2 with the number on its line.
  const auto issf = read_texts("ELEM 4\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\n1 2 3 0 0 0 0 0 GR 3\n1 2 3 0 0 0 0 0 GR 4\nISSF\n", "",
                               true);
  const GeneratorState &state = *issf.state;
  EXPECT_EQ(state.subdomain_variant, 1);
  EXPECT_EQ(state.subdomain_count, 2);
  EXPECT_EQ(groups_of(state, 0), (std::vector<Int>{1, 2}));
  EXPECT_EQ(groups_of(state, 1), (std::vector<Int>{-1, 3, 4}));
  EXPECT_EQ(groups_of(state, 2), (std::vector<Int>{-2, -3}));
  EXPECT_EQ(state.subdomain_line[2].trimmed(), "DFLUI RO 1000 CELER 1500 SURF 0.");
  EXPECT_EQ(state.group_label[3].trimmed(), "DEPN BEM");
  EXPECT_NE(issf.out.find(motcle("ISSF") + "                    2\n"), std::string::npos);

  // GRPA has no sub-domain number and sets the groups of sub-domain 0. DOMA 3 stores a
  // description, while DOMA 4 is read as a group list because of the word after its number.
  const auto other = read_texts("ELEM 2\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\nNDOM 4\nGRPA 7 8\n"
                                "DOMA 3 MATE 2000\nDOMA 4 GROUPES 4 5\nGROU 2 SOL MOU\n");
  const GeneratorState &s = *other.state;
  EXPECT_EQ(s.subdomain_variant, 2);
  EXPECT_EQ(s.subdomain_count, 4);
  EXPECT_EQ(s.subdomain_line[3].view(), Line(" MATE 2000").view());
  EXPECT_EQ(groups_of(s, 4), (std::vector<Int>{4, 5}));
  EXPECT_EQ(groups_of(s, 0), (std::vector<Int>{7, 8}));
  EXPECT_EQ(groups_of(s, 1), (std::vector<Int>{1, 2, 3, 3})); // GRPA appends G + 1
  EXPECT_EQ(s.group_label[2].view(), Line(" SOL MOU").view());
}

TEST_F(KeywordLoopTest, ModesMatricesAndCounts) {
  // NOEU and COUP have to come before the values that depend on them. A mode takes three values
  // per node, so 6 here. With 4 dynamic and 2 static modes, STAT MASS reads 4 values, COUP AMOR
  // reads 8 over two lines and DYNA MASS reads 4, one per dynamic mode.
  const auto result = read_texts("NOEU 2\n0 0 0 1 1 1\n"
                                 "MODE STAT x 3\n  1.00000E+00  2.00000E+00  3.00000E+00\n"
                                 "  4.00000E+00  5.00000E+00  6.00000E+00\n"
                                 "COUP 4 2\n"
                                 "STAT MASS\n  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00\n"
                                 "COUP AMOR\n  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00"
                                 "  5.00000E+00  6.00000E+00\n  7.00000E+00  8.00000E+00\n"
                                 "DYNA MASS\n  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00\n");
  const GeneratorState &state = *result.state;
  EXPECT_EQ(result.status, -1) << result.out;
  EXPECT_TRUE(state.static_modes_given);
  // Skips two whole modes of two nodes and then one node, five triples in all, and takes the third
  // component at index 17.
  EXPECT_EQ(state.static_modes[3 * (2 * 2 + 1) + 2], 6.0); // mode 3, node 2, z
  EXPECT_EQ(state.dynamic_mode_count, 4);
  EXPECT_EQ(state.static_mode_count, 2);
  EXPECT_EQ(state.static_mass[3], 4.0);
  EXPECT_EQ(state.coupling_damping[7], 8.0);
  EXPECT_TRUE(state.damping_given);
  EXPECT_TRUE(state.reduced_model_given);
  EXPECT_EQ(state.modal_mass[3], 4.0);

  // 3000 modes in total are accepted and one more is refused. The check comes as soon as STAT is
  // read, right after its trace.
  EXPECT_EQ(read_texts("DYNA 2000\nSTAT 1000\n").status, -1);
  const auto over = read_texts("DYNA 2000\nSTAT 1001\n");
  EXPECT_EQ(over.status, exit_refused);
  EXPECT_EQ(over.out, motcle("DYNA") + motcle("STAT") + " taille memoire insuffisante , nchmx\n");
}

TEST_F(KeywordLoopTest, LoadsWithTheirItems) {
  // The second load is opened after two structure items exist, so the numbers on its CHAR, FONC
  // and DYNA CHAR lines are shifted by 2 in the shared tables. DYNA 2 precedes DYNA CHAR because
  // it sets how many values that line reads.
  const auto result = read_texts(
      "TEMP a 0. b 10.05 c 0.1\nCHAR 2\n"
      "FREQ a 0. b 10.05 c 0.5\nCHAR 3\nSOLS 1\nTYPE SOLS 1 VITE\n"
      "DIRE SOLS 1\n  3.00000E+00  0.00000E+00  4.00000E+00\n"
      "FONC CHAR 1 3\n  0.00000E+00  1.00000E+00  1.00000E+00  2.00000E+00  2.00000E+00"
      "  3.00000E+00\n"
      "DYNA 2\nDYNA CHAR 1\n  5.00000E+00  6.00000E+00\nSOUF 1\nDIRE SOUF 1\n"
      "  1.00000E+00  2.00000E+00  3.00000E+00\nSPEC XXXX 1\nDIRE ONDE 1\n0 0 2\n");
  const GeneratorState &state = *result.state;
  ASSERT_EQ(result.status, -1) << result.out;
  EXPECT_EQ(state.load_count, 2);
  // Only whole steps count: 10.05 / 0.1 gives 100, and the end is moved back to 100 * 0.1 = 10.
  EXPECT_EQ(state.load_step_count[1], 100);
  EXPECT_EQ(state.load_duration[1], 10.0);
  // 20 whole steps of 0.5 fit into 10.05, and the starting frequency makes 21.
  EXPECT_EQ(state.load_freq_count[2], 21);
  EXPECT_EQ(state.load_freq_max[2], 10.0);
  EXPECT_EQ(state.load_first_structure[2], 3);
  EXPECT_EQ(state.structure_load_total, 5);
  EXPECT_EQ(state.soil_point_type[1], 2);
  // The vector (3, 0, 4) is divided by its length 5. The wave direction (0, 0, 2) is likewise
  // reduced to (0, 0, 1) below.
  EXPECT_DOUBLE_EQ(state.point_direction[1][0], 0.6);
  EXPECT_DOUBLE_EQ(state.point_direction[1][2], 0.8);
  EXPECT_EQ(state.structure_item_samples[3], 3);
  // Each item has room for nbtimx pairs, so item 3 starts at 2 * nbtimx * 2 and its sixth value,
  // 3.0, lies 5 further on.
  EXPECT_EQ(state.structure_item_signal[2 * nbtimx * 2 + 5], 3.0); // item 3, last value
  EXPECT_EQ(state.dynamic_loads[2 * 2 + 1], 6.0);                   // column of item 3
  EXPECT_TRUE(state.generalised_loads_given);
  // The source position keeps its values as given; only directions are normalised.
  EXPECT_EQ(state.fluid_point_position[1][2], 3.0);
  EXPECT_EQ(state.load_kind[2], 2);
  EXPECT_TRUE(state.inclined_waves);
  EXPECT_EQ(state.load_direction[2], (Vector3{0, 0, 1}));
  EXPECT_TRUE(state.load_functions_given);
  EXPECT_NE(result.out.find(motcle("SOLS") + " ok1 F F SOLS\n"), std::string::npos);
}

TEST_F(KeywordLoopTest, ImpedanceModeGivesNoStructureItems) {
  // Impedance mode reads CHAR 3 without an error but leaves both the load's count and the total at
  // 0.
  const auto result = read_texts("TEMP a 0. b 1. c 0.1\nCHAR 3\n", "", true);
  EXPECT_EQ(result.state->load_structure_count[1], 0);
  EXPECT_EQ(result.state->structure_load_total, 0);
}

TEST_F(KeywordLoopTest, OptionsAndTheirTraces) {
  // ISSF stands in the exchange text so that the groups and their labels exist when ALLU changes
  // one. The line after CONT belongs to that keyword; taken as a keyword line it would stop the
  // run.
  const auto result = read_texts("ELEM 3\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\n1 2 3 0 0 0 0 0 GR 3\nISSF\nEOF\n",
                                 "FREQ 1. 20. 0.5\nSURF Z0 5.\nREPM\nFICP  SIGNAUX 3\n"
                                 "RFIC 2.5\nLFRE 3\n1. 2. 5.\nCONT 0\nthis line is consumed\n"
                                 "IMPE    imp.res\nFORC f.res\nBINA\nALLU 0.5\nZ0 bad\n");
  const GeneratorState &state = *result.state;
  ASSERT_EQ(result.status, -1) << result.out;
  EXPECT_EQ(state.freq_max, 20.0);
  EXPECT_EQ(state.freq_step, 0.5);
  EXPECT_TRUE(state.surface_flag);
  // A malformed number in this option does not end the run, unlike the bad numbers in the exchange
  // file tested below.
  EXPECT_EQ(state.z0, 0.0); // the last Z0, malformed, gives 0
  EXPECT_FALSE(state.command_file_wanted);
  // Everything after the four-letter keyword is kept, leading blanks included.
  EXPECT_EQ(state.signal_request.view(), Line("  SIGNAUX 3").view());
  EXPECT_EQ(state.rfic, 2.5);
  EXPECT_EQ(state.freq_list_count, 3);
  EXPECT_EQ(state.freq_list[2], 5.0);
  EXPECT_EQ(state.impedance_result_file.trimmed(), "imp.res");
  EXPECT_EQ(state.force_result_file.trimmed(), "f.res");
  EXPECT_TRUE(state.binary_flag);
  EXPECT_DOUBLE_EQ(state.allu_coefficient, 1.0 / 3.0);
  // The value computed from ALLU, 1/3, is printed with five decimals inside the label of group 3.
  EXPECT_EQ(state.group_label[3].view(), Line("FLUI       0.33333 BEM").view());
  EXPECT_NE(result.out.find(" ficimp " + Line("imp.res").str() + "\n"), std::string::npos);
  EXPECT_NE(result.out.find(" ficfor " + Line("f.res").str() + "\n"), std::string::npos);
}

struct MessageCase {
  std::string exchange;
  std::string options;
  std::string last_lines; // the end of standard output
};

// Every case must end with exit_refused and the given text as the last output; only the end is
// compared because keyword traces come before it. Both GRPA and a group list on DOMA report a bad
// number under the name GRPA. The CHAR case passes the limit only through the sum over two loads,
// 30 + 21 = 51.
TEST_F(KeywordLoopTest, MessagesOnStandardOutputStopTheRun) {
  const MessageCase cases[] = {
      {"NOEU 5001\n", "", " taille memoire insuffisante , nodmx\n"},
      {"ELEM 5001\n", "", " taille memoire insuffisante , nelmx\n"},
      {"ELEM 1\n1 2 A\n", "", "  ERREUR DE LECTURE DES ELEMENTS\n"},
      {"ELEM 2\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\nGRPA 1 X\n", "", " erreur mot cle GRPA\n"},
      {"ELEM 2\n1 2 3\n1 2 3 0 0 0 0 0 GR 2\nDOMA 2 GROU 1 X\n", "", " erreur mot cle GRPA\n"},
      {"noeu 3\n", "", " erreur dans les options de VELK, commande inconnue\n" +
                           Line(" 3").str() + "\n"},
      {"", "FICD x\n", " erreur dans les options de VELK, commande inconnue\n" +
                           Line(" x").str() + "\n"},
      {"TEMP a 0. b 1. c 0.1\nTYPE CHAR 1 PRES\n", "", " erreur TYPE\n"},
      {"TEMP a 0. b 1. c 0.1\nTYPE XXXX 1 DEPL\n", "", " erreur TYPE\n"},
      {"TEMP a 0. b 1. c 0.1\nCHAR 30\nTEMP a 0. b 1. c 0.1\nCHAR 21\n", "",
       " taille memoire insuffisante , nchrmx\n"},
      {std::string(20 * 1, ' ') + "\n" + [] {
         // Builds 21 loads, more than the table takes. The blank line put before them does not
         // stop the reading.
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
    // Guards the subtraction below, which is unsigned and would wrap round if the output were
    // shorter than the expected ending.
    ASSERT_GE(result.out.size(), c.last_lines.size()) << c.exchange;
    EXPECT_EQ(result.out.substr(result.out.size() - c.last_lines.size()), c.last_lines)
        << c.exchange << "\n" << result.out;
  }
}

// The first three texts hold a letter where a number belongs, and the last two end too early:
// three of six coordinates, and none of the two masses. They end with exit_input_error, which sets
// them apart from the refusals above.
TEST_F(KeywordLoopTest, MalformedNumbersOfTheExchangeFileEndTheRunWithTheDiagnostic) {
  for (const char *exchange : {"NOEU x\n", "ELEM 1\n1 2 3 0 0 0 0 0 GR x\n", "TEMP a 0. b x c 0.1\n",
                               "NOEU 2\n0 0 0\n", "DYNA 2\nDYNA MASS\n"}) {
    EXPECT_EQ(read_texts(exchange).status, exit_input_error) << exchange;
  }
}

} // namespace
} // namespace ssi::generator
