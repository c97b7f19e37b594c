// The firm header: records 1-3 of the general archive ARCOG and the firm
// status record of FIRM() that is made of them. Position p (7-366) of the
// status record is column 9 + (p - 7) MOD 120 of record 1 + (p - 7) \ 120;
// positions 1-6 are the firm code.
//
// A status record is 366 characters long when it is made from the header; a
// record of 360 characters (as the print manager creates an empty one) has no
// positions 361-366: they read as absent and are never written into it, and
// writing such a record back leaves the header's own columns for them alone.
//
// Sections: the position mapping; FirmStatus, the typed view; reading and
// writing the header on a channel.
#pragma once
#include <array>
#include <string>

#include "accounting/archives/records.hpp"

namespace vardo {

constexpr int kStatusLength = 366;
constexpr int kShortStatusLength = 360;
constexpr int kArchiveRecord = 128;

struct HeaderPlace {
  int record;  // 1-3
  int column;  // 9-128
  bool operator==(const HeaderPlace&) const = default;
};

// Where status position p (7-366) lives in the header.
HeaderPlace status_place(int p);
// The status position held by header record `record` (1-3) at `column` (9-128).
int status_position(int record, int column);

// The 366-character status record of firm `code` from its three header records.
std::string status_from_header(const std::string& code, const std::array<std::string, 3>& header);

// The three 128-character header records for a status record: kind "A",
// state blank, firm code at 3-8, positions 7-366 at columns 9-128.
std::array<std::string, 3> header_from_status(const std::string& status);

// Writes the positions 7.. that `status` holds (up to 366) into the header
// records, leaving every other column of them as it is.
void status_into_header(const std::string& status, std::array<std::string, 3>& header);

// The firm status record as a view (an element of FIRM, or its copy in WROW).
class FirmStatus : public TextView {
 public:
  using TextView::TextView;

  static constexpr Field kCode{1, 6};
  static constexpr Field kFirmNumber{7, 5};
  static constexpr Field kPeriod{12, 12};          // first and last day of the current period
  static constexpr Field kPeriodFrom{12, 6};       // DDMMYY
  static constexpr Field kPeriodTo{18, 6};
  static constexpr Field kPeriodFromYear{16, 2};
  static constexpr Field kPeriodToYear{22, 2};
  static constexpr Field kInvoiceSeries1{30, 5};   // last numbers of the two sales series
  static constexpr Field kInvoiceSeries2{35, 5};
  static constexpr Field kBookDates{40, 12};       // last printed statutory book: first and last date
  static constexpr Field kBookFrom{40, 6};
  static constexpr Field kBookTo{46, 6};
  static constexpr Field kBookDebit{52, 12};       // debit and credit brought forward
  static constexpr Field kBookCredit{64, 12};
  static constexpr Field kBookPage{76, 5};         // last page and line of that book
  static constexpr Field kBookLine{81, 5};
  static constexpr Field kFiscalYear{86, 12};      // "00" at 86-87 = not set
  static constexpr Field kFiscalFrom{86, 6};
  static constexpr Field kFiscalTo{92, 6};
  static constexpr Field kFiscalFromYear{90, 2};
  static constexpr Field kFiscalToYear{96, 2};
  static constexpr Field kJournalFirst{98, 6};     // first and last journal date
  static constexpr Field kJournalLast{104, 6};
  static constexpr Field kNameAddress{110, 72};    // name / address / town
  static constexpr Field kActivityCode{182, 5};
  static constexpr Field kVatNumber{187, 11};
  static constexpr Field kChartSettings{198, 30};  // compared between linked firms
  static constexpr Field kCustomerLetters{198, 2}; // first and last initial of customer accounts
  static constexpr Field kCustomerGroup{200, 3};
  static constexpr Field kSupplierLetters{203, 2};
  static constexpr Field kSupplierGroup{205, 3};
  static constexpr Field kVatPurchases{208, 5};    // the four VAT accounts
  static constexpr Field kVatSales{213, 5};
  static constexpr Field kVatDeferred{218, 5};
  static constexpr Field kVatSecond{223, 5};
  static constexpr Field kUsedGoods{229, 1};       // combination digit "2"-"8"
  static constexpr Field kReprint{230, 1};
  static constexpr Field kReturnModel{232, 1};
  static constexpr Field kOutsideOffice{233, 1};
  static constexpr Field kBookLetter{236, 1};
  static constexpr Field kJournalState{237, 1};    // "D" not re-sorted by date
  static constexpr Field kBookState{238, 1};
  static constexpr Field kOnLine{239, 1};          // below "3" = journal not on line
  static constexpr Field kChartKind{240, 1};
  static constexpr Field kPrintRequest{241, 1};
  static constexpr Field kGroupActivity{244, 1};   // "1"-"4" inside a group of linked firms
  static constexpr Field kActivities{245, 4};
  static constexpr Field kYearLink{249, 1};        // "8" needs the previous year, "9" the next
  static constexpr Field kFirmKind{251, 1};
  static constexpr Field kVatPeriodicity{252, 1};  // "0" monthly, else quarterly
  static constexpr Field kRegisterCount{253, 1};
  static constexpr Field kChangeCounter{254, 2};
  static constexpr Field kVatPeriod{256, 4};       // MMYY
  static constexpr Field kVatMark{260, 1};
  static constexpr Field kVatOutput{260, 12};
  static constexpr Field kVatInput{272, 12};
  static constexpr Field kVatCarried{284, 12};
  static constexpr Field kProRata{296, 3};
  static constexpr Field kLumpSum{301, 14};
  static constexpr Field kPriorCredit{337, 14};    // year yy + 12 characters
  static constexpr Field kSquaring{364, 1};
  static constexpr Field kCurrency{365, 1};        // "E" Euro, otherwise Lire
  static constexpr Field kDataCurrency{366, 1};

  // The firm name: the text before the first "/" of 110-181 (40 characters
  // when there is none), trailing blanks removed.
  std::string firm_name() const;
  bool euro() const { return at(365) == 'E'; }
};

// The status of a general archive that is not whole (the run-time's
// "disk-media error"): its length is not a whole number of records, or its
// header records fail their own checks.
constexpr int kDamagedArchive = 72;

// 0 when the general archive on `channel` (128-byte records) looks whole:
// its length is a whole number of records, at least the three header records;
// each header record has kind "A" and one firm code at columns 3-8 (not
// blank, no control characters), the same in all three. Otherwise kDamagedArchive (an archive whose
// first bytes were cut reads as shifted records and fails here). Run-time
// errors of the reads are thrown.
int firm_archive_fault(int channel);

// Reads header records 1-3 of the general archive on `channel` (128-byte
// records) into a 366-character status record; the firm code comes from
// record 1 columns 3-8. Run-time errors are thrown, and a RuntimeError
// kDamagedArchive for an archive that firm_archive_fault() refuses.
std::string read_firm_status(int channel);
// Writes `status` back into header records 1-3 on `channel` (see status_into_header).
void write_firm_status(int channel, const std::string& status);

}  // namespace vardo
