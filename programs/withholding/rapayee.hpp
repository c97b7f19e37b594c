// The payee data of VARDO37's prints: the lookup of a payee's records in the
// general archive (file 2) through the account key table, and the splitting
// and forming of names, towns and fiscal codes.
//
//   PAYLOOK(a)      the account key table searched for the five-digit account
//                   a (key FIRMX x 200000 + a, as a single); SE 0 found, 99 not
//                   found, 98 for an entry of kind "c" or above (cancelled).
//                   Found: the account and the person data record numbers (0 none).
//   read_payee(a)   PAYLOOK, then both records read: the account record only
//                   when it is kind "C" of that account, the person data record
//                   only when it is kind "D" of it (else blank).
//   NAMESPLIT(t)    name, address and town field of a text separated by "/".
//   FMTCF(c)        a fiscal code or VAT number in its printed form.
//   PAYKIND         "1" company, "0" person, from the person data record.
//   split_surname   a person's surname and first name in a name field.
#pragma once
#include <string>

namespace vardo::wht {

struct PayeeLook {
  int se = 99;
  int account_rec = 0;  // ARCOG record of the account (0 none)
  int person_rec = 0;   // ARCOG record of the person data (0 none)
};
PayeeLook PAYLOOK(const std::string& account);

struct Payee {
  PayeeLook look;
  std::string account;  // the account record (128) when kind "C" of the account, else ""
  std::string person;   // the person data record (128) when kind "D" of it, else ""
};
Payee read_payee(const std::string& account);

struct NameParts {
  std::string name, address;
  std::string town;     // the town field: 32 characters after the second "/"
  long town_at = 1;     // where the town's name starts in it (after a postal code)
  bool postcode = false;  // a five-digit postal code opens the town field
  std::string postal() const;  // the five characters taken as the postal code
  std::string town_name() const;  // the town field from town_at, 32 characters
};
NameParts NAMESPLIT(const std::string& text);

std::string FMTCF(const std::string& code);

char PAYKIND(const std::string& person_record);

// Surname (into 1-32) and first name (up to 18 characters) of a person's name field.
struct SplitName {
  std::string surname, first;
};
SplitName split_surname(const std::string& name32);

// The province abbreviation of a five-digit postal code ("  " unknown).
std::string province_of(const std::string& postal);

}  // namespace vardo::wht
