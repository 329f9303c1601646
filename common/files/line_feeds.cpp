#include "line_feeds.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ssi::detail {

std::size_t count_line_feeds(const char *text, std::size_t size) {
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

} // namespace ssi::detail
