// The fiscal-year folder routines of the statutory books.
//
// VDOESP: whether the past-year archive being printed is the last one before
// the current year. SE: -4 the folder is not a past-year folder ("P" with a
// year extension); -3 a later past year lies in the folder, or the
// current-year archive holds another year; -2 the current-year archive cannot
// be opened (75, 76, or empty); -1 it cannot be opened for another reason;
// 0 it holds the year after this one.
//
// RD(path): removes the empty folder `path`; any error is ignored.
#pragma once
#include <string>

namespace vardo::books {

void VDOESP();
void RD(const std::string& path);

}  // namespace vardo::books
