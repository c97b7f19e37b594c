#include "journalentry/routines.hpp"

#include "journalentry/jefldchk.hpp"
#include "journalentry/jeinvchk.hpp"
#include "journalentry/jemenu.hpp"
#include "journalentry/jesearch.hpp"

namespace vardo {

const std::vector<std::pair<std::string_view, Routine>>& journal_routines() {
  static const std::vector<std::pair<std::string_view, Routine>> table = {
      {"JEFLDCHK", JEFLDCHK},   {"JEDATEKEY", JEDATEKEY}, {"JEDOCLATE", JEDOCLATE},
      {"JEDATEDEF", JEDATEDEF}, {"JEFLDMARK", JEFLDMARK}, {"JEINVCHK", JEINVCHK},
      {"JESRCHFORM", JESRCHFORM}, {"JESEARCH", JESEARCH}, {"JESRCHMATCH", JESRCHMATCH},
      {"JESRCHPROMPT", JESRCHPROMPT}, {"JEMENU", JEMENU}, {"JELEOPT", JELEOPT},
      {"JELECOUNT", JELECOUNT}, {"JEVATPURGE", JEVATPURGE}, {"JEHDRSAVE", JEHDRSAVE},
      {"JEREOPEN", JEREOPEN}, {"JECHGCNT", JECHGCNT},
  };
  return table;
}

Routine find_journal_routine(std::string_view name) {
  for (const auto& [n, r] : journal_routines())
    if (n == name) return r;
  return nullptr;
}

}  // namespace vardo
