// CEEVALID(code): whether an EU heading code is listed in VARDOCEE (suite
// folder DATADIR), a text file whose lines begin with a valid three-digit
// code. The list is read once per run, at the first call; a line that does
// not begin with a code from 100 to 799 is skipped.
//
// A list that cannot be used (VARDOCEE missing or unreadable, or listing no
// code) must refuse the print before any row is computed, or every account
// would count as uncoded: ceevalid_load() reports it with MSG "*Accesso al
// file VARDOCEE errore" + STR$(the error, 62 when no code is listed) and SE
// 119, and returns false; CEEVALID answers false for every code after it.
#pragma once

namespace vardo::balance {

bool ceevalid_load();
bool CEEVALID(int code);

}  // namespace vardo::balance
