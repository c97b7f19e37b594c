// The journal search "Ricerche varie in Prima Nota": a form of from/to
// criteria, then the journal scanned for the rows that meet them all, one
// hit at a time; the journal-entry program shows the page of each hit.
//
// The search template (142 characters, in WLINE): ten criteria, each a
// "from" text and a "to" text of the same width (the description only a
// "from"):
//   k  criterion            width  from  to   compared with (journal row)
//   1  registration date      8      1    9   FISCALKEY(15-18, the period), text
//   2  causal                 3     17   20   19-21, text
//   3  document number        5     23   28   24-28, number
//   4  document date          8     33   41   DATEKEY(29-34), text
//   5  debit account          5     49   54   37-41, text
//   6  credit account         5     59   64   42-46, text
//   7  amount                11     69   80   47-56 (Euro firm 94-103), number
//   8  VAT rate code          2     91   93   57-58, text
//   9  VAT                   11     95  106   59-67 (Euro firm 104-113), number
//  10  description           25    117    -   contained in 68-92
// A blank "from" is no criterion; a blank "to" is the "from". A text
// criterion compares the row's first characters, as many as the bound has
// without its trailing blanks. The period is the fiscal-year dates (FIRM(1)
// 86-97) when 86-87 is "01" or above, else the calendar year from 16-17 to
// 22-23; a Euro firm has "E" at 365.
#pragma once

namespace vardo {

// The form, over message 2428's captions: out WLINE the template, KEY 29
// and WSREC -1 to start the search, else the key that ended it (F5, Esc);
// JEW1 as on entry, WK2-WK5 0.
void JESRCHFORM();
// The next hit from the journal on channel 1 (a new search with WSREC -1):
// WSREC/WSORD its volume and page / row (0 none), JPAGE1 its page, JEW2 1
// or 6, WK4 a hit on another page, WK5 on the page of the previous hit, KEY
// 0; at the end " Non trovate altre righe: ricerca terminata" or, without
// any hit, "*Non trovata alcuna riga con questi dati".
void JESEARCH();
// Whether JRREC meets the template: WSREC/WSORD the row's position, or 0.
void JESRCHMATCH();
// The prompt between hits: WFG 15, WBG 1, MSG "Invio=continua la ricerca, ESC=interrompi".
void JESRCHPROMPT();

}  // namespace vardo
