/*
 * Pairs the names of argument-free routines with their functions in one table and finds a routine
 * by walking that table from the front, so a new routine can be called by name once its pair is
 * added.
 */
#include "journalentry/routines.hpp"

#include "journalentry/jeacc.hpp"
#include "journalentry/jeamount.hpp"
#include "journalentry/jecaus.hpp"
#include "journalentry/jedesc.hpp"
#include "journalentry/jefldchk.hpp"
#include "journalentry/jeinvchk.hpp"
#include "journalentry/jemenu.hpp"
#include "journalentry/jerecalc.hpp"
#include "journalentry/jesearch.hpp"
#include "journalentry/jeinvtot.hpp"
#include "journalentry/jeshow.hpp"
#include "journalentry/jeusbsave.hpp"
#include "journalentry/vdorat.hpp"

namespace vardo {

// The table is built at the first call and kept until program exit, so callers share one copy and
// may keep the reference.
const std::vector<std::pair<std::string_view, Routine>>& journal_routines() {
  // The names are views of string literals, which live as long as the program; a view of a
  // temporary string would dangle. A function that takes arguments does not fit Routine and fails
  // to compile.
  static const std::vector<std::pair<std::string_view, Routine>> table = {
      {"JEFLDCHK", JEFLDCHK},   {"JEDATEKEY", JEDATEKEY}, {"JEDOCLATE", JEDOCLATE},
      {"JEDATEDEF", JEDATEDEF}, {"JEFLDMARK", JEFLDMARK}, {"JEINVCHK", JEINVCHK},
      {"JESRCHFORM", JESRCHFORM}, {"JESEARCH", JESEARCH}, {"JESRCHMATCH", JESRCHMATCH},
      {"JESRCHPROMPT", JESRCHPROMPT}, {"JEMENU", JEMENU}, {"JELEOPT", JELEOPT},
      {"JELECOUNT", JELECOUNT}, {"JEVATPURGE", JEVATPURGE}, {"JEHDRSAVE", JEHDRSAVE},
      {"JEREOPEN", JEREOPEN}, {"JECHGCNT", JECHGCNT},
      {"JEFILLAMT", JEFILLAMT}, {"JEEUROCHK", JEEUROCHK}, {"JEAMOUNTS", JEAMOUNTS},
      {"JEAMTOVER", JEAMTOVER}, {"JEAMTFIT", JEAMTFIT},   {"JEINVTOT", JEINVTOT},
      {"JEVATCHK", JEVATCHK},   {"JESHOWROW", JESHOWROW}, {"JETOTROW", JETOTROW},
      {"JESTATUS", JESTATUS},   {"JEBALMSG", JEBALMSG},   {"JEPAGESTEP", JEPAGESTEP},
      {"JEPAGETRIM", JEPAGETRIM}, {"JEACCFIND", JEACCFIND}, {"JEACCADD", JEACCADD},
      {"JESUPPROW", JESUPPROW}, {"JEACCCHK", JEACCCHK},   {"JEACCCAU", JEACCCAU},
      {"JEDEFACC", JEDEFACC},   {"JESTDACC", JESTDACC},   {"JEDUPACC", JEDUPACC},
      {"JECAUSRCH", JECAUSRCH}, {"JERATEDATE", JERATEDATE}, {"JEDOCTYPE", JEDOCTYPE},
      {"JEPAYTERMS", JEPAYTERMS}, {"JECAUPCT", JECAUPCT},
      {"JEQUOTA", JEQUOTA},     {"JEPRIVINV", JEPRIVINV}, {"JEDESC", JEDESC},
      {"JEWHTPAID", JEWHTPAID}, {"JERECTIFY", JERECTIFY}, {"JEFFRDEL", JEFFRDEL},
      {"JERECALC", JERECALC},   {"JECURSWAP", JECURSWAP}, {"JEUSBSAVE", JEUSBSAVE},
      {"VDORAT", VDORAT},
  };
  return table;
}

// The match is exact, case and blanks included: "JEMENU" finds its routine, "jemenu" gives
// nullptr.
Routine find_journal_routine(std::string_view name) {
  // Were a name listed twice, the first pair would win.
  for (const auto& [n, r] : journal_routines())
    if (n == name) return r;
  // Callers must test for this before calling through the pointer.
  return nullptr;
}

}  // namespace vardo
