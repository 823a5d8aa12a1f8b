// Bar and space pattern tables of the discrete symbologies, one text table per family.
#pragma once

#include <string_view>

#include "params/symbology_codes.h"

namespace kvx {

// Text form: a count line, fixed-length pattern rows (key, pattern, CR LF), extra lines
// (parity rows, matrix rows or a 128-line full-ASCII mapping), then an empty line. The layout
// of every table is checked when the library is compiled.
struct PatternTable {
    int family;
    const char* text;   // the whole NUL-terminated table
    int header;         // length of the count line with its CR LF
    int rowLength;      // length of one pattern row with its CR LF
    int keyWidth;       // characters before the pattern (key and separating space)
    int patternLength;  // characters of one pattern
    int rows;           // number of pattern rows of the main section
};

// The table of a family (0 to 13), null for a family without one. A drawing makes the table
// of its symbology's family its current one (the catalogue lookup gives it).
const PatternTable* GetPatternTable(int family);

// The row count the engine reads: the first two characters of the count line ("105" reads 10).
int CountValue(const PatternTable& table);

// Pattern of row i of the main section; empty outside the rows. Inline: the encoders read one
// row for every character they encode.
inline std::string_view RowPattern(const PatternTable& table, int row) {
    if (row < 0 || row >= table.rows) return {};
    return {table.text + table.header + row * table.rowLength + table.keyWidth,
            static_cast<std::string_view::size_type>(table.patternLength)};
}

// Key field of row i (key and separating space, or the two- and three-character keys); empty
// outside the rows.
std::string_view RowKey(const PatternTable& table, int row);

// Key search over rows 0 to rowCount - 1 (first match, never past the table's rows); -1 when the
// key is not found.
int FindRow(const PatternTable& table, char key, int rowCount);

// The two characters of the full-ASCII mapping line of ASCII c (Code 39 and Code 93 tables);
// empty for another table or c outside 0 to 127.
std::string_view FullAsciiLine(const PatternTable& table, int c);

// Sections of the EAN/UPC table after its digit rows.
enum EanSection : int {
    kEanSetA = 0,        // the set A widths of the digits
    kEanParity13 = 1,    // EAN-13 parity by leading digit
    kEanParityUpcE = 2,  // UPC-E parity by check digit (number system 0)
    kEanParityAddOn2 = 3,  // two-digit add-on parity by value modulo 4
    kEanParityAddOn5 = 4,  // five-digit add-on parity by check digit
};

// The value of row `index` of an EAN/UPC section; empty outside the section.
std::string_view EanSectionRow(int section, int index);

// RM4SCC check-character matrix: row `index` (0 to 5), six characters.
std::string_view Rm4sccMatrixRow(int index);

// Australia Post N table: the two bar values of a digit (0 to 9).
std::string_view AusPostNRow(int digit);
// Australia Post C table: the row (0 to 63) keyed `key`, -1 when none; its three bar values.
int FindAusPostCRow(char key);
std::string_view AusPostCRow(int index);

// ---- typed access for the encoders ------------------------------------------------------
// Each view reads one family's table by meaning; its sizes are compile-time constants that
// the library checks against the text of the table.

// Code 39 (families 2 and 9): characters in check-value order, '*' last, then the
// full-ASCII pairs.
class Code39Table {
public:
    static constexpr int kRows = 44;
    static constexpr int kCheckModulus = 43;  // the characters with a check value
    static constexpr int kStartStopRow = 43;  // '*'
    static constexpr int kModules = 12;       // of one character, without its gap

    explicit Code39Table(const PatternTable& table) : table_(&table) {}
    static Code39Table Standard();

    std::string_view Pattern(int row) const { return RowPattern(*table_, row); }
    char Key(int row) const;
    // First row keyed `key` among the first rowCount rows; -1 when none.
    int Find(char key, int rowCount) const { return FindRow(*table_, key, rowCount); }
    // The two Code 39 characters of ASCII c.
    std::string_view FullAscii(int c) const { return FullAsciiLine(*table_, c); }

private:
    const PatternTable* table_;
};

// Tables read by row index: digit d is row d (two-of-five weights, Code B, Industrial 2 of 5,
// Code 11 with '-' as row 10); the Telepen rows are the ASCII codes 0 to 127.
template <int Family, int Rows, int Length>
class IndexedTable {
public:
    static constexpr int kFamily = Family;
    static constexpr int kRows = Rows;
    static constexpr int kLength = Length;  // characters of one pattern

    explicit IndexedTable(const PatternTable& table) : table_(&table) {}
    static IndexedTable Standard() { return IndexedTable(*GetPatternTable(Family)); }

    // The pattern of row i; empty outside the rows.
    std::string_view Pattern(int row) const { return RowPattern(*table_, row); }

private:
    const PatternTable* table_;
};

// Two-of-five weights 1 2 4 7 0 of the digits ('1' wide), for the interleaved and three-bar codes.
using TwoOfFiveTable = IndexedTable<kFamilyTwoOfFive, 10, 5>;
// Code B digits in nine modules.
using CodeBTable = IndexedTable<kFamilyCodeB, 10, 9>;
// Industrial 2 of 5 digits, bars only, in eleven modules.
using Industrial25Table = IndexedTable<kFamilyIndustrial25, 10, 11>;
// Code 11 digits and '-' (row 10) in seven modules.
using Code11Table = IndexedTable<kFamilyCode11, 11, 7>;
// Telepen characters in sixteen modules, by ASCII code.
using TelepenTable = IndexedTable<kFamilyTelepen, 128, 16>;

// Codabar (family 8): seven elements per character ('1' wide), bar first; the start/stop
// letters A B C D, then T N * E with the same patterns.
class CodabarTable {
public:
    static constexpr int kRows = 24;
    static constexpr int kElements = 7;

    explicit CodabarTable(const PatternTable& table) : table_(&table) {}
    static CodabarTable Standard();

    std::string_view Widths(int row) const { return RowPattern(*table_, row); }
    // First row keyed `key` among the first rowCount rows; -1 when none.
    int Find(char key, int rowCount) const { return FindRow(*table_, key, rowCount); }

private:
    const PatternTable* table_;
};

// Code 93 (family 12): the 47 characters in check-value order, the four shift characters
// ($) (%) (/) (+) last, keyed '&' ''' '(' ')'; then the full-ASCII lines.
class Code93Table {
public:
    static constexpr int kRows = 47;
    static constexpr int kCheckModulus = 47;
    static constexpr int kModules = 8;  // of one character, without its light ninth module

    explicit Code93Table(const PatternTable& table) : table_(&table) {}
    static Code93Table Standard();

    std::string_view Pattern(int row) const { return RowPattern(*table_, row); }
    char Key(int row) const;
    int Find(char key, int rowCount) const { return FindRow(*table_, key, rowCount); }
    // Shift digit ('0' the character itself, '1' to '4' the shifts) and character of ASCII c.
    std::string_view FullAscii(int c) const { return FullAsciiLine(*table_, c); }

private:
    const PatternTable* table_;
};

// Code 128 (family 4): the 11-module patterns of the symbol values 0 to 105.
class Code128Table {
public:
    static constexpr int kValues = 106;
    static constexpr int kModules = 11;

    explicit Code128Table(const PatternTable& table) : table_(&table) {}
    static Code128Table Standard();

    std::string_view Pattern(int value) const { return RowPattern(*table_, value); }

private:
    const PatternTable* table_;
};

// EAN/UPC (family 0): the set A widths of the digits and the parity rows.
class EanTable {
public:
    static constexpr int kDigits = 10;
    static constexpr int kWidths = 4;  // space, bar, space, bar

    explicit EanTable(const PatternTable& table) : table_(&table) {}
    static EanTable Standard();

    // The four set A element widths of digit d; empty for another value.
    std::string_view SetAWidths(int d) const { return RowPattern(*table_, d); }
    // One parity row ('0' set A, '1' set B) of a section after the digit rows.
    std::string_view Parity(EanSection section, int index) const { return EanSectionRow(section, index); }

private:
    const PatternTable* table_;
};

// POSTNET (family 10): the five bar heights of each digit, '0' short and any other character tall.
class PostnetTable {
public:
    static constexpr int kDigits = 10;
    static constexpr int kBars = 5;

    explicit PostnetTable(const PatternTable& table) : table_(&table) {}
    static PostnetTable Standard();

    // The five heights of digit d; empty for another value.
    std::string_view Heights(int d) const { return RowPattern(*table_, d); }

private:
    const PatternTable* table_;
};

// RM4SCC (family 11): the four bar states of '0'-'9' and 'A'-'Z' ('0' tracker, '1' descender,
// '2' ascender, '3' full), then the six rows of the check-character matrix.
class Rm4sccTable {
public:
    static constexpr int kCharacters = 36;
    static constexpr int kBars = 4;
    static constexpr int kMatrixSize = 6;

    explicit Rm4sccTable(const PatternTable& table) : table_(&table) {}
    static Rm4sccTable Standard();

    // First row keyed `key` among the first rowCount rows; -1 when none.
    int Find(char key, int rowCount) const { return FindRow(*table_, key, rowCount); }
    std::string_view Bars(int row) const { return RowPattern(*table_, row); }
    std::string_view MatrixRow(int index) const { return Rm4sccMatrixRow(index); }

private:
    const PatternTable* table_;
};

// Australia Post (family 13): the N table (two bar values per digit) and the C table (three bar
// values per character), in the bar values '0' full, '1' ascender, '2' descender, '3' tracker.
class AusPostTable {
public:
    static constexpr int kDigits = 10;
    static constexpr int kNBars = 2;
    static constexpr int kCharacters = 64;
    static constexpr int kCBars = 3;

    explicit AusPostTable(const PatternTable& table) : table_(&table) {}
    static AusPostTable Standard();

    // The N row of digit d (the table's main rows); empty for another value.
    std::string_view N(int d) const { return RowPattern(*table_, d); }
    // The C row keyed `key`, scanned in table order; empty when no row has that key.
    std::string_view C(char key) const { return AusPostCRow(FindAusPostCRow(key)); }

private:
    const PatternTable* table_;
};

}  // namespace kvx
