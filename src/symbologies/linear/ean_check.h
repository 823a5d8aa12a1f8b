// EAN/UPC check digits, UPC-E expansion and zero suppression, and the check-digit step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

// 0 when the last character (a non-digit reading 0) is the GS1 check digit of the others,
// else 9.
int32_t VerifyEanCheckDigit(std::string_view digitsWithCheck);

// The eleven-digit UPC-A number (number system "0" first, no check digit) of six UPC-E digits.
std::string ExpandUpcE(std::string_view sixDigits);

// Zero suppression of a 12-digit UPC-A number with check digit, in place: 0 with the string
// replaced by the six UPC-E digits and the check digit, 1 for a length other than 12, 9 when
// the number cannot be suppressed.
int32_t CompressUpcA(std::string& upcA);

// Whether six UPC-E digits are the zero suppression of the UPC-A number they expand to. Two
// UPC-E forms can expand alike (461406 and 461464 both give 04614000006); only the one
// CompressUpcA gives is a UPC-E number.
bool IsZeroSuppression(std::string_view sixDigits);

// Parity digit of an add-on: value modulo 4 for two digits, the 3-9 weighted check for five.
char AddOnParityDigit(std::string_view addOn);

// What the check-digit step needs of the working symbology.
struct EanCheckInput {
    int32_t code;         // working code
    int32_t addonDigits;  // 0, 2 or 5
    bool hasCheck;        // the symbology can compute its check digit
    bool achk;            // compute the check digit
    bool ex1;             // UPC-E number system 1
    int32_t dlen;         // expected data length
};

struct EanCheckResult {
    int32_t errcode = 0;
    std::string main;   // main data, with the check digit once computed
    std::string addOn;  // add-on digits followed by their parity digit; empty without add-on
};

// The add-on split, the check digit when asked for and the length test of the data.
EanCheckResult RunEanCheckStep(const EanCheckInput& in, std::string_view data);

// The digits the UPC-E check digit is computed over: "0" ("1" for number system 1) and the
// expansion of the six UPC-E digits.
std::string UpcECheckSource(std::string_view sixDigits, bool numberSystem1);

}  // namespace kvx
