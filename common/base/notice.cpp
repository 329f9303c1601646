/*
 * Passes notices to a single registered writer; with none registered, a notice is dropped.
 */
#include "notice.h"

namespace ssi {

namespace {
constinit NoticeWriter notice_writer = nullptr;
} // namespace

void tell(const Notice &notice) {
  if (notice_writer != nullptr) {
    notice_writer(notice);
  }
}

void set_notice_writer(NoticeWriter writer) { notice_writer = writer; }

} // namespace ssi
