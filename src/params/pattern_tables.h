// Bar and space pattern tables of the discrete symbologies, one text table per family.
#pragma once

#include <string_view>

namespace kvx {

// Text form: a count line, fixed-length pattern rows (key, pattern, CR LF), extra lines
// (parity rows, matrix rows or a 128-line full-ASCII mapping), then an empty line.
struct PatternTable {
    int family;
    const char* text;   // the whole NUL-terminated table
    int header;         // length of the count line with its CR LF
    int rowLength;      // length of one pattern row with its CR LF
    int keyWidth;       // characters before the pattern (key and separating space)
    int patternLength;  // characters of one pattern
    int rows;           // number of pattern rows of the main section
};

// The table of a family (0 to 13), null for a family without one.
const PatternTable* GetPatternTable(int family);

// The current table, made current by the catalogue lookup.
void SelectPatternTable(int family);
const PatternTable* CurrentPatternTable();

// The row count the engine reads: the first two characters of the count line ("105" reads 10).
int CountValue(const PatternTable& table);

// Pattern of row i of the main section; empty outside the rows.
std::string_view RowPattern(const PatternTable& table, int row);

// Key field of row i (key and separating space, or the two- and three-character keys); empty
// outside the rows.
std::string_view RowKey(const PatternTable& table, int row);

// Key search over rows 0 to rowCount - 1 (first match, never past the table's rows); -1 when the
// key is not found.
int FindRow(const PatternTable& table, char key, int rowCount);

// The two characters of the full-ASCII mapping line of ASCII c (Code 39 and Code 93 tables);
// empty for another table or c outside 0 to 127.
std::string_view FullAsciiLine(const PatternTable& table, int c);

// Extra sections of the EAN/UPC table: the value of row `index` of `section`
// (0 the set A widths of digit `index`, 1 EAN-13 parity, 2 UPC-E parity, 3 two-digit add-on
// parity, 4 five-digit add-on parity); empty outside the section.
std::string_view EanSectionRow(int section, int index);

// RM4SCC check-character matrix: row `index` (0 to 5), six characters.
std::string_view Rm4sccMatrixRow(int index);

// Australia Post N table: the two bar values of a digit (0 to 9).
std::string_view AusPostNRow(int digit);
// Australia Post C table: the row (0 to 63) keyed `key`, -1 when none; its three bar values.
int FindAusPostCRow(char key);
std::string_view AusPostCRow(int index);

}  // namespace kvx
