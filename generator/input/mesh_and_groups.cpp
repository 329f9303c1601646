// The interface mesh, its element groups and the sub-domains of the solver
// run, from the exchange file.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/cnstop.h"
#include "files/units.h"
#include "keyword_files.h"
#include "keyword_handlers.h"
#include "records/free_format.h"
#include "records/record_io.h"

namespace ssi::generator::detail {

namespace {

using ElementLine = FixedString<200>;
using ElementWord = FixedString<200>;

// Group numbers from the file are held within this limit in magnitude, so that adding the groups
// already in the mesh, at most group_capacity of them, cannot overflow when read_element_block
// shifts them.
constexpr Int group_number_limit = std::numeric_limits<Int>::max() - group_capacity;

// The letters may stand anywhere in the word, so both "GR" and "GROUPE" match.
bool holds_gr(const ElementWord &word) { return word.view().find("GR") != std::string_view::npos; }

// A group list of a sub-domain: the given entries.
void set_groups(Model &model, Int subdomain, std::initializer_list<Int> values) {
  // Nothing checks the capacity here, unlike append_group: the callers pass three values at most.
  // Entries are filled from index 0, and the old list is dropped by resetting its count.
  GroupList &list = model.subdomains[subdomain].groups;
  list.count = 0;
  for (const Int value : values) {
    list.entries[count_of(list.count++)] = value;
  }
}

// A refusal names the current line, the keyword that adds the group.
void append_group(const KeywordReader &reader, Int subdomain, Int value) {
  GroupList &list = reader.model.subdomains[subdomain].groups;
  // The test comes before the write, so a full list of 20 is refused rather than overrun.
  if (list.count >= group_capacity) {
    refuse_current_line(reader,
                        expected_found("au plus 20 groupes par sous-domaine attendus",
                                       "groupe " + std::to_string(value)),
                        framed_stop("liste de groupes d un sous-domaine de plus de 20 numeros"));
  }
  list.entries[count_of(list.count++)] = value;
}

// The list -1, then the numbers from `second` on, `count` entries in all.
void set_soil_groups(const KeywordReader &reader, Int subdomain, Int second, Int count) {
  reader.model.subdomains[subdomain].groups.count = 0;
  for (Int entry = 0; entry < count; ++entry) {
    // With second = 2 and count = 4 the list becomes -1, 2, 3, 4; with count = 0 it stays empty,
    // without even the -1.
    append_group(reader, subdomain, entry == 0 ? -1 : second + entry - 1);
  }
}

// The sub-domain number of the word just taken.
Int checked_subdomain(const KeywordReader &reader, Int index) {
  // The result indexes the sub-domain table directly, so callers pass each number from the file
  // through here first.
  if (index < 0 || index > subdomain_last) {
    refuse_current_line(
        reader, expected_found("numero de sous-domaine de 0 a 10 attendu", reader.word.view()),
        framed_stop("numero de sous-domaine hors de 0 a 10"));
  }
  return index;
}

// What a block of element lines adds to the mesh.
struct ElementBlock {
  // Starts at 1, so a block adds at least one group to the mesh, even a block of no elements.
  Int group_count = 1; // groups numbered within the block
  Int six_node_faces = 0;
  Int eight_node_faces = 0;
};

// Reads the block's element lines into its slots (20 per element) and
// groups (numbered within the block).
ElementBlock read_element_lines(int unit, std::span<Int> nodes, std::span<Int> groups) {
  static const Layout whole_line{"(A)"_layout};
  static const Layout group_warning{"(' *** STOP/IELEMG *****'/ ' IL Y A AU MOINS UN GROUPE "
                                    "VIDE '/, ' NB GROUPE = ',I7,'GROUPE MAX = ',I7)"_layout};
  const std::size_t elements = groups.size();
  ElementLine line;
  ElementWord word;
  ElementBlock block;
  Int largest_group = 0;
  for (std::size_t element = 0; element < elements; ++element) {
    read(unit, whole_line, line.span());
    // Slots the line does not fill stay 0, and the tests on zero slots further down tell points,
    // faces and other elements apart.
    std::array<Int, node_slots> work{};
    // The first eight words are compulsory as numbers: a blank word converts to 0 and is accepted,
    // but a GR word here stops the run. A point with a group therefore needs its zeros written out
    // before GR.
    for (std::size_t slot = 0; slot < 8; ++slot) {
      take_word(word.span(), line.span());
      const std::optional<Int> value = convert_integer(word.view());
      if (!value) {
        stop_at_line(last_line_read(unit),
                     expected_found("numero de noeud entier attendu", word.view()),
                     listed_stop(" ERREUR DE LECTURE DES ELEMENTS"));
      }
      work[slot] = *value;
    }
    // Slots 9 to 20: the list ends at a GR word, a blank word or a non-number.
    bool list_ended = false;
    for (std::size_t slot = 8; slot < node_slots; ++slot) {
      take_word(word.span(), line.span());
      // The blank word is tested apart because convert_integer would give 0 for it, not an empty
      // result, and the list would run on.
      const std::optional<Int> value =
          holds_gr(word) || word.blank() ? std::nullopt : convert_integer(word.view());
      if (!value) {
        list_ended = true;
        break;
      }
      work[slot] = *value;
    }
    // When the list ended early, `word` already holds the word that ended it. When all twelve
    // slots were filled it still holds the twentieth node, so the next word has to be taken before
    // looking for GR.
    if (!list_ended) {
      take_word(word.span(), line.span());
    }
    // Without a GR word the element belongs to group 1 of its block.
    Int g = 1;
    if (holds_gr(word)) {
      take_word(word.span(), line.span());
      g = strict_integer(word.view(), unit);
    }
    // Its magnitude, offset by the groups of the earlier blocks, must stay
    // an integer.
    if (g < -group_number_limit || g > group_number_limit) {
      stop_at_line(last_line_read(unit),
                   expected_found("numero de groupe d element plus petit attendu", word.view()),
                   framed_stop("numero de groupe d element trop grand"));
    }
    // A negative group lists the element's nodes in the reverse order: a
    // point stays a point, and a six- or eight-node face turns around its
    // first node.
    const auto a = [&work](std::size_t i) { return work[i - 1]; };
    std::array<Int, node_slots> slots = work;
    if (g < 0) {
      // Each braced list sets the slots it does not name to 0. Nodes 1 2 3 4 5 6 become 1 6 5 4 3
      // 2, and a point keeps its first slot alone. An element with more nodes than a face matches
      // no case and keeps its order, though its group still turns positive.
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
    std::copy(slots.begin(), slots.end(), nodes.subspan(element * node_slots, node_slots).begin());
    const Int group = std::abs(g);
    groups[element] = group;
    // The count rises by one at a time, not to the group's number: groups 1, 2, 3 give 3, while
    // groups 1, 5 give 2 against a largest of 5, which brings the warning below. The warning does
    // not stop the run.
    if (group > block.group_count) {
      ++block.group_count;
    }
    largest_group = std::max(largest_group, group);
  }
  if (block.group_count < largest_group) {
    write(unit_stdout, group_warning, block.group_count, largest_group);
  }
  for (std::size_t element = 0; element < elements; ++element) {
    const auto slot = [&](std::size_t i) { return nodes[element * node_slots + i - 1]; };
    // Slots 3 and 5 filled make a face; slot 7 then separates six nodes from eight, and slots 10
    // and 13 must be empty for the latter. Points and larger elements are counted in neither
    // total.
    if (slot(3) != 0 && slot(5) != 0) {
      if (slot(7) == 0) {
        ++block.six_node_faces;
      } else if (slot(10) == 0 && slot(13) == 0) {
        ++block.eight_node_faces;
      }
    }
  }
  return block;
}

// The sub-domains of a configuration: the structure (sub-domain s, after
// the impedance sub-domain 0 when there is one) with group 1, and group 2
// unless the soil is alone, then its own group after the mesh's; the
// layered soil (s + 1) with the other groups; with a fluid, the fluid
// (s + 2) on groups 2 and 3; with a numbered configuration, empty
// sub-domains up to the count.
void set_subdomains(const KeywordReader &reader, SubdomainVariant variant, Int count) {
  // Descriptions, group lists and labels are written afresh from the current group count, over
  // whatever earlier keywords put there.
  Model &model = reader.model;
  const Int s = model.structure_subdomain;
  const Int g = model.element_group_count;
  const bool soil_alone = variant == SubdomainVariant::soil;
  const bool fluid = variant == SubdomainVariant::soil_and_fluid;
  model.subdomain_variant = variant;
  model.subdomain_count = count;
  model.subdomains[s].description = "KCM";
  // With three mesh groups and s = 1, the structure gets 1, 4 when the soil is alone and 1, 2, 4
  // otherwise; the 4 is its own group after the mesh's.
  if (soil_alone && s > 0) {
    set_groups(model, s, {1, g + 1});
  } else if (soil_alone) {
    set_groups(model, s, {1});
  } else if (s > 0) {
    set_groups(model, s, {1, 2, g + 1});
  } else {
    set_groups(model, s, {1, 2});
  }
  model.subdomains[s + 1].description = "STRAtifie";
  if (fluid) {
    // With g = 4 the soil gets -1, 3, 4, since group 2 is left to the structure and the fluid. The
    // max keeps the count from going negative when no group has been read.
    set_soil_groups(reader, s + 1, 3, std::max<Int>(g - 1, 0));
    model.subdomains[s + 2].description = "DFLUI RO 1000 CELER 1500 SURF 0.";
    set_groups(model, s + 2, {-2, -3});
  } else {
    // With g = 4 the list is -1, 2, 3, 4: the -1 takes the place of group 1, so there are g
    // entries.
    set_soil_groups(reader, s + 1, 2, g);
  }
  if (variant == SubdomainVariant::numbered) {
    // Does nothing when the count is s + 1 or less; checked_subdomain has already held the count
    // within the table.
    for (Int subdomain = s + 2; subdomain <= count; ++subdomain) {
      model.subdomains[subdomain].description = "VIDE";
      model.subdomains[subdomain].groups.count = 0;
    }
  }
  model.group_labels[1] = "DEPL";
  Int first_free = 2;
  if (fluid) {
    model.group_labels[2] = "DEPL";
    model.group_labels[3] = "DEPN BEM";
    first_free = 4;
  }
  // Starts after the labels set above, so that they are not overwritten.
  for (Int group = first_free; group <= g; ++group) {
    model.group_labels[group] = "LIBRE";
  }
  if (fluid) {
    write_list(unit_stdout, model.subdomains[s].groups.count);
  }
}

} // namespace

void read_title(KeywordReader &reader) {
  static const Layout whole_line{"(a)"_layout};
  // The line is read as it stands, not through read_significant_line, so a title beginning with
  // "*" is kept and not skipped as a comment.
  read(input_unit, whole_line, reader.model.title.span());
}

void read_nodes(KeywordReader &reader) {
  Model &model = reader.model;
  const Int n = strict_integer(next_word(reader).view(), input_unit);
  model.node_count = n;
  // Tested before the slice, which takes three coordinates per node. The coordinates go in from
  // the start of the table, so a second node block replaces the first, whereas element blocks
  // accumulate.
  if (n > node_capacity) {
    refuse_current_line(reader, expected_found("au plus 5000 noeuds attendus", reader.word.view()),
                        listed_stop("taille memoire insuffisante , nodmx"));
  }
  read_coordinates(input_unit, model.node_coords.slice(0, 3 * count_of(n)), n);
  model.mesh_present = true;
}

void read_element_block(KeywordReader &reader, bool control_points) {
  Model &model = reader.model;
  if (control_points) {
    model.control_points_present = true;
  }
  const Int n = strict_integer(next_word(reader).view(), input_unit);
  // Describes the latest block only: an ordinary element block sets it back to 0.
  model.control_element_count = control_points ? n : 0;
  // This test and the next leave n between 0 and the capacity, so the sum with the earlier
  // elements cannot overflow and count_of gets no negative number.
  if (n > element_capacity) {
    refuse_current_line(reader,
                        expected_found("au plus 5000 elements attendus", reader.word.view()),
                        listed_stop("taille memoire insuffisante , nelmx"));
  }
  if (n < 0) {
    refuse_current_line(
        reader, expected_found("nombre d elements positif ou nul attendu", reader.word.view()),
        framed_stop("nombre d elements negatif dans un bloc ELEM ou POIN"));
  }
  if (model.element_count + n > element_capacity) {
    refuse_current_line(
        reader,
        expected_found("au plus " + std::to_string(element_capacity - model.element_count) +
                           " elements de plus attendus",
                       reader.word.view()),
        framed_stop(
            "taille memoire insuffisante , nelmx : plus de 5000 elements dans l ensemble des "
            "blocs"));
  }
  // The block goes after the earlier ones: with 100 elements present and n = 50, it fills elements
  // 100 to 149, that is node slots 2000 to 2999.
  const std::size_t first = count_of(model.element_count);
  const std::size_t count = count_of(n);
  const std::span<Int> nodes =
      model.element_nodes.slice(first * node_slots, count * count_of(node_slots));
  const std::span<Int> groups = model.element_group.slice(first, count);
  const ElementBlock block = read_element_lines(input_unit, nodes, groups);
  // The block is refused at its keyword line.
  if (model.element_group_count + block.group_count > group_capacity) {
    refuse_current_line(
        reader,
        expected_found("au plus 20 groupes d elements attendus",
                       std::to_string(model.element_group_count + block.group_count) + " groupes"),
        framed_stop("taille memoire insuffisante : plus de 20 groupes d elements"));
  }
  // Turns the block's own numbering into the mesh's: after three earlier groups, 1 and 2 become 4
  // and 5. This must come before the total is raised, or the block would be shifted by its own
  // groups too.
  for (Int &group : groups) {
    group += model.element_group_count;
  }
  model.element_group_count += block.group_count;
  model.element_count += n;
  model.six_node_face_count += block.six_node_faces;
  model.eight_node_face_count += block.eight_node_faces;
  model.mesh_present = true;
  // The lists depend on the group count, which has just changed. This also resets what sub-domain
  // and label keywords had set for these entries, so those keywords take lasting effect only after
  // the last element block.
  set_structure_and_soil(reader);
}

void set_structure_and_soil(KeywordReader &reader) {
  set_subdomains(reader, SubdomainVariant::soil, reader.model.structure_subdomain + 1);
}

void set_structure_soil_and_fluid(KeywordReader &reader) {
  set_subdomains(reader, SubdomainVariant::soil_and_fluid, reader.model.structure_subdomain + 2);
}

void read_subdomain_count(KeywordReader &reader) {
  // A word that is no integer counts as 0.
  const Int n = checked_subdomain(reader, convert_integer(next_word(reader).view()).value_or(0));
  set_subdomains(reader, SubdomainVariant::numbered, n);
}

void read_subdomain_zero_groups(KeywordReader &reader) {
  Model &model = reader.model;
  GroupList &list = model.subdomains[0].groups;
  // No more numbers are taken than the mesh has groups; further words stay on the line for the
  // keyword loop.
  list.count = read_group_list(reader.line.span(), list.entries, model.element_group_count,
                               current_line(reader));
  const Int s = model.structure_subdomain;
  if (s > 0) {
    append_group(reader, s, model.element_group_count + 1);
  }
}

void read_subdomain(KeywordReader &reader) {
  Model &model = reader.model;
  Subdomain &subdomain = model.subdomains[checked_subdomain(
      reader, convert_integer(next_word(reader).view()).value_or(0))];
  // The letters are sought in the whole rest of the line, so a description containing "GROU" is
  // taken for a group list. The word dropped next is simply the first one. The description is left
  // as it was in this case.
  if (reader.line.view().find("GROU") != std::string_view::npos) {
    next_word(reader);
    subdomain.groups.count = read_group_list(reader.line.span(), subdomain.groups.entries,
                                             model.element_group_count, current_line(reader));
    return;
  }
  // The text is taken before the line is blanked, and the blanking keeps its words from being read
  // as keywords.
  subdomain.description = reader.line.view();
  blank_line(reader);
}

void read_group_label(KeywordReader &reader) {
  // Here the fallback 0 is outside the range 1 to 20, so a word that is no number is refused,
  // unlike in read_subdomain.
  const Int j = convert_integer(next_word(reader).view()).value_or(0);
  if (j < 1 || j > group_capacity) {
    refuse_current_line(reader,
                        expected_found("numero de groupe de 1 a 20 attendu", reader.word.view()),
                        framed_stop("numero de groupe hors de 1 a 20 apres GROU"));
  }
  reader.model.group_labels[j] = reader.line.view();
  blank_line(reader);
}

} // namespace ssi::generator::detail
