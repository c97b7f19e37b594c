#include "programs/books/vdobol.hpp"

namespace vardo::books {

void VDOBOL(float& page, float& line) {
  (void)page;
  (void)line;
}

}  // namespace vardo::books
