#include "params/pattern_tables.h"

#include <array>
#include <bit>
#include <initializer_list>
#include <string>

namespace kvx {

namespace {

// EAN/UPC: set A element widths (space, bar, space, bar); then the parity rows ('1' set B) of the
// EAN-13 leading digit, of UPC-E by check digit (number system 0), of the two-digit add-on by
// value modulo 4 and of the five-digit add-on by check digit.
constexpr char kEanText[] =
    "10\r\n"
    "0 3211\r\n"
    "1 2221\r\n"
    "2 2122\r\n"
    "3 1411\r\n"
    "4 1132\r\n"
    "5 1231\r\n"
    "6 1114\r\n"
    "7 1312\r\n"
    "8 1213\r\n"
    "9 3112\r\n"
    "0 000000\r\n"
    "1 001011\r\n"
    "2 001101\r\n"
    "3 001110\r\n"
    "4 010011\r\n"
    "5 011001\r\n"
    "6 011100\r\n"
    "7 010101\r\n"
    "8 010110\r\n"
    "9 011010\r\n"
    "0 111000\r\n"
    "1 110100\r\n"
    "2 110010\r\n"
    "3 110001\r\n"
    "4 101100\r\n"
    "5 100110\r\n"
    "6 100011\r\n"
    "7 101010\r\n"
    "8 101001\r\n"
    "9 100101\r\n"
    "0 00\r\n"
    "1 01\r\n"
    "2 10\r\n"
    "3 11\r\n"
    "0 11000\r\n"
    "1 10100\r\n"
    "2 10010\r\n"
    "3 10001\r\n"
    "4 01100\r\n"
    "5 00110\r\n"
    "6 00011\r\n"
    "7 01010\r\n"
    "8 01001\r\n"
    "9 00101\r\n"
    "\r\n";

// Two-of-five weights 1 2 4 7 0 of the digits, '1' wide.
constexpr char kTwoOfFiveText[] =
    "10\r\n"
    "0 00110\r\n"
    "1 10001\r\n"
    "2 01001\r\n"
    "3 11000\r\n"
    "4 00101\r\n"
    "5 10100\r\n"
    "6 01100\r\n"
    "7 00011\r\n"
    "8 10010\r\n"
    "9 01010\r\n"
    "\r\n";

constexpr char kCodeBText[] =
    "10\r\n"
    "0 101110001\r\n"
    "1 111010111\r\n"
    "2 111010001\r\n"
    "3 111011101\r\n"
    "4 111000101\r\n"
    "5 100011101\r\n"
    "6 100010001\r\n"
    "7 100010111\r\n"
    "8 101110111\r\n"
    "9 101000111\r\n"
    "\r\n";

// Code 11 in seven modules: wide elements two modules, the single wide element of 0, 9 and '-'
// three modules.
constexpr char kCode11Text[] =
    "11\r\n"
    "0 1010111\r\n"
    "1 1101011\r\n"
    "2 1001011\r\n"
    "3 1100101\r\n"
    "4 1011011\r\n"
    "5 1101101\r\n"
    "6 1001101\r\n"
    "7 1010011\r\n"
    "8 1101001\r\n"
    "9 1110101\r\n"
    "- 1011101\r\n"
    "\r\n";

// POSTNET: '1' tall; the tall bars carry the weights 7 4 2 1 0.
constexpr char kPostnetText[] =
    "10\r\n"
    "0 11000\r\n"
    "1 00011\r\n"
    "2 00101\r\n"
    "3 00110\r\n"
    "4 01001\r\n"
    "5 01010\r\n"
    "6 01100\r\n"
    "7 10001\r\n"
    "8 10010\r\n"
    "9 10100\r\n"
    "\r\n";

// Code 39 in check-value order, '*' last; wide elements two modules. Then the full-ASCII
// pairs, one line per ASCII code (characters Code 39 has itself: the character and a space).
constexpr char kCode39Text[] =
    "44\r\n"
    "0 101001101101\r\n"
    "1 110100101011\r\n"
    "2 101100101011\r\n"
    "3 110110010101\r\n"
    "4 101001101011\r\n"
    "5 110100110101\r\n"
    "6 101100110101\r\n"
    "7 101001011011\r\n"
    "8 110100101101\r\n"
    "9 101100101101\r\n"
    "A 110101001011\r\n"
    "B 101101001011\r\n"
    "C 110110100101\r\n"
    "D 101011001011\r\n"
    "E 110101100101\r\n"
    "F 101101100101\r\n"
    "G 101010011011\r\n"
    "H 110101001101\r\n"
    "I 101101001101\r\n"
    "J 101011001101\r\n"
    "K 110101010011\r\n"
    "L 101101010011\r\n"
    "M 110110101001\r\n"
    "N 101011010011\r\n"
    "O 110101101001\r\n"
    "P 101101101001\r\n"
    "Q 101010110011\r\n"
    "R 110101011001\r\n"
    "S 101101011001\r\n"
    "T 101011011001\r\n"
    "U 110010101011\r\n"
    "V 100110101011\r\n"
    "W 110011010101\r\n"
    "X 100101101011\r\n"
    "Y 110010110101\r\n"
    "Z 100110110101\r\n"
    "- 100101011011\r\n"
    ". 110010101101\r\n"
    "  100110101101\r\n"
    "$ 100100100101\r\n"
    "/ 100100101001\r\n"
    "+ 100101001001\r\n"
    "% 101001001001\r\n"
    "* 100101101101\r\n"
    "%U\r\n"
    "$A\r\n"
    "$B\r\n"
    "$C\r\n"
    "$D\r\n"
    "$E\r\n"
    "$F\r\n"
    "$G\r\n"
    "$H\r\n"
    "$I\r\n"
    "$J\r\n"
    "$K\r\n"
    "$L\r\n"
    "$M\r\n"
    "$N\r\n"
    "$O\r\n"
    "$P\r\n"
    "$Q\r\n"
    "$R\r\n"
    "$S\r\n"
    "$T\r\n"
    "$U\r\n"
    "$V\r\n"
    "$W\r\n"
    "$X\r\n"
    "$Y\r\n"
    "$Z\r\n"
    "%A\r\n"
    "%B\r\n"
    "%C\r\n"
    "%D\r\n"
    "%E\r\n"
    "  \r\n"
    "/A\r\n"
    "/B\r\n"
    "/C\r\n"
    "/D\r\n"
    "/E\r\n"
    "/F\r\n"
    "/G\r\n"
    "/H\r\n"
    "/I\r\n"
    "/J\r\n"
    "/K\r\n"
    "/L\r\n"
    "/M\r\n"
    "/N\r\n"
    "/O\r\n"
    "0 \r\n"
    "1 \r\n"
    "2 \r\n"
    "3 \r\n"
    "4 \r\n"
    "5 \r\n"
    "6 \r\n"
    "7 \r\n"
    "8 \r\n"
    "9 \r\n"
    "/Z\r\n"
    "%F\r\n"
    "%G\r\n"
    "%H\r\n"
    "%I\r\n"
    "%J\r\n"
    "%V\r\n"
    "A \r\n"
    "B \r\n"
    "C \r\n"
    "D \r\n"
    "E \r\n"
    "F \r\n"
    "G \r\n"
    "H \r\n"
    "I \r\n"
    "J \r\n"
    "K \r\n"
    "L \r\n"
    "M \r\n"
    "N \r\n"
    "O \r\n"
    "P \r\n"
    "Q \r\n"
    "R \r\n"
    "S \r\n"
    "T \r\n"
    "U \r\n"
    "V \r\n"
    "W \r\n"
    "X \r\n"
    "Y \r\n"
    "Z \r\n"
    "%K\r\n"
    "%L\r\n"
    "%M\r\n"
    "%N\r\n"
    "%O\r\n"
    "%W\r\n"
    "+A\r\n"
    "+B\r\n"
    "+C\r\n"
    "+D\r\n"
    "+E\r\n"
    "+F\r\n"
    "+G\r\n"
    "+H\r\n"
    "+I\r\n"
    "+J\r\n"
    "+K\r\n"
    "+L\r\n"
    "+M\r\n"
    "+N\r\n"
    "+O\r\n"
    "+P\r\n"
    "+Q\r\n"
    "+R\r\n"
    "+S\r\n"
    "+T\r\n"
    "+U\r\n"
    "+V\r\n"
    "+W\r\n"
    "+X\r\n"
    "+Y\r\n"
    "+Z\r\n"
    "%P\r\n"
    "%Q\r\n"
    "%R\r\n"
    "%S\r\n"
    "%T\r\n"
    "\r\n";

// Code 93 in check-value order, then the shift characters ($) (%) (/) (+) keyed & ' ( ).
// The ninth module of every character is light and added by the encoder. Then the full-ASCII
// lines: shift digit and character, "0 " for a character sent as itself.
constexpr char kCode93Text[] =
    "47\r\n"
    "0 10001010\r\n"
    "1 10100100\r\n"
    "2 10100010\r\n"
    "3 10100001\r\n"
    "4 10010100\r\n"
    "5 10010010\r\n"
    "6 10010001\r\n"
    "7 10101000\r\n"
    "8 10001001\r\n"
    "9 10000101\r\n"
    "A 11010100\r\n"
    "B 11010010\r\n"
    "C 11010001\r\n"
    "D 11001010\r\n"
    "E 11001001\r\n"
    "F 11000101\r\n"
    "G 10110100\r\n"
    "H 10110010\r\n"
    "I 10110001\r\n"
    "J 10011010\r\n"
    "K 10001101\r\n"
    "L 10101100\r\n"
    "M 10100110\r\n"
    "N 10100011\r\n"
    "O 10010110\r\n"
    "P 10001011\r\n"
    "Q 11011010\r\n"
    "R 11011001\r\n"
    "S 11010110\r\n"
    "T 11010011\r\n"
    "U 11001011\r\n"
    "V 11001101\r\n"
    "W 10110110\r\n"
    "X 10110011\r\n"
    "Y 10011011\r\n"
    "Z 10011101\r\n"
    "- 10010111\r\n"
    ". 11101010\r\n"
    "  11101001\r\n"
    "$ 11100101\r\n"
    "/ 10110111\r\n"
    "+ 10111011\r\n"
    "% 11010111\r\n"
    "& 10010011\r\n"
    "' 11101101\r\n"
    "( 11101011\r\n"
    ") 10011001\r\n"
    "2U\r\n"
    "1A\r\n"
    "1B\r\n"
    "1C\r\n"
    "1D\r\n"
    "1E\r\n"
    "1F\r\n"
    "1G\r\n"
    "1H\r\n"
    "1I\r\n"
    "1J\r\n"
    "1K\r\n"
    "1L\r\n"
    "1M\r\n"
    "1N\r\n"
    "1O\r\n"
    "1P\r\n"
    "1Q\r\n"
    "1R\r\n"
    "1S\r\n"
    "1T\r\n"
    "1U\r\n"
    "1V\r\n"
    "1W\r\n"
    "1X\r\n"
    "1Y\r\n"
    "1Z\r\n"
    "2A\r\n"
    "2B\r\n"
    "2C\r\n"
    "2D\r\n"
    "2E\r\n"
    "0 \r\n"
    "3A\r\n"
    "3B\r\n"
    "3C\r\n"
    "0 \r\n"
    "0 \r\n"
    "3F\r\n"
    "3G\r\n"
    "3H\r\n"
    "3I\r\n"
    "3J\r\n"
    "0 \r\n"
    "3L\r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "3Z\r\n"
    "2F\r\n"
    "2G\r\n"
    "2H\r\n"
    "2I\r\n"
    "2J\r\n"
    "2V\r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "0 \r\n"
    "2K\r\n"
    "2L\r\n"
    "2M\r\n"
    "2N\r\n"
    "2O\r\n"
    "2W\r\n"
    "4A\r\n"
    "4B\r\n"
    "4C\r\n"
    "4D\r\n"
    "4E\r\n"
    "4F\r\n"
    "4G\r\n"
    "4H\r\n"
    "4I\r\n"
    "4J\r\n"
    "4K\r\n"
    "4L\r\n"
    "4M\r\n"
    "4N\r\n"
    "4O\r\n"
    "4P\r\n"
    "4Q\r\n"
    "4R\r\n"
    "4S\r\n"
    "4T\r\n"
    "4U\r\n"
    "4V\r\n"
    "4W\r\n"
    "4X\r\n"
    "4Y\r\n"
    "4Z\r\n"
    "2P\r\n"
    "2Q\r\n"
    "2R\r\n"
    "2S\r\n"
    "2T\r\n"
    "\r\n";

// Code 128 symbol values 0 to 105, value right-aligned in three characters.
constexpr char kCode128Text[] =
    "105\r\n"
    "  011011001100\r\n"
    "  111001101100\r\n"
    "  211001100110\r\n"
    "  310010011000\r\n"
    "  410010001100\r\n"
    "  510001001100\r\n"
    "  610011001000\r\n"
    "  710011000100\r\n"
    "  810001100100\r\n"
    "  911001001000\r\n"
    " 1011001000100\r\n"
    " 1111000100100\r\n"
    " 1210110011100\r\n"
    " 1310011011100\r\n"
    " 1410011001110\r\n"
    " 1510111001100\r\n"
    " 1610011101100\r\n"
    " 1710011100110\r\n"
    " 1811001110010\r\n"
    " 1911001011100\r\n"
    " 2011001001110\r\n"
    " 2111011100100\r\n"
    " 2211001110100\r\n"
    " 2311101101110\r\n"
    " 2411101001100\r\n"
    " 2511100101100\r\n"
    " 2611100100110\r\n"
    " 2711101100100\r\n"
    " 2811100110100\r\n"
    " 2911100110010\r\n"
    " 3011011011000\r\n"
    " 3111011000110\r\n"
    " 3211000110110\r\n"
    " 3310100011000\r\n"
    " 3410001011000\r\n"
    " 3510001000110\r\n"
    " 3610110001000\r\n"
    " 3710001101000\r\n"
    " 3810001100010\r\n"
    " 3911010001000\r\n"
    " 4011000101000\r\n"
    " 4111000100010\r\n"
    " 4210110111000\r\n"
    " 4310110001110\r\n"
    " 4410001101110\r\n"
    " 4510111011000\r\n"
    " 4610111000110\r\n"
    " 4710001110110\r\n"
    " 4811101110110\r\n"
    " 4911010001110\r\n"
    " 5011000101110\r\n"
    " 5111011101000\r\n"
    " 5211011100010\r\n"
    " 5311011101110\r\n"
    " 5411101011000\r\n"
    " 5511101000110\r\n"
    " 5611100010110\r\n"
    " 5711101101000\r\n"
    " 5811101100010\r\n"
    " 5911100011010\r\n"
    " 6011101111010\r\n"
    " 6111001000010\r\n"
    " 6211110001010\r\n"
    " 6310100110000\r\n"
    " 6410100001100\r\n"
    " 6510010110000\r\n"
    " 6610010000110\r\n"
    " 6710000101100\r\n"
    " 6810000100110\r\n"
    " 6910110010000\r\n"
    " 7010110000100\r\n"
    " 7110011010000\r\n"
    " 7210011000010\r\n"
    " 7310000110100\r\n"
    " 7410000110010\r\n"
    " 7511000010010\r\n"
    " 7611001010000\r\n"
    " 7711110111010\r\n"
    " 7811000010100\r\n"
    " 7910001111010\r\n"
    " 8010100111100\r\n"
    " 8110010111100\r\n"
    " 8210010011110\r\n"
    " 8310111100100\r\n"
    " 8410011110100\r\n"
    " 8510011110010\r\n"
    " 8611110100100\r\n"
    " 8711110010100\r\n"
    " 8811110010010\r\n"
    " 8911011011110\r\n"
    " 9011011110110\r\n"
    " 9111110110110\r\n"
    " 9210101111000\r\n"
    " 9310100011110\r\n"
    " 9410001011110\r\n"
    " 9510111101000\r\n"
    " 9610111100010\r\n"
    " 9711110101000\r\n"
    " 9811110100010\r\n"
    " 9910111011110\r\n"
    "10010111101110\r\n"
    "10111101011110\r\n"
    "10211110101110\r\n"
    "10311010000100\r\n"
    "10411010010000\r\n"
    "10511010011100\r\n"
    "\r\n";

// Codabar: '1' a wide element, bar first; T N * E are the alternative names of A B C D.
constexpr char kCodabarText[] =
    "24\r\n"
    "0 0000011\r\n"
    "1 0000110\r\n"
    "2 0001001\r\n"
    "3 1100000\r\n"
    "4 0010010\r\n"
    "5 1000010\r\n"
    "6 0100001\r\n"
    "7 0100100\r\n"
    "8 0110000\r\n"
    "9 1001000\r\n"
    "- 0001100\r\n"
    "$ 0011000\r\n"
    ": 1000101\r\n"
    ". 1010100\r\n"
    "/ 1010001\r\n"
    "+ 0010101\r\n"
    "A 0011010\r\n"
    "B 0101001\r\n"
    "C 0001011\r\n"
    "D 0001110\r\n"
    "T 0011010\r\n"
    "N 0101001\r\n"
    "* 0001011\r\n"
    "E 0001110\r\n"
    "\r\n";

// Industrial 2 of 5, bars only: narrow bar one module, wide bar two, one light module between.
constexpr char kIndustrial25Text[] =
    "10\r\n"
    "0 10101101101\r\n"
    "1 11010101011\r\n"
    "2 10110101011\r\n"
    "3 11011010101\r\n"
    "4 10101101011\r\n"
    "5 11010110101\r\n"
    "6 10110110101\r\n"
    "7 10101011011\r\n"
    "8 11010101101\r\n"
    "9 10110101101\r\n"
    "\r\n";

// RM4SCC: '0' tracker, '1' descender, '2' ascender, '3' full; then the check-character matrix.
constexpr char kRm4sccText[] =
    "36\r\n"
    "0 0033\r\n"
    "1 0123\r\n"
    "2 0132\r\n"
    "3 1023\r\n"
    "4 1032\r\n"
    "5 1122\r\n"
    "6 0213\r\n"
    "7 0303\r\n"
    "8 0312\r\n"
    "9 1203\r\n"
    "A 1212\r\n"
    "B 1302\r\n"
    "C 0231\r\n"
    "D 0321\r\n"
    "E 0330\r\n"
    "F 1221\r\n"
    "G 1230\r\n"
    "H 1320\r\n"
    "I 2013\r\n"
    "J 2103\r\n"
    "K 2112\r\n"
    "L 3003\r\n"
    "M 3012\r\n"
    "N 3102\r\n"
    "O 2031\r\n"
    "P 2121\r\n"
    "Q 2130\r\n"
    "R 3021\r\n"
    "S 3030\r\n"
    "T 3120\r\n"
    "U 2211\r\n"
    "V 2301\r\n"
    "W 2310\r\n"
    "X 3201\r\n"
    "Y 3210\r\n"
    "Z 3300\r\n"
    "012345\r\n"
    "6789AB\r\n"
    "CDEFGH\r\n"
    "IJKLMN\r\n"
    "OPQRST\r\n"
    "UVWXYZ\r\n"
    "\r\n";

// Australia Post: '0' full, '1' ascender, '2' descender, '3' tracker. N rows by digit, then the
// C rows.
constexpr char kAusPostText[] =
    "74\r\n"
    "0 00\r\n"
    "1 01\r\n"
    "2 02\r\n"
    "3 10\r\n"
    "4 11\r\n"
    "5 12\r\n"
    "6 20\r\n"
    "7 21\r\n"
    "8 22\r\n"
    "9 30\r\n"
    "0 222\r\n"
    "1 300\r\n"
    "2 301\r\n"
    "3 302\r\n"
    "4 310\r\n"
    "5 311\r\n"
    "6 312\r\n"
    "7 320\r\n"
    "8 321\r\n"
    "9 322\r\n"
    "A 000\r\n"
    "B 001\r\n"
    "C 002\r\n"
    "D 010\r\n"
    "E 011\r\n"
    "F 012\r\n"
    "G 020\r\n"
    "H 021\r\n"
    "I 022\r\n"
    "J 100\r\n"
    "K 101\r\n"
    "L 102\r\n"
    "M 110\r\n"
    "N 111\r\n"
    "O 112\r\n"
    "P 120\r\n"
    "Q 121\r\n"
    "R 122\r\n"
    "S 200\r\n"
    "T 201\r\n"
    "U 202\r\n"
    "V 210\r\n"
    "W 211\r\n"
    "X 212\r\n"
    "Y 220\r\n"
    "Z 221\r\n"
    "a 023\r\n"
    "b 030\r\n"
    "c 031\r\n"
    "d 032\r\n"
    "e 033\r\n"
    "f 103\r\n"
    "g 113\r\n"
    "h 123\r\n"
    "i 130\r\n"
    "j 131\r\n"
    "k 132\r\n"
    "l 133\r\n"
    "m 203\r\n"
    "n 213\r\n"
    "o 223\r\n"
    "p 230\r\n"
    "q 231\r\n"
    "r 232\r\n"
    "s 233\r\n"
    "t 303\r\n"
    "u 313\r\n"
    "v 323\r\n"
    "w 330\r\n"
    "x 331\r\n"
    "y 332\r\n"
    "z 333\r\n"
    "  003\r\n"
    "# 013\r\n"
    "\r\n";

// Telepen: ASCII code with an even parity bit in bit 7, sent least significant bit first, so the
// zeros pair up. A 1 is a narrow bar and a narrow space; "00" a wide bar and a narrow space;
// "010" a wide bar and a wide space; in a longer block 0 1...1 0 the leading "01" and the
// trailing "10" are each a narrow bar and a wide space. Narrow is one module, wide three.
std::string TelepenPattern(int c) {
    const unsigned bits = static_cast<unsigned>(c) | ((std::popcount(static_cast<unsigned>(c)) & 1u) << 7);
    std::string out;
    for (int i = 0; i < 8; ++i) {
        if (bits >> i & 1u) {
            out += "10";
            continue;
        }
        int j = i + 1;
        while (j < 8 && (bits >> j & 1u)) ++j;
        const int ones = j - i - 1;
        if (ones == 0) {
            out += "1110";
        } else if (ones == 1) {
            out += "111000";
        } else {
            out += "1000";
            for (int k = 2; k < ones; ++k) out += "10";
            out += "1000";
        }
        i = j;
    }
    return out;
}

constexpr int kTelepenRowLength = 20;
constexpr int kTelepenTextLength = 5 + 128 * kTelepenRowLength + 2;

// Count line, 128 rows (key of two characters, 16 modules), an empty line.
const char* TelepenText() {
    static const std::array<char, kTelepenTextLength + 1> text = [] {
        std::array<char, kTelepenTextLength + 1> buffer{};
        std::string t = "127\r\n";
        for (int c = 0; c < 128; ++c) {
            if (c < 10) {
                t += static_cast<char>('0' + c);
                t += ' ';
            } else if (c <= 32) {
                t += std::to_string(c);
            } else if (c < 127) {
                t += static_cast<char>(c);
                t += ' ';
            } else {
                t += "  ";
            }
            t += TelepenPattern(c);
            t += "\r\n";
        }
        t += "\r\n";
        t.copy(buffer.data(), buffer.size() - 1);
        return buffer;
    }();
    return text.data();
}

// One section of a table's text: `lines` lines of `length` characters, each ended by CR LF.
struct Section {
    int lines;
    int length;
};

// True when the text is the count line, the sections in order, then one empty line.
constexpr bool HasLayout(std::string_view text, std::string_view countLine, std::initializer_list<Section> sections) {
    size_t at = 0;
    auto line = [&](size_t length) {
        if (at + length + 2 > text.size()) return false;
        for (size_t i = 0; i < length; ++i)
            if (text[at + i] == '\r' || text[at + i] == '\n') return false;
        if (text[at + length] != '\r' || text[at + length + 1] != '\n') return false;
        at += length + 2;
        return true;
    };
    if (text.substr(0, countLine.size()) != countLine || !line(countLine.size())) return false;
    for (const Section& s : sections)
        for (int i = 0; i < s.lines; ++i)
            if (!line(static_cast<size_t>(s.length))) return false;
    return line(0) && at == text.size();
}

// The number on the count line.
constexpr int CountLineValue(std::string_view text) {
    int value = 0;
    for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// The pattern rows of each table: count and length of a row (key and pattern).
constexpr Section kEanDigitRows{10, 6};
constexpr Section kTwoOfFiveRows{10, 7};
constexpr Section kCode39Rows{44, 14};
constexpr Section kTelepenRows{128, 18};
constexpr Section kCode128Rows{106, 14};
constexpr Section kCodeBRows{10, 11};
constexpr Section kIndustrial25Rows{10, 13};
constexpr Section kCode11Rows{11, 9};
constexpr Section kCodabarRows{24, 9};
constexpr Section kPostnetRows{10, 7};
constexpr Section kRm4sccRows{36, 6};
constexpr Section kCode93Rows{47, 10};
constexpr Section kAusPostNRows{10, 4};
constexpr Section kAusPostCRows{64, 5};
constexpr Section kFullAsciiLines{128, 2};
constexpr Section kRm4sccMatrix{6, 6};

// The EAN/UPC sections after the digit rows, in the order of EanSection.
constexpr std::array<Section, 5> kEanSections{{kEanDigitRows, {10, 8}, {10, 8}, {4, 4}, {10, 7}}};

constexpr std::string_view Text(const char* text) { return std::string_view(text); }

static_assert(HasLayout(kEanText, "10", {kEanSections[0], kEanSections[1], kEanSections[2], kEanSections[3], kEanSections[4]}));
static_assert(HasLayout(kTwoOfFiveText, "10", {kTwoOfFiveRows}));
static_assert(HasLayout(kCode39Text, "44", {kCode39Rows, kFullAsciiLines}));
static_assert(HasLayout(kCode128Text, "105", {kCode128Rows}));
static_assert(HasLayout(kCodeBText, "10", {kCodeBRows}));
static_assert(HasLayout(kIndustrial25Text, "10", {kIndustrial25Rows}));
static_assert(HasLayout(kCode11Text, "11", {kCode11Rows}));
static_assert(HasLayout(kCodabarText, "24", {kCodabarRows}));
static_assert(HasLayout(kPostnetText, "10", {kPostnetRows}));
static_assert(HasLayout(kRm4sccText, "36", {kRm4sccRows, kRm4sccMatrix}));
static_assert(HasLayout(kCode93Text, "47", {kCode93Rows, kFullAsciiLines}));
static_assert(HasLayout(kAusPostText, "74", {kAusPostNRows, kAusPostCRows}));

// The count line states the rows (the highest row index for Code 128 and Telepen, whose
// encoders do not read it).
static_assert(CountLineValue(kCode39Text) == kCode39Rows.lines);
static_assert(CountLineValue(kCode93Text) == kCode93Rows.lines);
static_assert(CountLineValue(kCodabarText) == kCodabarRows.lines);
static_assert(CountLineValue(kCode11Text) == kCode11Rows.lines);
static_assert(CountLineValue(kRm4sccText) == kRm4sccRows.lines);
static_assert(CountLineValue(kAusPostText) == kAusPostNRows.lines + kAusPostCRows.lines);
static_assert(CountLineValue(kCode128Text) == kCode128Rows.lines - 1);
static_assert(kTelepenRows.lines == 128 && kTelepenRowLength == kTelepenRows.length + 2);

// The typed views' sizes are the tables'.
static_assert(Code39Table::kRows == kCode39Rows.lines);
static_assert(Code39Table::kModules == kCode39Rows.length - 2);
static_assert(Code128Table::kValues == kCode128Rows.lines);
static_assert(Code128Table::kModules == kCode128Rows.length - 3);
static_assert(EanTable::kDigits == kEanDigitRows.lines && EanTable::kWidths == kEanDigitRows.length - 2);
static_assert(PostnetTable::kDigits == kPostnetRows.lines && PostnetTable::kBars == kPostnetRows.length - 2);
static_assert(Rm4sccTable::kCharacters == kRm4sccRows.lines && Rm4sccTable::kBars == kRm4sccRows.length - 2);
static_assert(Rm4sccTable::kMatrixSize == kRm4sccMatrix.lines && Rm4sccTable::kMatrixSize == kRm4sccMatrix.length);
static_assert(AusPostTable::kDigits == kAusPostNRows.lines && AusPostTable::kNBars == kAusPostNRows.length - 2);
static_assert(AusPostTable::kCharacters == kAusPostCRows.lines && AusPostTable::kCBars == kAusPostCRows.length - 2);
static_assert(TwoOfFiveTable::kRows == kTwoOfFiveRows.lines && TwoOfFiveTable::kLength == kTwoOfFiveRows.length - 2);
static_assert(CodeBTable::kRows == kCodeBRows.lines && CodeBTable::kLength == kCodeBRows.length - 2);
static_assert(Industrial25Table::kRows == kIndustrial25Rows.lines &&
              Industrial25Table::kLength == kIndustrial25Rows.length - 2);
static_assert(Code11Table::kRows == kCode11Rows.lines && Code11Table::kLength == kCode11Rows.length - 2);
static_assert(TelepenTable::kRows == kTelepenRows.lines && TelepenTable::kLength == kTelepenRows.length - 2);
static_assert(CodabarTable::kRows == kCodabarRows.lines && CodabarTable::kElements == kCodabarRows.length - 2);
static_assert(Code93Table::kRows == kCode93Rows.lines && Code93Table::kModules == kCode93Rows.length - 2);

// A table whose rows start after the count line; keys are keyWidth characters.
constexpr PatternTable Table(int family, const char* text, int keyWidth, Section rows) {
    const int header = static_cast<int>(Text(text).find("\r\n")) + 2;
    return PatternTable{family, text, header, rows.length + 2, keyWidth, rows.length - keyWidth, rows.lines};
}

constexpr PatternTable kEanPatterns = Table(kFamilyEan, kEanText, 2, kEanDigitRows);
constexpr PatternTable kTwoOfFivePatterns = Table(kFamilyTwoOfFive, kTwoOfFiveText, 2, kTwoOfFiveRows);
constexpr PatternTable kCode39Patterns = Table(kFamilyCode39, kCode39Text, 2, kCode39Rows);
constexpr PatternTable kCode128Patterns = Table(kFamilyCode128, kCode128Text, 3, kCode128Rows);
constexpr PatternTable kCodeBPatterns = Table(kFamilyCodeB, kCodeBText, 2, kCodeBRows);
constexpr PatternTable kIndustrial25Patterns = Table(kFamilyIndustrial25, kIndustrial25Text, 2, kIndustrial25Rows);
constexpr PatternTable kCode11Patterns = Table(kFamilyCode11, kCode11Text, 2, kCode11Rows);
constexpr PatternTable kCodabarPatterns = Table(kFamilyCodabar, kCodabarText, 2, kCodabarRows);
constexpr PatternTable kCode39AliasPatterns = Table(kFamilyCode39Alias, kCode39Text, 2, kCode39Rows);
constexpr PatternTable kPostnetPatterns = Table(kFamilyPostNet, kPostnetText, 2, kPostnetRows);
constexpr PatternTable kRm4sccPatterns = Table(kFamilyRm4scc, kRm4sccText, 2, kRm4sccRows);
constexpr PatternTable kCode93Patterns = Table(kFamilyCode93, kCode93Text, 2, kCode93Rows);
constexpr PatternTable kAusPostPatterns = Table(kFamilyAusPost, kAusPostText, 2, kAusPostNRows);

// Offset of line `line` of the part that starts after `before` (sections in order).
constexpr int LineOffset(const PatternTable& t, std::initializer_list<Section> before, int line, int length) {
    int offset = t.header;
    for (const Section& s : before) offset += s.lines * (s.length + 2);
    return offset + line * (length + 2);
}

}  // namespace

const PatternTable* GetPatternTable(int family) {
    // The Telepen text is assembled once, on first use.
    static const PatternTable kTelepenPatterns = Table(kFamilyTelepen, TelepenText(), 2, kTelepenRows);
    static constexpr std::array<const PatternTable*, kTableFamilyCount> kTables{
        &kEanPatterns,     &kTwoOfFivePatterns, &kCode39Patterns,       nullptr,
        &kCode128Patterns, &kCodeBPatterns,     &kIndustrial25Patterns, &kCode11Patterns,
        &kCodabarPatterns, &kCode39AliasPatterns, &kPostnetPatterns,   &kRm4sccPatterns,
        &kCode93Patterns,  &kAusPostPatterns};
    if (family < 0 || family >= kTableFamilyCount) return nullptr;
    if (family == kFamilyTelepen) return &kTelepenPatterns;
    return kTables[static_cast<size_t>(family)];
}

int CountValue(const PatternTable& table) {
    int value = 0;
    for (int i = 0; i < 2 && table.text[i] >= '0' && table.text[i] <= '9'; ++i)
        value = value * 10 + (table.text[i] - '0');
    return value;
}

std::string_view RowKey(const PatternTable& table, int row) {
    if (row < 0 || row >= table.rows) return {};
    return {table.text + table.header + row * table.rowLength, static_cast<size_t>(table.keyWidth)};
}

int FindRow(const PatternTable& table, char key, int rowCount) {
    // The count comes from the count line; never search past the rows the table has.
    const int last = rowCount < table.rows ? rowCount : table.rows;
    for (int i = 0; i < last; ++i)
        if (table.text[table.header + i * table.rowLength] == key) return i;
    return -1;
}

std::string_view FullAsciiLine(const PatternTable& table, int c) {
    if (table.text != kCode39Text && table.text != kCode93Text) return {};
    if (c < 0 || c > 127) return {};
    return {table.text + LineOffset(table, {{table.rows, table.rowLength - 2}}, c, kFullAsciiLines.length),
            static_cast<size_t>(kFullAsciiLines.length)};
}

std::string_view EanSectionRow(int section, int index) {
    if (section < 0 || section >= static_cast<int>(kEanSections.size())) return {};
    const Section& s = kEanSections[static_cast<size_t>(section)];
    if (index < 0 || index >= s.lines) return {};
    int offset = kEanPatterns.header;
    for (int i = 0; i < section; ++i) offset += kEanSections[static_cast<size_t>(i)].lines * (kEanSections[static_cast<size_t>(i)].length + 2);
    offset += index * (s.length + 2) + kEanPatterns.keyWidth;
    return {kEanText + offset, static_cast<size_t>(s.length - kEanPatterns.keyWidth)};
}

std::string_view Rm4sccMatrixRow(int index) {
    if (index < 0 || index >= kRm4sccMatrix.lines) return {};
    return {kRm4sccText + LineOffset(kRm4sccPatterns, {kRm4sccRows}, index, kRm4sccMatrix.length),
            static_cast<size_t>(kRm4sccMatrix.length)};
}

std::string_view AusPostNRow(int digit) {
    if (digit < 0 || digit >= kAusPostNRows.lines) return {};
    return {kAusPostText + LineOffset(kAusPostPatterns, {}, digit, kAusPostNRows.length) + kAusPostPatterns.keyWidth,
            2};
}

std::string_view AusPostCRow(int index) {
    if (index < 0 || index >= kAusPostCRows.lines) return {};
    return {kAusPostText + LineOffset(kAusPostPatterns, {kAusPostNRows}, index, kAusPostCRows.length) +
                kAusPostPatterns.keyWidth,
            3};
}

int FindAusPostCRow(char key) {
    for (int i = 0; i < kAusPostCRows.lines; ++i)
        if (kAusPostText[LineOffset(kAusPostPatterns, {kAusPostNRows}, i, kAusPostCRows.length)] == key) return i;
    return -1;
}

char Code39Table::Key(int row) const {
    const std::string_view key = RowKey(*table_, row);
    return key.empty() ? '\0' : key[0];
}

Code39Table Code39Table::Standard() { return Code39Table(kCode39Patterns); }
CodabarTable CodabarTable::Standard() { return CodabarTable(kCodabarPatterns); }
Code93Table Code93Table::Standard() { return Code93Table(kCode93Patterns); }

char Code93Table::Key(int row) const {
    const std::string_view key = RowKey(*table_, row);
    return key.empty() ? '\0' : key[0];
}
Code128Table Code128Table::Standard() { return Code128Table(kCode128Patterns); }
EanTable EanTable::Standard() { return EanTable(kEanPatterns); }
PostnetTable PostnetTable::Standard() { return PostnetTable(kPostnetPatterns); }
Rm4sccTable Rm4sccTable::Standard() { return Rm4sccTable(kRm4sccPatterns); }
AusPostTable AusPostTable::Standard() { return AusPostTable(kAusPostPatterns); }

}  // namespace kvx
