// The mode-field file: the static block (the structure's groups with the
// static modes, or unit fields when none were given), the dynamic block,
// the description of every other group, then FINC and EOF.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "check.h"
#include "record_io.h"
#include "writers.h"

namespace ssi::generator {

namespace {

// One mode on every node: one statement whose layout is taken up again for
// each node (an empty line when there are no nodes). The statement is run
// node by node, which writes the same lines without building a list of
// every value of the mode.
void write_mode(int unit, std::span<const double> mode, std::size_t nodes) {
  static const Layout node_line{"(I5,3E15.6)"};
  static const Layout end_of_mode{"('FIN')"};
  if (nodes == 0) {
    write(unit, node_line);
  }
  for (std::size_t k = 0; k < nodes; ++k) {
    write(unit, node_line, static_cast<std::int64_t>(k + 1), mode.subspan(3 * k, 3));
  }
  write(unit, end_of_mode);
}

void write_modes(int unit, std::span<const double> modes, std::int64_t mode_count,
                 std::size_t nodes) {
  const auto count = static_cast<std::size_t>(std::max<std::int64_t>(mode_count, 0));
  SSI_CHECK(modes.size() >= 3 * nodes * count, "mode table shorter than its modes");
  for (std::size_t j = 0; j < count; ++j) {
    write_mode(unit, modes.subspan(3 * nodes * j, 3 * nodes), nodes);
  }
}

} // namespace

void wrchp(std::span<const double> static_modes, std::span<const double> dynamic_modes,
           std::int64_t static_mode_count, std::int64_t dynamic_mode_count, std::int64_t node_count,
           bool static_modes_given, bool dynamic_modes_given, int unit,
           std::int64_t /*subdomain_variant*/, std::int64_t group_count,
           std::span<const std::int64_t> groups, std::int64_t element_group_count,
           std::span<const Line> group_label, bool /*control_points_present*/) {
  static const Layout group_line{"('GROUPE ',10i4)"};
  static const Layout mode_count_line{"('MODE ',I7)"};
  static const Layout unit_field{"((I5,3E15.6),/,'FIN')"};
  static const Layout zero_field{"('TOUS',5X,3E15.6,/,'FIN')"};
  static const Layout other_group{"('GROUPE ',i4,/,a)"};
  static const Layout end_of_file{"('FINC',/,'EOF')"};

  const auto nodes = static_cast<std::size_t>(std::max<std::int64_t>(node_count, 0));
  const auto m = static_cast<std::size_t>(std::max<std::int64_t>(group_count, 0));
  SSI_CHECK(groups.size() >= m, "group list shorter than its count");
  // Group numbers are signed in the list; the files name them unsigned.
  std::vector<std::int64_t> numbers(m);
  std::transform(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(m), numbers.begin(),
                 [](std::int64_t g) { return g < 0 ? -g : g; });

  // Static block: every group of the structure.
  write(unit, group_line, std::span<const std::int64_t>(numbers));
  write(unit, mode_count_line, static_mode_count);
  if (static_modes_given) {
    write_modes(unit, static_modes, static_mode_count, nodes);
  } else {
    // Without static modes, each node moves alone along x, y and z.
    for (std::size_t k = 1; k <= nodes; ++k) {
      const auto node = static_cast<std::int64_t>(k);
      write(unit, unit_field, node, 1.0, 0.0, 0.0);
      write(unit, unit_field, node, 0.0, 1.0, 0.0);
      write(unit, unit_field, node, 0.0, 0.0, 1.0);
    }
  }

  // Dynamic block: the groups after the first.
  if (m > 1) {
    write(unit, group_line, std::span<const std::int64_t>(numbers).subspan(1));
    write(unit, mode_count_line, dynamic_mode_count);
    if (dynamic_modes_given) {
      write_modes(unit, dynamic_modes, dynamic_mode_count, nodes);
    } else {
      for (std::int64_t j = 0; j < dynamic_mode_count; ++j) {
        write(unit, zero_field, 0.0, 0.0, 0.0);
      }
    }
  }

  // Every other group with its description line.
  const auto last_group = std::min<std::int64_t>(element_group_count, group_capacity);
  for (std::int64_t g = 1; g <= last_group; ++g) {
    if (std::find(numbers.begin(), numbers.end(), g) != numbers.end()) {
      continue;
    }
    write(unit, other_group, g, group_label[static_cast<std::size_t>(g)]);
  }
  write(unit, end_of_file);
}

} // namespace ssi::generator
