// The withholding movements of VARDO37: the two reading passes of the journal
// on file 1, the invoice check and the movement filter of the read-back.
//
//   RADOCS    first pass: the documents whose withholding movements fall in
//             the period, into the document table (ra().DOCTAB, DOCFLAG)
//   RASORT    second pass: every row of those documents into the run list
//             (runlist.hpp), keyed by payee, document year and number packed
//             into 6 bytes; FOUND, PAYDATES
//   RAERRCHK  after the passes: documents of the year without their invoice
//             are taken out of the run list (their keys zeroed); for the
//             frames and the certificates ERRFOUND, for the accounts the
//             error list (rapasses.hpp)
//   RASKIP    on every record read back into JRREC: SE 99 = skip the row; the
//             rows of a payee's carried group get columns 24-46 zeroed
//
// Both passes read file 1 from record 1: rows past ROWCOUNT (those the join
// appended) belong to the following year; a pass ends at the first row whose
// kind sorts below "A" once that point is reached (at once without a join).
#pragma once
#include <string>

namespace vardo {

void RADOCS();
void RASORT();
void RAERRCHK();
void RASKIP();

// The pieces both passes and the print passes share.
//   The first 13 characters of the row's causal entry.
std::string ra_causal(const std::string& row);
//   The causal type of a row ("6" applied, "7" paid, else as the causal
//   says), with REGIME 5's causals from 501 (first pass) or 500 read as "6".
char ra_type(const std::string& row, bool first_pass);
//   The payee account: the first of debit and credit account whose first
//   character lies between FIRM positions 203 and 204; "00000" when none.
std::string ra_payee(const std::string& row);
//   The 12-digit text of a document table value (its absolute value).
std::string ra_key_text(double key);
//   A 12-digit key packed two digits a byte (6 bytes).
std::string ra_pack(const std::string& key);
//   The table entry of a key (12 digits), 0 when none; with `noacc` the last
//   7 digits are enough.
size_t ra_find(const std::string& key, bool noacc);

}  // namespace vardo
