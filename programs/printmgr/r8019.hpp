// The customer/supplier list's parameter form (map 2501) and the declarant
// form (map 127) with the declarant record they prepare.
//
// The declarant record is record 1 (576 bytes) of VARDOECS.USE in the archive
// root, beside VARDOARC.yy; the list program appends its 32-byte log lines
// after it, so only record 1 is ever written and the file's length need not
// be a multiple of 576. A file shorter than one record gets the template
// record ("A", "10" at 7, "NSP00" at 16, the minimum amount 003600 at 26,
// "B" at 32, "0" at 49, CR LF at 575-576).
//
// The declarant is named by the key of the installation parameters (CA 36-39,
// two 2-byte integers shown as "nnn.nnn") and found in the firm register
// VARDOARC.yy of the list's year (CA 28-29). Its record holds, by columns:
//    9-24  the sender's fiscal code (set on save)   33-48  declarant's code
//   73-83  its 11-character code                   84-153 registry data
//  164-258 a person's name, sex, birth data        259-318 a company name
//  319-322 "20" + the year                         325-453 registry data
//  514-544 a further fiscal code and its flag      545-559 folder and key
//  563-573 the telematic file's name ("CF" + key digits + "." + year)
#pragma once

#include "programs/printmgr/mapline.hpp"

namespace vardo {

// R8019 (map 2501 after R8001; map 127 on its own).
//
// Map 2501: the list kind of field 1 (only "T" or "U" from the menu's
// telematic entry, CALLPGM 6; never those otherwise), the customer/supplier
// choice of field 2 (a "C" or "F" is let pass the second time, after message
// 3024), the spreadsheet on field 6 (not for kind "C"); every call checks
// that the register can be opened. An accepted field 1 opens or skips fields
// 2-6 for its kind. Enter on the last field (or on kind "T"), with nothing
// refused, for a telematic kind prepares the declarant record: old telematic
// files of other years in \LOSTEL\ are deleted, the record is taken over from
// the register, the declarant's general archive (opened on channel 2, then
// the current firm's archive is opened there again and ARREC restored) and
// the registry archive (only its blank columns), written as record 1, and
// the declarant form (map 127) runs next; the list's parameters go back into
// CA (PARMBACK). The register (channel 8) and VARDOECS.USE (channel 4) are
// always closed when the exit returns.
//
// Map 127 (MS(7) the record, MS(97) the list's parameters): each field is
// checked (option digits, fiscal codes and VAT numbers through WTKED634, the
// person or the company data, dates cut to 8), an accepted value is written
// into MS(7) at MI(180) for MI(181) and its position word marked; field 60
// left with Enter, or any field left with F5 while accepted, saves the record
// (codes typed right-aligned moved left, the sender's code at 9-24), then
// MS(7) := MS(97) and one saved screen is restored.
void R8019(MapInts& MI, MapTexts& MS);

}  // namespace vardo
