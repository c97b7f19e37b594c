#include "programs/vat/registers.hpp"

namespace vardo::vat {

void register_listing() {}

}  // namespace vardo::vat
