#include "extra_options.h"

#include <algorithm>
#include <initializer_list>

namespace kvxcli {
namespace {

struct Row {
    std::initializer_list<int32_t> codes;
    ExtraOptions options;
};

// docs/api.md ("What ex1 and ex2 do per symbology") holds this table word for word; a test compares them.
const Row kRows[] = {
    {{5, 23, 24}, {"number system 1: the check digit over 1 and the expanded number, the parities inverted", nullptr}},
    {{64}, {"the parities of number system 1 over number-system-0 data: the symbol does not scan (UPC-E1 is code 65)", nullptr}},
    {{6}, {"with --hbear, the bearer box gets its two ends; with --ex2 as well, an H mark inside each end",
           "a quiet zone of two modules more at each end, the rectangle 1.5 mm longer at each end"}},
    {{7}, {"with --hbear, the bearer box gets its two ends", nullptr}},
    {{8, 13, 18}, {"the text between asterisks", "a wide gap (two modules) between the characters"}},
    {{52, 67}, {nullptr, "a wide gap (two modules) between the characters"}},
    {{44}, {nullptr, "the code sets B and C only"}},
    {{9}, {"spaces are left out of the symbol",
           "the code sets B and C only; data with control characters after its first is drawn as written"}},
    {{62, 63}, {"spaces are left out of the symbol", "no change of code set: all of the data in the set it starts in"}},
    {{10, 50}, {"spaces are left out of the symbol", "the code sets B and C only"}},
    {{45}, {"application identifier (02) instead of (01)", "the code sets B and C only"}},
    {{11}, {"the start and stop of two bars (01010, 11010) instead of three", nullptr}},
    {{12}, {"the check digit (--achk) with the weights 4 and 9 instead of 3 and 1", nullptr}},
    {{43}, {"the check digit (--achk) with the weights 4 and 9 that Deutsche Post uses for its Leitcode and "
            "Identcode; without it the I-2/5 weights 3 and 1",
            nullptr}},
    {{53}, {"a space instead of '-' before the check digit in the text", nullptr}},
    {{16}, {"the check character (--achk) modulo 16 instead of modulo 10", nullptr}},
    {{17}, {"two modulo 10 check digits (--achk)", "without --ex1: a modulo 11 check digit, then a modulo 10 one (--achk)"}},
    {{40}, {"the check characters (--achk) of the inverted CRC", "a space after the data, which the symbol leaves out"}},
    {{25, 27}, {"an ESC character before a compressed run of digits",
                    "a '0' before an odd run of digits, so that all of it is compressed"}},
    {{42}, {"the second of its two patterns", nullptr}},
    {{41}, {"Customer Barcode 2 (FCC 59): 16 bars of customer information; with --ex2 as well, the data "
            "starts with its own FCC",
            "Customer Barcode 3 (FCC 62): 31 bars of customer information; with --ex1 as well, the data starts "
            "with its own FCC"}},
};

}  // namespace

ExtraOptions ExtraOptionsOf(int32_t code) {
    for (const Row& r : kRows)
        if (std::find(r.codes.begin(), r.codes.end(), code) != r.codes.end()) return r.options;
    return {nullptr, nullptr};
}

}  // namespace kvxcli
