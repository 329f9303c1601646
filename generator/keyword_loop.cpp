/*
 * Reads two keyword files in turn through the same unit, the exchange file and then the options
 * file, and fills the GeneratorState from them. The loop takes a word from the current line, cuts
 * it to four characters and hands it to dispatch, whose handlers consume further words of that
 * line or further records of the unit. A KeywordReader carries the line, the word and the current
 * phase between them. Order matters: each element block rebuilds the default sub-domain layout, so
 * keywords that change this layout take lasting effect only after the last block. The unit must
 * already be open on the first file when the loop starts.
 */
#include "keyword_loop.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "cnstop.h"
#include "free_format.h"
#include "keyword_handlers.h"
#include "record_io.h"
#include "stop.h"
#include "units.h"

namespace ssi::generator {

namespace detail {

namespace {

using ElementLine = FixedString<200>;
using ElementWord = FixedString<200>;

// An element's group number is later shifted by the groups of earlier blocks, at most
// group_capacity of them. Keeping its magnitude under this limit means neither std::abs nor that
// addition can overflow.
constexpr Int group_number_limit = std::numeric_limits<Int>::max() - group_capacity;

bool holds_gr(const ElementWord &word) { return word.view().find("GR") != std::string_view::npos; }

// A group list of a sub-domain: the first `values.size()` entries.
void set_groups(GeneratorState &state, Int subdomain, std::initializer_list<Int> values) {
  // The list is rewritten from its first entry and the count replaced, so older entries past the
  // new count no longer belong to it. There is no capacity test here; the callers pass three
  // values at most.
  auto &list = state.subdomain_groups[static_cast<std::size_t>(subdomain)];
  Int count = 0;
  for (const Int value : values) {
    list[static_cast<std::size_t>(count++)] = value;
  }
  state.subdomain_group_count[static_cast<std::size_t>(subdomain)] = count;
}

void append_group(GeneratorState &state, Int subdomain, Int value) {
  Int &count = state.subdomain_group_count[static_cast<std::size_t>(subdomain)];
  // The test comes before the write, so a full list stops the run instead of spilling into the
  // next sub-domain's entries.
  if (count >= group_capacity) {
    cnstop("liste de groupes d un sous-domaine de plus de 20 numeros");
  }
  state.subdomain_groups[static_cast<std::size_t>(subdomain)][static_cast<std::size_t>(count++)] =
      value;
}

// The list -1, then the numbers from `second` on, `count` entries in all.
void set_soil_groups(GeneratorState &state, Int subdomain, Int second, Int count) {
  state.subdomain_group_count[static_cast<std::size_t>(subdomain)] = 0;
  // With second = 2 and count = 4 the list becomes -1, 2, 3, 4. A count of 0 leaves it empty.
  for (Int entry = 0; entry < count; ++entry) {
    append_group(state, subdomain, entry == 0 ? -1 : second + entry - 1);
  }
}

void set_label(GeneratorState &state, Int group, std::string_view text) {
  state.group_label[static_cast<std::size_t>(group)] = text;
}

Int checked_subdomain(Int index) {
  // The callers use the result as an array index after a cast to an unsigned type, where a
  // negative number would become a huge one.
  if (index < 0 || index > subdomain_last) {
    cnstop("numero de sous-domaine hors de 0 a 10");
  }
  return index;
}

// Reads n element lines into the block's slots (20 per element) and groups.
void rdelem(Int n, int unit, std::span<Int> nodes, std::span<Int> groups, Int &group_count,
            Int &elem6, Int &elem8) {
  static const Layout whole_line{"(A)"};
  static const Layout group_warning{"(' *** STOP/IELEMG *****'/ ' IL Y A AU MOINS UN GROUPE "
                                    "VIDE '/, ' NB GROUPE = ',I7,'GROUPE MAX = ',I7)"};
  ElementLine line;
  ElementWord word;
  // Starting at 1 means that a block adds at least one group, even when it has no elements.
  group_count = 1;
  Int largest_group = 0;
  for (Int element = 0; element < n; ++element) {
    read(unit, whole_line, line.span());
    // The slots are zeroed for each element, because 0 marks an absent node in the shape tests
    // below.
    std::array<Int, node_slots> work{};
    for (std::size_t slot = 0; slot < 8; ++slot) {
      nxword(word.span(), line.span());
      int error_flag = 0;
      work[slot] = cvint(word.view(), error_flag);
      if (error_flag != 0) {
        message_stop(" ERREUR DE LECTURE DES ELEMENTS");
      }
    }
    // Slots 9 to 20: the list ends at a GR word, a blank word or a non-number.
    bool list_ended = false;
    for (std::size_t slot = 8; slot < node_slots; ++slot) {
      nxword(word.span(), line.span());
      int error_flag = 0;
      // A GR word or a blank one is not passed to cvint and leaves error_flag at 0, which is why
      // the next test looks for both again.
      const Int value = holds_gr(word) || word.blank() ? 0 : cvint(word.view(), error_flag);
      if (holds_gr(word) || word.blank() || error_flag != 0) {
        list_ended = true;
        break;
      }
      work[slot] = value;
    }
    // If the loop broke off, word already holds what ended the list, possibly GR. If all 20 slots
    // were filled, the word after them has not been read yet and must be fetched before the GR
    // test.
    if (!list_ended) {
      nxword(word.span(), line.span());
    }
    Int g = 1;
    if (holds_gr(word)) {
      nxword(word.span(), line.span());
      g = strict_int(word.view());
    }
    // Its magnitude, offset by the groups of the earlier blocks, must stay
    // an integer.
    if (g < -group_number_limit || g > group_number_limit) {
      cnstop("numero de groupe d element trop grand");
    }
    // Gives the nodes their 1-based slot numbers. It reads work, not slots, so the reorderings
    // below start from the nodes as read.
    const auto a = [&work](int i) { return work[static_cast<std::size_t>(i - 1)]; };
    std::array<Int, node_slots> slots = work;
    // A negative group number asks for the opposite node order: the first node stays and the
    // others are reversed, so 11 12 13 14 15 16 becomes 11 16 15 14 13 12. Entries not named in
    // the braces become 0. Shapes that match none of the cases keep their order.
    if (g < 0) {
      if (a(3) == 0) {
        slots = {a(1)};
      } else if (a(7) == 0) {
        if (a(10) == 0) {
          slots = {a(1), a(6), a(5), a(4), a(3), a(2)};
        }
      } else if (a(10) == 0 && a(13) == 0) {
        slots = {a(1), a(8), a(7), a(6), a(5), a(4), a(3), a(2)};
      }
    }
    std::copy(slots.begin(), slots.end(),
              nodes.begin() + static_cast<std::ptrdiff_t>(element * node_slots));
    // The sign has done its work once the nodes are reordered; only the magnitude is stored.
    const Int group = std::abs(g);
    groups[static_cast<std::size_t>(element)] = group;
    // The count rises by at most one per element. Groups 1, 2, 5 give a count of 3 against a
    // largest number of 5, which prints the warning below; the run goes on.
    if (group > group_count) {
      ++group_count;
    }
    largest_group = std::max(largest_group, group);
  }
  if (group_count < largest_group) {
    write(unit_stdout, group_warning, group_count, largest_group);
  }
  elem6 = 0;
  elem8 = 0;
  for (Int element = 0; element < n; ++element) {
    const auto slot = [&](int i) {
      return nodes[static_cast<std::size_t>(element * node_slots + i - 1)];
    };
    // The shape is judged on the slots as stored, after any reversal. Elements with slot 3 or 5
    // empty, or with slot 7 filled together with slot 10 or 13, are counted in neither total.
    if (slot(3) != 0 && slot(5) != 0) {
      if (slot(7) == 0) {
        ++elem6;
      } else if (slot(10) == 0 && slot(13) == 0) {
        ++elem8;
      }
    }
  }
}

} // namespace

void read_title(KeywordReader &reader) {
  static const Layout whole_line{"(a)"};
  read(input_unit, whole_line, reader.state.title.span());
}

void read_nodes(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  const Int n = strict_int(next_word(reader).view());
  state.node_count = n;
  if (n > nodmx) {
    message_stop("taille memoire insuffisante , nodmx");
  }
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // size. The slice starts at the first node, so a second NOEU block overwrites the first instead
  // of adding to it.
  const auto values = static_cast<std::size_t>(3 * std::max<Int>(n, 0));
  rdcoor(n, input_unit, state.node_coords.slice(0, values));
  state.mesh_present = true;
}

void read_element_block(KeywordReader &reader, bool control_points) {
  GeneratorState &state = reader.state;
  if (control_points) {
    state.control_points_present = true;
  }
  const Int n = strict_int(next_word(reader).view());
  // This describes the latest block: an ELEM block after a POIN block sets it back to 0, while
  // control_points_present stays true.
  state.control_element_count = control_points ? n : 0;
  if (n > nelmx) {
    message_stop("taille memoire insuffisante , nelmx");
  }
  if (n < 0) {
    cnstop("nombre d elements negatif dans un bloc ELEM ou POIN");
  }
  // Since n has already been held between 0 and nelmx, this test only has to catch the sum over
  // several blocks.
  if (state.element_count + n > nelmx) {
    cnstop("taille memoire insuffisante , nelmx : plus de 5000 elements dans l ensemble des blocs");
  }
  const auto first = static_cast<std::size_t>(state.element_count);
  const auto count = static_cast<std::size_t>(n);
  Int group_count = 0;
  Int elem6 = 0;
  Int elem8 = 0;
  // Both spans cover the entries just after the earlier blocks, so rdelem writes straight into the
  // state.
  std::span<Int> nodes = state.element_nodes.slice(first * node_slots, count * node_slots);
  std::span<Int> groups = state.element_group.slice(first, count);
  rdelem(n, input_unit, nodes, groups, group_count, elem6, elem8);
  if (state.element_group_count + group_count > group_capacity) {
    cnstop("taille memoire insuffisante : plus de 20 groupes d elements");
  }
  // Each block numbers its groups from 1. After a first block of 3 groups, group 1 of the next
  // becomes 4. The total may be raised only after this loop, which needs the old value as its
  // offset.
  for (Int &group : groups) {
    group += state.element_group_count;
  }
  state.element_group_count += group_count;
  state.element_count += n;
  state.elem6_count += elem6;
  state.elem8_count += elem8;
  state.mesh_present = true;
  // The layout depends on the number of groups, so it is rebuilt after every block. This also
  // resets the variant and the group lists that an earlier ISSF or NDOM had set for the same
  // sub-domains.
  apply_iss(state);
}

void apply_iss(GeneratorState &state) {
  const Int s = state.structure_subdomain;
  const Int g = state.element_group_count;
  state.subdomain_variant = 0;
  state.subdomain_count = s + 1;
  state.subdomain_line[static_cast<std::size_t>(s)] = "KCM";
  if (s > 0) {
    set_groups(state, s, {1, g + 1});
  } else {
    set_groups(state, s, {1});
  }
  state.subdomain_line[static_cast<std::size_t>(s + 1)] = "STRAtifie";
  // With s = 0 and g = 3 the structure holds group 1 and the soil holds -1, 2, 3. When s is above
  // 0 the structure also holds g + 1, the first number after the element groups.
  set_soil_groups(state, s + 1, 2, g);
  set_label(state, 1, "DEPL");
  for (Int group = 2; group <= g; ++group) {
    set_label(state, group, "LIBRE");
  }
}

void apply_issf(GeneratorState &state) {
  const Int s = state.structure_subdomain;
  const Int g = state.element_group_count;
  state.subdomain_variant = 1;
  state.subdomain_count = s + 2;
  state.subdomain_line[static_cast<std::size_t>(s)] = "KCM";
  if (s > 0) {
    set_groups(state, s, {1, 2, g + 1});
  } else {
    set_groups(state, s, {1, 2});
  }
  state.subdomain_line[static_cast<std::size_t>(s + 1)] = "STRAtifie";
  // The g - 1 entries are -1 and the groups from 3 to g: with g = 4 the soil gets -1, 3, 4. Group
  // 3 also appears, negated, in the fluid list below.
  set_soil_groups(state, s + 1, 3, std::max<Int>(g - 1, 0));
  state.subdomain_line[static_cast<std::size_t>(s + 2)] = "DFLUI RO 1000 CELER 1500 SURF 0.";
  set_groups(state, s + 2, {-2, -3});
  set_label(state, 1, "DEPL");
  set_label(state, 2, "DEPL");
  set_label(state, 3, "DEPN BEM");
  for (Int group = 4; group <= g; ++group) {
    set_label(state, group, "LIBRE");
  }
  write_list(unit_stdout, state.subdomain_group_count[static_cast<std::size_t>(s)]);
}

void read_ndom(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  int error_flag = 0;
  const Int n = checked_subdomain(cvint(next_word(reader).view(), error_flag));
  const Int s = state.structure_subdomain;
  const Int g = state.element_group_count;
  state.subdomain_variant = 2;
  state.subdomain_count = n;
  state.subdomain_line[static_cast<std::size_t>(s)] = "KCM";
  if (s > 0) {
    set_groups(state, s, {1, 2, g + 1});
  } else {
    set_groups(state, s, {1, 2});
  }
  state.subdomain_line[static_cast<std::size_t>(s + 1)] = "STRAtifie";
  set_soil_groups(state, s + 1, 2, g);
  // Sub-domains past the soil start out empty. A DOMA line that describes one of them must follow
  // NDOM, or this loop erases it.
  for (Int subdomain = s + 2; subdomain <= n; ++subdomain) {
    state.subdomain_line[static_cast<std::size_t>(subdomain)] = "VIDE";
    state.subdomain_group_count[static_cast<std::size_t>(subdomain)] = 0;
  }
  set_label(state, 1, "DEPL");
  for (Int group = 2; group <= g; ++group) {
    set_label(state, group, "LIBRE");
  }
}

void read_grpa(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  rdgrp(reader.line.span(), state.subdomain_group_count[0], state.subdomain_groups[0],
        state.element_group_count);
  const Int s = state.structure_subdomain;
  if (s > 0) {
    append_group(state, s, state.element_group_count + 1);
  }
}

void read_doma(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  int error_flag = 0;
  const auto k = static_cast<std::size_t>(checked_subdomain(cvint(next_word(reader).view(), error_flag)));
  // A DOMA line has two forms. With GROU it replaces the sub-domain's group list and leaves its
  // text alone; otherwise the rest of the line becomes the text and the groups stay. One
  // sub-domain can therefore take two DOMA lines.
  if (reader.line.view().find("GROU") != std::string_view::npos) {
    next_word(reader);
    rdgrp(reader.line.span(), state.subdomain_group_count[k], state.subdomain_groups[k],
          state.element_group_count);
    return;
  }
  state.subdomain_line[k] = reader.line.view();
  blank_line(reader);
}

void read_grou(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  int error_flag = 0;
  const Int j = cvint(next_word(reader).view(), error_flag);
  // Labels are indexed from 1, so 0 is refused as well.
  if (j < 1 || j > group_capacity) {
    cnstop("numero de groupe hors de 1 a 20 apres GROU");
  }
  state.group_label[static_cast<std::size_t>(j)] = reader.line.view();
  blank_line(reader);
}

namespace {

[[noreturn]] void unknown_keyword(const KeywordReader &reader) {
  static const Layout rest_of_line{"(a)"};
  write_list(unit_stdout, "erreur dans les options de VELK, commande inconnue");
  write(unit_stdout, rest_of_line, reader.line.view());
  stop_run(exit_refused);
}

// Dispatches one keyword; returns false when the loop is to end.
bool dispatch(KeywordReader &reader, std::string_view keyword) {
  GeneratorState &state = reader.state;
  if (keyword == "TITR") {
    read_title(reader);
  } else if (keyword == "NOEU") {
    read_nodes(reader);
  } else if (keyword == "ELEM" || keyword == "POIN") {
    read_element_block(reader, keyword == "POIN");
  } else if (keyword == "ISS ") {
    // Keywords are compared over four characters, hence the trailing blank in the literal for this
    // three-letter one.
    apply_iss(state);
  } else if (keyword == "ISSF") {
    apply_issf(state);
  } else if (keyword == "NDOM") {
    read_ndom(reader);
  } else if (keyword == "GRPA") {
    read_grpa(reader);
  } else if (keyword == "CHMI") {
    state.field_synthesis = true;
  } else if (keyword == "DOMA") {
    read_doma(reader);
  } else if (keyword == "GROU") {
    read_grou(reader);
  } else if (keyword == "MODE") {
    read_mode(reader);
  } else if (keyword == "DYNA") {
    read_dyna(reader);
  } else if (keyword == "STAT") {
    read_stat(reader);
  } else if (keyword == "COUP") {
    read_coup(reader);
  } else if (keyword == "CHAR") {
    read_char(reader);
  } else if (keyword == "SOLS" || keyword == "SOUS") {
    read_soil_points(reader, keyword);
  } else if (keyword == "SOUF") {
    read_souf(reader);
  } else if (keyword == "TYPE") {
    read_type(reader);
  } else if (keyword == "DIRE") {
    read_dire(reader);
  } else if (keyword == "FONC" || keyword == "SPEC") {
    read_function(reader);
  } else if (keyword == "TEMP") {
    open_time_load(reader);
  } else if (keyword == "FREQ" && !reader.options_phase) {
    // FREQ opens a load only in the first file. In the options phase the test fails and the word
    // goes on to read_option.
    open_frequency_load(reader);
  } else if (keyword == "EOF ") {
    close_unit(input_unit);
    if (reader.options_phase) {
      return false;
    }
    // The first EOF moves the loop on to the options file through the same unit; the second one,
    // met with this flag set, ends it. The unit has to be closed before it is opened again.
    reader.options_phase = true;
    open_unit(input_unit, state.options_file.view(), OpenFor::reading);
  } else if (!read_option(reader, keyword)) {
    unknown_keyword(reader);
  }
  return true;
}

} // namespace
} // namespace detail

void read_keyword_files(GeneratorState &state) {
  detail::KeywordReader reader{state, {}, {}, false};
  int end_flag = 0;
  rdline(input_unit, reader.line.span(), end_flag);
  for (;;) {
    const Word &word = detail::next_word(reader);
    // A blank word means the line is used up. Otherwise the loop goes on with what a handler left,
    // so one line can carry several keywords.
    if (word.blank()) {
      rdline(input_unit, reader.line.span(), end_flag);
      continue;
    }
    // Held apart from the word, which the handlers overwrite.
    const FixedString<4> keyword(detail::first_four(word));
    write_list(unit_stdout, "motcle ", keyword.view());
    if (!detail::dispatch(reader, keyword.view())) {
      return;
    }
  }
}

} // namespace ssi::generator
