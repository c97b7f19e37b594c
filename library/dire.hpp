// The existence test of files.
#pragma once
#include <string>

namespace vardo {

// DIRE(x$) for a plain name: -1 when at least one file matches the name
// (DOS wildcards allowed, folders never match), else 0. A "." is appended
// when the last four characters hold none, so "X" asks for the file X with
// no extension. Never fails: a name that cannot be used answers 0.
int DIRE(std::string& x);

}  // namespace vardo
