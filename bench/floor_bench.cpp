// The floor of a whole run: what the fixed parts of gtmurve's or ptmurve's
// work cost when each is done by a plain, fast component and nothing else.
//
//   floor_bench [--threads 1,2] [--repeat 3] --inputs FILE... --outputs FILE...
//
// The inputs are the files a run reads, the outputs the files it wrote (kept
// from a run beforehand). Four parts are timed, each on its own, for every
// thread count:
// - read: the bytes of the inputs read with read(2) into a reused buffer, from
//   the page cache;
// - parse: every number of the inputs converted with fast_float, from the
//   text held in memory;
// - format: every number of the outputs formatted again with format_number()
//   into a reused buffer, between the texts that separate them, so that the
//   part makes the output bytes (checked once, before the timing);
// - write: the output bytes written with write(2) to a file in /tmp.
// The floor of a thread count is the sum of its parts, each the fastest of
// `repeat` times, in wall and in processor time. Of the programs' own code,
// only the records' exact digit routine is used, by the formatter.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fast_float/fast_float.h>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "records/real_digits.h"

namespace {

constexpr std::size_t chunk_bytes = std::size_t{1} << 20;

// How a number of an output file is written.
enum class NumberForm : std::uint8_t {
  integer,
  fixed,            // 12.345
  scientific,       // 1.2345E+01 (one digit before the point)
  scientific_point, // 0.12345E+02 (none but a zero)
};

// One number of an output file: the text before it (since the number
// before), its value and how it is written.
struct OutputNumber {
  double value;
  std::uint32_t text_before;
  NumberForm form;
  std::uint8_t digits; // after the point
  std::uint8_t length; // of its text in the file
};

struct OutputFile {
  std::string text;
  std::vector<OutputNumber> numbers;
  std::size_t tail_offset = 0; // the text after the last number
};

// Writes `significant` correctly rounded digits of a positive value and
// returns the decimal exponent of the first: the integer route of the
// records' formatter, std::to_chars where it leaves a tie undecided.
int significant_digits(char *out, double magnitude, int significant) {
  if (significant <= ssi::detail::most_fast_significant_digits) {
    if (const auto rounded = ssi::detail::round_to_significant_digits(magnitude, significant)) {
      std::uint64_t digits = rounded->digits;
      for (int i = significant - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
      }
      return rounded->exponent + significant - 1;
    }
  }
  char text[64];
  const char *end = std::to_chars(text, text + sizeof text, magnitude,
                                  std::chars_format::scientific, significant - 1)
                        .ptr;
  const char *mark = static_cast<const char *>(std::memchr(text, 'e', end - text));
  out[0] = text[0];
  if (significant > 1) {
    std::memcpy(out + 1, text + 2, static_cast<std::size_t>(significant - 1));
  }
  int exponent = 0;
  std::from_chars(mark[1] == '+' ? mark + 2 : mark + 1, end, exponent);
  return exponent;
}

// The one formatter of the floor: the number's field text, from correctly
// rounded digits (the fastest exact route measured for the records'
// formatter). Replace this function to measure another formatter.
std::size_t format_number(char *to, const OutputNumber &number) {
  const double value = number.value;
  char *at = to;
  switch (number.form) {
  case NumberForm::integer:
    return static_cast<std::size_t>(
        std::to_chars(to, to + 32, static_cast<std::int64_t>(value)).ptr - to);
  case NumberForm::fixed: {
    const double magnitude = std::fabs(value);
    const auto rounded = ssi::detail::round_to_decimals(magnitude, number.digits);
    if (!rounded) {
      at = std::to_chars(to, to + 400, value, std::chars_format::fixed, number.digits).ptr;
    } else {
      if (std::signbit(value)) {
        *at++ = '-';
      }
      std::uint64_t scale = 1;
      for (int i = 0; i < number.digits; ++i) {
        scale *= 10;
      }
      at = std::to_chars(at, at + 24, *rounded / scale).ptr;
      if (number.digits > 0) {
        *at++ = '.';
        std::uint64_t decimals = *rounded % scale;
        for (int i = number.digits - 1; i >= 0; --i) {
          at[i] = static_cast<char>('0' + decimals % 10);
          decimals /= 10;
        }
        at += number.digits;
      }
    }
    if (number.digits == 0) {
      *at++ = '.'; // "1." with no decimals
    }
    return static_cast<std::size_t>(at - to);
  }
  case NumberForm::scientific:
  case NumberForm::scientific_point:
    break;
  }
  // Digits d.ddd with its exponent, laid out as a field: the E upper case,
  // at least two exponent digits, and for the 0.ddd form one digit more
  // after the point and the exponent one higher.
  const bool leading_zero = number.form == NumberForm::scientific_point;
  const int significant = leading_zero ? number.digits : number.digits + 1;
  if (std::signbit(value)) {
    *at++ = '-';
  }
  char digits[40];
  int exponent = 0;
  if (value == 0.0) {
    std::memset(digits, '0', static_cast<std::size_t>(significant));
  } else {
    exponent = significant_digits(digits, std::fabs(value), significant);
  }
  if (leading_zero) {
    *at++ = '0';
    *at++ = '.';
    std::memcpy(at, digits, static_cast<std::size_t>(significant));
    at += significant;
    if (value != 0.0) {
      ++exponent;
    }
  } else {
    *at++ = digits[0];
    if (significant > 1) {
      *at++ = '.';
      std::memcpy(at, digits + 1, static_cast<std::size_t>(significant - 1));
      at += significant - 1;
    }
  }
  *at++ = 'E';
  *at++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) {
    *at++ = '0';
  }
  at = std::to_chars(at, at + 8, magnitude).ptr;
  return static_cast<std::size_t>(at - to);
}

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool may_start_number(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Calls found(start, end, value) for every number of the text: the longest
// numbers at the start of each blank-separated word, one after the other
// ("-1.0E+00-2.0E+00" holds two); a word that does not start with one holds
// none.
template <class Found> void for_each_number(std::string_view text, Found &&found) {
  const char *at = text.data();
  const char *const end = at + text.size();
  while (at < end) {
    while (at < end && is_blank(*at)) {
      ++at;
    }
    const char *word_end = at;
    while (word_end < end && !is_blank(*word_end)) {
      ++word_end;
    }
    const char *p = at;
    while (p < word_end) {
      const char *from = *p == '+' ? p + 1 : p;
      double value = 0.0;
      if (!may_start_number(*from)) {
        break;
      }
      const auto result = fast_float::from_chars(from, word_end, value);
      if (result.ec != std::errc()) {
        break;
      }
      found(p, result.ptr, value);
      p = result.ptr;
    }
    at = word_end;
  }
}

// The places where a text is cut for `threads` threads: line starts.
std::vector<std::size_t> cut_at_lines(std::string_view text, std::size_t threads) {
  std::vector<std::size_t> cuts{0};
  for (std::size_t t = 1; t < threads; ++t) {
    std::size_t at = std::max(cuts.back(), text.size() * t / threads);
    const std::size_t feed = text.find('\n', at);
    cuts.push_back(feed == std::string_view::npos ? text.size() : feed + 1);
  }
  cuts.push_back(text.size());
  return cuts;
}

void run_on_threads(std::size_t threads, const std::function<void(std::size_t)> &work) {
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) {
    helpers.emplace_back(work, t);
  }
  work(0);
  for (std::thread &helper : helpers) {
    helper.join();
  }
}

std::string read_whole(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    throw std::runtime_error("cannot open " + path);
  }
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

std::uint64_t file_size(const std::string &path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    throw std::runtime_error("cannot read the size of " + path);
  }
  return static_cast<std::uint64_t>(status.st_size);
}

// The numbers of an output file and the texts between them.
OutputFile take_apart(std::string text) {
  OutputFile file;
  file.text = std::move(text);
  std::size_t last_end = 0;
  for_each_number(file.text, [&](const char *start, const char *end, double value) {
    const std::string_view word(start, static_cast<std::size_t>(end - start));
    const std::size_t point = word.find('.');
    const std::size_t exponent = word.find_first_of("Ee");
    OutputNumber number{value, 0, NumberForm::integer, 0,
                        static_cast<std::uint8_t>(std::min<std::size_t>(word.size(), 255))};
    if (exponent != std::string_view::npos) {
      const std::size_t first_digit = word[0] == '-' || word[0] == '+' ? 1 : 0;
      number.form = word[first_digit] == '0' && point == first_digit + 1 && value != 0.0
                        ? NumberForm::scientific_point
                        : NumberForm::scientific;
      if (point != std::string_view::npos && point < exponent) {
        number.digits = static_cast<std::uint8_t>(exponent - point - 1);
      }
    } else if (point != std::string_view::npos) {
      number.form = NumberForm::fixed;
      number.digits = static_cast<std::uint8_t>(word.size() - point - 1);
    }
    const auto offset = static_cast<std::size_t>(start - file.text.data());
    number.text_before = static_cast<std::uint32_t>(offset - last_end);
    last_end = static_cast<std::size_t>(end - file.text.data());
    file.numbers.push_back(number);
  });
  file.tail_offset = last_end;
  return file;
}

// Formats numbers [first, last) of the file with the texts before them into
// a buffer of `chunk_bytes`, handed to `full` each time it fills; returns
// where the text after number last - 1 ends (its start when last is the
// file's end).
template <class Full>
std::size_t format_numbers(const OutputFile &file, std::size_t first, std::size_t last,
                           std::size_t text_at, std::vector<char> &buffer, Full &&full) {
  std::size_t size = 0;
  for (std::size_t k = first; k < last; ++k) {
    const OutputNumber &number = file.numbers[k];
    if (size + number.text_before + 512 > buffer.size()) {
      full(buffer.data(), size);
      size = 0;
      if (number.text_before + 512 > buffer.size()) {
        buffer.resize(number.text_before + 512);
      }
    }
    std::memcpy(buffer.data() + size, file.text.data() + text_at, number.text_before);
    size += number.text_before;
    size += format_number(buffer.data() + size, number);
    text_at += number.text_before + number.length;
  }
  full(buffer.data(), size);
  return text_at;
}

struct Options {
  std::vector<std::size_t> threads{1, 2};
  int repeat = 3;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
};

Options read_options(int argc, char **argv) {
  Options options;
  std::vector<std::string> *files = nullptr;
  for (int k = 1; k < argc; ++k) {
    const std::string argument = argv[k];
    if (argument == "--inputs") {
      files = &options.inputs;
    } else if (argument == "--outputs") {
      files = &options.outputs;
    } else if (argument == "--threads" && k + 1 < argc) {
      options.threads.clear();
      std::string_view list = argv[++k];
      while (!list.empty()) {
        std::size_t count = 0;
        const auto result = std::from_chars(list.data(), list.data() + list.size(), count);
        if (count == 0) {
          throw std::runtime_error("--threads wants counts such as 1,2");
        }
        options.threads.push_back(count);
        list.remove_prefix(static_cast<std::size_t>(result.ptr - list.data()));
        if (!list.empty()) {
          list.remove_prefix(1);
        }
      }
    } else if (argument == "--repeat" && k + 1 < argc) {
      options.repeat = std::max(1, std::atoi(argv[++k]));
    } else if (files != nullptr) {
      files->push_back(argument);
    } else {
      throw std::runtime_error("usage: floor_bench [--threads 1,2] [--repeat 3] --inputs FILE... "
                               "--outputs FILE...");
    }
  }
  return options;
}

// Wall and processor time (every thread of the process) of a part.
struct Timing {
  double wall = 1e300;
  double processor = 1e300;
};

double processor_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The fastest of `repeat` runs of `part`: each time the least of them all,
// as other programs on the machine only ever add to it.
Timing fastest(int repeat, const std::function<void()> &part) {
  Timing best;
  for (int k = 0; k < repeat; ++k) {
    const auto start = std::chrono::steady_clock::now();
    const double processor_start = processor_seconds();
    part();
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    best.wall = std::min(best.wall, taken.count());
    best.processor = std::min(best.processor, processor_seconds() - processor_start);
  }
  return best;
}

// The rates are per second of processor time, which other programs on the
// machine change far less than the wall time.
void print_part(const char *name, std::size_t threads, Timing timing, std::uint64_t bytes,
                std::uint64_t numbers) {
  std::printf("%-7s %zu thread%s wall %7.3f s processor %7.3f s %8.1f MB/s", name, threads,
              threads == 1 ? " " : "s", timing.wall, timing.processor,
              static_cast<double>(bytes) / 1e6 / timing.processor);
  if (numbers > 0) {
    std::printf(" %6.1f M numbers/s", static_cast<double>(numbers) / 1e6 / timing.processor);
  }
  std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
  // Each part's line as soon as it is measured, also into a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  try {
    const Options options = read_options(argc, argv);
    if (options.inputs.empty() && options.outputs.empty()) {
      read_options(1, argv);
      throw std::runtime_error("no files given");
    }
    // Held in memory for the parse, format and write parts.
    std::vector<std::string> input_texts;
    std::uint64_t input_bytes = 0;
    std::uint64_t input_numbers = 0;
    for (const std::string &path : options.inputs) {
      input_texts.push_back(read_whole(path));
      input_bytes += input_texts.back().size();
      for_each_number(input_texts.back(),
                      [&](const char *, const char *, double) { ++input_numbers; });
    }
    std::vector<OutputFile> output_files;
    std::uint64_t output_bytes = 0;
    std::uint64_t output_numbers = 0;
    bool same_bytes = true;
    for (const std::string &path : options.outputs) {
      output_files.push_back(take_apart(read_whole(path)));
      const OutputFile &file = output_files.back();
      output_bytes += file.text.size();
      output_numbers += file.numbers.size();
      std::string made;
      std::vector<char> buffer(chunk_bytes);
      const std::size_t tail =
          format_numbers(file, 0, file.numbers.size(), 0, buffer,
                         [&](const char *data, std::size_t size) { made.append(data, size); });
      made.append(file.text, tail);
      if (made != file.text) {
        same_bytes = false;
        const auto differ =
            std::mismatch(made.begin(), made.end(), file.text.begin(), file.text.end());
        const auto at = static_cast<std::size_t>(differ.second - file.text.begin());
        std::fprintf(stderr,
                     "floor_bench: the formatter does not remake %s from byte %zu: \"%.40s\"\n",
                     path.c_str(), at, file.text.c_str() + (at >= 20 ? at - 20 : 0));
      }
    }
    std::printf("inputs: %zu files, %.1f MB, %.2f million numbers; outputs: %zu files, %.1f MB, "
                "%.2f million numbers (%s)\n",
                options.inputs.size(), static_cast<double>(input_bytes) / 1e6,
                static_cast<double>(input_numbers) / 1e6, options.outputs.size(),
                static_cast<double>(output_bytes) / 1e6, static_cast<double>(output_numbers) / 1e6,
                same_bytes ? "the formatter remakes them byte for byte" : "NOT REMADE");

    const std::string scratch = "/tmp/floor_bench_output." + std::to_string(::getpid());
    for (const std::size_t threads : options.threads) {
      // read: each thread its share of every file, in chunks of one buffer.
      const Timing read_seconds = fastest(options.repeat, [&] {
        for (const std::string &path : options.inputs) {
          const std::uint64_t size = file_size(path);
          run_on_threads(threads, [&](std::size_t t) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            std::vector<char> buffer(chunk_bytes);
            std::uint64_t at = size * t / threads;
            const std::uint64_t stop = size * (t + 1) / threads;
            while (at < stop) {
              const ssize_t got =
                  ::pread(fd, buffer.data(), std::min<std::uint64_t>(chunk_bytes, stop - at),
                          static_cast<off_t>(at));
              if (got <= 0) {
                break;
              }
              at += static_cast<std::uint64_t>(got);
            }
            ::close(fd);
          });
        }
      });
      print_part("read", threads, read_seconds, input_bytes, 0);

      // parse: each thread the lines of its share of every file.
      std::vector<double> sums(threads);
      const Timing parse_seconds = fastest(options.repeat, [&] {
        for (const std::string &text : input_texts) {
          const std::vector<std::size_t> cuts = cut_at_lines(text, threads);
          run_on_threads(threads, [&](std::size_t t) {
            double sum = 0.0;
            for_each_number(std::string_view(text).substr(cuts[t], cuts[t + 1] - cuts[t]),
                            [&](const char *, const char *, double value) { sum += value; });
            sums[t] += sum;
          });
        }
      });
      print_part("parse", threads, parse_seconds, input_bytes, input_numbers);

      // format: each thread its share of every file's numbers.
      std::vector<std::uint64_t> made(threads);
      const Timing format_seconds = fastest(options.repeat, [&] {
        for (const OutputFile &file : output_files) {
          std::vector<std::size_t> text_at(threads + 1, 0);
          std::vector<std::size_t> first(threads + 1, file.numbers.size());
          // Where each share's first number's text starts.
          std::size_t offset = 0;
          std::size_t share = 0;
          for (std::size_t k = 0; k < file.numbers.size() && share < threads; ++k) {
            if (k == file.numbers.size() * share / threads) {
              first[share] = k;
              text_at[share] = offset;
              ++share;
            }
            offset += file.numbers[k].text_before + file.numbers[k].length;
          }
          run_on_threads(threads, [&](std::size_t t) {
            std::vector<char> buffer(chunk_bytes);
            format_numbers(file, first[t], first[t + 1], text_at[t], buffer,
                           [&](const char *, std::size_t size) { made[t] += size; });
          });
        }
      });
      print_part("format", threads, format_seconds, output_bytes, output_numbers);

      // write: each thread its share of every file's bytes, into one file.
      const Timing write_seconds = fastest(options.repeat, [&] {
        for (const OutputFile &file : output_files) {
          const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          run_on_threads(threads, [&](std::size_t t) {
            std::size_t at = file.text.size() * t / threads;
            const std::size_t stop = file.text.size() * (t + 1) / threads;
            while (at < stop) {
              const ssize_t done =
                  ::pwrite(fd, file.text.data() + at, std::min(chunk_bytes, stop - at),
                           static_cast<off_t>(at));
              if (done <= 0) {
                break;
              }
              at += static_cast<std::size_t>(done);
            }
          });
          ::close(fd);
        }
      });
      ::unlink(scratch.c_str());
      print_part("write", threads, write_seconds, output_bytes, 0);

      std::printf("floor   %zu thread%s wall %7.3f s processor %7.3f s\n", threads,
                  threads == 1 ? " " : "s",
                  read_seconds.wall + parse_seconds.wall + format_seconds.wall + write_seconds.wall,
                  read_seconds.processor + parse_seconds.processor + format_seconds.processor +
                      write_seconds.processor);
    }
    return same_bytes ? 0 : 1;
  } catch (const std::exception &failure) {
    std::fprintf(stderr, "floor_bench: %s\n", failure.what());
    return 2;
  }
}
