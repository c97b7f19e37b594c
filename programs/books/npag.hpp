// The unpaid-invoice detail of a professional's book (REGIME 6): the
// qualifying rows collected into the work file RWN + the firm number while the
// ordering pass reads the journal, and printed after the last register line,
// one line a document with a total a class; and the line routines that the
// book lines share: the document-number suffix, the description clean-up and
// the account-name lookup.
#pragma once
#include <functional>
#include <string>

namespace vardo::books {

// The two programs that print the detail. The statutory books (program 31)
// ask whether it is wanted and number its lines on from the book's lines; the
// VAT register summaries (program 35) ask nothing (the detail counts as
// requested), number its lines from 1 and print it under their own headings,
// with their own titles and shorter class totals (the amount at 33). Both
// take the run's period, currency and request from books() (START, END,
// EURO, UNPAIDREQ), which program 35 fills for the detail alone.
enum class UnpaidLayout { Books, Registers };
// Chosen by the program before its first NPAGCOLL (Books unless set); for
// Registers, `headings` builds heading lines 1-3 of the detail's pages.
void unpaid_layout(UnpaidLayout layout, std::function<void()> headings = nullptr);

// The work file of the detail: "RWN" + the firm number, named bare so that it
// stays in the workstation's work folder.
std::string unpaid_work_name();

// The collection of JRREC (a row that passed the reader's first filter, its
// Euro amounts completed): a collection or payment of an invoice of an
// earlier year dated within the period, or, with the detail requested, a row
// of a register "2P" to "5P" or "NP", is appended to the work file (channel 5,
// made on the first such row; when it cannot be made the detail is dropped
// without a message). Writes only until unpaid_collection_closed().
void NPAGCOLL();
// The ordering pass is over: nothing more is written to the work file.
void unpaid_collection_closed();

// The detail after the last register line, when the work file exists and
// holds rows: register layout, the detail's headings, the rows sorted by
// class, document year, number and date (SORTRUN), one line a document and a
// total a class; the second title starts on a new page. The work file is
// deleted at the end. SE above 101: the page-break writer stopped it.
void NPAGPRT();
// The document line of the document in `doc` (kind at 119, class at 120)
// and its class total; NPAGPRT's own steps.
void NPAGLINE();
void NPAGTOT();

// Completes the document number in WKEY (the causal code in WSKEY, the row in
// JRREC with its register code as read at 123-124): for sales and deferred
// invoices (class "1", "2") of 2013 and later, outside spreadsheet output, the
// register letter ("/" + "A".."E") when SECTSUF holds, then " " + the year +
// "/" in front when YEARPFX holds.
void DOCNOSUF();

// A description beginning "IXX" loses the tag: 68-93 := LTRIM(71-93) + blanks.
void DESCIXX();

// The name of the account in WFIELD (five characters) into NAME (63): found
// through the account index (ACCFIND), read from channel 2 into ARREC; WK12
// the account's record (0 when it is not found). Long form (WK5 not 0) in
// register layout: name and address, 63 characters; otherwise the name up to
// its "/" (an account without "/" has its name at 18-48), at most 29 without
// either flag; long form in journal layout adds the address after a "/" from
// column 32. NAME is blank when the account is missing or cancelled; a
// WFIELD below "0" leaves NAME alone.
void ACCNAME();

}  // namespace vardo::books
