/*
 * Passes all_users false, so parameter_file never tries WINALL as the folder.
 */
#include "library/files/wtked123.hpp"

#include "library/files/wtked023.hpp"

namespace vardo {

void WTKED123(std::string& par) { parameter_file(par, false); }

}  // namespace vardo
