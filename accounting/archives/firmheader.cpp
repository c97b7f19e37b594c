/*
 * Converts between the three 128-byte header records of the archive and one continuous status
 * text, to which each record gives 120 characters from column 9. Reading refuses a damaged archive
 * before it builds the status. Writing fetches the records first, lays the status over them and
 * puts them back, so columns 1-8 survive.
 */
#include "accounting/archives/firmheader.hpp"

#include <algorithm>

#include "library/core/basic.hpp"
#include "platform/dosfile.hpp"
#include "platform/runerror.hpp"

namespace vardo {

// Position 127 gives record 2, column 9, and position 366 gives record 3, column 128.
HeaderPlace status_place(int p) { return {1 + (p - 7) / 120, 9 + (p - 7) % 120}; }

int status_position(int record, int column) { return 7 + 120 * (record - 1) + (column - 9); }

std::string status_from_header(const std::string& code, const std::array<std::string, 3>& header) {
  std::string s = pad(code, 6);
  for (const auto& r : header) s += pad(mid(r, 9, 120), 120);
  return s;
}

std::array<std::string, 3> header_from_status(const std::string& status) {
  std::array<std::string, 3> h;
  std::string st = pad(status, kStatusLength);
  for (int r = 0; r < 3; ++r) h[r] = "A " + left(st, 6) + mid(st, 7 + 120 * r, 120);
  return h;
}

void status_into_header(const std::string& status, std::array<std::string, 3>& header) {
  for (auto& r : header)
    if (r.size() < static_cast<size_t>(kArchiveRecord)) r.resize(kArchiveRecord, ' ');
  int last = std::min<int>(static_cast<int>(status.size()), kStatusLength);
  for (int r = 1; r <= 3; ++r) {
    int first = status_position(r, 9);
    // A status of 360 characters gives 114 for record 3 (360 - 247 + 1), so columns 123-128 keep
    // their old content; a status that ends before a record starts gives 0 or less, and that
    // record is skipped.
    int n = std::min(last - first + 1, 120);
    if (n > 0) mid_assign(header[r - 1], 9, mid(status, first, n), n);
  }
}

std::string FirmStatus::firm_name() const {
  std::string n = get(kNameAddress);
  long p = instr(n, "/");
  n = p ? left(n, p - 1) : left(n, 40);
  return rtrim(n);
}

int firm_archive_fault(int channel) {
  namespace dosfile = platform::dosfile;
  const long length = dosfile::lof(channel);
  if (length % kArchiveRecord != 0 || length < 3 * kArchiveRecord) return kDamagedArchive;
  std::string code;
  for (int r = 1; r <= 3; ++r) {
    std::string rec;
    dosfile::get(channel, r, rec);
    const std::string c = mid(rec, 3, 6);
    // The cast to unsigned keeps characters above 127 from counting as control characters where
    // char is signed.
    if (char_at(rec, 1) != 'A' || c.size() != 6 || trim(c).empty() ||
        std::any_of(c.begin(), c.end(), [](char ch) { return static_cast<unsigned char>(ch) < ' '; }))
      return kDamagedArchive;
    // Record 1 sets the code that records 2 and 3 must repeat.
    if (r == 1) code = c;
    if (c != code) return kDamagedArchive;
  }
  return 0;
}

std::string read_firm_status(int channel) {
  if (firm_archive_fault(channel) != 0)
    throw platform::RuntimeError(kDamagedArchive, "read the firm header of", platform::dosfile::name(channel));
  std::array<std::string, 3> h;
  for (int r = 0; r < 3; ++r) platform::dosfile::get(channel, r + 1, h[r]);
  return status_from_header(mid(h[0], 3, 6), h);
}

void write_firm_status(int channel, const std::string& status) {
  std::array<std::string, 3> h;
  for (int r = 0; r < 3; ++r) platform::dosfile::get(channel, r + 1, h[r]);
  status_into_header(status, h);
  for (int r = 0; r < 3; ++r) platform::dosfile::put(channel, r + 1, h[r]);
}

}  // namespace vardo
