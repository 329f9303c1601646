// The interface mesh file: a heading, the node coordinates and one line per
// element with its node numbers and its group.
#include "base/check.h"
#include "dataset_writers.h"
#include "records/record_io.h"

namespace ssi::generator {

void write_interface_mesh(int unit, const Model &model) {
  static const Layout heading{"('COUPLAGE VELK MURVE',/,2I6,/,'(3E15.6)')"_layout};
  static const Layout coordinates{"(3e15.6)"_layout};
  static const Layout eight_nodes{"(8i5,5X,'GR',I5)"_layout};
  static const Layout twenty_nodes{"(20i5,5X,'GR',I5)"_layout};

  write(unit, heading, model.node_count, model.element_count);
  const std::size_t nodes = count_of(model.node_count);
  SSI_CHECK(model.node_coords.size() >= 3 * nodes, "coordinate table shorter than the nodes");
  write(unit, coordinates, model.node_coords.span().first(3 * nodes));

  // The elements are one statement: the layout is taken up again for each
  // element, so every element is one line, and no element at all still
  // gives the statement's one empty line.
  const bool faces_only =
      model.six_node_face_count + model.eight_node_face_count >= model.element_count;
  const Layout &elements = faces_only ? eight_nodes : twenty_nodes;
  const std::size_t columns = faces_only ? 8 : count_of(node_slots);
  if (model.element_count <= 0) {
    write(unit, elements);
    return;
  }
  const std::size_t count = count_of(model.element_count);
  const std::span<const Int> element_nodes = model.element_nodes.span();
  const std::span<const Int> element_group = model.element_group.span();
  SSI_CHECK(element_nodes.size() >= count_of(node_slots) * count && element_group.size() >= count,
            "element tables shorter than the element count");
  for (std::size_t e = 0; e < count; ++e) {
    write(unit, elements, element_nodes.subspan(count_of(node_slots) * e, columns),
          element_group[e]);
  }
}

} // namespace ssi::generator
