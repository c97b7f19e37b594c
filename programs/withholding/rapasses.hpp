// The printing side of VARDO37, called by its main flow at these points:
//   RALAYOUT        after the report start: the heading size and the layout of the report
//   RAFORM          frame D only, once the period is known: the form geometry
//   RAHEAD          the heading lines, before the reading passes
//   RAERRLIST(e)    accounts print: the rows of run list element e, whose document
//                   lacks its invoice, printed in the error list before the body
//   RAPRINT(copy)   the print pass over the run list (once; once per copy, from 1,
//                   for the certificates); reads every record back through RASKIP
//   RAFRAMES        frames D and L: the lines from their work file
// This version prints no report lines: the print pass reads the run list back
// through the movement filter, the other points do nothing. A pass that
// prints leaves SE as the print driver left it (above 101: stopped).
#pragma once

namespace vardo {

void RALAYOUT();
void RAFORM();
void RAHEAD();
void RAERRLIST(int element);
void RAPRINT(int copy);
void RAFRAMES();

}  // namespace vardo
