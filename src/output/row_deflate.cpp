#include "output/row_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

namespace kvx {
namespace {

constexpr uint8_t kNone = 0, kUp = 2;  // PNG filter types
constexpr uint32_t kAdlerBase = 65521;
constexpr size_t kAdlerBlock = 5552;  // bytes summed before the sums could pass 32 bits
constexpr size_t kWindow = 32768;     // the farthest a deflate match may reach back
constexpr int kMinMatch = 3, kMaxMatch = 258;

// A code as deflate sends it: its bits reversed (the stream is read from the low bit, Huffman
// codes from their top bit).
struct Code {
    uint32_t bits = 0;
    int length = 0;
};

constexpr std::array<uint8_t, 256> MakeReversedBytes() {
    std::array<uint8_t, 256> t{};
    for (uint32_t v = 0; v < 256; ++v)
        for (int i = 0; i < 8; ++i) t[v] |= static_cast<uint8_t>(((v >> i) & 1u) << (7 - i));
    return t;
}
constexpr std::array<uint8_t, 256> kReversedBytes = MakeReversedBytes();

// The low `length` (1 to 16) bits of code, reversed.
constexpr uint32_t Reverse(uint32_t code, int length) {
    const uint32_t r = static_cast<uint32_t>(kReversedBytes[code & 0xFF] << 8) | kReversedBytes[(code >> 8) & 0xFF];
    return r >> (16 - length);
}

constexpr int kLiteralSymbols = 286, kFixedLiteralSymbols = 288, kDistanceSymbols = 30, kLengthSymbols = 19;
constexpr int kEndOfBlock = 256;
constexpr int kMaxBits = 15, kMaxLengthBits = 7;
// The order in which the code lengths of the code-length alphabet are sent.
constexpr std::array<int, kLengthSymbols> kLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                               33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// By match length: the length symbol (257 + index) and its extra bits.
struct LengthSymbols {
    std::array<uint16_t, kMaxMatch + 1> index{};
    std::array<Code, kMaxMatch + 1> extra{};
};
constexpr LengthSymbols MakeLengthSymbols() {
    LengthSymbols t;
    for (int len = kMinMatch; len <= kMaxMatch; ++len) {
        size_t s = kLengthBase.size() - 1;
        while (kLengthBase[s] > len) --s;
        t.index[static_cast<size_t>(len)] = static_cast<uint16_t>(s);
        t.extra[static_cast<size_t>(len)] = {static_cast<uint32_t>(len - kLengthBase[s]), kLengthExtra[s]};
    }
    return t;
}
constexpr LengthSymbols kLengths = MakeLengthSymbols();

// The distance symbol and its extra bits.
int DistanceSymbol(size_t distance, Code& extra) {
    size_t s = kDistanceBase.size() - 1;
    while (static_cast<size_t>(kDistanceBase[s]) > distance) --s;
    extra = {static_cast<uint32_t>(distance - static_cast<size_t>(kDistanceBase[s])), kDistanceExtra[s]};
    return static_cast<int>(s);
}

// Huffman code lengths for the frequencies, none longer than maxBits (frequencies are halved
// until the tree is that shallow); a symbol of frequency 0 gets no code. At least two symbols
// must have a frequency, so that the code is complete, as inflaters demand.
void CodeLengths(const uint32_t* frequency, int n, int maxBits, uint8_t* lengths) {
    static_assert(kLiteralSymbols <= 0x200, "a symbol fits in the low nine bits of a sort key");
    // Only the parts of the arrays that are written are read: they are left unset (this runs
    // three times for every image).
    std::array<uint64_t, kLiteralSymbols> weight;
    for (int i = 0; i < n; ++i) weight[static_cast<size_t>(i)] = frequency[i];
    for (;;) {
        // The used symbols by weight, equal weights in symbol order: sorted as weight and symbol
        // in one number (a stable sort by weight would take a heap block each time).
        std::array<uint64_t, kLiteralSymbols> keys;
        int used = 0;
        for (int i = 0; i < n; ++i)
            if (weight[static_cast<size_t>(i)] > 0) keys[static_cast<size_t>(used++)] = weight[static_cast<size_t>(i)] << 9 | static_cast<uint64_t>(i);
        std::sort(keys.begin(), keys.begin() + used);
        std::array<int, kLiteralSymbols> leaves;
        for (int i = 0; i < used; ++i) leaves[static_cast<size_t>(i)] = static_cast<int>(keys[static_cast<size_t>(i)] & 0x1FF);
        // Nodes: the leaves by weight, then the inner nodes in the order they are made, which is
        // also by weight; each time the two lightest of both queues are joined.
        std::array<uint64_t, 2 * kLiteralSymbols> w;
        std::array<int, 2 * kLiteralSymbols> parent;
        for (int i = 0; i < used; ++i) w[static_cast<size_t>(i)] = weight[static_cast<size_t>(leaves[static_cast<size_t>(i)])];
        int leaf = 0, inner = used, made = used;
        auto lightest = [&]() {
            if (leaf < used && (inner >= made || w[static_cast<size_t>(leaf)] <= w[static_cast<size_t>(inner)])) return leaf++;
            return inner++;
        };
        for (int joins = 0; joins < used - 1; ++joins) {
            const int a = lightest(), b = lightest();
            w[static_cast<size_t>(made)] = w[static_cast<size_t>(a)] + w[static_cast<size_t>(b)];
            parent[static_cast<size_t>(a)] = parent[static_cast<size_t>(b)] = made;
            ++made;
        }
        std::array<int, 2 * kLiteralSymbols> depth;
        if (made > 0) depth[static_cast<size_t>(made - 1)] = 0;  // the root
        int deepest = 0;
        for (int k = made - 2; k >= 0; --k) {
            depth[static_cast<size_t>(k)] = depth[static_cast<size_t>(parent[static_cast<size_t>(k)])] + 1;
            deepest = std::max(deepest, depth[static_cast<size_t>(k)]);
        }
        if (deepest <= maxBits) {
            for (int i = 0; i < n; ++i) lengths[i] = 0;
            for (int i = 0; i < used; ++i)
                lengths[leaves[static_cast<size_t>(i)]] = static_cast<uint8_t>(std::max(depth[static_cast<size_t>(i)], 1));
            return;
        }
        for (int i = 0; i < n; ++i)
            if (weight[static_cast<size_t>(i)] > 0) weight[static_cast<size_t>(i)] = (weight[static_cast<size_t>(i)] + 1) / 2;
    }
}

// The canonical codes of the lengths (RFC 1951, 3.2.2).
void CanonicalCodes(const uint8_t* lengths, int n, Code* codes) {
    std::array<int, kMaxBits + 1> count{};
    for (int i = 0; i < n; ++i)
        if (lengths[i] > 0) ++count[lengths[i]];  // most are 0: one counter would be raised again and again
    std::array<uint32_t, kMaxBits + 1> next{};
    uint32_t code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        code = (code + static_cast<uint32_t>(count[static_cast<size_t>(bits - 1)])) << 1;
        next[static_cast<size_t>(bits)] = code;
    }
    for (int i = 0; i < n; ++i) {
        const int len = lengths[i];
        codes[i] = len > 0 ? Code{Reverse(next[static_cast<size_t>(len)]++, len), len} : Code{};
    }
}

// Gives the two lightest-used symbols a frequency when fewer than two have one.
void AtLeastTwo(uint32_t* frequency, int n) {
    int used = 0;
    for (int i = 0; i < n; ++i) used += frequency[i] > 0;
    for (int i = 0; used < 2 && i < n; ++i)
        if (frequency[i] == 0) {
            frequency[i] = 1;
            ++used;
        }
}

class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : p_(out) {}
    void Put(uint32_t bits, int length) { Put(Code{bits, length}); }
    void Put(Code c) {
        acc_ |= static_cast<uint64_t>(c.bits) << n_;
        n_ += c.length;
        if (n_ >= 32) {
            for (int i = 0; i < 4; ++i) *p_++ = static_cast<uint8_t>(acc_ >> (8 * i));
            acc_ >>= 32;
            n_ -= 32;
        }
    }
    uint8_t* Finish() {  // the last bits, padded to a byte
        for (; n_ > 0; n_ -= 8) {
            *p_++ = static_cast<uint8_t>(acc_);
            acc_ >>= 8;
        }
        n_ = 0;
        return p_;
    }

private:
    uint8_t* p_;
    uint64_t acc_ = 0;
    int n_ = 0;  // bits waiting in acc_, fewer than 32 between calls
};

struct Adler {
    uint32_t a = 1, b = 0;
    void Add(const uint8_t* p, size_t n) {
        static_assert(kAdlerBlock % 4 == 0);
        while (n > 0) {
            const size_t block = std::min(n, kAdlerBlock);
            size_t i = 0;
            // Four bytes a step, b's share worked out from their running sums: a + p0, a + p0 + p1, ...
            // added to b one after the other is 4a + 4 p0 + 3 p1 + 2 p2 + p3.
            for (; i + 4 <= block; i += 4) {
                const uint32_t s1 = p[i], s2 = s1 + p[i + 1], s3 = s2 + p[i + 2], s4 = s3 + p[i + 3];
                b += 4 * a + s1 + s2 + s3 + s4;
                a += s4;
            }
            for (; i < block; ++i) {
                a += p[i];
                b += a;
            }
            a %= kAdlerBase;
            b %= kAdlerBase;
            p += block;
            n -= block;
        }
    }
    // `rows` rows of the Up filter byte and `rowBytes` zeros. Row j (from 1) raises a to
    // a + 2j and adds (rowBytes + 1) times that to b, so together b gains
    // (rowBytes + 1) * (rows * a + rows * (rows + 1)).
    void AddUpZeroRows(size_t rowBytes, uint64_t rows) {
        const uint64_t k = rows % kAdlerBase, width = (rowBytes + 1) % kAdlerBase;
        const uint64_t sum = (k * a + k * ((rows + 1) % kAdlerBase)) % kAdlerBase;
        b = static_cast<uint32_t>((b + width * sum) % kAdlerBase);
        a = static_cast<uint32_t>((a + kUp * k) % kAdlerBase);
    }
};

// Eight bytes read as one number have the first byte lowest.
static_assert(std::endian::native == std::endian::little);

// How many of the n bytes from p on equal those from q on, eight at a time.
size_t SameBytes(const uint8_t* p, const uint8_t* q, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, q + i, 8);
        if (a != b) return i + static_cast<size_t>(std::countr_zero(a ^ b) / 8);  // the first byte that differs
    }
    while (i < n && p[i] == q[i]) ++i;
    return i;
}

// How many of the n bytes from p on are v, eight at a time.
size_t BytesOf(const uint8_t* p, uint8_t v, size_t n) {
    const uint64_t all = 0x0101010101010101ull * v;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t a;
        std::memcpy(&a, p + i, 8);
        if (a != all) return i + static_cast<size_t>(std::countr_zero(a ^ all) / 8);
    }
    while (i < n && p[i] == v) ++i;
    return i;
}

// The greedy matcher: literals and copies (of the byte before, or of the row above), as tokens.
// Room is made once per row or copy, then tokens are stored without a check each.
class Tokens {
public:
    Tokens(std::vector<uint32_t>& out, size_t rowLength) : out_(out), rowLength_(rowLength) {}
    static constexpr uint32_t kMatch = 1u << 31, kRowCopy = 1u << 9;
    // A copy of `length` bytes from `distance` back: the run code (distance 1) or the row code.
    void Match(size_t length, bool run) {
        Room(length / kMaxMatch + 2);
        Piece(length, run);
    }
    // One row of the stream, given the row before it (null for the first). Greedy: at each byte
    // the longer of the run of the byte before and the copy of the row above, when it is at least
    // three bytes; a literal otherwise.
    void Row(const uint8_t* row, const uint8_t* above) {
        const size_t n = rowLength_;
        Room(n);  // a token covers at least one byte
        const uint8_t* copyFrom = RowCopies() ? above : nullptr;
        for (size_t i = 0; i < n;) {
            // The bytes up to the next place where three or more could be copied are literals.
            for (const size_t j = NextMatch(row, above, copyFrom, i); i < j; ++i) {
                *next_++ = row[i];
                ++literals[row[i]];
            }
            if (i >= n) break;
            constexpr size_t kMin = kMinMatch;
            size_t run = 0;
            if (MayRun(row, above, i)) {
                const uint8_t before = i > 0 ? row[i - 1] : above[n - 1];
                run = kMin + BytesOf(row + i + kMin, before, n - i - kMin);
            }
            const size_t copy = MayCopy(row, copyFrom, i) ? kMin + SameBytes(row + i + kMin, copyFrom + i + kMin, n - i - kMin) : 0;
            const size_t longest = std::max(run, copy);
            Piece(longest, run >= copy);
            i += longest;
        }
    }
    // The row above is within a copy's reach.
    bool RowCopies() const { return rowLength_ <= kWindow; }
    std::span<const uint32_t> All() const { return {out_.data(), next_}; }

    // How often each literal/length symbol and each kind of copy was sent, counted as they are made.
    std::array<uint32_t, kLiteralSymbols> literals{};
    uint32_t runCopies = 0, rowCopies = 0;

private:
    // Whether the run of the byte before, or the copy of the row above, is three bytes or more at i.
    bool MayRun(const uint8_t* row, const uint8_t* above, size_t i) const {
        if (i + kMinMatch > rowLength_ || (i == 0 && above == nullptr)) return false;
        const uint8_t before = i > 0 ? row[i - 1] : above[rowLength_ - 1];
        return row[i] == before && row[i + 1] == before && row[i + 2] == before;
    }
    bool MayCopy(const uint8_t* row, const uint8_t* copyFrom, size_t i) const {
        return copyFrom != nullptr && i + kMinMatch <= rowLength_ && row[i] == copyFrom[i] &&
               row[i + 1] == copyFrom[i + 1] && row[i + 2] == copyFrom[i + 2];
    }
    // The first place from i on where a run or a copy may start (the row's length when none),
    // eight places at a time: a run needs a byte equal to the one before it in three places on
    // end, a copy one equal to the byte above.
    size_t NextMatch(const uint8_t* row, const uint8_t* above, const uint8_t* copyFrom, size_t i) const {
        const size_t n = rowLength_;
        if (i == 0) {
            if (MayRun(row, above, 0) || MayCopy(row, copyFrom, 0)) return 0;
            i = 1;
        }
        // Places i to i + 7 read the bytes from i - 1 to i + 9.
        for (; i + 10 <= n; i += 8) {
            uint64_t candidates = Equal(row + i, row + i - 1) & Equal(row + i + 1, row + i) & Equal(row + i + 2, row + i + 1);
            if (copyFrom != nullptr)
                candidates |= Equal(row + i, copyFrom + i) & Equal(row + i + 1, copyFrom + i + 1) &
                              Equal(row + i + 2, copyFrom + i + 2);
            if (candidates != 0) return i + static_cast<size_t>(std::countr_zero(candidates) / 8);
        }
        for (; i < n; ++i)
            if (MayRun(row, above, i) || MayCopy(row, copyFrom, i)) return i;
        return n;
    }
    // The top bit of each of the eight bytes from p on that equals the one from q on.
    static uint64_t Equal(const uint8_t* p, const uint8_t* q) {
        constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        uint64_t a, b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, q, 8);
        const uint64_t x = a ^ b;
        return ~(((x & kLow7) + kLow7) | x | kLow7);
    }
    void Room(size_t tokens) {
        const size_t used = static_cast<size_t>(next_ - out_.data());
        if (out_.size() < used + tokens) out_.resize(std::max(2 * out_.size(), used + tokens));
        next_ = out_.data() + used;
    }
    void Piece(size_t length, bool run) {
        while (length > 0) {
            // Pieces of at most 258 bytes, none shorter than 3.
            size_t piece = std::min<size_t>(length, kMaxMatch);
            if (length > kMaxMatch && length - kMaxMatch < kMinMatch) piece = length - kMinMatch;
            *next_++ = kMatch | (run ? 0 : kRowCopy) | static_cast<uint32_t>(piece);
            ++literals[257u + kLengths.index[piece]];
            ++(run ? runCopies : rowCopies);
            length -= piece;
        }
    }
    std::vector<uint32_t>& out_;
    size_t rowLength_;
    uint32_t* next_ = out_.data();
};

// The number of runs of equal bytes: one more than the places where a byte differs from the one
// before, counted eight places at a time.
size_t Runs(const uint8_t* bytes, size_t n) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    size_t runs = 1, i = 1;
    for (; i + 8 <= n; i += 8) {
        uint64_t here, before;
        std::memcpy(&here, bytes + i, 8);
        std::memcpy(&before, bytes + i - 1, 8);
        const uint64_t x = here ^ before;
        // The top bit of each byte of x that is not zero.
        const uint64_t nonzero = (((x & kLow7) + kLow7) | x) & ~kLow7;
        runs += static_cast<size_t>(((nonzero >> 7) * 0x0101010101010101ull) >> 56);  // the eight bytes' 0 or 1 added
    }
    for (; i < n; ++i) runs += bytes[i] != bytes[i - 1];
    return runs;
}

// The bits a block of the tokens takes with these codes (the extra bits aside, the same for any
// codes).
uint64_t CodedBits(const uint32_t* frequency, const uint8_t* lengths, int n) {
    uint64_t bits = 0;
    for (int i = 0; i < n; ++i) bits += static_cast<uint64_t>(frequency[i]) * lengths[i];
    return bits;
}

// The code lengths of both alphabets as the dynamic block's header sends them: run-length
// symbols of the code-length alphabet (16 repeats the previous length, 17 and 18 give zeros),
// each with its extra bits.
struct LengthRun {
    uint8_t symbol;
    Code extra;
};
size_t RunLengths(const uint8_t* lengths, int n, std::array<LengthRun, kLiteralSymbols + kDistanceSymbols>& out) {
    size_t count = 0;
    for (int i = 0; i < n;) {
        const uint8_t v = lengths[i];
        int run = 1;
        while (i + run < n && lengths[i + run] == v) ++run;
        i += run;
        if (v == 0) {
            while (run >= 11) {
                const int piece = std::min(run, 138);
                out[count++] = {18, {static_cast<uint32_t>(piece - 11), 7}};
                run -= piece;
            }
            if (run >= 3) {
                out[count++] = {17, {static_cast<uint32_t>(run - 3), 3}};
                run = 0;
            }
        } else {
            out[count++] = {v, {}};
            --run;
            while (run >= 3) {
                const int piece = std::min(run, 6);
                out[count++] = {16, {static_cast<uint32_t>(piece - 3), 2}};
                run -= piece;
            }
        }
        for (; run > 0; --run) out[count++] = {v, {}};
    }
    return count;
}

}  // namespace

size_t DeflateRows(int32_t height, size_t rowBytes, int32_t bytesPerRow, const uint8_t* rows, RowDeflateBuffers& b) {
    if (height < 1 || rowBytes == 0) return 0;
    const size_t filtered = rowBytes + 1;
    const size_t raw = static_cast<size_t>(height) * filtered;
    b.previous.resize(filtered);
    b.current.resize(filtered);
    auto rowAt = [&](int32_t y) { return rows + static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow); };

    // The rows as literals and copies, and their checksum.
    Tokens tokens(b.tokens, filtered);
    Adler adler;
    uint8_t* previous = b.previous.data();
    uint8_t* current = b.current.data();
    previous[0] = kNone;
    std::memcpy(previous + 1, rowAt(0), rowBytes);
    tokens.Row(previous, nullptr);
    adler.Add(previous, filtered);
    bool previousUpZero = false;  // the previous filtered row is Up and zeros
    for (int32_t y = 1; y < height;) {
        const uint8_t* row = rowAt(y);
        const uint8_t* above = rowAt(y - 1);
        int32_t same = 0;
        while (y + same < height && std::memcmp(rowAt(y + same), above, rowBytes) == 0) ++same;
        if (same > 0) {
            // Rows like the one above: Up and zeros each, a copy of the row before once one is.
            size_t copied = static_cast<size_t>(same);
            if (!previousUpZero || !tokens.RowCopies()) {
                current[0] = kUp;
                std::memset(current + 1, 0, rowBytes);
                tokens.Row(current, previous);
                std::swap(previous, current);
                previousUpZero = true;
                --copied;
            }
            if (copied > 0) {
                // A copy shorter than deflate's shortest match (one narrow row) goes as literals.
                if (tokens.RowCopies() && copied * filtered >= static_cast<size_t>(kMinMatch)) {
                    tokens.Match(copied * filtered, false);
                } else {
                    for (size_t r = 0; r < copied; ++r) tokens.Row(previous, previous);
                }
            }
            adler.AddUpZeroRows(rowBytes, static_cast<uint64_t>(same));
            y += same;
            continue;
        }
        // Up or None, whichever leaves fewer runs of equal bytes (None for the edges of turned
        // bars, Up under text).
        current[0] = kUp;
        for (size_t i = 0; i < rowBytes; ++i) current[i + 1] = static_cast<uint8_t>(row[i] - above[i]);
        if (Runs(current + 1, rowBytes) > Runs(row, rowBytes)) {
            current[0] = kNone;
            std::memcpy(current + 1, row, rowBytes);
        }
        tokens.Row(current, previous);
        adler.Add(current, filtered);
        std::swap(previous, current);
        previousUpZero = false;
        ++y;
    }

    // The codes: Huffman codes made for these tokens, or the fixed codes when those take fewer bits.
    Code rowExtra, unused;
    const int rowSymbol = tokens.RowCopies() ? DistanceSymbol(filtered, rowExtra) : 0;
    const int runSymbol = DistanceSymbol(1, unused);
    std::array<uint32_t, kLiteralSymbols>& literalCount = tokens.literals;
    std::array<uint32_t, kDistanceSymbols> distanceCount{};
    distanceCount[static_cast<size_t>(rowSymbol)] += tokens.rowCopies;
    distanceCount[static_cast<size_t>(runSymbol)] += tokens.runCopies;
    literalCount[kEndOfBlock] = 1;
    AtLeastTwo(literalCount.data(), kLiteralSymbols);
    AtLeastTwo(distanceCount.data(), kDistanceSymbols);

    std::array<uint8_t, kLiteralSymbols + kDistanceSymbols> lengths{};
    uint8_t* literalLengths = lengths.data();
    uint8_t* distanceLengths = lengths.data() + kLiteralSymbols;
    CodeLengths(literalCount.data(), kLiteralSymbols, kMaxBits, literalLengths);
    CodeLengths(distanceCount.data(), kDistanceSymbols, kMaxBits, distanceLengths);
    int literals = kLiteralSymbols, distances = kDistanceSymbols;
    while (literals > 257 && literalLengths[literals - 1] == 0) --literals;
    while (distances > 1 && distanceLengths[distances - 1] == 0) --distances;
    // Sent together, so that runs of lengths reach from one alphabet into the other.
    std::array<uint8_t, kLiteralSymbols + kDistanceSymbols> sent{};
    std::copy(literalLengths, literalLengths + literals, sent.begin());
    std::copy(distanceLengths, distanceLengths + distances, sent.begin() + literals);
    std::array<LengthRun, kLiteralSymbols + kDistanceSymbols> runs{};
    const size_t runCount = RunLengths(sent.data(), literals + distances, runs);
    std::array<uint32_t, kLengthSymbols> runSymbolCount{};
    for (size_t i = 0; i < runCount; ++i) ++runSymbolCount[runs[i].symbol];
    AtLeastTwo(runSymbolCount.data(), kLengthSymbols);
    std::array<uint8_t, kLengthSymbols> runLengths{};
    CodeLengths(runSymbolCount.data(), kLengthSymbols, kMaxLengthBits, runLengths.data());
    int orderSent = kLengthSymbols;
    while (orderSent > 4 && runLengths[static_cast<size_t>(kLengthOrder[static_cast<size_t>(orderSent - 1)])] == 0) --orderSent;

    // The fixed codes are those of 288 literal/length symbols, two of them never sent.
    std::array<uint8_t, kFixedLiteralSymbols> fixedLiteral{};
    for (int i = 0; i < kFixedLiteralSymbols; ++i)
        fixedLiteral[static_cast<size_t>(i)] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    std::array<uint8_t, kDistanceSymbols> fixedDistance{};
    fixedDistance.fill(5);
    uint64_t headerBits = 17 + 3 * static_cast<uint64_t>(orderSent);
    for (size_t i = 0; i < runCount; ++i) headerBits += runLengths[runs[i].symbol] + static_cast<uint64_t>(runs[i].extra.length);
    const uint64_t dynamicBits = headerBits + CodedBits(literalCount.data(), literalLengths, kLiteralSymbols) +
                                 CodedBits(distanceCount.data(), distanceLengths, kDistanceSymbols);
    const uint64_t fixedBits = 3 + CodedBits(literalCount.data(), fixedLiteral.data(), kLiteralSymbols) +
                               CodedBits(distanceCount.data(), fixedDistance.data(), kDistanceSymbols);
    const bool dynamic = dynamicBits < fixedBits;
    std::array<Code, kFixedLiteralSymbols> literalCodes{};
    std::array<Code, kDistanceSymbols> distanceCodes{};
    if (dynamic) {
        CanonicalCodes(literalLengths, kLiteralSymbols, literalCodes.data());
        CanonicalCodes(distanceLengths, kDistanceSymbols, distanceCodes.data());
    } else {
        CanonicalCodes(fixedLiteral.data(), kFixedLiteralSymbols, literalCodes.data());
        CanonicalCodes(fixedDistance.data(), kDistanceSymbols, distanceCodes.data());
    }

    // Every byte a literal of at most nine bits (the fixed codes, which are used when the
    // Huffman codes would take more), the header, the block's bits and the checksum.
    const size_t bound = raw + raw / 8 + 16;
    if (b.out.size() < bound) b.out.resize(bound);
    uint8_t* out = b.out.data();
    out[0] = 0x78;  // deflate, 32 KiB window
    out[1] = 0x01;  // no dictionary, fastest; the header is a multiple of 31
    BitWriter bits(out + 2);
    if (dynamic) {
        bits.Put(0b101, 3);  // the final block, Huffman codes of its own
        bits.Put(static_cast<uint32_t>(literals - 257), 5);
        bits.Put(static_cast<uint32_t>(distances - 1), 5);
        bits.Put(static_cast<uint32_t>(orderSent - 4), 4);
        for (int i = 0; i < orderSent; ++i) bits.Put(runLengths[static_cast<size_t>(kLengthOrder[static_cast<size_t>(i)])], 3);
        std::array<Code, kLengthSymbols> runCodes{};
        CanonicalCodes(runLengths.data(), kLengthSymbols, runCodes.data());
        for (size_t i = 0; i < runCount; ++i) {
            bits.Put(runCodes[runs[i].symbol]);
            if (runs[i].extra.length > 0) bits.Put(runs[i].extra);
        }
    } else {
        bits.Put(0b011, 3);  // the final block, fixed codes
    }
    const Code rowCode = distanceCodes[static_cast<size_t>(rowSymbol)];
    const Code runCode = distanceCodes[static_cast<size_t>(runSymbol)];
    for (const uint32_t t : tokens.All()) {
        if (t & Tokens::kMatch) {
            const size_t length = t & 0x1FF;
            bits.Put(literalCodes[257u + kLengths.index[length]]);
            if (kLengths.extra[length].length > 0) bits.Put(kLengths.extra[length]);
            if (t & Tokens::kRowCopy) {
                bits.Put(rowCode);
                if (rowExtra.length > 0) bits.Put(rowExtra);
            } else {
                bits.Put(runCode);
            }
        } else {
            bits.Put(literalCodes[t]);
        }
    }
    bits.Put(literalCodes[kEndOfBlock]);
    uint8_t* end = bits.Finish();
    const uint32_t sum = (adler.b << 16) | adler.a;
    for (int i = 3; i >= 0; --i) *end++ = static_cast<uint8_t>(sum >> (8 * i));
    // A huge image's tokens are not kept for the thread's next file.
    if (b.tokens.capacity() > (size_t{1} << 18)) std::vector<uint32_t>().swap(b.tokens);
    return static_cast<size_t>(end - out);
}

}  // namespace kvx
