#include "line_feeds.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ssi::detail {

namespace {

std::size_t count_line_feeds_plainly(const char *text, std::size_t size) {
  std::size_t count = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step: each match subtracts -1 from its byte counter,
  // and the counters are summed before they can wrap.
  const __m128i feed = _mm_set1_epi8('\n');
  while (size - at >= 16) {
    __m128i counters = _mm_setzero_si128();
    const std::size_t steps = (size - at) / 16 < 255 ? (size - at) / 16 : 255;
    for (std::size_t step = 0; step < steps; ++step, at += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, feed));
    }
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; at < size; ++at) {
    count += text[at] == '\n' ? 1 : 0;
  }
  return count;
}

// A byte at a time: the last bytes of the wide steps, or a processor
// without them.
std::size_t after_line_feeds_plainly(const char *text, std::size_t size, std::size_t feeds) {
  for (std::size_t at = 0; at < size; ++at) {
    if (text[at] == '\n' && --feeds == 0) {
      return at + 1;
    }
  }
  return size;
}

#if defined(__x86_64__)
// The same with 32 bytes a step, two registers at a time, on processors
// that have the instructions.
[[gnu::target("avx2")]] std::size_t count_line_feeds_wide(const char *text, std::size_t size) {
  std::size_t count = 0;
  std::size_t at = 0;
  const __m256i feed = _mm256_set1_epi8('\n');
  while (size - at >= 64) {
    __m256i first = _mm256_setzero_si256();
    __m256i second = _mm256_setzero_si256();
    const std::size_t steps = (size - at) / 64 < 255 ? (size - at) / 64 : 255;
    for (std::size_t step = 0; step < steps; ++step, at += 64) {
      const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + at));
      const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + at + 32));
      first = _mm256_sub_epi8(first, _mm256_cmpeq_epi8(low, feed));
      second = _mm256_sub_epi8(second, _mm256_cmpeq_epi8(high, feed));
    }
    const __m256i sums = _mm256_add_epi64(_mm256_sad_epu8(first, _mm256_setzero_si256()),
                                          _mm256_sad_epu8(second, _mm256_setzero_si256()));
    count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
             static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
  }
  return count + count_line_feeds_plainly(text + at, size - at);
}

// Thirty-two bytes a step, while the feed wanted lies beyond them.
[[gnu::target("avx2,popcnt,bmi")]] std::size_t
after_line_feeds_wide(const char *text, std::size_t size, std::size_t feeds) {
  const __m256i feed = _mm256_set1_epi8('\n');
  std::size_t at = 0;
  for (; size - at >= 32; at += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + at));
    auto found = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, feed)));
    const auto here = static_cast<std::size_t>(_mm_popcnt_u32(found));
    if (here < feeds) {
      feeds -= here;
      continue;
    }
    for (; feeds > 1; --feeds) {
      found = _blsr_u32(found);
    }
    return at + static_cast<std::size_t>(_tzcnt_u32(found)) + 1;
  }
  return at + after_line_feeds_plainly(text + at, size - at, feeds);
}

// Asked once, at start-up: the processor's features are looked up first,
// whatever the order of the static initialisers.
const bool wide_steps = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
         __builtin_cpu_supports("bmi");
}();
#endif

} // namespace

std::size_t after_line_feeds(const char *text, std::size_t size, std::size_t feeds) {
#if defined(__x86_64__)
  if (wide_steps) {
    return after_line_feeds_wide(text, size, feeds);
  }
#endif
  return after_line_feeds_plainly(text, size, feeds);
}

std::size_t count_line_feeds(const char *text, std::size_t size) {
#if defined(__x86_64__)
  if (wide_steps) {
    return count_line_feeds_wide(text, size);
  }
#endif
  return count_line_feeds_plainly(text, size);
}

} // namespace ssi::detail
