// The linear symbologies beside libzint: random data and the shortest and longest data of each,
// our element string against zint's modules, in the form the known differences leave comparable.
#include <gtest/gtest.h>
#include <zint.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "differential/differential.h"

namespace kvx::test {
namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kCode39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// How the two are compared.
enum class Form {
    kModules,     // module for module, from the first bar to the last
    kWideNarrow,  // narrow and wide elements
    kCode128,     // modules, or where the set choices differ, the same reading by ZXing
};

// The data of a round for us and for zint; round 0 and 1 give the shortest and longest.
struct Data {
    std::string ours, zint;
};
using Maker = std::function<Data(std::mt19937&, size_t length)>;

Maker Same(std::string_view chars) {
    std::string alphabet(chars);
    return [alphabet = std::move(alphabet)](std::mt19937& rng, size_t n) {
        const std::string s = RandomFrom(rng, alphabet, n);
        return Data{s, s};
    };
}

// Every byte from 1 to 127.
std::string Ascii() {
    std::string s;
    for (int c = 1; c < 128; ++c) s += static_cast<char>(c);
    return s;
}
const std::string kAscii = Ascii();
const std::string kPrintable = kAscii.substr(31, 95);

struct Case {
    std::string_view name;
    int32_t code, achk, flags;
    int zint;
    ZintOptions options;
    Form form;
    std::string_view difference;  // the id of the known difference the comparison allows, or empty
    size_t shortest, longest;
    Maker make;
    int rounds = 120;
};

// A Code 128 module string as ZXing reads it: the bytes, FNC1 inside as GS.
std::string ReadCode128(const std::string& modules) {
    const kvxtest::Decoded d = ReadWithZxing(modules, "Code128");
    return d.ok ? d.bytes : "<not read>";
}

// Compares one case over its rounds; the first few differences are reported with their data.
void Compare(const Case& c) {
    SCOPED_TRACE(std::string(c.name));
    if (!c.difference.empty()) ASSERT_NE(FindDifference(c.difference), nullptr) << c.difference;
    std::mt19937 rng(static_cast<unsigned>(c.code * 1000 + c.zint));
    int reported = 0, compared = 0, refused = 0, readInstead = 0;
    for (int round = 0; round < c.rounds && reported < 3; ++round) {
        const size_t n = round == 0 ? c.shortest : round == 1 ? c.longest : RandomLength(rng, c.shortest, c.longest);
        const Data data = c.make(rng, n);
        const Ours ours = OurElements(c.code, data.ours, c.achk, c.flags);
        const ZintSymbol z = ZintEncode(c.zint, data.zint, c.options);
        const auto report = [&](const std::string& what, const std::string& a, const std::string& b) {
            ADD_FAILURE() << what << " for \"" << data.ours << "\" (zint \"" << data.zint << "\")\n  ours " << a
                          << "\n  zint " << b;
            ++reported;
        };
        if (ours.errcode != 0 && !z.ok()) {  // refused by both
            ++refused;
            continue;
        }
        if (ours.errcode != 0 || !z.ok() || z.rows.size() != 1) {
            report("encoded by one only", "errcode " + std::to_string(ours.errcode), z.ok() ? "encoded" : z.error);
            continue;
        }
        ++compared;
        std::string a = Bars(ours.elements), b = Bars(z.rows[0]);
        if (c.difference == "PZN" && b.size() > 39) b.erase(26, 13);  // the '0' after the '-'

        switch (c.form) {
            case Form::kModules:
                if (a != b) report("modules differ", a, b);
                break;
            case Form::kWideNarrow:
                if (WideNarrow(a) != WideNarrow(b)) report("elements differ", WideNarrow(a), WideNarrow(b));
                break;
            case Form::kCode128:
                if (a != b) {
                    ++readInstead;
                    const std::string ra = ReadCode128(a), rb = ReadCode128(b);
                    if (ra != rb) report("read differently", ra, rb);
                    // Outside GS1 the reading is the data itself.
                    else if (c.options.inputMode == 0 && ra != data.ours) report("read as other data", ra, data.ours);
                }
                break;
        }
    }
    // Data both refuse (an invalid check digit, a number with no symbol) is the exception.
    EXPECT_LE(refused, c.rounds / 8) << compared << " compared";
    std::printf("%-45s %4d compared, %3d refused by both, %3d read\n", std::string(c.name).c_str(), compared, refused, readInstead);
}

// Options of zint: its check digit (option 2) and the gap before an EAN/UPC add-on.
ZintOptions Option2(int value) {
    ZintOptions o;
    o.option2 = value;
    return o;
}
const ZintOptions kNone;
const ZintOptions kAddOnGap9 = Option2(9);

TEST(DifferentialLinear, Code39Family) {
    const Case cases[] = {
        {"Code 39", 8, 0, 0, BARCODE_CODE39, kNone, Form::kModules, "quiet zones", 1, 80, Same(kCode39)},
        {"Code 39 with its modulo 43 check", 8, 1, 0, BARCODE_CODE39, Option2(1), Form::kModules, "quiet zones", 1, 40,
         Same(kCode39)},
        {"3 of 9", 13, 1, 0, BARCODE_CODE39, Option2(1), Form::kModules, "quiet zones", 1, 80, Same(kCode39)},
        {"Ext Code 39, every ASCII byte", 18, 1, 0, BARCODE_EXCODE39, Option2(1), Form::kModules, "quiet zones", 1, 40,
         Same(kAscii)},
    };
    for (const Case& c : cases) Compare(c);
}

TEST(DifferentialLinear, Code93Family) {
    const Case cases[] = {
        {"Code 93", 36, 1, 0, BARCODE_CODE93, kNone, Form::kModules, "check characters", 1, 40,
         Same("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%")},
        {"Ext Code 93, every ASCII byte", 37, 1, 0, BARCODE_CODE93, kNone, Form::kModules, "check characters", 1, 40,
         Same(kAscii)},
    };
    for (const Case& c : cases) Compare(c);
}


// ---- Code 128 family ----

// GS1 element strings with their identifiers in parentheses, valid as zint checks them: item
// numbers with their check digit, dates, weights, batch and serial numbers.
std::string Gs1Elements(std::mt19937& rng, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) {
        switch (rng() % 6) {
            case 0: s += "(01)" + WithGs1Check(RandomFrom(rng, kDigits, 13)); break;
            case 1: s += "(10)" + RandomFrom(rng, "0123456789ABCDEFXYZ-", RandomLength(rng, 1, 20)); break;
            case 2: s += "(17)" + RandomFrom(rng, kDigits, 2) + "0" + RandomFrom(rng, "123456789", 1) + "1" + RandomFrom(rng, "0123456789", 1).substr(0, 1); break;
            case 3: s += "(3103)" + RandomFrom(rng, kDigits, 6); break;
            case 4: s += "(21)" + RandomFrom(rng, "0123456789abcdefABCDEF", RandomLength(rng, 1, 20)); break;
            default: s += "(00)" + WithGs1Check(RandomFrom(rng, kDigits, 17)); break;
        }
    }
    return s;
}

TEST(DifferentialLinear, Code128Family) {
    ZintOptions gs1;
    gs1.inputMode = GS1_MODE | GS1PARENS_MODE;
    const Case cases[] = {
        {"Code 128, printable", 9, 0, 0, BARCODE_CODE128, kNone, Form::kCode128, "Code 128 sets", 1, 50, Same(kPrintable)},
        {"Code 128, digits", 9, 0, 0, BARCODE_CODE128, kNone, Form::kCode128, "Code 128 sets", 1, 80, Same(kDigits)},
        {"Code 128, digits among letters", 9, 0, 0, BARCODE_CODE128, kNone, Form::kCode128, "Code 128 sets", 1, 40,
         Same("0123456789012345678901234567890123456789ABab")},
        {"Code 128, control characters and lower case", 9, 0, 0, BARCODE_CODE128, kNone, Form::kCode128, "Code 128 sets",
         1, 40, Same(kAscii)},
        {"Code 128 Subtype A", 62, 0, 0, BARCODE_CODE128, kNone, Form::kCode128, "Code 128 sets", 1, 40,
         Same(kAscii.substr(0, 95) + "abc")},
        {"Code 128 Subtype B", 63, 0, 0, BARCODE_CODE128B, kNone, Form::kCode128, "Code 128 sets", 1, 40,
         Same("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123 !#$%&()*+,-./:;<=>?@[]^_{|}~")},
        {"GS1-128", 10, 0, 0, BARCODE_GS1_128, gs1, Form::kCode128, "Code 128 sets", 1, 3,
         [](std::mt19937& rng, size_t n) {
             const std::string s = Gs1Elements(rng, n);
             return Data{s, s};
         }, 200},
        {"EAN-14", 45, 1, 0, BARCODE_EAN14, kNone, Form::kModules, "quiet zones", 13, 13, Same(kDigits)},
        {"SSCC", 50, 1, 0, BARCODE_NVE18, kNone, Form::kModules, "quiet zones", 17, 17, Same(kDigits)},
    };
    for (const Case& c : cases) Compare(c);
}

// ---- EAN/UPC ----

// The digits of a UPC-E number (number system and six digits) as the UPC-A number it stands for,
// by the zero-suppression rule of the last digit.
std::string ExpandUpcE(char system, const std::string& d) {
    std::string a(1, system);
    switch (d[5]) {
        case '0': case '1': case '2': a += d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3); break;
        case '3': a += d.substr(0, 3) + "00000" + d.substr(3, 2); break;
        case '4': a += d.substr(0, 4) + "00000" + d[4]; break;
        default: a += d.substr(0, 5) + "0000" + d[5]; break;
    }
    return WithGs1Check(a);
}

// An ISBN-10 with its check character (weights 10 down to 2, modulo 11, 10 written 'X').
std::string Isbn10(const std::string& nine) {
    int sum = 0;
    for (size_t i = 0; i < 9; ++i) sum += (nine[i] - '0') * static_cast<int>(10 - i);
    const int check = (11 - sum % 11) % 11;
    return nine + (check == 10 ? 'X' : static_cast<char>('0' + check));
}

// Six UPC-E digits that stand for a UPC-A number: the suppressed zeros leave no doubt which
// (a last digit 3 needs a third digit from 3 on, 4 a fourth other than 0, 5 to 9 a fifth other than 0).
std::string UpcESix(std::mt19937& rng) {
    for (;;) {
        const std::string d = RandomFrom(rng, kDigits, 6);
        if ((d[5] == '3' && d[2] < '3') || (d[5] == '4' && d[3] == '0') || (d[5] >= '5' && d[4] == '0')) continue;
        return d;
    }
}

TEST(DifferentialLinear, EanUpc) {
    const auto withAddOn = [](size_t main, size_t addOn) {
        return [main, addOn](std::mt19937& rng, size_t) {
            const std::string m = RandomFrom(rng, kDigits, main), a = RandomFrom(rng, kDigits, addOn);
            return Data{m + a, m + "+" + a};
        };
    };
    const auto upcEAddOn = [](size_t addOn) {
        return [addOn](std::mt19937& rng, size_t) {
            const std::string m = UpcESix(rng), a = RandomFrom(rng, kDigits, addOn);
            return Data{m + a, m + "+" + a};
        };
    };
    const auto upcE = [](char system) {
        return [system](std::mt19937& rng, size_t) {
            const std::string six = UpcESix(rng);
            return Data{ExpandUpcE(system, six), std::string(1, system) + six};
        };
    };
    const Case cases[] = {
        {"EAN-13", 0, 1, 0, BARCODE_EANX, kNone, Form::kModules, "quiet zones", 12, 12, Same(kDigits)},
        {"EAN-8", 1, 1, 0, BARCODE_EANX, kNone, Form::kModules, "quiet zones", 7, 7, Same(kDigits)},
        {"EAN-13+2", 2, 1, 0, BARCODE_EANX, kAddOnGap9, Form::kModules, "EAN/UPC add-on gap", 0, 0, withAddOn(12, 2)},
        {"EAN-13+5", 3, 1, 0, BARCODE_EANX, kAddOnGap9, Form::kModules, "EAN/UPC add-on gap", 0, 0, withAddOn(12, 5)},
        {"EAN-8+2", 21, 1, 0, BARCODE_EANX, kAddOnGap9, Form::kModules, "EAN/UPC add-on gap", 0, 0, withAddOn(7, 2)},
        {"EAN-8+5", 22, 1, 0, BARCODE_EANX, kAddOnGap9, Form::kModules, "EAN/UPC add-on gap", 0, 0, withAddOn(7, 5)},
        {"UPC-A", 4, 1, 0, BARCODE_UPCA, kNone, Form::kModules, "quiet zones", 11, 11, Same(kDigits)},
        {"UPC-A+2", 19, 1, 0, BARCODE_UPCA, kAddOnGap9, Form::kModules, "EAN/UPC add-on gap", 0, 0, withAddOn(11, 2)},
        {"UPC-A+5", 20, 1, 0, BARCODE_UPCA, kAddOnGap9, Form::kModules, "EAN/UPC add-on gap", 0, 0, withAddOn(11, 5)},
        {"UPC-E", 5, 1, 0, BARCODE_UPCE, kNone, Form::kModules, "quiet zones", 0, 0,
         [](std::mt19937& rng, size_t) {
             const std::string six = UpcESix(rng);
             return Data{six, six};
         }},
        {"UPC-E, number system 1", 5, 1, KVX_FLAG_EX1, BARCODE_UPCE, kNone, Form::kModules, "quiet zones", 0, 0,
         [](std::mt19937& rng, size_t) {
             const std::string six = UpcESix(rng);
             return Data{six, "1" + six};
         }},
        {"UPC-E+2", 23, 1, 0, BARCODE_UPCE, kAddOnGap9, Form::kModules, "EAN/UPC add-on gap", 0, 0, upcEAddOn(2)},
        {"UPC-E+5", 24, 1, 0, BARCODE_UPCE, kAddOnGap9, Form::kModules, "EAN/UPC add-on gap", 0, 0, upcEAddOn(5)},
        {"UPC-E0 from its UPC-A number", 64, 0, 0, BARCODE_UPCE, kNone, Form::kModules, "quiet zones", 0, 0, upcE('0')},
        {"UPC-E1 from its UPC-A number", 65, 0, 0, BARCODE_UPCE, kNone, Form::kModules, "quiet zones", 0, 0, upcE('1')},
        {"ISBN-10", 38, 0, 0, BARCODE_ISBNX, kNone, Form::kModules, "quiet zones", 0, 0,
         [](std::mt19937& rng, size_t) {
             const std::string isbn = Isbn10(RandomFrom(rng, kDigits, 9));
             return Data{isbn, isbn};
         }},
        {"ISBN-13", 38, 0, 0, BARCODE_ISBNX, kNone, Form::kModules, "quiet zones", 0, 0,
         [](std::mt19937& rng, size_t) {
             const std::string isbn = WithGs1Check((rng() % 2 ? "978" : "979") + RandomFrom(rng, kDigits, 9));
             return Data{isbn, isbn};
         }},
        {"ISBN+5", 55, 0, 0, BARCODE_ISBNX, kAddOnGap9, Form::kModules, "EAN/UPC add-on gap", 0, 0,
         [](std::mt19937& rng, size_t) {
             const std::string isbn = Isbn10(RandomFrom(rng, kDigits, 9)), a = RandomFrom(rng, kDigits, 5);
             return Data{isbn + "/" + a, isbn + "+" + a};
         }},
        {"ISSN as its EAN-13", 48, 0, 0, BARCODE_EANX, kNone, Form::kModules, "quiet zones", 0, 0,
         [](std::mt19937& rng, size_t) {
             // 977, the seven digits of the ISSN without its check character, the issue digits 00.
             const std::string seven = RandomFrom(rng, kDigits, 7);
             return Data{seven.substr(0, 4) + "-" + seven.substr(4) + "X", "977" + seven + "00"};
         }},
        {"ISMN as its EAN-13", 49, 0, 0, BARCODE_EANX, kNone, Form::kModules, "quiet zones", 0, 0,
         [](std::mt19937& rng, size_t) {
             // M stands for 979-0.
             const std::string eight = RandomFrom(rng, kDigits, 8);
             const std::string ean = WithGs1Check("9790" + eight);
             return Data{"M-" + eight.substr(0, 4) + "-" + eight.substr(4) + "-" + ean.back(), ean.substr(0, 12)};
         }},
    };
    for (const Case& c : cases) Compare(c);
}

// ---- two of five ----

TEST(DifferentialLinear, TwoOfFive) {
    const auto interleavedEven = [](std::mt19937& rng, size_t n) {
        const std::string s = RandomFrom(rng, kDigits, n);
        return Data{s, s};
    };
    const Case cases[] = {
        {"I-2/5", 12, 0, 0, BARCODE_C25INTER, kNone, Form::kWideNarrow, "wide elements", 1, 80, interleavedEven},
        {"I-2/5 with its check digit", 12, 1, 0, BARCODE_C25INTER, Option2(1), Form::kWideNarrow, "wide elements", 1, 40,
         interleavedEven},
        {"ITF-14", 6, 1, 0, BARCODE_ITF14, kNone, Form::kWideNarrow, "wide elements", 13, 13, Same(kDigits)},
        {"ITF-6 as Interleaved 2 of 5", 7, 0, 0, BARCODE_C25INTER, kNone, Form::kWideNarrow, "wide elements", 6, 6,
         Same(kDigits)},
        {"Deutsche Post Leitcode", 43, 1, KVX_FLAG_EX1, BARCODE_DPLEIT, kNone, Form::kWideNarrow, "wide elements", 13,
         13, Same(kDigits)},
        {"Deutsche Post Identcode", 43, 1, KVX_FLAG_EX1, BARCODE_DPIDENT, kNone, Form::kWideNarrow, "wide elements", 11,
         11, Same(kDigits)},
        {"Industrial 2 of 5", 11, 0, 0, BARCODE_C25IND, kNone, Form::kWideNarrow, "wide elements", 1, 45, Same(kDigits)},
        {"IATA 2 of 5", 59, 0, 0, BARCODE_C25IATA, kNone, Form::kWideNarrow, "wide elements", 1, 45, Same(kDigits)},
        {"Matrix 2 of 5", 39, 0, 0, BARCODE_C25STANDARD, kNone, Form::kWideNarrow, "wide elements", 1, 80, Same(kDigits)},
        {"Matrix 2 of 5 with its check digit", 39, 1, 0, BARCODE_C25STANDARD, Option2(1), Form::kWideNarrow,
         "wide elements", 1, 80, Same(kDigits)},
    };
    for (const Case& c : cases) Compare(c);
}

// ---- the other discrete codes ----

TEST(DifferentialLinear, OtherDiscreteCodes) {
    const auto codabar = [](std::mt19937& rng, size_t n) {
        const std::string start = RandomFrom(rng, "ABCD", 1), stop = RandomFrom(rng, "ABCD", 1);
        const std::string s = RandomFrom(rng, "0123456789-$:/.+", n);
        return Data{"^" + start + stop + s, start + s + stop};
    };
    // T, N, * and E are the other names of A, B, C and D: zint is given those.
    const auto codabarAliases = [](std::mt19937& rng, size_t n) {
        const size_t start = rng() % 4, stop = rng() % 4;
        const std::string s = RandomFrom(rng, "0123456789-$:/.+", n);
        return Data{std::string("^") + "TN*E"[start] + "TN*E"[stop] + s, "ABCD"[start] + s + "ABCD"[stop]};
    };
    const Maker code11 = Same("0123456789-");
    const Case cases[] = {
        {"Codabar", 16, 0, 0, BARCODE_CODABAR, kNone, Form::kModules, "quiet zones", 1, 58, codabar},
        {"Codabar with its modulo 16 check", 16, 1, KVX_FLAG_EX1, BARCODE_CODABAR, Option2(1), Form::kModules,
         "quiet zones", 2, 30, codabar},
        {"Codabar, start and stop T N * E, modulo 16", 16, 1, KVX_FLAG_EX1, BARCODE_CODABAR, Option2(1), Form::kModules,
         "quiet zones", 2, 30, codabarAliases},
        {"Code 11", 15, 0, 0, BARCODE_CODE11, Option2(2), Form::kWideNarrow, "Code 11 widths", 1, 80, code11},
        {"Code 11 with its C check", 15, 1, 0, BARCODE_CODE11, Option2(1), Form::kWideNarrow, "Code 11 widths", 1, 10,
         code11},
        {"Code 11 with its C and K checks", 15, 1, 0, BARCODE_CODE11, Option2(0), Form::kWideNarrow, "Code 11 widths", 11,
         30, code11},
        {"MSI", 17, 0, 0, BARCODE_MSI_PLESSEY, Option2(0), Form::kModules, "MSI letters", 1, 65, Same(kDigits)},
        {"MSI modulo 10", 17, 1, 0, BARCODE_MSI_PLESSEY, Option2(1), Form::kModules, "MSI letters", 1, 65, Same(kDigits)},
        {"MSI modulo 10 twice", 17, 1, KVX_FLAG_EX1, BARCODE_MSI_PLESSEY, Option2(2), Form::kModules, "MSI letters", 1,
         30, Same(kDigits)},
        {"MSI modulo 11 and 10", 17, 1, KVX_FLAG_EX2, BARCODE_MSI_PLESSEY, Option2(4), Form::kModules, "MSI letters", 1,
         30, Same(kDigits), 400},
        {"Plessey", 40, 1, 0, BARCODE_PLESSEY, kNone, Form::kWideNarrow, "wide elements", 1, 30,
         Same("0123456789ABCDEF")},
        {"Telepen A, every ASCII byte", 26, 1, 0, BARCODE_TELEPEN, kNone, Form::kModules, "Telepen", 2, 30,
         Same(kAscii)},
        {"Telepen of letters", 25, 1, 0, BARCODE_TELEPEN, kNone, Form::kModules, "Telepen", 2, 30,
         Same("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz !\"#")},
        {"Telepen N, runs of six digits and more", 27, 1, 0, BARCODE_TELEPEN_NUM, kNone, Form::kModules, "Telepen", 3, 20,
         [](std::mt19937& rng, size_t n) {
             // Pairs of digits, the second of a pair also 'X'.
             std::string s;
             for (size_t i = 0; i < n; ++i) s += RandomFrom(rng, kDigits, 1) + RandomFrom(rng, "0123456789X", 1);
             return Data{s, s};
         }},
        {"PZN", 67, 0, 0, BARCODE_PZN, kNone, Form::kModules, "PZN", 6, 6, Same(kDigits)},
    };
    for (const Case& c : cases) Compare(c);
}

}  // namespace
}  // namespace kvx::test
