// Drives the progress line the way a run does, for the terminal test:
//   progress_driver DELAY_MS INPUT OUTPUT
// reads INPUT through a unit in one stage, writes a trace on standard
// output, then writes OUTPUT in a second stage. The line may show from
// DELAY_MS after the first stage, and is drawn again at every block.
#include <chrono>
#include <string>
#include <string_view>

#include "base/progress.h"
#include "files/units.h"
#include "records/free_format.h"
#include "run/run_program.h"

int main(int argc, char **argv) {
  if (argc != 4) {
    return 3;
  }
  const std::chrono::milliseconds delay(std::stoi(argv[1]));
  const std::string input = argv[2];
  const std::string output = argv[3];
  return ssi::run_program([&] {
    ssi::start_progress(delay, std::chrono::milliseconds(0));
    constexpr int input_unit = 10;
    constexpr int output_unit = 11;
    ssi::show_stage("lecture du fichier d'essai");
    ssi::open_unit(input_unit, input, ssi::OpenFor::reading);
    std::string_view line;
    std::size_t lines = 0;
    while (ssi::detail::input_of(input_unit).next_line(line)) {
      ++lines;
    }
    ssi::close_unit(input_unit);
    ssi::write_list(ssi::unit_stdout, std::string_view("trace"));
    ssi::flush_units();

    ssi::show_stage("chargement", 2, 3);
    ssi::open_unit(output_unit, output, ssi::OpenFor::writing);
    for (std::size_t i = 0; i < 2 * lines; ++i) {
      ssi::write_list(output_unit, std::string_view("ligne"));
    }
    ssi::close_unit(output_unit);
  });
}
