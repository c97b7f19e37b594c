#include "accounting/archives/firmheader.hpp"

#include <algorithm>

#include "library/core/basic.hpp"
#include "platform/dosfile.hpp"

namespace vardo {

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

std::string read_firm_status(int channel) {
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
