#include "input/keyword_files.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "cnstop.h"
#include "free_format.h"
#include "input/keyword_handlers.h"
#include "record_io.h"
#include "stop.h"
#include "units.h"

namespace ssi::generator {

namespace detail {

namespace {

using ElementLine = FixedString<200>;
using ElementWord = FixedString<200>;

constexpr Int group_number_limit = std::numeric_limits<Int>::max() - group_capacity;

bool holds_gr(const ElementWord &word) { return word.view().find("GR") != std::string_view::npos; }

// A group list of a sub-domain: the given entries.
void set_groups(Model &model, Int subdomain, std::initializer_list<Int> values) {
  GroupList &list = model.subdomains[subdomain].groups;
  list.count = 0;
  for (const Int value : values) {
    list.entries[size_of(list.count++)] = value;
  }
}

void append_group(Model &model, Int subdomain, Int value) {
  GroupList &list = model.subdomains[subdomain].groups;
  if (list.count >= group_capacity) {
    cnstop("liste de groupes d un sous-domaine de plus de 20 numeros");
  }
  list.entries[size_of(list.count++)] = value;
}

// The list -1, then the numbers from `second` on, `count` entries in all.
void set_soil_groups(Model &model, Int subdomain, Int second, Int count) {
  model.subdomains[subdomain].groups.count = 0;
  for (Int entry = 0; entry < count; ++entry) {
    append_group(model, subdomain, entry == 0 ? -1 : second + entry - 1);
  }
}

void set_label(Model &model, Int group, std::string_view text) { model.group_labels[group] = text; }

Int checked_subdomain(Int index) {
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
  group_count = 1;
  Int largest_group = 0;
  for (Int element = 0; element < n; ++element) {
    read(unit, whole_line, line.span());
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
      const Int value = holds_gr(word) || word.blank() ? 0 : cvint(word.view(), error_flag);
      if (holds_gr(word) || word.blank() || error_flag != 0) {
        list_ended = true;
        break;
      }
      work[slot] = value;
    }
    if (!list_ended) {
      nxword(word.span(), line.span());
    }
    Int g = 1;
    if (holds_gr(word)) {
      nxword(word.span(), line.span());
      g = strict_int(word.view(), input_unit);
    }
    // Its magnitude, offset by the groups of the earlier blocks, must stay
    // an integer.
    if (g < -group_number_limit || g > group_number_limit) {
      cnstop("numero de groupe d element trop grand");
    }
    const auto a = [&work](int i) { return work[static_cast<std::size_t>(i - 1)]; };
    std::array<Int, node_slots> slots = work;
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
    const Int group = std::abs(g);
    groups[static_cast<std::size_t>(element)] = group;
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
  read(input_unit, whole_line, reader.model.title.span());
}

void read_nodes(KeywordReader &reader) {
  Model &model = reader.model;
  const Int n = strict_int(next_word(reader).view(), input_unit);
  model.node_count = n;
  if (n > nodmx) {
    message_stop("taille memoire insuffisante , nodmx");
  }
  const auto values = static_cast<std::size_t>(3 * std::max<Int>(n, 0));
  rdcoor(n, input_unit, model.node_coords.slice(0, values));
  model.mesh_present = true;
}

void read_element_block(KeywordReader &reader, bool control_points) {
  Model &model = reader.model;
  if (control_points) {
    model.control_points_present = true;
  }
  const Int n = strict_int(next_word(reader).view(), input_unit);
  model.control_element_count = control_points ? n : 0;
  if (n > nelmx) {
    message_stop("taille memoire insuffisante , nelmx");
  }
  if (n < 0) {
    cnstop("nombre d elements negatif dans un bloc ELEM ou POIN");
  }
  if (model.element_count + n > nelmx) {
    cnstop("taille memoire insuffisante , nelmx : plus de 5000 elements dans l ensemble des blocs");
  }
  const auto first = static_cast<std::size_t>(model.element_count);
  const auto count = static_cast<std::size_t>(n);
  Int group_count = 0;
  Int elem6 = 0;
  Int elem8 = 0;
  std::span<Int> nodes = model.element_nodes.slice(first * node_slots, count * node_slots);
  std::span<Int> groups = model.element_group.slice(first, count);
  rdelem(n, input_unit, nodes, groups, group_count, elem6, elem8);
  if (model.element_group_count + group_count > group_capacity) {
    cnstop("taille memoire insuffisante : plus de 20 groupes d elements");
  }
  for (Int &group : groups) {
    group += model.element_group_count;
  }
  model.element_group_count += group_count;
  model.element_count += n;
  model.elem6_count += elem6;
  model.elem8_count += elem8;
  model.mesh_present = true;
  apply_iss(model);
}

void apply_iss(Model &model) {
  const Int s = model.structure_subdomain;
  const Int g = model.element_group_count;
  model.subdomain_variant = 0;
  model.subdomain_count = s + 1;
  model.subdomains[s].description = "KCM";
  if (s > 0) {
    set_groups(model, s, {1, g + 1});
  } else {
    set_groups(model, s, {1});
  }
  model.subdomains[s + 1].description = "STRAtifie";
  set_soil_groups(model, s + 1, 2, g);
  set_label(model, 1, "DEPL");
  for (Int group = 2; group <= g; ++group) {
    set_label(model, group, "LIBRE");
  }
}

void apply_issf(Model &model) {
  const Int s = model.structure_subdomain;
  const Int g = model.element_group_count;
  model.subdomain_variant = 1;
  model.subdomain_count = s + 2;
  model.subdomains[s].description = "KCM";
  if (s > 0) {
    set_groups(model, s, {1, 2, g + 1});
  } else {
    set_groups(model, s, {1, 2});
  }
  model.subdomains[s + 1].description = "STRAtifie";
  set_soil_groups(model, s + 1, 3, std::max<Int>(g - 1, 0));
  model.subdomains[s + 2].description = "DFLUI RO 1000 CELER 1500 SURF 0.";
  set_groups(model, s + 2, {-2, -3});
  set_label(model, 1, "DEPL");
  set_label(model, 2, "DEPL");
  set_label(model, 3, "DEPN BEM");
  for (Int group = 4; group <= g; ++group) {
    set_label(model, group, "LIBRE");
  }
  write_list(unit_stdout, model.subdomains[s].groups.count);
}

void read_ndom(KeywordReader &reader) {
  Model &model = reader.model;
  int error_flag = 0;
  const Int n = checked_subdomain(cvint(next_word(reader).view(), error_flag));
  const Int s = model.structure_subdomain;
  const Int g = model.element_group_count;
  model.subdomain_variant = 2;
  model.subdomain_count = n;
  model.subdomains[s].description = "KCM";
  if (s > 0) {
    set_groups(model, s, {1, 2, g + 1});
  } else {
    set_groups(model, s, {1, 2});
  }
  model.subdomains[s + 1].description = "STRAtifie";
  set_soil_groups(model, s + 1, 2, g);
  for (Int subdomain = s + 2; subdomain <= n; ++subdomain) {
    model.subdomains[subdomain].description = "VIDE";
    model.subdomains[subdomain].groups.count = 0;
  }
  set_label(model, 1, "DEPL");
  for (Int group = 2; group <= g; ++group) {
    set_label(model, group, "LIBRE");
  }
}

void read_grpa(KeywordReader &reader) {
  Model &model = reader.model;
  GroupList &list = model.subdomains[0].groups;
  rdgrp(reader.line.span(), list.count, list.entries, model.element_group_count);
  const Int s = model.structure_subdomain;
  if (s > 0) {
    append_group(model, s, model.element_group_count + 1);
  }
}

void read_doma(KeywordReader &reader) {
  Model &model = reader.model;
  int error_flag = 0;
  Subdomain &subdomain =
      model.subdomains[checked_subdomain(cvint(next_word(reader).view(), error_flag))];
  if (reader.line.view().find("GROU") != std::string_view::npos) {
    next_word(reader);
    rdgrp(reader.line.span(), subdomain.groups.count, subdomain.groups.entries,
          model.element_group_count);
    return;
  }
  subdomain.description = reader.line.view();
  blank_line(reader);
}

void read_grou(KeywordReader &reader) {
  Model &model = reader.model;
  int error_flag = 0;
  const Int j = cvint(next_word(reader).view(), error_flag);
  if (j < 1 || j > group_capacity) {
    cnstop("numero de groupe hors de 1 a 20 apres GROU");
  }
  model.group_labels[j] = reader.line.view();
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
  Model &model = reader.model;
  if (keyword == "TITR") {
    read_title(reader);
  } else if (keyword == "NOEU") {
    read_nodes(reader);
  } else if (keyword == "ELEM" || keyword == "POIN") {
    read_element_block(reader, keyword == "POIN");
  } else if (keyword == "ISS ") {
    apply_iss(model);
  } else if (keyword == "ISSF") {
    apply_issf(model);
  } else if (keyword == "NDOM") {
    read_ndom(reader);
  } else if (keyword == "GRPA") {
    read_grpa(reader);
  } else if (keyword == "CHMI") {
    model.field_synthesis = true;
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
    open_frequency_load(reader);
  } else if (keyword == "EOF ") {
    close_unit(input_unit);
    if (reader.options_phase) {
      return false;
    }
    reader.options_phase = true;
    open_unit(input_unit, model.options_file.view(), OpenFor::reading);
  } else if (!read_option(reader, keyword)) {
    unknown_keyword(reader);
  }
  return true;
}

} // namespace
} // namespace detail

void read_keyword_files(Model &model) {
  detail::KeywordReader reader{model, {}, {}, false};
  int end_flag = 0;
  rdline(input_unit, reader.line.span(), end_flag);
  for (;;) {
    const Word &word = detail::next_word(reader);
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
