// VDOIVA: the periodic VAT settlement of a firm, from its journal.
//
// For every period from the first of the VAT year up to the requested one
// (monthly, or quarterly when WROW 252 is not "0") it adds the output VAT of
// the sales rows and the deductible input VAT of the purchase rows, folds in
// the ventilation of retail takings (VDOIVI) and the used-goods margin scheme
// (VDOIBU), and carries a credit, or a debit too small to pay, into the next
// period. The figures of the last period computed are left in WROW.
//
// Inputs: WROW = a copy of the firm status record with the requested period
// MMYY at 256-259 (positions read: 1-6, 16-23, 86-97, 223, 229, 237, 245,
// 247, 251-253, 256-260, 296-350, 365); the firm's journal open on channel 1;
// CAUSAL, CODETAB, FIRMDIR, YEAREXT. Annual firms (251 "2", "3", "6", "7":
// VAT year = calendar year) get the annual journal INCOG1.ANN built and
// opened on channel 1 instead, and it stays there for the caller.
//
// Results in WROW:
//   256-257 month of the last period computed; 258-259 (annual firms) the
//   calendar year computed; 260-271 its output VAT, 272-283 its deductible
//   input VAT, 284-295 the amount carried into it (each a sign place + 11
//   digits); 337-350 the prior-year credit record when it had to be read from
//   another year's archive.
// WSKEY = the amount carried out of the last period (" 00000000000" when its
// balance is paid: above 2608 cents, or 50499 Lire); WAUX = its balance,
// output - input - carried (positive = payable).
// SE / MSG: 0 and "", or
//   207 "*Inserire prima l'Iva a credito esercizio prec." / "...al 31/12/yy"
//   209 "*Primanota non in ordine di data"  (annual firm, journal unsorted)
//   210 "*Calcolo IVA non disponibile. Err= 0" / "Err=-20"  (no such period)
//   above 200 left by VDOIVI or VDOIBU; the annual journal builder's codes;
//   a run-time error number while reading the journal (with the 210 text
//   followed by that number).
// A causal of VAT mode "5" or above whose position 7 is neither "1" nor "2"
// posts nothing; the first such row leaves a warning ("-...") in MSG.
//
// The cache VARDOFCN + YEAREXT (firm folder; record 1 of 156 bytes, the
// period month m's cell of 13 characters at 13m - 12, a sign place and 12
// digits; blank = not computed) is used when the working year is below 50 or
// is 99: it holds each period's VAT balance without the rows whose causal
// has "1" or "7" at position 17, plus the previous cell when that was
// negative. The record is blanked when a computation starts and written
// when it ends, also after an error; a period's cell is written only once
// the period is complete, so that after an error the period under way and
// every later one read as not computed.
//
// No state survives between calls.
#pragma once

namespace vardo {

void VDOIVA();

// Length of VARDOFCN's record 1: twelve cells of 13 characters.
constexpr long kVatCacheLength = 156;

// Opens the firm year's VAT cache VARDOFCN (FIRMDIR + "VARDOFCN" + YEAREXT,
// shared, made when missing) on a free channel. Returns 0 with the channel,
// or the open's status with nothing left open (SE keeps that status).
int open_vat_cache(int& channel);

}  // namespace vardo
