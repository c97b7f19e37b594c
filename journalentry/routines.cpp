#include "journalentry/routines.hpp"

namespace vardo {

const std::vector<std::pair<std::string_view, Routine>>& journal_routines() {
  static const std::vector<std::pair<std::string_view, Routine>> table = {};
  return table;
}

Routine find_journal_routine(std::string_view name) {
  for (const auto& [n, r] : journal_routines())
    if (n == name) return r;
  return nullptr;
}

}  // namespace vardo
