#include "compressed_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "base/stop.h"

namespace ssi {
namespace {

struct Signature {
  std::string_view bytes;
  const char *decompressor; // the program that writes the decompressed bytes
};

using namespace std::string_view_literals;

constexpr std::array<Signature, 3> signatures{{
    {"\x1f\x8b"sv, "zcat"},
    {"\xfd\x37\x7a\x58\x5a\x00"sv, "xzcat"},
    {"\x28\xb5\x2f\xfd"sv, "zstdcat"},
}};

// bzip2: "BZh", the block size from 1 to 9, then the mark of the first block
// (the digits of pi) or, for an empty stream, of its end (those of the
// square root of pi).
constexpr std::string_view bzip2_block_mark = "\x31\x41\x59\x26\x53\x59"sv;
constexpr std::string_view bzip2_end_mark = "\x17\x72\x45\x38\x50\x90"sv;
constexpr std::size_t longest_signature = 10;

} // namespace

const char *decompressor_of(const unsigned char *start, std::size_t size) {
  const std::string_view head(reinterpret_cast<const char *>(start), size);
  for (const Signature &signature : signatures) {
    if (head.starts_with(signature.bytes)) {
      return signature.decompressor;
    }
  }
  if (head.size() >= longest_signature && head.starts_with("BZh") && head[3] >= '1' &&
      head[3] <= '9' &&
      (head.substr(4, 6) == bzip2_block_mark || head.substr(4, 6) == bzip2_end_mark)) {
    return "bzcat";
  }
  return nullptr;
}

void refuse_compressed_input(int fd, const std::string &name, DecompressedStream stream) {
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    return;
  }
  std::array<unsigned char, longest_signature> head{};
  ssize_t got = -1;
  do {
    got = ::pread(fd, head.data(), head.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    return; // an empty file, or one that the reading will report
  }
  const char *const decompressor = decompressor_of(head.data(), static_cast<std::size_t>(got));
  if (decompressor == nullptr) {
    return;
  }
  const std::string command = std::string(decompressor) + " " + name;
  std::string what = "fichier compresse, illisible tel quel : le decompresser dans un fichier (" +
                     command + " > FICHIER) et donner FICHIER a sa place";
  what += stream == DecompressedStream::will_do ? ", ou donner <(" + command + ")"
                                                : " (ici <(" + command + ") ne convient pas)";
  throw Stop{.status = exit_input_error}.at(InputLine{name, 1}, what);
}

void refuse_compressed_file(const std::string &name, DecompressedStream stream) {
  // Only a regular file is opened here: opening a named pipe would let its
  // writer start before the run's own opening.
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return;
  }
  try {
    refuse_compressed_input(fd, name, stream);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

} // namespace ssi
