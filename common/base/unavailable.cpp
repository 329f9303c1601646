// Linked into each program as an object so that both export the names.
#include "cnstop.h"

extern "C" {

void cgetrf_(const long *, const long *, void *, const long *, long *, long *) {
  ssi::unavailable_routine();
}

void cgetrs_(const char *, const long *, const long *, const void *, const long *, const long *,
             void *, const long *, long *) {
  ssi::unavailable_routine();
}
}
