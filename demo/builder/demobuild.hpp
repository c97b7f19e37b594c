// The demo builder: turns the readable sources of an installation (settings,
// tables as record lines, firms with their header, chart and journal) into
// the installation's own files, deterministically, and checks what it writes.
//
// Sources (all text, UTF-8, "#" starts a comment line):
//   vardo.conf                 the installation settings, copied as they are
//   folders.txt                one folder a line, made inside the installation
//   tables/*.rec               one file of fixed-length records each:
//                                @target C:\VARDO\VARDOCOD   where it goes (DOS path)
//                                @reclen 20                  record length
//                                then one record a line; "\xNN" is the byte NN,
//                                "\\" a backslash; short lines are padded with blanks
//   firms/*.firm               one firm each (see FirmSource)
//   maps/                      the entry maps (see vardomap.hpp)
#pragma once
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "accounting/archives/vardotab.hpp"

namespace vardo::demo {

class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A journal row as the sources give it; amounts are whole units of the
// year's currency (Euro cents or whole Lire). A "row" line starts a
// registration, a "more" line adds a row to it (taking its date, causal,
// document number, document date and register unless it gives its own).
// "doc" of up to 5 digits is the document number (columns 24-28); of 6 or 7
// digits it fills the whole document-number field (22-28).
struct RowSource {
  std::map<std::string, std::string> fields;  // date, causal, doc, docdate, reg, debit, credit,
                                              // amount, rate, vat, desc, kind, state, pos
  int line = 0;
  bool continues = false;  // a "more" row
};

struct AccountSource {
  std::string code;   // five digits; empty for a group record
  std::string group;  // group code (three characters)
  char type = ' ';
  std::string name;
  std::string extra;  // columns 49-96 (an address stays within 49-80)
  std::string fiscal = {};  // fiscal code, columns 81-96
  std::string vat = {};     // VAT number: columns 81-96 when there is no fiscal code;
                            // in a customer's record also at 121-128 as an 8-byte double
  std::string wrong = {};   // "fiscal" or "vat": deliberately invalid, not checked
};

// A kind "D" record: the personal data of a customer or supplier.
struct PersonSource {
  std::string account;
  std::map<std::string, std::string> fields;  // fiscal, born, sex, place, prov, taxcode, name, wrong
  int line = 0;
};

struct YearSource {
  int year = 0;                                // four digits
  bool current = false;                        // "E" folder (no extension) or "P" (".yy")
  bool euro = true;
  std::map<int, std::string> status;           // status position -> text
  std::vector<AccountSource> accounts;
  std::vector<RowSource> rows;
  std::vector<PersonSource> persons;
};

// A firm: "@code 000001", "@folder 00001", "@regime 0", then "year 2026 current
// euro" (or "year 2025 lire") sections with "status POS TEXT", "group CODE NAME",
// "account CODE GROUP TYPE NAME [| ADDRESS [| fiscal=.. vat=.. wrong=..]]",
// "person ACCOUNT key=value ...", "row key=value ..." and "more key=value ..."
// lines.
struct FirmSource {
  std::string code, folder;
  int regime = 0;
  std::vector<YearSource> years;
};

FirmSource parse_firm(const std::string& text, const std::string& where);
// The EU heading table as written (VARDOTCE, 122-byte rows) against a firm:
// every account carrying an EU code ("/" + three digits ending its name)
// reaches an evaluated row of variant 2 and one of variant 4.
void check_cee_codes(const std::string& table, const FirmSource& firm, const std::string& where);
// Record lines with "\xNN" escapes to code page 437 bytes.
std::string decode_record_line(const std::string& utf8, const std::string& where);

// What a source writer gets: the installation's settings (to map DOS paths)
// and the way to write a file there.
struct Output {
  std::filesystem::path root;
  std::map<char, std::filesystem::path> drives;
  // A DOS path ("C:\VARDO\VARDOMSG") to its file in the installation.
  std::filesystem::path file(const std::string& dos, const std::string& where) const;
  void write(const std::string& dos, const std::string& bytes, const std::string& where) const;
};

// A writer for one kind of source file under tables/, chosen by the file's
// extension (".rec" is built in). Writers are listed in sources.cpp.
using SourceWriter = void (*)(const std::string& text, const std::string& where, const Output& out);
struct SourceKind {
  const char* extension;  // ".msg"
  SourceWriter write;
};
const std::vector<SourceKind>& source_kinds();
// A writer for a folder of sources (maps/), given the folder and the suite
// folder DATADIR; run after the tables, so that it may read what they wrote.
using FolderWriter = void (*)(const std::filesystem::path& dir, const std::string& datadir, const Output& out);
struct FolderKind {
  const char* folder;  // "maps"
  FolderWriter write;
};
const std::vector<FolderKind>& folder_kinds();

// Helpers for the writers: the lines of a source (CR LF or LF); "key=value"
// pairs, a value in double quotes keeping its blanks; a UTF-8 text in code
// page 437 (BuildError for a character outside it).
std::vector<std::string> source_lines(const std::string& text);
// The statement lines of a source, each as its first word, the rest (both
// trimmed) and its place ("file:line") for messages; blank lines and "#"
// comments are no statements.
struct SourceStatement {
  std::string word, rest, where;
};
std::vector<SourceStatement> source_statements(const std::string& text, const std::string& where);
std::map<std::string, std::string> source_fields(const std::string& s, const std::string& where);
std::string source_cp437(const std::string& utf8, const std::string& where);
// Whether a fiscal code, an Italian VAT number or an EU VAT number passes the
// suite's own check (WTKED634); the shared state is left as it was.
bool valid_tax_id(const std::string& code);

// Builds the whole installation from `src` into `out` (emptied first).
void build_installation(const std::filesystem::path& src, const std::filesystem::path& out);

// The general archive and journal records of one firm year, for tests that need
// a small fixture made the way the demo is made.
//
// Every registration is posted as the balance computation posts it: each row
// is decoded by VDORIGIVA with the causal table (`tables`, the firm's regime and
// the year's status record) and its posting slots move the accounts, in the
// year's currency; a registration whose debits and credits differ or a slot on
// an account that is not in the chart is refused. Without a table (`tables`
// null) every causal reads as blank, and a row moves its amount and its VAT
// from its credit account to its debit account.
// The shared state is as it was after the call.
// The status record gets, besides what the source gives: 52-63 and 64-75 the
// debit and credit posted by the rows of the last bound book (40-51), 76-80
// and 81-85 its last page and line; 98-109 the first and last journal date
// when the source leaves them blank; 365-366 the year's currency when blank.
// Rows dated within the bound book get state "A" (unless they give one) and
// their book page and line at 114-122. Account totals are blank for an
// account never moved; a group record totals its accounts, a class heading
// the accounts of its groups.
struct YearFiles {
  std::vector<std::string> arcog;   // 128-byte records
  std::vector<std::string> incog1;  // 128-byte records, the end mark last
};
YearFiles make_year_files(const FirmSource& firm, const YearSource& year, const SuiteTables* tables = nullptr);

}  // namespace vardo::demo
