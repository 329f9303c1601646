// The mode-field file: the static block (the structure's groups with the
// static modes, or unit fields when none were given), the dynamic block,
// the description of every other group, then FINC and EOF.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/check.h"
#include "dataset_writers.h"
#include "records/parallel_io.h"
#include "records/record_io.h"

namespace ssi::generator {

namespace {

// The lines of one mode on every node.
constexpr std::size_t node_line_bytes = 51;

// One mode on every node: one statement whose layout is taken up again for
// each node (an empty line when there are no nodes). The statement is run
// node by node, which writes the same lines without building a list of
// every value of the mode.
void write_mode(int unit, std::span<const double> mode, std::size_t nodes) {
  static const Layout node_line{"(I5,3E15.6)"_layout};
  static const Layout end_of_mode{"('FIN')"_layout};
  if (nodes == 0) {
    write(unit, node_line);
  }
  write_in_parallel(unit, nodes, node_line_bytes, [&](std::size_t k) {
    write(unit, node_line, static_cast<std::int64_t>(k + 1), mode.subspan(3 * k, 3));
  });
  write(unit, end_of_mode);
}

// The modes are shared between the threads whole; a single mode, by its
// nodes. With `done_with`, they go in batches of a few megabytes of the
// table, after each of which the table's pages of the modes written are
// given back.
void write_modes(int unit, std::span<const double> modes, std::int64_t mode_count,
                 std::size_t nodes, GrowingTable<double> *done_with) {
  const std::size_t count = count_of(mode_count);
  const std::size_t mode_values = 3 * nodes;
  SSI_CHECK(modes.size() >= mode_values * count, "mode table shorter than its modes");
  constexpr std::size_t batch_bytes = std::size_t{16} << 20;
  const std::size_t batch =
      done_with == nullptr
          ? count
          : std::max<std::size_t>(1, batch_bytes /
                                         std::max<std::size_t>(1, mode_values * sizeof(double)));
  for (std::size_t first = 0; first < count; first += batch) {
    const std::size_t in_batch = std::min(batch, count - first);
    write_in_parallel(unit, in_batch, node_line_bytes * nodes + 4, [&](std::size_t j) {
      write_mode(unit, modes.subspan(mode_values * (first + j), mode_values), nodes);
    });
    if (done_with != nullptr) {
      done_with->give_back_before(mode_values * (first + in_batch));
    }
  }
}

// The whole file; the mode tables given in `done_with` are given back as
// their modes are written.
void write_fields(int unit, const Model &model, GrowingTable<double> *static_done_with,
                  GrowingTable<double> *dynamic_done_with) {
  static const Layout group_line{"('GROUPE ',10i4)"_layout};
  static const Layout mode_count_line{"('MODE ',I7)"_layout};
  static const Layout unit_field{"((I5,3E15.6),/,'FIN')"_layout};
  static const Layout zero_field{"('TOUS',5X,3E15.6,/,'FIN')"_layout};
  static const Layout other_group{"('GROUPE ',i4,/,a)"_layout};
  static const Layout end_of_file{"('FINC',/,'EOF')"_layout};

  const std::size_t nodes = count_of(model.node_count);
  const std::span<const Int> groups = model.subdomains[model.structure_subdomain].groups.listed();
  const std::size_t m = groups.size();
  // Group numbers are signed in the list; the files name them unsigned.
  std::vector<std::int64_t> numbers(m);
  std::transform(groups.begin(), groups.end(), numbers.begin(),
                 [](std::int64_t g) { return g < 0 ? -g : g; });

  // Static block: every group of the structure.
  write(unit, group_line, std::span<const std::int64_t>(numbers));
  write(unit, mode_count_line, model.static_mode_count);
  if (model.static_modes_given) {
    write_modes(unit, model.static_modes.span(), model.static_mode_count, nodes, static_done_with);
  } else {
    // Without static modes, each node moves alone along x, y and z.
    constexpr std::size_t node_bytes = 3 * 55;
    write_in_parallel(unit, nodes, node_bytes, [&](std::size_t k) {
      const auto node = static_cast<std::int64_t>(k + 1);
      write(unit, unit_field, node, 1.0, 0.0, 0.0);
      write(unit, unit_field, node, 0.0, 1.0, 0.0);
      write(unit, unit_field, node, 0.0, 0.0, 1.0);
    });
  }

  // Dynamic block: the groups after the first.
  if (m > 1) {
    write(unit, group_line, std::span<const std::int64_t>(numbers).subspan(1));
    write(unit, mode_count_line, model.dynamic_mode_count);
    if (model.dynamic_modes_given) {
      write_modes(unit, model.dynamic_modes.span(), model.dynamic_mode_count, nodes,
                  dynamic_done_with);
    } else {
      for (Int j = 0; j < model.dynamic_mode_count; ++j) {
        write(unit, zero_field, 0.0, 0.0, 0.0);
      }
    }
  }

  // Every other group with its description line.
  const Int last_group = std::min<Int>(model.element_group_count, group_capacity);
  for (std::int64_t g = 1; g <= last_group; ++g) {
    if (std::find(numbers.begin(), numbers.end(), g) != numbers.end()) {
      continue;
    }
    write(unit, other_group, g, model.group_labels[g]);
  }
  write(unit, end_of_file);
}

} // namespace

void write_mode_fields(int unit, const Model &model) {
  write_fields(unit, model, nullptr, nullptr);
}

void write_mode_fields_giving_back_tables(int unit, Model &model) {
  write_fields(unit, model, &model.static_modes, &model.dynamic_modes);
}

} // namespace ssi::generator
