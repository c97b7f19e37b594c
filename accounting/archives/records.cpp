/*
 * Reads journal and archive rows into the shared buffers JRREC and ARREC, where each read replaces
 * the row before it.
 */
#include "accounting/archives/records.hpp"

#include <cmath>

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "platform/dosfile.hpp"

namespace vardo {

std::string ArchiveRecord::plain_name() const {
  std::string n = get(kName);
  if (long p = instr(n, "/")) n = left(n, p - 1);
  return rtrim(n);
}

namespace {

bool read_whole(int channel, long n, std::string& buf) {
  if (n < 1 || n > platform::dosfile::records(channel)) {
    // Overwriting the buffer keeps the previous row from being taken for row n.
    buf.assign(128, '\0');
    return false;
  }
  platform::dosfile::get(channel, n, buf);
  return true;
}

}  // namespace

bool read_journal_row(long n) { return read_whole(1, n, state().JRREC); }

bool read_archive_record(long n) { return read_whole(2, n, state().ARREC); }

}  // namespace vardo
