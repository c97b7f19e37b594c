// PRTPARM: the parameter step of the print manager: the print's parameter
// record in CA, its firm-dependent fields, the entry form, the write-back of
// VARDOPAR, the printer initialisation and the first report start.
//
// Parameter record: "$" + four-digit code + "," + parameter text, stored in
// CA from position 81 on an 80-character boundary and padded with blanks to a
// multiple of 80; the text ends before the next "$" or at the end of CA.
// P21 = record start + 6, P22 = the text's length.
//
// Works on the chosen line and the firm of the run (printrun.hpp), FIRM(k)
// and CA. On return: SE 100 or 101 and PRTCMD -1 when the report was started,
// P21/P22 set, WLINE the printer initialisation (and the preview marker "@WTK
// VARDOPRT.LST"); SE above 101 when refused or abandoned, PRTCODE then
// |PRTCODE| MOD 10000.
#pragma once
#include <string>

namespace vardo {

void PRTPARM();

// --- the steps, for the print manager and its tests -----------------------------------

// The key of print `code`'s record: "$" + the code, with 20xx as 2004 ("00")
// or 2001, and a code of program 21 or below without a map as 2001.
std::string parameter_key(int code);

// Finds or makes the record of `key` with `tmpl` in CA (steps 3-5). Returns
// its start; `found` tells whether CA held a record of the key at all.
long place_record(const std::string& key, const std::string& tmpl, bool& found);

// Whether the stored record at `at` fits the new record text `fresh`.
bool valid_record(const std::string& ca, long at, const std::string& fresh, int code);

// The length of the parameter text that starts at `p21`: up to the next "$"
// or the end of CA.
long parameter_length(const std::string& ca, long p21);

// The printer initialisation for a parameter text (step 15).
std::string printer_initialisation(const std::string& text);

}  // namespace vardo
