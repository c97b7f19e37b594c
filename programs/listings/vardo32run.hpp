// The ledger cards' pieces and the state they share: the program (vardo32.cpp),
// the decoding of its journal rows and the description column
// (vardo32row.cpp), the headings and page control (vardo32page.cpp).
#pragma once
#include <string>
#include <vector>

namespace vardo::ledger {

// A posting of a decoded row: 16 characters after the row's 128, the account
// code (1-5) and the signed amount as text (6-16; "C" at 16 for the VAT
// posting of receipts).
struct Posting {
  std::string code;
  std::string amount;  // the 11 characters
  double value() const;
};
std::vector<Posting> postings(const std::string& element);
std::string posting_text(const std::string& code, const std::string& amount);

struct Ledger {
  // options and settings
  std::string BALFROM, BALTO, ACCFROM, ACCTO;
  int CURMODE = 0;
  bool BYMASTER = false, ALPHA = false, DATESORT = false, BALCOL = false, SKIPZERO = false;
  bool FORMMODE = false, ONEACC = false, NOCORR = false, REGSUFFIX = false, NUM2013 = false;
  int COMPRESS = 0;
  int LINEWIDTH = 109;
  int HDRLINES = 9;
  std::string WOUT;  // the form code
  std::string JRNWIN;
  // registrations
  std::vector<std::string> REGBUF, REGROWS;
  std::string regkey;
  // page state (the headings, line counts and page number are the frame's)
  std::vector<std::string> fixed;  // the heading lines as HDRINIT made them
  int PAGESDONE = 0;
  int blanks = 0;  // blank lines before the next line
  int card_lines = 0;  // lines printed on the current account's card
  // per account
  double TOTL = 0, TOTE = 0, PROGD = 0, PROGC = 0, RUNBAL = 0, PREVBAL = 0, CORR = 0;
  std::string PREVDATE;
  bool CORRDUE = false, ROWSEEN = false, prevdone = false;
  std::string account;  // the current account's code
  bool note_left = false;  // the index could not be deleted: the outcome says so
};

Ledger& ledger();

// The firm status record of the run.
const std::string& firm();

// Decodes one journal row ("" at the end of a chain) into its postings;
// REGROWS holds the registration it completed.
void ROWDECODE(const std::string& row);
// The 39-character description column of a posting of `image` on `account`
// with amount v.
std::string DESCFIELD(std::string image, const std::string& account, double v, bool sheet);

void HDRINIT();
void CARDHEAD(const std::string& balance_record);
// Prints `line` with the page control; false when the driver stopped.
bool CARDLINE(std::string line);
// A card line rearranged into the columns of the pre-printed form (form mode).
std::string FORMLINE(const std::string& line);
// A body line in the year/number form of invoice numbers; the heading lines
// (1 to 9) likewise.
std::string NUM2013(std::string line);
std::vector<std::string> NUM2013(std::vector<std::string> hdr);
// The test form of the pre-printed forms; true when the user stopped the
// print (F5 or Esc).
bool TESTFORM();

}  // namespace vardo::ledger
