// The printing side of VARDO37, called by its main flow at these points:
//   RALAYOUT        after the report start: the heading size of the report
//   RAFORM          frame D only, once the period is known: the form geometry
//   RAHEAD          the heading lines, before the reading passes
//   RAERRLIST(e)    accounts print: the rows of run list element e, whose document
//                   lacks its invoice, printed in the error list before the body
//   RAPRINT(copy)   the print pass over the run list (once; once per copy, from 1,
//                   for the certificates): the rows read back through RASKIP,
//                   grouped by document and payee; the accounts and the
//                   certificates print their lines, the frames write one frame
//                   record a document into the frame work file (raframes.hpp)
//   RAFRAMES        frames D and L: the lines from their work file
// A pass that prints leaves SE as the print driver left it (above 101: stopped).
//
// The pass's blocks work on RaPass (rapass()), reset at every program start:
//   DOCEND    the end of a document: its amounts, rate and line
//   PAYEND    the change of payee: the totals, the certificate's footer, the
//             new payee's data into the headings
//   FIRMEND   the firm totals, with two payees printed or more
//   TAXSET    the tax code of a document, with its rates from VARDOARA
//   AMTPRINT  one item of a layout into a line
#pragma once
#include <array>
#include <string>

#include "programs/withholding/ratables.hpp"

namespace vardo {

class ChannelGuard;

struct RaPass {
  // AMT(i, j): kind i 0..9 (0 rate, 1 taxable, 2 not subject, 3 VAT, 4 gross,
  // 5 withholding, 6 net, 7 excluded part, 8 withholding paid, 9 date key),
  // level j 0..3 (0 row scratch, 1 document, 2 payee, 3 firm).
  std::array<std::array<double, 4>, 10> AMT{};
  std::string GRPKEY, PREVKEY;  // payee (5) + document year (2) + number (5)
  bool DOCCHG = false, PAYCHG = false, ENDALL = false, NEWDOC = false;
  std::string TAXCODE = std::string(64, ' ');
  std::string TAXSAVE = std::string(64, ' ');
  std::string LINE;       // the document line being built
  std::string PAYTEXT;    // a payment text waiting to be printed under the line
  bool PAYPENDING = false;  // the document's payment is taken
  bool FIRSTDOC = false;  // no document line of this payee printed yet
  bool HADPAYEE = false;  // a payee was started in this pass
  int PAYCOUNT = 0;       // payees printed in the last copy
  int COPY = 1;           // the copy being printed
  bool COMPANY = false;   // the payee is a company (headings)
  std::string PAYDATE;    // payment date DDMMYY of the row
  bool ERRHEAD = false;   // the error list's heading is printed
  ChannelGuard* frame_file = nullptr;  // owns channel 3 once the frame work file is open
  // The frame record of the document (109) and what the frames need.
  std::string FRAMEREC;
  bool PERSONSEEN = false;
  int FRAMERECS = 0;      // records written
  // The frame pass.
  wht::FormGeometry GEO{};
  const wht::FormMap* MAP = nullptr;  // by the code "1038" report; [0] person, [1] company
  std::string PAYLINE, FORMLINE;
  int SKIPPED = 0, PERSUSED = 0, COMPUSED = 0, SLOT = 0, LINENO = 0;
  bool PAYCOMP = false;   // the group being printed is a company's
};
RaPass& rapass();

void RALAYOUT();
void RAFORM();
void RAHEAD();
void RAERRLIST(int element);
void RAPRINT(int copy, ChannelGuard& frame_file);
void RAFRAMES();
// The page number into the headings (the frame's page hook): the first
// heading line with " PAG." (any case), else CHR(255) taken as 4 before it;
// the last 3 digits 6 columns after the slot, 5 from page 10.
void RAPAGE();

// The blocks, for the tests.
void DOCEND();
void TAXSET(const std::string& code, bool first_row);
// One item (4 characters) of `layout` written into `line` at level `level`:
// `accounts` puts the sign after the number, else a "-" before it.
void AMTPRINT(std::string& line, std::string_view item, int level, bool accounts);
// A value laid out under a picture by WTKED603 (the field cells kept).
std::string picture(double value, const std::string& mask);
// The amount text of AMTPRINT for a value (the sign placed, blanks removed).
std::string amount_text(double value, bool accounts);
// The roll-up of level L into L + 1 (level 3 only cleared).
void rollup(int level);
// The reference of a journal row in a line: volume/page/row at 1, day/month of
// the registration at 8, the document number at 13 and its date at 20.
void put_reference(std::string& line, const std::string& row);
// A line through the page-break writer; `nobreak` forbids a page break before it.
void print_line(const std::string& line, bool nobreak);

}  // namespace vardo
