/*
 * Puts load and item numbers into file names as two digits, through a record layout.
 */
#include "numbered_names.h"

#include "records/record_io.h"

namespace ssi::generator {

void put_two_digits(std::span<char> place, std::int64_t number) {
  static const Layout two_digits{"(I2.2)"_layout};
  write_to(place.first(2), two_digits, number);
}

std::string numbered_name(std::string_view short_name, std::int64_t number,
                          std::string_view ending) {
  std::string name(short_name);
  name += ".00";
  // The zeros only hold the place: "g", 3 and ".frc" give "g.03.frc".
  put_two_digits(std::span<char>(name.data() + name.size() - 2, 2), number);
  name += ending;
  return name;
}

} // namespace ssi::generator
