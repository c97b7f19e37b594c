// The fixed layouts of VARDO37's prints, as data: the amount layouts of the
// accounts, the certificates and frame D, the form geometry of frame D, and
// the four maps that copy a payee line into a frame D form line.
//
// A layout is seven items of 4 characters: kind i (0-9, "%" the rate), a
// second kind j (blank: none), then the column n as 2 digits (n + 100 when
// below 20). The amount of an item is AMT(i) + AMT(j); it ends at column
// n + 11 (the accounts: its sign there). Frame D's layout has the items at
// the payee-line columns 179, 188, ... and a signed second kind ("-7":
// minus kind 7).
#pragma once
#include <array>
#include <string_view>

namespace vardo::wht {

inline constexpr std::string_view kAccountsLayout = "4 542 663 781 90% 025 046 16";
inline constexpr std::string_view kCertificatesLayout = "12202 311 42% 555 566 67    ";
inline constexpr std::string_view kFrameDLayout = "12  2   1-7 5   6   7       ";

// The form geometry of frame D: index 0 all codes but "1038", 1 code "1038".
struct FormGeometry {
  int PSLOTS;      // person lines per form page
  int CSLOTS;      // company lines per form page
  int SHEET1;      // line slot after which the form sheet changes
  int SHEET2;      // the second such slot
  int SHEETFEED;   // line advances after a sheet change
  int PAGEFEED;    // line advances after a form page's totals
  int FORMWIDTH;   // characters of one form line
};
inline constexpr std::array<FormGeometry, 2> kFormGeometry = {{
    {18, 6, 4, 11, 2, 9, 304},
    {24, 8, 6, 15, 2, 7, 228},
}};

// One copy: `len` characters from payee-line column `src` to form-line column `dst`.
struct Triple {
  int dst, src, len;
};

// Section 1 is applied for a payee line, section 2 for the totals line (onto
// the 76 columns that follow the form line). Later triples overwrite earlier ones.
struct FormMap {
  const Triple* s1;
  int n1;
  const Triple* s2;
  int n2;
};

inline constexpr Triple kPersonD[] = {
    {6, 99, 16},   {24, 1, 21},    {46, 115, 18},  {64, 133, 8},   {74, 141, 1},   {82, 142, 20},
    {102, 162, 2}, {106, 65, 19},  {126, 97, 2},   {129, 33, 19},  {158, 176, 1},  {233, 164, 11},
    {246, 179, 9}, {257, 188, 9},  {268, 197, 9},  {279, 177, 2},  {284, 206, 9},  {294, 215, 9},
};
inline constexpr Triple kTotalsD[] = {{322, 179, 9}, {333, 188, 9}, {344, 197, 9}, {360, 206, 9}, {370, 215, 9}};
inline constexpr Triple kCompanyD[] = {
    {7, 99, 11},   {40, 1, 32},    {82, 65, 30},   {111, 97, 2},   {115, 33, 32},  {158, 176, 1},
    {233, 164, 11}, {246, 179, 9}, {257, 188, 9},  {268, 197, 9},  {279, 177, 2},  {284, 206, 9},
    {294, 215, 9},
};
inline constexpr Triple kPerson1038[] = {
    {6, 99, 16},   {24, 1, 21},    {46, 115, 18},  {64, 133, 8},   {73, 141, 1},   {82, 142, 20},
    {102, 162, 2}, {106, 65, 19},  {126, 97, 2},   {130, 33, 22},  {158, 164, 12}, {169, 179, 9},
    {178, 224, 9}, {187, 188, 9},  {196, 197, 9},  {207, 177, 2},  {210, 206, 9},  {219, 215, 9},
};
inline constexpr Triple kTotals1038[] = {{245, 179, 9}, {253, 224, 9}, {263, 188, 9},
                                         {272, 197, 9}, {286, 206, 9}, {295, 215, 9}};
inline constexpr Triple kCompany1038[] = {
    {6, 99, 16},   {24, 1, 32},    {82, 65, 32},   {113, 97, 2},   {118, 33, 32},  {158, 164, 12},
    {169, 179, 9}, {178, 224, 9},  {187, 188, 9},  {196, 197, 9},  {207, 177, 2},  {210, 206, 9},
    {219, 215, 9},
};

template <size_t A, size_t B>
constexpr FormMap make_map(const Triple (&s1)[A], const Triple (&s2)[B]) {
  return {s1, static_cast<int>(A), s2, static_cast<int>(B)};
}

// By [code "1038"][company].
inline constexpr FormMap kMaps[2][2] = {
    {make_map(kPersonD, kTotalsD), make_map(kCompanyD, kTotalsD)},
    {make_map(kPerson1038, kTotals1038), make_map(kCompany1038, kTotals1038)},
};

// The width of a payee line.
inline constexpr int kPayLineWidth = 232;

}  // namespace vardo::wht
