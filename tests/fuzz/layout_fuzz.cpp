// The record reader on arbitrary records: every input layout of the two
// programs, on in-memory records and on a unit over a file, into integers,
// reals, logicals and character variables; then the free-format reads. What
// was read is written again, and integers and reals must read back exactly.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_string.h"
#include "base/stop.h"
#include "files/units.h"
#include "fuzz_support.h"
#include "records/free_format.h"
#include "records/record_io.h"

namespace {

using ssi::FixedString;
using ssi::IoStatus;
using ssi::Layout;

// Runs each input through the record reader twice: up to 16 of its lines as in-memory records in
// read_record, then all of it as a file in read_unit. Both collect what they read in a Values
// object and hand it to write_back, which checks the numeric round trips and writes the values
// through the output layouts. Failed reads are tolerated and a Stop ends the input quietly; a
// number that does not read back equal traps. The output unit has to be open before either reader
// runs, since both end by writing to it.
constexpr int input_unit = 30;
constexpr int output_unit = 31;

// The layouts the programs read with.
const Layout whole_line{"(a)"};
const Layout whole_line_upper{"(A)"};
const Layout soil_line{"(A80)"};
// BN makes blanks inside the field count as nothing rather than as zeros, so a right- or
// left-aligned number reads the same.
const Layout integer_word{"(BN,I20.0)"};
const Layout real_word{"(BN,E20.0)"};
// The scale factor 1P also acts on input: a field without an exponent is divided by ten, so "1.0"
// reads as 0.1.
const Layout six_per_line{"(6(1X,1pe12.5))"};
// The two slashes skip two records once. When more than four reals are asked for, the format
// resumes at the inner group, so later records are read without further skipping.
const Layout frequency_results{"(//,(4e15.6))"};
const Layout time_results{"(//,(2e15.6))"};
const Layout five_fields{"(5i5)"};
const Layout three_reals{"(3e15.6)"};
const Layout node_line{"(I5,3E15.6)"};
// Layouts the programs write the same kinds of values with.
const Layout frequency_list{"('FREQUENCE ',I8,/,(6f12.5))"};
const Layout axis_header{"(i6,/,6(1pe12.5))"};
const Layout ten_values{"(5e18.10)"};
const Layout fluid_label{"('FLUI ',F13.5,' BEM')"};
const Layout rfic_line{"('RFIC ',2f8.1)"};
const Layout two_digits{"(I2.2)"};
// The colon ends the output when no value is left, so five integers are separated by four
// asterisks with none after the last.
const Layout report{"(T24,20(I2:' *'))"};
// Exact round trips: 20 digits for an integer, 17 significant ones for a real.
const Layout integer_round_trip{"(I20)"};
const Layout real_round_trip{"(E25.17)"};

// Twenty columns just hold the lowest 64-bit integer, 19 digits and a sign. Shorter values are
// padded with leading blanks, which BN ignores on reading.
void check_round_trip(std::int64_t value) {
  FixedString<20> text;
  ssi::write_to(text.span(), integer_round_trip, value);
  std::int64_t again = 0;
  if (ssi::try_read_from(text.view(), integer_word, again) != IoStatus::ok || again != value) {
    __builtin_trap();
  }
}

// The widest text takes 24 of the 25 columns: sign, zero, point, 17 digits and four for the
// exponent. The comparison is by value, so zeros of either sign are equal.
void check_round_trip(double value) {
  FixedString<25> text;
  ssi::write_to(text.span(), real_round_trip, value);
  double again = 0.0;
  if (ssi::try_read_from(text.view(), real_round_trip, again) != IoStatus::ok || again != value) {
    __builtin_trap();
  }
}

// What one statement read, kept to be written again.
struct Values {
  std::array<std::int64_t, 5> integers{};
  // Five-column fields fit an int, but the free-format read into this array has no width limit, so
  // out-of-range values can turn up there.
  std::array<int, 5> narrow{};
  std::vector<double> reals;
  std::array<double, 3> node{}; // the three reals after the integer of "(I5,3E15.6)"
  bool logicals[3] = {false, false, false};
  FixedString<4> short_text;
  FixedString<20> word;
  FixedString<80> line;
  FixedString<200> long_line;
};

void write_back(Values &values) {
  for (std::int64_t value : values.integers) {
    check_round_trip(value);
  }
  for (double value : values.reals) {
    check_round_trip(value);
  }
  for (double value : values.node) {
    check_round_trip(value);
  }
  ssi::write(output_unit, whole_line, values.line);
  // The variable has 200 characters and the layout 80 columns, so only its first 80 are written.
  ssi::write(output_unit, soil_line, values.long_line);
  ssi::write(output_unit, five_fields, values.integers);
  ssi::write(output_unit, node_line, values.integers[0], values.node);
  // Reals beyond the sixth continue on new records: 31 of them take six records.
  ssi::write(output_unit, six_per_line, values.reals);
  ssi::write(output_unit, frequency_results, values.reals);
  ssi::write(output_unit, frequency_list, values.integers[1], values.reals);
  ssi::write(output_unit, axis_header, values.integers[2], values.reals);
  ssi::write(output_unit, ten_values, values.reals);
  ssi::write(output_unit, report, values.integers);
  ssi::write_list(output_unit, values.integers, values.narrow[0], values.narrow[4], values.reals,
                  values.logicals[0], values.word, values.short_text);
  // The vector is empty when read_unit was given a count of 0, and reals[0] and back() need at
  // least one element.
  if (!values.reals.empty()) {
    FixedString<80> label;
    ssi::write_to(label.span(), fluid_label, values.reals[0]);
    ssi::write_to(label.span(), rfic_line, values.reals[0], values.reals.back());
  }
  FixedString<2> digits;
  // A value that does not fit in two columns fills them with asterisks; 7 is written as 07.
  ssi::write_to(digits.span(), two_digits, values.integers[0]);
}

// Every layout on one in-memory record.
void read_record(std::string_view record, std::size_t real_count) {
  // Each statement below starts again at the beginning of the same record, and its status is
  // dropped, so a record refused by one layout still meets the others.
  Values values;
  values.reals.assign(real_count, 0.0);
  (void)ssi::try_read_from(record, whole_line, values.line);
  (void)ssi::try_read_from(record, whole_line_upper, values.long_line);
  (void)ssi::try_read_from(record, soil_line, values.word); // wider than the variable
  (void)ssi::try_read_from(record, soil_line, values.long_line);
  (void)ssi::try_read_from(record, integer_word, values.integers[0]);
  (void)ssi::try_read_from(record, five_fields, values.integers);
  (void)ssi::try_read_from(record, five_fields, values.narrow);
  (void)ssi::try_read_from(record, node_line, values.integers[1], values.node);
  (void)ssi::try_read_from(record, six_per_line, values.reals);
  (void)ssi::try_read_from(record, three_reals, values.reals);
  double real = 0.0;
  (void)ssi::try_read_from(record, real_word, real);
  // From here the vector holds real_count + 1 values, so reals[0] in the next read exists even
  // when real_count is 0.
  values.reals.push_back(real);
  (void)ssi::try_read_list_from(record, values.integers[2], values.reals[0], values.logicals[0],
                                values.word);
  (void)ssi::try_read_list_from(record, values.logicals[0], values.logicals[1],
                                values.logicals[2]);
  (void)ssi::try_read_list_from(record, values.short_text, values.narrow, values.integers);
  (void)ssi::try_read_list_from(record, values.reals);
  write_back(values);
}

// The whole input as a file, read statement after statement with the
// layouts in turn until the file ends.
void read_unit(std::string_view bytes, std::size_t real_count) {
  const std::string path = ssi::fuzz::scratch_file("layout_input.txt");
  ssi::fuzz::write_file(path, bytes);
  ssi::open_unit(input_unit, path, ssi::OpenFor::reading);
  Values values;
  values.reals.assign(real_count, 0.0);
  // The bound guarantees an end even if statements fail or read nothing without reaching the end
  // of the file.
  for (int statement = 0; statement < 256; ++statement) {
    IoStatus status = IoStatus::ok;
    // Each statement goes on from where the previous one left the unit, so a layout meets
    // different records as the turns pass.
    switch (statement % 10) {
    case 0:
      status = ssi::try_read(input_unit, whole_line, values.line);
      break;
    case 1:
      status = ssi::try_read(input_unit, soil_line, values.long_line);
      break;
    case 2:
      status = ssi::try_read(input_unit, six_per_line, values.reals);
      break;
    // With ten reals this takes five records: two skipped, then three holding 4, 4 and 2 values.
    case 3:
      status = ssi::try_read(input_unit, frequency_results, values.reals);
      break;
    case 4:
      status = ssi::try_read(input_unit, time_results, values.reals);
      break;
    case 5:
      status = ssi::try_read(input_unit, five_fields, values.integers);
      break;
    case 6:
      status = ssi::try_read(input_unit, node_line, values.integers[0], values.node);
      break;
    case 7:
      status = ssi::try_read_list(input_unit, values.integers, values.reals);
      break;
    case 8:
      status = ssi::try_read_list(input_unit, values.logicals[0], values.logicals[1],
                                  values.logicals[2], values.word);
      break;
    case 9:
      status = ssi::try_read(input_unit, three_reals, values.reals);
      break;
    }
    // Only the end of the file stops the loop; after any other failure the next layout is tried.
    if (status == IoStatus::end) {
      break;
    }
  }
  write_back(values);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ssi::fuzz::prepare_process();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // The first byte is not removed from the data: an input starting with "A" (65) asks for 65 % 32
  // = 1 real, and its first record still begins with that "A".
  const std::string_view bytes = ssi::fuzz::bytes_of(data, size);
  // The first byte, if any, sets how many reals a statement reads (0 to 31).
  const std::size_t real_count = size > 0 ? data[0] % 32 : 3;
  try {
    ssi::fuzz::fresh_units();
    ssi::open_unit(output_unit, ssi::fuzz::scratch_file("layout_output.txt"),
                   ssi::OpenFor::writing);
    // The cap of 16 applies only to the in-memory records; read_unit gets all the bytes.
    for (std::string_view record : ssi::fuzz::records_of(bytes, 16)) {
      read_record(record, real_count);
    }
    read_unit(bytes, real_count);
  } catch (const ssi::Stop &) {
  }
  // Placed after the catch so that both units are closed even when a Stop cut the reading short.
  ssi::reset_units();
  return 0;
}
