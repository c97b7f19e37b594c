// The firm header: records 1-3 of the general archive ARCOG and the firm
// status record of FIRM() that is made of them. Position p (7-366) of the
// status record is column 9 + (p - 7) MOD 120 of record 1 + (p - 7) \ 120;
// positions 1-6 are the firm code.
#pragma once
#include <array>
#include <string>

namespace vardo {

constexpr int kStatusLength = 366;
constexpr int kArchiveRecord = 128;

struct HeaderPlace {
  int record;  // 1-3
  int column;  // 9-128
};

// Where status position p (7-366) lives in the header.
HeaderPlace status_place(int p);

// The 366-character status record of firm `code` from its three header records.
std::string status_from_header(const std::string& code, const std::array<std::string, 3>& header);

// The three 128-character header records for a status record: kind "A",
// state blank, firm code at 3-8, positions 7-366 at columns 9-128.
std::array<std::string, 3> header_from_status(const std::string& status);

}  // namespace vardo
