// A line of standard error about a file that does not stop the run (a run
// that waits for another, a file written in place, a leftover that could not
// be removed), with the system's reason on a line of its own when there is
// one:
//
//   gtmurve: d/.g.lock: une autre execution ecrit ces fichiers, attente de sa fin
//
// The files floor only tells it; the run, which registers the writer, writes
// it at once.
#pragma once

#include <string>

namespace ssi {

struct Notice {
  std::string file;
  std::string what;          // empty: the reason's line alone
  int system_error = 0;      // 0: no reason's line
  std::string reason_file{}; // the file the reason is about, when not `file`
};

void tell(const Notice &notice);

using NoticeWriter = void (*)(const Notice &notice);
void set_notice_writer(NoticeWriter writer);

} // namespace ssi
