// VARDO31: the statutory books (program 31). The start takes the options of
// the print parameter record into the firm's book data, computes the run
// conditions and the page set-up and checks the continuity with the last
// final book; the ordering pass reads the journal once through JRNREAD,
// checks its date order and sorts its record numbers by date (SORTRUN); the
// print pass reads it again, in file order or in date order, and prints every
// row through the document expansion and the row processing; the frame's end
// closes the print.
#pragma once

namespace vardo {

void VARDO31();

namespace books {

// Reads the next accepted row of the journal (channel 1) into JRREC: WSREC
// its record number, or 0 at the end with JRREC blank; SE 103 when Esc is
// waiting.
void JRNREAD();
// The reader back to the first record.
void jrnread_rewind();

// The run conditions of the options and the firm (BooksRun reset first).
void run_conditions();
// The document expansion of JRREC and the postings of the document it closed,
// through the row processing; false when the print stopped (SE above 101).
bool expand_and_post();
// One accepted row of the print pass (JRREC): the register line in the
// register layout, then the document expansion and its postings; false when
// the print stopped (SE above 101).
bool print_row();
// The end of the print pass: the last document's postings, then the end
// sentinel through the row processing.
void print_end();

}  // namespace books
}  // namespace vardo
