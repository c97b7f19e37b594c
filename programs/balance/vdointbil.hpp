// VDOINTBIL: the registry heading of a balance sheet for the bound statutory
// books. It turns the ordinary heading lines of the print (name, address,
// town and the print's own fields) into the block of the company's legal
// data: name, town, address, share capital, court, company register,
// chamber of commerce, fiscal code and VAT number, and the balance date, and
// completes what the firm record lacks from the sibling registry program's
// archive GOLMAARC (QFS). Outside registry mode it only ends the heading
// build: every heading line right-trimmed, with one CHR(13).
//
// What each program does differently is one row of a profile table
// (IntbilProfile); programs pass their heading lines and options in
// IntbilInput.
#pragma once
#include <string>
#include <vector>

namespace vardo::balance {

// How a registry value is written into its line.
enum class RegistryFill {
  WhenBlank,     // only when column 11 of the line is blank
  Town,          // WhenBlank, and "(" + province + ")" after the town
  Picture15,     // a number under "ZZZ.ZZZ.ZZZ.ZZZ", left-trimmed
  Picture7,      // a number under "ZZZZZZZ", left-trimmed
  Plain,         // as it comes
  Personal,      // left-trimmed, only when exactly 16 characters long
  WhenColBlank,  // only when the target column is blank
};

struct RegistryItem {
  const char* field;  // the field code: type (2), record (3), column (3), length (2)
  int line;           // heading line 1-8
  int column;
  RegistryFill fill;
};

struct IntbilProfile {
  int program = 0;
  int option_offset = 0;          // the registry-mode letter "B" at P21 + this
  int text_column = 10;           // name, address and town start here in the ordinary heading
  const char* line4 = "";         // the captions of lines 4-6 after ten blanks
  const char* line5 = "";
  const char* line6 = "";
  const char* fiscal_caption = "";  // line 7: caption + VAT number, then
  const char* vat_caption = "";     //   five blanks + caption + VAT number
  const char* province_field = "";  // the province of the town
  bool exclusion = false;           // line 8 carries the exclusion caption
  std::vector<RegistryItem> items;  // the registry values, in lookup order
  // The EU-format balance's form: the text of lines 1-3 taken by width (no
  // "*" mark), the registry lines of the first page built from the first
  // lookup in and out of registry mode, the balance line and the province
  // completion its own way.
  bool eu = false;
  int widths[3] = {0, 0, 0};  // lines 1-3: the columns kept from text_column
};

// The profile of program n; nullptr when it has none.
const IntbilProfile* intbil_profile(int program);

struct IntbilInput {
  const IntbilProfile* profile = nullptr;
  std::vector<std::string>* HDR = nullptr;  // lines 0..n (n = 8 in registry mode)
  bool REGHEAD = false;       // registry mode
  bool REGLOOKUP = false;     // registry values may be fetched
  bool TOPMARGIN = false;     // line 0 becomes eight line ends
  std::string BALFROM, BALTO; // the period, DDMMYY
  int EXCLKIND = 0;           // 1 opening rows left out, 2 closing, 3 both
  std::string exclusion;      // the caption of EXCLKIND (the caption table's entry)
  std::string firm;           // the firm status record (WROW)
  // The EU-format form only: the currency words of a balance to 31/12/2001
  // ("in Euro " or "in Lire "), and where the two registry lines of the first
  // page go and the firm record copy whose VAT number the registry's replaces.
  std::string currency_words;
  std::string* REGLINE1 = nullptr;
  std::string* REGLINE2 = nullptr;
  std::string* WROW = nullptr;
};

// SE 0 on success; otherwise the code of the registry archive's failure (the
// caller refuses the print). The archive is closed on every way out.
void VDOINTBIL(IntbilInput& in);

}  // namespace vardo::balance
