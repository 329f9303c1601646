// Formatted write of "(I5,3E15.6)" lines and formatted read of
// "(6(1X,1pe12.5))" lines with three values each, through the layout engine
// and through a hand-written std::to_chars / std::from_chars loop producing
// and reading the same bytes. Lines: SSI_BENCH_LINES (default 15 million).
// The same lines also go through the paths that share records between
// threads (write_in_parallel, read_in_parallel), with one thread and with two.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/units.h"
#include "records/parallel_io.h"
#include "records/record_io.h"

namespace {

std::int64_t line_count() {
  const char *text = std::getenv("SSI_BENCH_LINES");
  return text != nullptr ? std::atoll(text) : 15'000'000;
}

std::string scratch(const char *name) {
  const char *dir = std::getenv("SSI_BENCH_DIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

double value_of(std::int64_t i, int k) {
  return (static_cast<double>(i) + 0.25 * k) * (k == 1 ? -1.0e-3 : 3.7);
}

void write_through_layouts(benchmark::State &state) {
  const std::int64_t lines = line_count();
  const std::string name = scratch("bench_layout_write.txt");
  static const ssi::Layout line{"(I5,3E15.6)"};
  for (auto _ : state) {
    ssi::open_unit(20, name, ssi::OpenFor::writing);
    for (std::int64_t i = 0; i < lines; ++i) {
      ssi::write(20, line, i % 100000, value_of(i, 0), value_of(i, 1), value_of(i, 2));
    }
    ssi::close_unit(20);
  }
  state.SetBytesProcessed(state.iterations() * lines * 51);
}

// "0.dddddd" digits from to_chars, then the exponent, right-aligned in 15.
char *put_e15_6(char *out, double value) {
  char digits[32];
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  int exponent = 0;
  if (magnitude != 0.0) {
    const auto r =
        std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::scientific, 5);
    const char *e = r.ptr;
    while (*--e != 'e') {
    }
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
    exponent += 1;
    digits[1] = digits[0];
  } else {
    std::memset(digits, '0', 7);
  }
  char *p = out;
  *p++ = ' ';
  *p++ = ' ';
  if (negative) {
    *p++ = '-';
  } else {
    *p++ = ' ';
  }
  *p++ = '0';
  *p++ = '.';
  std::memcpy(p, digits + 1, 6);
  p += 6;
  *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  const int m = exponent < 0 ? -exponent : exponent;
  *p++ = static_cast<char>('0' + m / 10);
  *p++ = static_cast<char>('0' + m % 10);
  return p;
}

void write_by_hand(benchmark::State &state) {
  const std::int64_t lines = line_count();
  const std::string name = scratch("bench_hand_write.txt");
  std::vector<char> buffer(std::size_t{1} << 20);
  for (auto _ : state) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    std::size_t used = 0;
    for (std::int64_t i = 0; i < lines; ++i) {
      if (used + 64 > buffer.size()) {
        benchmark::DoNotOptimize(::write(fd, buffer.data(), used));
        used = 0;
      }
      char *p = buffer.data() + used;
      char number[8];
      const auto r = std::to_chars(number, number + sizeof number, i % 100000);
      const auto n = static_cast<std::size_t>(r.ptr - number);
      std::memset(p, ' ', 5 - n);
      std::memcpy(p + 5 - n, number, n);
      p += 5;
      p = put_e15_6(p, value_of(i, 0));
      p = put_e15_6(p, value_of(i, 1));
      p = put_e15_6(p, value_of(i, 2));
      *p++ = '\n';
      used = static_cast<std::size_t>(p - buffer.data());
    }
    benchmark::DoNotOptimize(::write(fd, buffer.data(), used));
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * lines * 51);
}

const std::string &read_input() {
  static const std::string name = [] {
    const std::string file = scratch("bench_read.txt");
    if (std::getenv("SSI_BENCH_REUSE") != nullptr && ::access(file.c_str(), R_OK) == 0) {
      return file;
    }
    static const ssi::Layout six{"(6(1X,1pe12.5))"};
    ssi::open_unit(21, file, ssi::OpenFor::writing);
    const std::int64_t lines = line_count();
    for (std::int64_t i = 0; i < lines; ++i) {
      ssi::write(21, six, value_of(i, 0), value_of(i, 1), value_of(i, 2));
    }
    ssi::close_unit(21);
    return file;
  }();
  return name;
}

void read_through_layouts(benchmark::State &state) {
  const std::string &name = read_input();
  const std::int64_t lines = line_count();
  static const ssi::Layout six{"(6(1X,1pe12.5))"};
  for (auto _ : state) {
    ssi::open_unit(22, name, ssi::OpenFor::reading);
    double sum = 0;
    double a = 0, b = 0, c = 0;
    for (std::int64_t i = 0; i < lines; ++i) {
      if (ssi::try_read(22, six, a, b, c) != ssi::IoStatus::ok) {
        state.SkipWithError("read failed");
        break;
      }
      sum += a + b + c;
    }
    benchmark::DoNotOptimize(sum);
    ssi::close_unit(22);
  }
  state.SetBytesProcessed(state.iterations() * lines * 40);
}

// 1X then a 12-column field "d.dddddE+xx": collect digits and exponent, then from_chars.
double field_by_hand(const char *field) {
  char text[32];
  std::size_t n = 0;
  const char *p = field;
  const char *end = field + 12;
  while (p < end && *p == ' ') {
    ++p;
  }
  if (*p == '-') {
    text[n++] = *p++;
  }
  int after = -1;
  for (; p < end && *p != 'E'; ++p) {
    if (*p == '.') {
      after = 0;
      continue;
    }
    text[n++] = *p;
    if (after >= 0) {
      ++after;
    }
  }
  int exponent = 0;
  if (p < end) {
    ++p;
    const bool negative = *p == '-';
    ++p;
    for (; p < end; ++p) {
      exponent = exponent * 10 + (*p - '0');
    }
    if (negative) {
      exponent = -exponent;
    }
  }
  text[n++] = 'e';
  n = static_cast<std::size_t>(std::to_chars(text + n, text + sizeof text, exponent - after).ptr -
                               text);
  double value = 0;
  std::from_chars(text, text + n, value);
  return value;
}

void read_by_hand(benchmark::State &state) {
  const std::string &name = read_input();
  const std::int64_t lines = line_count();
  std::vector<char> buffer(std::size_t{1} << 20);
  for (auto _ : state) {
    const int fd = ::open(name.c_str(), O_RDONLY);
    std::size_t begin = 0, end = 0;
    double sum = 0;
    for (std::int64_t i = 0; i < lines; ++i) {
      const char *nl =
          static_cast<const char *>(std::memchr(buffer.data() + begin, '\n', end - begin));
      if (nl == nullptr) {
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
        end += static_cast<std::size_t>(::read(fd, buffer.data() + end, buffer.size() - end));
        nl = static_cast<const char *>(std::memchr(buffer.data(), '\n', end));
      }
      const char *line = buffer.data() + begin;
      sum += field_by_hand(line + 1) + field_by_hand(line + 14) + field_by_hand(line + 27);
      begin = static_cast<std::size_t>(nl - buffer.data()) + 1;
    }
    benchmark::DoNotOptimize(sum);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * lines * 40);
}

// While it lives, the programs' thread count is the benchmark's argument. A
// unit opened meanwhile gets a background writer and is read in slices by
// the threads when the count is above one, so units are opened after this
// is made.
class ThreadCountOfRun {
public:
  explicit ThreadCountOfRun(const benchmark::State &state)
      : before_(ssi::detail::set_thread_count(static_cast<int>(state.range(0)))) {}
  ThreadCountOfRun(const ThreadCountOfRun &) = delete;
  ThreadCountOfRun &operator=(const ThreadCountOfRun &) = delete;
  ~ThreadCountOfRun() { ssi::detail::set_thread_count(before_); }

private:
  int before_;
};

// The lines of write_through_layouts, formatted on every thread and joined
// in order, as the programs write their mode fields. Each thread count has
// its own file, so that the outputs can be compared afterwards.
void write_shared_between_threads(benchmark::State &state) {
  const ThreadCountOfRun threads(state);
  const auto lines = static_cast<std::size_t>(line_count());
  const std::string name =
      scratch(("bench_shared_write_" + std::to_string(state.range(0)) + ".txt").c_str());
  static const ssi::Layout line{"(I5,3E15.6)"};
  for (auto _ : state) {
    ssi::open_unit(23, name, ssi::OpenFor::writing);
    ssi::write_in_parallel(23, lines, 51, [](std::size_t k) {
      const auto i = static_cast<std::int64_t>(k);
      ssi::write(23, line, i % 100000, value_of(i, 0), value_of(i, 1), value_of(i, 2));
    });
    ssi::close_unit(23);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(lines) * 51);
}

// The lines of read_through_layouts, one statement a line parsed on every
// thread, as the generator reads its real tables; each line's sum goes to
// a table, the only values a statement may set.
void read_shared_between_threads(benchmark::State &state) {
  const std::string &name = read_input();
  const ThreadCountOfRun threads(state);
  const auto lines = static_cast<std::size_t>(line_count());
  static const ssi::Layout six{"(6(1X,1pe12.5))"};
  std::vector<double> sums(lines);
  for (auto _ : state) {
    ssi::open_unit(24, name, ssi::OpenFor::reading);
    ssi::read_in_parallel(24, lines, 1, ssi::detail::ItemKind::real, [&](std::size_t k) {
      double a = 0, b = 0, c = 0;
      const ssi::IoStatus status = ssi::try_read(24, six, a, b, c);
      sums[k] = a + b + c;
      return status;
    });
    benchmark::DoNotOptimize(sums.data());
    ssi::close_unit(24);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(lines) * 40);
}

} // namespace

BENCHMARK(write_through_layouts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(write_by_hand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(read_through_layouts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(read_by_hand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
// The shared paths are timed by the clock (bytes per second of wall time);
// their processor time is that of every thread of the process.
void with_one_and_two_threads(benchmark::internal::Benchmark *benchmark) {
  benchmark->ArgName("threads")
      ->MeasureProcessCPUTime()
      ->UseRealTime()
      ->Arg(1)
      ->Arg(2)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(3);
}
BENCHMARK(write_shared_between_threads)->Apply(with_one_and_two_threads);
BENCHMARK(read_shared_between_threads)->Apply(with_one_and_two_threads);

BENCHMARK_MAIN();
