// Differential tests against libzint, an independent encoder: our element strings beside zint's
// modules, brought to one form, with every known difference listed once, with its reason.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "differential/zint_symbol.h"
#include "korvexa.h"
#include "support/symbol_image.h"

namespace kvx::test {

// Where Korvexa and libzint 2.11 differ on purpose, each once, with its reason. A comparison that
// applies one names it by id.
struct KnownDifference {
    std::string_view id;
    std::string_view what;
    std::string_view why;
};
inline constexpr KnownDifference kKnownDifferences[] = {
    {"quiet zones", "our element strings carry the light modules around the symbol (EAN/UPC ten a side, the '9' "
                    "gaps of ITF-14 and ITF-6, a light module before and after the bars of most codes); zint's rows "
                    "run from the first bar to the last (DataBar: from its left guard, Limited with five light "
                    "modules after it)",
     "a layout of the drawing, not of the code: the bars are compared from the first to the last"},
    {"wide elements", "the two-width codes (the two of five family, ITF-14, Deutsche Post, Plessey): zint draws a wide "
                      "element three modules wide, we two (Matrix 2 of 5 three, its start and stop bars five; "
                      "Plessey's bits are bar 3 and space 2 or bar 1 and space 4 modules, zint's 3 and 1 or 1 and 3)",
     "the wide-to-narrow ratio belongs to the drawing (ratio 2.0 to 3.0); the code is the sequence of narrow and "
     "wide elements, which is compared"},
    {"check characters", "zint always adds the check characters of Code 93, RM4SCC, Telepen, Plessey, ITF-14, EAN-14 "
                         "and SSCC, and two Code 11 checks by default; we add them when achk asks (Code 11: its K "
                         "check from 11 characters on)",
     "compared with achk set, or with zint's check turned off or to one"},
    {"Code 128 sets", "the start code, code set changes and shifts: zint chooses its own (often one symbol character "
                      "fewer around an odd run of digits), we follow our optimiser (an odd run of five or more "
                      "digits leaves its last digit in set A or B; the subtypes keep their start)",
     "both are valid Code 128 of the same data: where the modules differ, ZXing must read both symbols as the data"},
    {"Code 11 widths", "the characters with one wide element (0, 9 and -) have it three modules wide, so that every "
                       "character is seven modules; zint draws every wide element two modules wide",
     "our layout of Code 11 (the ratio of a symbol is the drawing's); the narrow and wide elements are compared"},
    {"Telepen", "Telepen of one character is errcode 1; Telepen N sends a run of fewer than five digits, and the "
                "last digit of an odd run, as ASCII, where zint pairs every digit (an odd count with a leading 0)",
     "our Telepen rules; compared on two characters and more, Telepen N on even runs of six digits and more"},
    {"PZN", "zint 2.11 draws the 8-digit PZN only; our PZN is the 7-digit one (6 digits and the check digit)",
     "a PZN7 is the PZN8 with a leading 0, and the check digit is the same: zint's '0' after the '-' is left out"},
    {"MSI letters", "zint's MSI takes digits only; ours also the hexadecimal letters A to F", "compared on digits"},
    {"Australia Post customer information", "zint picks the format from the length (13 or 16 characters: FCC 59, "
                                            "18 or 23: FCC 62); we from ex1 and ex2",
     "compared on data that fits zint's lengths; both use the N table for digits, the C table otherwise"},
    {"DataBar Expanded general-purpose field", "the mode changes and the filling of the general-purpose field are "
                                               "chosen differently: about two in five symbols differ, a few of ours "
                                               "by a character more",
     "both are valid encodations of the same data: where the bits differ, ZXing, which checks the check character, "
     "must read both as the data"},
    {"DataBar Expanded short data", "data that fills fewer than three data characters is errcode 1; zint pads it",
     "our rule for the shortest symbol; the tests give at least that much data"},
    {"Japan Post postcode", "a hyphen among the seven postcode digits (123-4567) is not encoded by us, zint encodes it",
     "the code holds the postcode as its seven digits: zint is given them without the hyphen"},
    {"Korea Post digit 1", "zint draws the digit 1 one module narrower, its first bar 7 modules after the digit "
                           "before instead of 8, off the 4-module pitch of every other bar",
     "the bars are compared by their places on the pitch, each distance rounded to whole pitches"},
    {"EAN/UPC add-on gap", "zint leaves 7 (EAN) or 9 (UPC) modules between the symbol and its add-on by default, we 9",
     "the gap is a presentation choice from 7 to 12 modules: zint is asked for 9"},
    {"no zint counterpart", "Code B, Swiss, SICI, InfoMail A, Poste Italiane 39 and 25, China Postal, Code 39 with "
                            "the doubled gap (ex2), Plessey's inverted check (ex1), Code 25 Telepen's compressed "
                            "modes, Codabar's modulo 10 check",
     "zint 2.11 has no such symbology or variant: their own tests cover them"},
};

// The entry of an id; a name that is not in the table fails the test that asks.
const KnownDifference* FindDifference(std::string_view id);

// Our element string through BarCodep, as a host gets it, with no quiet zone asked for.
struct Ours {
    int32_t errcode = -1;
    std::string elements;
    std::string text;
};
Ours OurElements(int32_t code, const std::string& data, int32_t achk = 0, int32_t flags = 0);

// From the first dark module to the last ('9', a ratio gap, counts as light).
std::string Bars(const std::string& modules);

// The elements as narrow and wide, bar and space alternating from a bar: "nW" ... ; an element
// is wide when it is more than 1.5 times the narrowest element of its colour.
std::string WideNarrow(const std::string& modules);

// zint's four-state rows (ascender, tracker, descender; a bar every other column) as our bar
// states: '0' tracker, '1' descender, '2' ascender, '3' full.
std::string ZintFourState(const ZintSymbol& z);
// zint's two rows of a height-modulated code as '1' tall and '0' short bars.
std::string ZintHeights(const ZintSymbol& z);

// A module string drawn three pixels a module with a quiet zone, as ZXing reads it ("Code128",
// "DataBarExpanded"): its reading, or nothing when none.
kvxtest::Decoded ReadWithZxing(const std::string& modules, const std::string& format);

// Random strings from an alphabet.
std::string RandomFrom(std::mt19937& rng, std::string_view alphabet, size_t length);
size_t RandomLength(std::mt19937& rng, size_t shortest, size_t longest);
// A string of digits with the GS1 check digit added.
std::string WithGs1Check(const std::string& digits);

}  // namespace kvx::test
