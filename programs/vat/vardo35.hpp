// Program 35: the periodic VAT program. Three runs, chosen by the request
// letter of the firm's status record (position 241):
//   "U"    the periodic VAT settlement of a mass run ("IVA-PER"): the VAT
//          period moved, the VAT steps and the laser form job; the page-break
//          writer prints nothing
//   "V"    the VAT envelope ("BUSTA-IVA/PER"): the report start and the exit
//   other  the VAT register summaries ("REGISTRI")
//
// Start: the run kind and options, the collective register of the group, the
// report start, the mass-run period and its journal check, the settlement
// period check, the VAT period moved by VDOIVA, the journal opened, the VAT
// recomputation, the listing. Every way out runs the program's exit, which
// puts back what the run changed in the shared firm table (the currency
// letter of firm record 1, the VAT operation code, the firm's VAT period when
// it was moved) and the firm's own files on channels 1 and 2.
#pragma once
#include <string>

namespace vardo {

namespace vat {

// What the run found at its start, for the listing and the tests.
struct Run35 {
  char kind = ' ';             // 'U' periodic, 'V' envelope, ' ' registers
  bool periodic = false;
  bool envelope = false;
  bool euro = false;           // option "E" (register runs)
  bool collective = false;     // option "S" of the collective register
  bool force = false;          // option "S": recompute even for a part of a period
  bool restricted = false;     // the dates are not a whole settlement period
  bool recompute = false;      // the VAT is moved and recomputed, the settlement page printed
  bool annual = false;         // annual journal (251 one of "2367")
  bool used_goods = false;     // the used-goods sequence ran
  bool ventilated = false;     // the ventilation sequence ran (rows go to VDOIVI 19)
  bool several_activities = false;  // 245 "A" or higher
  bool activities = false;     // 253 above "0"
  bool quarterly = false;      // 252 above "0"
  bool surcharge = false;      // 252 "1"
  bool forfait = false;        // 301-302 above "00"
  bool deferred_as_sales = false;  // 248 above "0"
  bool carried_marked = false; // 260 "+"
  bool past_year = false;      // FIRMDIR position 5 "P"
  bool supplier_numbers = false;   // supplier invoice numbers by the 2013 rules
  bool sales_year = false;     // sales invoice numbers with their year
  bool sales_suffix = false;   // sales invoice numbers with the register suffix
  std::string START;           // DDMMYY
  std::string END;             // DDMMYY
  std::string YEAR;            // the year field of a periodic run
  int port = 0;                // the laser port (negative in a mass run)
  bool pagrig = true;          // every row of the period has its journal-book page and line
  int rows_without_number = 0; // purchase rows without a supplier invoice number (the listing counts)
  int rows_with_number = 0;    // purchase rows with one
  bool vat_step_failed = false;
  // saved at start, put back at the exit
  int saved_vatop = 0;
  char saved_currency = ' ';
  bool saved = false;
  std::string saved_vat;       // positions 256-295 of the firm's status record
  bool moved = false;          // the VAT period was moved
  bool collective_built = false;   // a collective build was attempted
};

Run35& run35();

}  // namespace vat

void VARDO35();

}  // namespace vardo
