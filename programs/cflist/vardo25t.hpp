// The telematic list file of the customer/supplier list in "\LOSTEL\" and
// its control lines. SE 0 or a status of the list program; the outcome text
// kept in the run (OUTCOME).
//
// The file holds records of LEN bytes (the template's "LEN=", 1800-1900),
// each ending "A" CR LF: the "A" and "B" header records built from the
// template VARDOECS. and the declarant record, the "D" records of 24-byte
// elements (quadro code, document number in its module, field number, value)
// one module at a time, the "E" summary record and the "Z" closing record.
#pragma once
#include <array>
#include <string>

namespace vardo::cflist {

void TELEMATIC();

// The quadro of a document line (RWVCLIFS layout): 1 FE, 2 FR, 3 NE, 4 NR,
// 5 DF, 0 none; `cumulative_sales` for an account of type "C" on side 1.
int quadro_of(const std::string& line, bool cumulative_sales);

// The value (16 characters, the element's columns 9-24) of field `field` of
// quadro `quadro` for a document line; blank when the field has no value.
// Fields that count a document for a summary code add 1 to its counter
// (04001, 04002, 05001, 05002, 06001, 07001, 08001) when `counters` is given.
std::string element_value(int quadro, int field, const std::string& line, const std::string& listyear,
                          std::array<long, 7>* counters);

// The record length of a template's first line: the number after "LEN=",
// 0 when there is none or it is not 1800 to 1900.
long template_length(const std::string& first);

// One field-move line applied to the template buffer of two records of `len`.
void template_move(std::string& buffer, long len, const std::string& move, const std::string& declarant);

}  // namespace vardo::cflist
