// The state of one run of VARDO25 (the customer/supplier list), shared by its
// modules and reset at every program start.
//
//   vardo25.cpp    the start, the firm batch, the causal kind table, the
//                  criteria text
//   vardo25p.cpp   the heading lines and the print line
//   vardo25x.cpp   the exit: status messages, register state, the return
//   vardo25e.cpp   the invoice extraction (RWV00000 to the document lines)
//   vardo25l.cpp   the counterparty checks and the printed lists
//   vardo25t.cpp   the telematic list file
//   fntae.cpp      the document class table VARDOTAE
//   wtked061.cpp   the scrolling progress window
//
// Frame variables (destination flags, HDR, LINECNT, BODYLEN, GAPBEFORE,
// GAPAFTER, HEADDONE) are the frame's (frame::frame()).
#pragma once
#include <array>
#include <string>
#include <vector>

namespace vardo::cflist {

struct Run {
  char KIND = ' ';            // list kind at P21 + 0
  std::string LISTYEAR;       // four digits during the start, two afterwards
  std::string NEXTYEAR, PREVYEAR;
  bool Y2009 = false;         // list year above 2009
  bool Y2011 = false;         // list year above 2011
  bool PRINTLIST = false;     // kinds "L", "M", "N"
  bool CRITERIA = false;      // kind "C"
  bool TELKIND = false;       // kinds from "T" on
  bool REPORT = false;        // every kind but "T": a report exists
  bool CUSTONLY = false;
  bool SUPPONLY = false;
  std::string FIRMKEY;        // "nnn.nnn"
  std::string DECLFISC, DECLNAME;
  std::string TELFILE;
  double MINAMT = 3600;
  std::array<int, 700> CAUSKIND{};
  int WIDTH = 95;             // line width
  // register entry taken for the run (record number of VARDOARC.yy; 0 none)
  long REGREC = 0;
  // the outcome text kept for the end
  std::string OUTCOME;
  // first folder's archives (set by the extraction), reopened at the end
  std::string ARCNAME, JRNNAME;
  // row position appended to status 213 (" , riga v-p-r")
  std::string ROWPOS;
  std::string ACCOUNT;        // the account missing in status 213
  std::string DETAIL;         // the numbers of statuses 214 and 216
  std::string FILENAME;       // the register named by status 203
  bool DOCWRITTEN = false;    // a document line was written
  bool ROWSMET = false;       // a firm of the run had rows of the list (status 205's text)
  bool NOPWRITTEN = false;    // RWVERNOP holds accounts set aside
  int NOPCOUNT = 0;           // accounts set aside
  bool VDODONE = false;       // the duplicate-VAT check ran in this program run
  int TAXERRORS = 0;          // accounts whose fiscal code or VAT number is in error
  long LASTHEADERS = 0;       // the last firm's account header lines
  long LASTROWS = 0;          // the last firm's extracted rows
  bool FILEHELD = false;      // the telematic file is another workstation's: the exit leaves it
  std::string LETTERS;        // the last folder's counterparty letters (customers from, to, suppliers from, to)
  bool GROUPMET = false;      // a printed list met a group document
  bool PRINTED = false;       // a line reached the report (the closing line is due)
  std::string P4SAVE, WOUTSAVE;
  // the exit's guards
  bool EXITAGAIN = false;     // the exit is in its second pass
  bool REGRETRY = false;      // the register reopen failed once
  bool REOPENRETRY = false;   // the archives reopen failed once
  int errcode = 0;            // error code of statuses 226, 227, 232
};

Run& run();

// The steps the tests reach one by one. Each leaves SE 0 or a status; the
// program turns a status into the exit.
void start_values();          // step 1-2: kind, years, flags, destination
void declarant_from_firm();   // step 3, printed lists
void year_check();            // steps 4-5: SE 0, 201 or 202
void report_values();         // steps 6-7: print name, form code, report start, page values
void option_screen();         // step 9
void firm_batch();            // RWV00000 from the registers
void declarant_record();      // the telematic kinds' declarant (SE 218)
void causal_table();          // CAUSKIND from VARDOTAB (SE 209)
void criteria_text();         // kind "C" (SE 229)

// The heading lines and the print line (vardo25p.cpp).
void HEADINGS();
void PRINTLINE();

// The exit (vardo25x.cpp); never returns.
[[noreturn]] void EXIT();
// The text of status n (n 200-299) as the exit shows it.
std::string status_message(int n);

// Deletes the work file `name` with its extensions (name + ".*") when it exists.
void drop_work_file(const std::string& name);

// An Esc waiting in the keyboard buffer (taken); any other key stays there.
bool escape_waiting();

// FIX(cents / 100 + SGN(cents) * 0.499): an amount in cents to whole euro.
double whole_euro(double cents);

// The firm list lines of RWV00000: whole 32-byte records only.
std::vector<std::string> firm_list_lines();

}  // namespace vardo::cflist
