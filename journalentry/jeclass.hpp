// The row classification functions of the journal-entry routines: what kind
// of invoice or payment a journal row's causal stands for, which of its
// accounts is the customer or supplier, and two display colours.
//
// They read the row (128 characters: causal 19-21, document number 24-28,
// document date 29-34 with its year at 33-34, debit account 37-41, credit
// account 42-46) and never change it; the causal entry is CAUSAL(causal
// number), empty when the number is not a causal of the table. The customer
// letters are FIRM(1) positions 198-199 (first and last), the supplier
// letters 203-204.
#pragma once
#include <string>

namespace vardo {

// Causal class (entry character 6): "1" or "2" -1, "3" -3, "4" -2, else 0.
int JECAUCLS(const std::string& row);
// Invoice side: from the causal class 1 (classes "1", "2") or 2 (class "4"),
// 0 for class "3"; without a class, JECFSIDE when the document number (24)
// and year (33-34) are digits or above, else 0.
int JEINVKIND(const std::string& row);
// -1 when the debit or credit account is a customer's, -2 (overriding) when
// either is a supplier's, else 0.
int JECFSIDE(const std::string& row);
// The document date (29-34), or six blanks when the causal's payment-kind
// digit (entry character 2) is above "0".
std::string JEDOCDATE(const std::string& row);
// The debit account when it is a customer's or supplier's, else the credit
// account when it is, else "".
std::string JECFACC(const std::string& row);
// Minus the value of the causal's payment-kind digit (entry character 2).
int JEPAYKIND(const std::string& row);
// VDOFAT(mode, key); -1 when mode is not 0 after the call, else 0. VDOFAT
// gives JRREC back as it found it, so the journal's record buffer stays the
// 128-character row it was.
int JEINVFIND(int& mode, std::string& key);
// The field colour word 700 on a monochrome display (CA position 33 "M"), else 200.
int JEFLDCOL();
// The warning colour 7 on a monochrome display, else 12.
int JEWARNCOL();

// The causal entry of a row (CAUSAL of its columns 19-21), "" when there is none.
std::string causal_entry(const std::string& row);

}  // namespace vardo
