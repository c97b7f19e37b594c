/*
 * Gives the journal-entry routines bounds-checked access to the page rows and the firm status in
 * the shared state, and a key wait built on the field editor.
 */
#include "journalentry/jerow.hpp"

#include "library/core/basic.hpp"
#include "library/core/state.hpp"
#include "library/input/wtked602.hpp"

namespace vardo {

bool have_page_row(int index) {
  return index >= 1 && index <= 25 && static_cast<size_t>(index) < state().PAGEROW.size();
}

std::string page_row(int index) { return have_page_row(index) ? state().PAGEROW[static_cast<size_t>(index)] : ""; }

std::string current_row() { return page_row(state().FIRMX2); }

void put_current_row(long col, const std::string& text) {
  SharedState& S = state();
  if (!have_page_row(S.FIRMX2)) return;
  mid_assign(S.PAGEROW[static_cast<size_t>(S.FIRMX2)], col, text, static_cast<long>(text.size()));
}

std::string firm_status() {
  const SharedState& S = state();
  return S.FIRM.size() > 1 ? S.FIRM[1] : std::string();
}

// With JEW2 6, page row 21 is shown on screen row 21 - 6 + 3 = 18.
int screen_row_of(int r) { return r - state().JEW2 + 3; }

void wait_any_key() {
  SharedState& S = state();
  const int len = S.FLDLEN;
  S.FLDLEN = 0;
  S.KEY = 0;
  WTKED602();
  S.FLDLEN = len;
}

}  // namespace vardo
