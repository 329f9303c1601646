// The interface mesh file: a heading, the node coordinates and one line per
// element with its node numbers and its group.
#include <algorithm>

#include "check.h"
#include "record_io.h"
#include "writers.h"

namespace ssi::generator {

void wrmvol(std::span<const double> node_coords, std::span<const std::int64_t> element_nodes,
            std::span<const std::int64_t> element_group, std::int64_t element_count,
            std::int64_t node_count, int unit, std::int64_t node_columns) {
  static const Layout heading{"('COUPLAGE VELK MURVE',/,2I6,/,'(3E15.6)')"};
  static const Layout coordinates{"(3e15.6)"};
  static const Layout eight_nodes{"(8i5,5X,'GR',I5)"};
  static const Layout twenty_nodes{"(20i5,5X,'GR',I5)"};

  write(unit, heading, node_count, element_count);
  const auto nodes = static_cast<std::size_t>(std::max<std::int64_t>(node_count, 0));
  write(unit, coordinates, node_coords.first(3 * nodes));

  // The elements are one statement: the layout is taken up again for each
  // element, so every element is one line, and no element at all still
  // gives the statement's one empty line.
  const Layout &elements = node_columns == 8 ? eight_nodes : twenty_nodes;
  const auto columns = static_cast<std::size_t>(node_columns == 8 ? 8 : node_slots);
  if (element_count <= 0) {
    write(unit, elements);
    return;
  }
  const auto count = static_cast<std::size_t>(element_count);
  SSI_CHECK(element_nodes.size() >= static_cast<std::size_t>(node_slots) * count &&
                element_group.size() >= count,
            "element tables shorter than the element count");
  for (std::size_t e = 0; e < count; ++e) {
    write(unit, elements, element_nodes.subspan(static_cast<std::size_t>(node_slots) * e, columns),
          element_group[e]);
  }
}

} // namespace ssi::generator
