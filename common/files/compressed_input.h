// Input files that a compressor wrote: their signature at the start of the
// file says so, and they are refused before any of their bytes is read as
// text (where they would make a refusal that blames the data, and raw binary
// reach the terminal through the traces).
#pragma once

#include <string>

namespace ssi {

// Whether the program could read the input from a process substitution: the
// files the run only reads can be given as <(zcat FILE); one the run writes
// a file beside (the layered-soil file's copy) or finds by its own name (the
// solver's result files) must be decompressed to a file.
enum class DecompressedStream { will_do, will_not_do };

// The program that decompresses the input whose first bytes these are, or
// nullptr for an input no compressor wrote: gzip, xz, zstd and bzip2, whose
// full signature (its block or end-of-stream mark too) is asked for, since
// its first three letters could start a text.
const char *decompressor_of(const unsigned char *start, std::size_t size);

// Stops the run, status 2, when the regular file open on `fd` starts with a
// compressor's signature; the message names the file and what to do. Files
// that are not regular (a pipe, a terminal) are left alone: their bytes
// cannot be looked at without being taken.
void refuse_compressed_input(int fd, const std::string &name, DecompressedStream stream);

// The same, for a file not open yet: a file that cannot be opened is left to
// the opening that follows.
void refuse_compressed_file(const std::string &name, DecompressedStream stream);

} // namespace ssi
