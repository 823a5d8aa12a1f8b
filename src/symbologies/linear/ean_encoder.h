// EAN-13, EAN-8, UPC-A and UPC-E symbols and their two- and five-digit add-ons as module strings
// ('1' bar module, '0' space module).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/pattern_tables.h"
#include "symbologies/linear/ean_check.h"

namespace kvx {

enum class EanLayout { kEan13, kEan8, kUpcA, kUpcE, kNone };

// The layout family of a working code (kNone outside the EAN/UPC codes).
EanLayout EanLayoutOf(int32_t code);

// Modules of the main symbol (95, 67 or 51) and of an add-on (20 or 47).
int EanMainModules(EanLayout layout);
int EanAddOnModules(int addonDigits);

// Appends the seven modules of a digit in set A (parity 0), B (1) or C (2). A byte below 0x1F
// appends nothing; any other non-digit sets errcode 4 and appends nothing.
void EncodeEanDigit(char digit, int parity, std::string& modules, int32_t& errcode,
                    const EanTable& table = EanTable::Standard());

// EAN-13 (leading digit and the other twelve), UPC-A (0 and twelve) or EAN-8 (0 and eight).
void EncodeEanMain(int leading, int count, std::string_view digits, std::string& modules, int32_t& errcode,
                   const EanTable& table = EanTable::Standard());

// UPC-E: the parities of the check digit's row, inverted for number system 1.
void EncodeUpcE(int check, std::string_view sixDigits, bool numberSystem1, std::string& modules, int32_t& errcode,
                const EanTable& table = EanTable::Standard());

// Two- or five-digit add-on with the parity row `selector`.
void EncodeEanAddOn(int selector, int count, std::string_view digits, std::string& modules, int32_t& errcode,
                    const EanTable& table = EanTable::Standard());

struct EanSymbol {
    int32_t errcode = 0;
    std::string modules;      // quiet zones included
    std::string main;         // main data as shown (UPC-E0/E1: the suppressed form)
    std::string addOnDigits;  // without the parity digit
    int mainModules = 0;
    int addOnModules = 0;
};

// The EAN/UPC branch after the check-digit step: length test, check-digit verification when
// achk is clear, the main symbol, the add-on and the quiet zones.
EanSymbol BuildEanSymbol(int32_t code, int addonDigits, const EanCheckResult& checked, bool achk, bool ex1,
                         const EanTable& table = EanTable::Standard());

// Number system 1 for UPC-E: code 65, or ex1 with the UPC-E codes 5, 23 and 24.
bool UpcENumberSystem1(int32_t code, bool ex1);

}  // namespace kvx
