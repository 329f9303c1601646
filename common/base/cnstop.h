// The fatal stop: a message framed by two rows of asterisks on standard
// error, then the end of the run with exit status 1.
#pragma once

#include <string_view>

namespace ssi {

[[noreturn]] void cnstop(std::string_view message);

// Stands for an operation of an optional external numerical package that
// this version does not provide.
[[noreturn]] void unavailable_routine();

} // namespace ssi

// The complex LU factorisation and solution of the standard linear-algebra
// interface, exported under their public names.
extern "C" {
void cgetrf_(const long *m, const long *n, void *a, const long *lda, long *ipiv, long *info);
void cgetrs_(const char *trans, const long *n, const long *nrhs, const void *a, const long *lda,
             const long *ipiv, void *b, const long *ldb, long *info);
}

namespace ssi {

// The plain stop after a message: the message as a free-format line on
// standard output, then the end of the run with exit status 1.
[[noreturn]] void message_stop(std::string_view message);

} // namespace ssi
