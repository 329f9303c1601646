// One generalised-load file: for each structure item of the load, its
// generalised force on every static and then every dynamic mode.
#include <algorithm>

#include "check.h"
#include "record_io.h"
#include "writers.h"

namespace ssi::generator {

void wrforc(std::span<const double> dynamic_loads, std::span<const double> static_loads,
            std::int64_t static_mode_count, std::int64_t dynamic_mode_count,
            std::int64_t first_structure, std::int64_t structure_count, int unit) {
  static const Layout heading{"('FORC',2X,I5)"};
  static const Layout mode_force{"(I5,e15.6)"};
  static const Layout end_of_item{"('FIN MODE ',I5)"};

  write(unit, heading, structure_count);
  const auto ns = static_cast<std::size_t>(std::max<std::int64_t>(static_mode_count, 0));
  const auto nd = static_cast<std::size_t>(std::max<std::int64_t>(dynamic_mode_count, 0));
  for (std::int64_t l = 1; l <= structure_count; ++l) {
    // Item g's column starts after the columns of items 1 to g - 1.
    const std::int64_t g = first_structure + l - 1;
    SSI_CHECK(g >= 1, "structure item numbered below 1");
    const auto column = static_cast<std::size_t>(g - 1);
    SSI_CHECK(static_loads.size() >= ns * (column + 1) && dynamic_loads.size() >= nd * (column + 1),
              "load tables shorter than the structure items");
    for (std::size_t j = 0; j < ns; ++j) {
      write(unit, mode_force, static_cast<std::int64_t>(j + 1), static_loads[ns * column + j]);
    }
    for (std::size_t j = 0; j < nd; ++j) {
      write(unit, mode_force, static_cast<std::int64_t>(ns + j + 1),
            dynamic_loads[nd * column + j]);
    }
    write(unit, end_of_item, g);
  }
}

} // namespace ssi::generator
