// The one table of what the printing programs do differently in the frame.
#include "programs/frame/frame.hpp"

namespace vardo::frame {
namespace {

using enum Check;
using M = MassMessage;
using P = PageRule;
using O = OfficeRule;

// Designated initialisers must follow the order in which Profile declares its fields, and a field
// left out takes Profile's default. check_count repeats the length of checks, so change both
// together: program 28 lists three and says 3. page_line and page_slot steer number_page: for
// program 34 only HDR[1] is searched for " Pag.", and when that text begins at column 60, Pag3
// puts page 7 at column 66 and page 12 at columns 65-66, keeping the units in line.
// keep_gap_before in 35 lets PAGEBREAK use the same GAPBEFORE for the next line, until a new page
// sets it to 0.
const std::vector<Profile> kProfiles = {
    {.program = 21, .laser = "LTU", .no_eject = "LTU", .heading_allowance = 14, .page_rule = P::Slot,
     .own_number = 21, .lower_letter = false, .se101_after_start = true},
    {.program = 25, .heading_allowance = 15, .office = O::Own, .own_number = 25, .lower_letter = false},
    {.program = 26, .mass = M::NotUpdated, .heading_allowance = 13, .page_rule = P::Slot, .own_number = 26,
     .mass_stop_on_errors = true},
    {.program = 27, .mass = M::JournalAt, .mass_own_order = true, .heading_allowance = 13, .page_rule = P::Slot, .office = O::WithRows,
     .own_number = 27, .mass_stop_on_errors = true, .file_message_rows = true},
    {.program = 28, .keep_message = true, .checks = {AnomalousYear, NotOnLineProgram, JournalDates},
     .check_count = 3, .mass = M::NotUpdated, .page_marker = "%q", .heading_allowance = 13, .page_rule = P::Slot,
     .own_number = 28, .complete_on_failure = true},
    {.program = 29, .checks = {AnomalousYear, NotOnLineProgram}, .check_count = 2, .mass = M::NotUpdated,
     .page_marker = "%q", .heading_allowance = 20, .page_rule = P::Slot, .own_number = 29,
     .mass_stop_in_closing = true, .show_pending_msg = true, .first_page_extras = true, .complete_on_failure = true},
    {.program = 30, .keep_message = true, .checks = {AnomalousYear, JournalDates}, .check_count = 2,
     .mass = M::JournalAt, .laser = "LTU", .no_eject = "LTUW", .heading_allowance = 16, .page_rule = P::Pag2,
     .own_number = 30, .mass_stop_on_errors = true, .default_outcome = true},
    {.program = 31, .account_index = true, .density_offset = 4, .heading_allowance = 16, .first_linecnt = 1,
     .page_rule = P::Book, .own_number = 31, .lower_letter = false, .restore_mouse = true,
     .clear_mask_on_stop = true},
    {.program = 32, .keep_message = true, .account_index = true, .mass = M::JournalAt, .mass_own_order = true,
     .masspar_trim = true, .heading_allowance = 16, .page_rule = P::Pag2Blank, .office_name = "SK-CONTO",
     .own_number = 32, .mass_stop_on_errors = true},
    {.program = 33, .office = O::Always, .own_number = 33, .test_headdone = false},
    {.program = 34, .keep_message = true, .account_index = true, .heading_allowance = 12, .page_rule = P::Pag3,
     .page_slot = " Pag.", .page_line = 1, .office = O::Always, .own_number = 34, .test_headdone = false,
     .mass_stop_in_closing = true},
    {.program = 35, .account_index = true, .mass = M::Own, .heading_allowance = 15, .page_rule = P::Pag2Fixed,
     .own_number = 35, .mass_stop_on_errors = true, .margin_every_line = true, .keep_gap_before = true},
    {.program = 36, .keep_message = true, .heading_allowance = 13, .office = O::Always, .own_number = 36},
    {.program = 37, .printer_width = 132, .account_index = true, .checks = {NotOnLinePrint, NotResorted},
     .check_count = 2, .office = O::Always, .office_name_cut = 6, .own_number = 37},
    {.program = 38, .printer_width = 0, .checks = {NotOnLinePrint, NotResorted}, .check_count = 2,
     .mass = M::NotUpdated, .mass_own_order = true, .masspar_trim = true, .heading_allowance = 11, .page_rule = P::Pag3,
     .office = O::Errors, .own_number = 38},
};

}  // namespace

// Hands out the table itself, not a copy. It is filled during static initialisation, so another
// file's static initialiser must not count on finding it ready.
const std::vector<Profile>& profiles() { return kProfiles; }

// Scans the rows in order, so the first match would win if a number stood twice. The pointer leads
// into the constant table and stays valid while the program runs; a number without a row, such as
// 24, gives null, which the caller must test for.
const Profile* profile(int n) {
  for (const Profile& p : kProfiles)
    if (p.program == n) return &p;
  return nullptr;
}

// The texts are string literals, so the caller never frees them. Programs 37 and 38 use the
// "stampa" wording of the not-on-line check, 28 and 29 the "programma" one.
const char* check_text(Check c) {
  switch (c) {
    case AnomalousYear: return "*Esercizio anomalo: mancano date esercizio";
    case JournalDates: return "*Date primanota non impostate";
    case NotOnLinePrint: return "*Primanota non in linea: stampa impossibile";
    case NotOnLineProgram: return "*Primanota non in linea: programma inibito";
    case NotResorted: return "*Primanota non riordinata: stampa impossibile";
  }
  // Reached only by a value that has no case above; the result is then an empty text, never null.
  return "";
}

}  // namespace vardo::frame
