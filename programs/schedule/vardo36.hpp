// VARDO36, program 36: the journal listing ("PRIMANOTA"), page by page as the
// journal stands, 25 rows a page, with the page totals and the Lire and Euro
// amounts side by side; the pages that cover two dates, or a range of page
// numbers, from the journal page table (JPAGE(), PAGEIX(), JPAGE1-JPAGE3).
#pragma once

namespace vardo {

void VARDO36();

}  // namespace vardo
