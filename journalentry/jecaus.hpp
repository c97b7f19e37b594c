// Causal search, rate validity and document-type codes of a journal row.
//
// VARDOTAB (80-byte records) as read here: causal records from record 120,
// 9-11 the code (9: "0"-"6", "6" a reversal), 23 the kind digit ("0" not in
// use), 31-60 the text; payment-term records "T" at 1 and "P" at 9, the text
// from 52 (up to "fine mese", "vedi" or "(" found from 65, else to 80).
// Kind digits a regime may use: 0 codes below 500; 1 "1578"; 2 "1579"; 3
// "267"; 4 and 6 "4567"; 5 "3567".
#pragma once

namespace vardo {

// The causal window: in KEY, CODETAB(0) (table year), REGIME, the field
// cells; out WFIELD, WOUT the code chosen, WAUXDbl its value; SE 99 and
// "*Dato mancante" when left without a choice. File 3 is closed on every way
// out.
void JECAUSRCH();
// WOUT the rate or exemption code, WDOCOUT its validity (YYMMDD from, to),
// WPKEY the row's date key: the rate message when the date is outside.
void JERATEDATE();
// The document-type code in WFIELD for the row WROW: FTYPH 0-5, WFIELD the
// normalised code, WKEY the class digit, the message.
void JEDOCTYPE();
// MSG := the text of the payment code in WFIELD (SHOWN 201: not shown).
void JEPAYTERMS();
// WKEY := the percentage and account slots of causal FTYPU (13 characters).
void JECAUPCT();

}  // namespace vardo
