// One generalised-load file: for each structure item of the load, its
// generalised force on every static and then every dynamic mode.
#include "base/check.h"
#include "dataset_writers.h"
#include "records/record_io.h"

namespace ssi::generator {

void write_generalised_loads(int unit, const Model &model, const Load &load) {
  static const Layout heading{"('FORC',2X,I5)"_layout};
  static const Layout mode_force{"(I5,e15.6)"_layout};
  static const Layout end_of_item{"('FIN MODE ',I5)"_layout};

  const ItemRange &items = load.structure_items;
  write(unit, heading, items.count);
  const std::size_t ns = count_of(model.static_mode_count);
  const std::size_t nd = count_of(model.dynamic_mode_count);
  const std::span<const double> static_loads = model.static_loads.span();
  const std::span<const double> dynamic_loads = model.dynamic_loads.span();
  for (Int g = items.first; g < items.first + items.count; ++g) {
    // Item g's column starts after the columns of items 1 to g - 1.
    SSI_CHECK(g >= 1, "structure item numbered below 1");
    const std::size_t column = count_of(g - 1);
    SSI_CHECK(static_loads.size() >= ns * (column + 1) && dynamic_loads.size() >= nd * (column + 1),
              "load tables shorter than the structure items");
    for (std::size_t j = 0; j < ns; ++j) {
      write(unit, mode_force, static_cast<Int>(j + 1), static_loads[ns * column + j]);
    }
    for (std::size_t j = 0; j < nd; ++j) {
      write(unit, mode_force, static_cast<Int>(ns + j + 1), dynamic_loads[nd * column + j]);
    }
    write(unit, end_of_item, g);
  }
}

} // namespace ssi::generator
