// Exactness of the real output fields, outside the test suite: for each E, 1PE
// and F descriptor of the programs' layouts, edit_exponent / edit_fixed
// against the same fields with every digit from std::to_chars, on N values
// (default 10^8): half random bit patterns (every finite double equally
// likely), half decimals a hair from a rounding tie at the descriptor's
// precision (its digits, a 5, then zeros, nines or random digits, read back
// as the nearest double). Prints, per descriptor, the values compared, the
// mismatches (the first few in full) and how many values the integer route
// left to std::to_chars.
//
//   number_format_exactness [N] [THREADS]
//
// Exit status 1 when any field differs.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "records/edit_output.h"
#include "records/real_digits.h"

namespace {

struct Descriptor {
  const char *name;
  char letter;
  int width;
  int digits;
  int scale;
};

// Every real output descriptor of the programs' layouts.
const Descriptor descriptors[] = {
    {"1PE12.5", 'E', 12, 5, 1}, {"E15.6", 'E', 15, 6, 0}, {"E18.10", 'E', 18, 10, 0},
    {"F12.5", 'F', 12, 5, 0},   {"F8.1", 'F', 8, 1, 0},   {"F13.5", 'F', 13, 5, 0},
};

struct Tally {
  std::uint64_t compared = 0;
  std::uint64_t mismatches = 0;
  std::uint64_t left_to_to_chars = 0;
};

std::mutex report_mutex;

// A decimal a hair from a tie: `significant` random digits, a 5, a tail, and
// an exponent that puts the tie where the descriptor rounds.
double near_tie(std::mt19937_64 &random, const Descriptor &d) {
  const int significant = d.letter == 'F' ? 1 + static_cast<int>(random() % 12)
                          : d.scale > 0   ? d.digits + 1
                                          : d.digits;
  char text[64];
  int n = 0;
  text[n++] = '0';
  text[n++] = '.';
  text[n++] = static_cast<char>('1' + random() % 9);
  for (int j = 1; j < significant; ++j) {
    text[n++] = static_cast<char>('0' + random() % 10);
  }
  text[n++] = '5';
  const int tail = static_cast<int>(random() % 20);
  const int kind = static_cast<int>(random() % 3);
  for (int j = 0; j < tail; ++j) {
    text[n++] = kind == 0 ? '0' : kind == 1 ? '9' : static_cast<char>('0' + random() % 10);
  }
  const int exponent =
      d.letter == 'F' ? significant - d.digits : static_cast<int>(random() % 601) - 300;
  text[n++] = 'e';
  n = static_cast<int>(std::to_chars(text + n, text + sizeof text, exponent).ptr - text);
  double v = 0;
  std::from_chars(text, text + n, v);
  return random() % 2 == 0 ? v : -v;
}

double random_bits(std::mt19937_64 &random) {
  double v = 0;
  do {
    v = std::bit_cast<double>(random());
  } while (!std::isfinite(v));
  return v;
}

bool undecided(const Descriptor &d, double v) {
  const double m = std::fabs(v);
  if (d.letter == 'F') {
    return m < 1e20 && !ssi::detail::round_to_decimals(m, d.digits);
  }
  const int significant = d.scale > 0 ? d.digits + 1 : d.digits;
  return m != 0.0 && !ssi::detail::round_to_significant_digits(m, significant);
}

Tally check(const Descriptor &d, std::uint64_t count, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  Tally tally;
  char fast[64];
  char reference[64];
  for (std::uint64_t i = 0; i < count; ++i) {
    const double v = i % 2 == 0 ? random_bits(random) : near_tie(random, d);
    if (d.letter == 'E') {
      ssi::detail::edit_exponent(fast, d.width, d.digits, d.scale, v);
      ssi::detail::edit_exponent_by_to_chars(reference, d.width, d.digits, d.scale, v);
    } else {
      ssi::detail::edit_fixed(fast, d.width, d.digits, v);
      ssi::detail::edit_fixed_by_to_chars(reference, d.width, d.digits, v);
    }
    ++tally.compared;
    tally.left_to_to_chars += undecided(d, v) ? 1 : 0;
    if (std::memcmp(fast, reference, static_cast<std::size_t>(d.width)) != 0) {
      if (++tally.mismatches <= 5) {
        const std::lock_guard lock(report_mutex);
        std::printf("MISMATCH %s %.17g (0x%016llx): '%.*s' against '%.*s'\n", d.name, v,
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)), d.width, fast,
                    d.width, reference);
      }
    }
  }
  return tally;
}

} // namespace

int main(int argc, char **argv) {
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
  bool any = false;
  std::printf("%llu values per descriptor, %u thread(s)\n", static_cast<unsigned long long>(count),
              threads);
  for (const Descriptor &d : descriptors) {
    std::vector<Tally> tallies(threads);
    std::vector<std::thread> team;
    for (unsigned t = 0; t < threads; ++t) {
      const std::uint64_t share = count / threads + (t < count % threads ? 1 : 0);
      team.emplace_back(
          [&, t, share] { tallies[t] = check(d, share, 0x5eed0000u + 977u * t + d.width * 31u); });
    }
    Tally total;
    for (unsigned t = 0; t < threads; ++t) {
      team[t].join();
      total.compared += tallies[t].compared;
      total.mismatches += tallies[t].mismatches;
      total.left_to_to_chars += tallies[t].left_to_to_chars;
    }
    std::printf("%-8s compared %llu, mismatches %llu, left to std::to_chars %llu\n", d.name,
                static_cast<unsigned long long>(total.compared),
                static_cast<unsigned long long>(total.mismatches),
                static_cast<unsigned long long>(total.left_to_to_chars));
    std::fflush(stdout);
    any = any || total.mismatches != 0;
  }
  return any ? 1 : 0;
}
