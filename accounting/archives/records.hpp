// Typed views (library/core/record.hpp) over the fixed-length texts of a
// firm's archives.
//
// Sections: JournalRow (INCOG1); ArchiveRecord (ARCOG kinds "C" and "D");
// CausalEntry (an element of CAUSAL); reading rows and records from channels
// 1 and 2.
#pragma once
#include <string>
#include <string_view>

#include "library/core/record.hpp"

namespace vardo {

// A journal row of INCOG1 (128 characters).
class JournalRow : public TextView {
 public:
  using TextView::TextView;
  static constexpr long kLength = 128;

  static constexpr Field kKind{1, 1};          // "F" journal line, "H" running totals, CHR(0) end
  static constexpr Field kState{2, 1};         // below "D" valid; "D", "t" blanked; "N" and up new/changed
  static constexpr Field kFirm{3, 6};
  static constexpr Field kPosition{9, 6};      // vvpprr
  static constexpr Field kVolume{9, 2};
  static constexpr Field kPage{11, 2};
  static constexpr Field kRowInPage{13, 2};    // 01-25
  static constexpr Field kDate{15, 4};         // DDMM
  static constexpr Field kDay{15, 2};
  static constexpr Field kMonth{17, 2};
  static constexpr Field kCausal{19, 4};       // 19-21 the number, 22 shown with it
  static constexpr Field kCausalNumber{19, 3};
  static constexpr Field kDocField{22, 7};
  static constexpr Field kDocNumber{24, 5};
  static constexpr Field kDocDate{29, 6};      // DDMMYY
  static constexpr Field kDocYear{33, 2};
  static constexpr Field kRegister{35, 2};     // blank = 1; "R"d, "C"d, "D"/"E"/"T"/"U"d, two digits
  static constexpr Field kDebit{37, 5};
  static constexpr Field kCredit{42, 5};
  static constexpr Field kAccounts{37, 10};
  static constexpr Field kLireAmount{47, 10};  // whole Lire; blank = none
  static constexpr Field kRate{57, 2};         // "G" at 57 = no VAT
  static constexpr Field kLireVat{59, 9};
  static constexpr Field kDescription{68, 26};
  static constexpr Field kEuroAmount{94, 10};  // Euro cents; blank = none
  static constexpr Field kEuroVat{104, 10};
  static constexpr Field kBookPage{114, 4};
  static constexpr Field kBookLine{118, 5};
  static constexpr Field kCurrencyMark{128, 1};  // "L", "E" or blank
  // Rows of kind "H": their Lire amounts.
  static constexpr Field kHLireAmount{38, 11};
  static constexpr Field kHLireSecond{50, 11};

  char kind() const { return at(1); }
  char row_state() const { return at(2); }
  int causal_number() const { return static_cast<int>(value(kCausalNumber)); }
  // The end of the used rows: CHR(0) in column 1 (or an empty buffer).
  bool is_end() const { return at(1) == '\0'; }
};

// A record of the general archive ARCOG (128 characters): header records "A"
// (see firmheader.hpp), ledger groups and accounts "C", personal data "D".
class ArchiveRecord : public TextView {
 public:
  using TextView::TextView;
  static constexpr long kLength = 128;

  static constexpr Field kKind{1, 1};
  static constexpr Field kState{2, 1};     // "C": below "c" in use, "c" and up cancelled
  static constexpr Field kFirm{3, 6};
  // Kind "C".
  static constexpr Field kAccount{9, 5};   // blank at 9 for a group record
  static constexpr Field kGroup{14, 3};    // group record: its code; account record: its group
  static constexpr Field kType{17, 1};     // "D" difference account
  static constexpr Field kName{18, 31};    // the name ends at the first "/"
  static constexpr Field kNameAddress{18, 63};
  static constexpr Field kFurther{49, 48};  // address, fiscal code, VAT number
  static constexpr Field kFiscal{81, 16};  // fiscal code or VAT number; "?" at 81 = to be verified
  static constexpr Field kDebitTotal{97, 12};
  static constexpr Field kCreditTotal{109, 12};
  static constexpr Field kExtra{121, 8};   // customers: the VAT number as an 8-byte double
  // Kind "D".
  static constexpr Field kPersonAccount{9, 5};
  static constexpr Field kPersonFiscal{14, 16};
  static constexpr Field kBirthDate{30, 6};
  static constexpr Field kSex{36, 1};
  static constexpr Field kBirthPlace{37, 20};
  static constexpr Field kProvince{57, 2};
  static constexpr Field kTaxCode{59, 4};
  static constexpr Field kPersonName{63, 63};  // name and address, "+" between surname and first name

  char kind() const { return at(1); }
  bool is_group() const { return at(9) < '0'; }
  bool cancelled() const { return at(2) >= 'c'; }
  // The name up to its first "/", trailing blanks removed.
  std::string plain_name() const;
};

// A causal entry: an element of CAUSAL, the causal record of VARDOTAB from its
// column 12 on (entry position p = table column p + 11). The positions named
// here are the ones the accounting core reads; other programs give some of
// them other meanings.
class CausalEntry : public TextView {
 public:
  using TextView::TextView;
  static constexpr Field kKind{1, 1};          // "8" = VAT posted on both sides
  static constexpr Field kDocumentKind{5, 1};  // "1".."5"; "2", "3", "5" VAT not deductible
  static constexpr Field kVatMode{6, 1};       // below "1" none; "2" deferred; "3" gross amounts; "4" purchases
  static constexpr Field kSign{7, 1};
  static constexpr Field kDebitRule{8, 1};     // below "3": the debit takes taxable + VAT
  static constexpr Field kCreditRule{9, 1};
  static constexpr Field kKindDigit{12, 1};    // "0" out of use
  static constexpr Field kBalanceKind{14, 1};
  static constexpr Field kUsedGoods{15, 1};
  static constexpr Field kSettlement{17, 1};   // "1" VAT payment, "7" other taxes
  static constexpr Field kText{20, 30};
  static constexpr Field kAccountText{47, 13};  // 47-48 percentage, 49 "%", 50-54 debit, 55-59 credit
  static constexpr Field kPercent{47, 2};
  static constexpr Field kDebitAccount{50, 5};  // "*" or "-" first: the account of the causal in the description
  static constexpr Field kCreditAccount{55, 5};
};

// Channel 1 (journal) and channel 2 (general archive) hold fixed 128-byte
// records; a trailing piece shorter than a record is not a record.
// Reads row `n` of channel 1 into JRREC; a row past the last whole record
// reads as the end mark (128 x CHR(0)) and gives false.
bool read_journal_row(long n);
// Reads record `n` of channel 2 into ARREC; past the last whole record ARREC
// becomes 128 x CHR(0) and the result is false.
bool read_archive_record(long n);

}  // namespace vardo
