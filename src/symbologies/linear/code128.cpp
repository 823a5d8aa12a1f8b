#include "symbologies/linear/code128.h"

#include <algorithm>
#include <cstring>

#include "korvexa.h"
#include "params/symbology_codes.h"
#include "symbologies/linear/gs1_128.h"

namespace kvx {
namespace {

using namespace c128;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char At(std::string_view s, size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

// Character classes of the full optimiser.
// (A type of its own, not a character type: the compiler need not assume that writing a class
// changes the optimiser's other state.)
enum Class : int8_t { kCommon = 0, kSetAOnly = 1, kSetBOnly = 2, kDigit = 3, kFnc1Class = -1 };

constexpr Class ClassOf(unsigned char c) {
    if (c == kFnc1) return kFnc1Class;
    if (c < 0x20 || (c >= 0x80 && c <= 0xC3)) return kSetAOnly;
    if (c >= 0x60 && c <= 0x7F) return kSetBOnly;
    // DEL exists only in set B; read as common it would come out as US in set A.
    if (c == kDel) return kSetBOnly;
    return kCommon;  // 0x20..0x5F, 0xC4 and the other internal codes
}

// Both classifications of every byte, looked up: the optimiser classifies each character twice.
struct ClassTables {
    Class first[256];   // digits common
    Class second[256];  // digits their own class
};
constexpr ClassTables MakeClassTables() {
    ClassTables t{};
    for (int c = 0; c < 256; ++c) {
        t.first[c] = ClassOf(static_cast<unsigned char>(c));
        t.second[c] = c >= '0' && c <= '9' ? kDigit : t.first[c];
    }
    return t;
}
constexpr ClassTables kClasses = MakeClassTables();

Class FirstClass(unsigned char c) { return kClasses.first[c]; }
Class SecondClass(unsigned char c) { return kClasses.second[c]; }

// The full optimiser's working string with its class array kept in step. Both have room for a
// set change before every character and zeros after the end, so that the look-ahead reads past
// the end without a test and inserting never reallocates. The data starts one place into its
// array, where the start code goes without moving it.
class Working {
public:
    explicit Working(const std::string& s) : size_(s.size()) {
        // The start code, one change per character at most, and the look-ahead's zeros.
        Allocate(1 + 2 * size_ + 2 + kLookAhead);
        ch_ = chStorage_ + 1;
        std::memcpy(ch_, s.data(), size_);
    }
    size_t size() const { return size_; }
    unsigned char ch(size_t i) const { return ch_[i]; }
    Class cls(size_t i) const { return cls_[i]; }
    void setCls(size_t i, Class c) { cls_[i] = c; }
    // Whether the classes at i to i + 3 are all digits.
    bool fourDigitsAt(size_t i) const {
        return cls_[i] == kDigit && cls_[i + 1] == kDigit && cls_[i + 2] == kDigit && cls_[i + 3] == kDigit;
    }
    // The start code before the data; the class array stays where it is.
    void prefix(unsigned char code) {
        if (ch_ == chStorage_) Grow();
        --ch_;
        ch_[0] = code;
        ++size_;
    }
    // The inserted position keeps a copy of the class that was there.
    void insert(size_t i, unsigned char code) {
        if (static_cast<size_t>(ch_ - chStorage_) + size_ + 1 + kLookAhead > capacity_) Grow();
        std::memmove(ch_ + i + 1, ch_ + i, size_ - i);
        std::memmove(cls_ + i + 1, cls_ + i, (size_ - i) * sizeof(Class));
        ch_[i] = code;
        ++size_;
    }
    void copyTo(std::string& s) const { s.assign(reinterpret_cast<const char*>(ch_), size_); }

private:
    static constexpr size_t kLookAhead = 8;  // StepAB looks four classes ahead
    static constexpr size_t kInline = 256;   // data of up to 122 characters needs no heap block

    // Zeroed arrays of the capacity; the pointers to them.
    void Allocate(size_t capacity) {
        capacity_ = capacity;
        if (capacity <= kInline) {
            std::memset(chInline_, 0, capacity);
            std::fill_n(clsInline_, capacity, kCommon);
            chStorage_ = chInline_;
            cls_ = clsInline_;
        } else {
            chHeap_.assign(capacity, 0);
            clsHeap_.assign(capacity, kCommon);
            chStorage_ = chHeap_.data();
            cls_ = clsHeap_.data();
        }
    }
    // Never needed by the bound above; kept so that nothing can be written past the arrays.
    void Grow() {
        std::vector<unsigned char> ch(ch_, ch_ + size_);
        std::vector<Class> cls(cls_, cls_ + size_);
        Allocate(1 + 2 * capacity_ + kLookAhead);
        ch_ = chStorage_ + 1;
        std::copy(ch.begin(), ch.end(), ch_);
        std::copy(cls.begin(), cls.end(), cls_);
    }

    unsigned char chInline_[kInline];
    Class clsInline_[kInline];
    std::vector<unsigned char> chHeap_;
    std::vector<Class> clsHeap_;
    unsigned char* chStorage_ = nullptr;
    unsigned char* ch_ = nullptr;
    Class* cls_ = nullptr;
    size_t size_;
    size_t capacity_ = 0;
};

// One step of sets A and B at position i; returns the next position. membershipOnly leaves out
// the switch to set C (used where the position has no look-ahead of its own otherwise).
inline size_t StepAB(Working& w, size_t i, int& set, bool membershipOnly) {
    const Class own = set == kCode128SetA ? kSetAOnly : kSetBOnly;
    const Class other = set == kCode128SetA ? kSetBOnly : kSetAOnly;
    if (!membershipOnly && w.fourDigitsAt(i + 1)) {
        w.insert(i + 1, kCodeC);
        set = kCode128SetC;
        return i + 6;
    }
    if (w.cls(i + 1) == other) {
        if (w.cls(i + 2) == own) {
            w.insert(i + 1, kShift);
        } else {
            w.insert(i + 1, set == kCode128SetA ? c128::kCodeB : kCodeA);
            set = set == kCode128SetA ? kCode128SetB : kCode128SetA;
        }
        return i + 3;
    }
    return i + 1;
}

inline size_t StepC(Working& w, size_t i, int& set) {
    if (w.cls(i) == kDigit && w.cls(i + 1) == kDigit) return i + 2;
    if (w.cls(i) == kDigit && i + 1 == w.size()) {
        w.insert(i, kCodeA);  // lone final digit
        set = kCode128SetA;
        return i + 1;
    }
    const Class own = FirstClass(w.ch(i));
    const bool toA = own == kSetAOnly || (own != kSetBOnly && w.cls(i + 1) == kSetAOnly);
    w.insert(i, toA ? kCodeA : c128::kCodeB);
    set = toA ? kCode128SetA : kCode128SetB;
    return i + 1;
}

void DeleteAll(std::string& s, char c) { std::erase(s, c); }

}  // namespace

int32_t TranslateControls(std::string& s, const Code128Controls& controls) {
    if (s.empty()) return 0;
    for (char& ch : s) {
        for (int k = 0; k < kCode128SlotCount; ++k) {
            if (static_cast<unsigned char>(ch) == controls.slots[static_cast<size_t>(k)]) {
                ch = static_cast<char>(DefaultCode128Slot(k));
                break;
            }
        }
    }
    return -1;
}

int32_t HasEmbeddedControls(std::string_view s) {
    for (size_t i = 1; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) > 0x7E) return 1;
    return 0;
}

void OptimiseCode128(std::string& s) {
    if (s.empty()) return;
    Working w(s);
    int set;
    bool givenStart = false;
    const unsigned char first = w.ch(0);
    if (first > 0xC4) {
        if (first == kStartA) set = kCode128SetA;
        else if (first == kStartB) set = kCode128SetB;
        else if (first == kStartC) set = kCode128SetC;
        else return;  // any other leading internal code: taken as written
        givenStart = true;
    } else {
        // The first classification decides the start; of it only the first character's class
        // stays (index 0), the second classification replaces the others.
        w.setCls(0, FirstClass(w.ch(0)));
        Class firstSpecific = kCommon;
        for (size_t i = 0; i < w.size(); ++i) {
            const Class c = FirstClass(w.ch(i));
            if (c == kSetAOnly || c == kSetBOnly) {
                firstSpecific = c;
                break;
            }
        }
        unsigned char start;
        if (w.size() >= 4 && IsDigit(w.ch(0)) && IsDigit(w.ch(1)) && IsDigit(w.ch(2)) && IsDigit(w.ch(3))) {
            start = kStartC;
            set = kCode128SetC;
        } else if (w.cls(0) == kSetBOnly || (w.cls(0) == kCommon && firstSpecific == kSetBOnly)) {
            start = kStartB;
            set = kCode128SetB;
        } else {
            start = kStartA;
            set = kCode128SetA;
        }
        // Index 0 keeps the first data character's class; the prefix shifts only the string.
        w.prefix(start);
    }

    for (size_t i = 1; i < w.size(); ++i) w.setCls(i, SecondClass(w.ch(i)));

    // An odd digit run of five or more after a non-digit leaves its last digit to sets A/B.
    for (size_t i = 1; i + 1 < w.size(); ++i) {
        const Class c = w.cls(i);
        if (c >= kCommon && c <= kSetBOnly && w.cls(i + 1) == kDigit) {
            size_t n = 0;
            while (w.cls(i + 1 + n) == kDigit && i + 1 + n < w.size()) ++n;
            if (n < 5 || n % 2 == 0) break;
            w.setCls(i + n, kCommon);
        }
    }

    // Common characters take the set of the last set-specific character before them.
    Class t = set == kCode128SetA ? kSetAOnly : set == kCode128SetB ? kSetBOnly : kDigit;
    for (size_t i = 0; i < w.size(); ++i) {
        const Class c = w.cls(i);
        if (c == t) continue;
        if (c == kSetAOnly || c == kSetBOnly) {
            t = c;
            continue;
        }
        if (t == kDigit) t = kSetBOnly;
        if (c == kCommon) w.setCls(i, t);
    }

    size_t i = 1;
    // A given start code: the first data character must still belong to the start set.
    if (givenStart && set != kCode128SetC) i = StepAB(w, 0, set, true);
    while (i < w.size()) {
        if (w.cls(i) == kFnc1Class) {
            // The FNC1 gets the look-ahead of an ordinary character, so the one after it is
            // sure to belong to the current set.
            i = set == kCode128SetC ? i + 1 : StepAB(w, i, set, false);
            continue;
        }
        i = set == kCode128SetC ? StepC(w, i, set) : StepAB(w, i, set, false);
    }
    w.copyTo(s);
}

void OptimiseCode128BC(std::string& s) {
    if (s.empty()) return;
    auto digit = [&](size_t i) { return i < s.size() && IsDigit(static_cast<unsigned char>(s[i])); };
    auto insert = [&](size_t i, unsigned char code) {
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(i), static_cast<char>(code));
    };
    size_t lead = 0;
    while (lead < 4 && digit(lead)) ++lead;
    int set;
    size_t pos;
    if (lead == 4) {
        insert(0, kStartC);
        set = kCode128SetC;
        pos = 5;
    } else {
        insert(0, kStartB);
        set = kCode128SetB;
        pos = 1 + lead;
    }
    while (pos < s.size()) {
        if (set == kCode128SetB) {
            size_t run = s.size();
            for (size_t j = pos; j < s.size();) {
                size_t n = 0;
                while (digit(j + n)) ++n;
                if (n >= 4) {
                    run = j;
                    break;
                }
                j += n ? n : 1;
            }
            if (run == s.size()) break;
            insert(run, kCodeC);
            set = kCode128SetC;
            pos = run + 5;
        } else {
            size_t j = pos;
            while (digit(j)) ++j;
            if (j >= s.size()) break;
            const unsigned char end = static_cast<unsigned char>(s[j]);
            if (end == kFnc1) {
                pos = j + 1;
                continue;
            }
            if (end == c128::kCodeB) {
                set = kCode128SetB;
                pos = j + 1;
                continue;
            }
            insert((j - pos) % 2 ? j - 1 : j, c128::kCodeB);
            set = kCode128SetB;
            pos = j + 2;
        }
    }
    if (s.size() >= 5) {
        size_t n = 0;
        while (n < s.size() && digit(s.size() - 1 - n)) ++n;
        if (n > 4 && n % 2) insert(s.size() - 1, c128::kCodeB);
    }

    // Set B lacks the control characters: each one met in set B is shifted into set A.
    set = kCode128SetB;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == kStartC || c == kCodeC) set = kCode128SetC;
        else if (c == kStartB || c == c128::kCodeB) set = kCode128SetB;
        else if (set == kCode128SetB && FirstClass(c) == kSetAOnly) insert(i++, kShift);
    }
}

void PrepareCode128(std::string& data, int gs1Mode, int32_t flags, const Code128Controls& controls) {
    if (controls.custom) TranslateControls(data, controls);
    if (data.empty()) return;
    const bool ex1 = (flags & KVX_FLAG_EX1) != 0;
    const bool ex2 = (flags & KVX_FLAG_EX2) != 0;
    if (gs1Mode == 1) {
        InsertFnc1Separators(data);
        DeleteAll(data, '(');
        DeleteAll(data, ')');
    }
    if (ex1) DeleteAll(data, ' ');
    if (!ex2) {
        OptimiseCode128(data);
        return;
    }
    if (gs1Mode == 0 && HasEmbeddedControls(data)) return;  // manual mode: taken as written
    if (!data.empty() && static_cast<unsigned char>(data[0]) <= 0x7E) OptimiseCode128BC(data);
}

int32_t Code128NominalCharacters(int32_t code, const BarParams& p, const LibrarySnapshot& library) {
    const size_t dataLength = strnlen(p.data, sizeof p.data);
    int32_t n = static_cast<int32_t>(dataLength);
    if (n > 1) {
        // Symbol characters of the prepared data (on a copy), with the FNC1 of GS1-128.
        std::string prepared(p.data, dataLength);
        PrepareCode128(prepared, code == kGs1128 ? 1 : 0, p.flags, library.code128);
        n = static_cast<int32_t>(prepared.size());
        if (code == kGs1128) n += 1;
    }
    return n;
}

std::string_view Code128Pattern(int v) { return Code128Table::Standard().Pattern(v); }

int EncodeCode128Char(Code128State& st, std::string_view prepared, std::string* modules, int32_t& errcode,
                      const Code128Table& table) {
    const unsigned char c = At(prepared, st.pos);
    int value;
    if (st.set == kCode128Raw) {
        value = c;
        st.pos += 1;
    } else if (st.set == kCode128SetC) {
        st.pos += 1;
        if (IsDigit(c)) {
            const unsigned char next = At(prepared, st.pos);
            value = 10 * (c - '0') + static_cast<unsigned char>(next - '0');
            st.pos += 1;
            // A digit pair needs two digits; anything else would read as a wrong pair.
            if (!IsDigit(next)) errcode = KVX_ERR_CHAR;
        } else if (c == c128::kCodeB) {
            value = 100;
            st.set = kCode128SetB;
        } else if (c == kCodeA) {
            value = 101;
            st.set = kCode128SetA;
        } else if (c == kFnc1) {
            value = 102;
        } else if (c >= kStartA && c <= kStartC) {
            errcode = KVX_ERR_EMBEDDED;  // a start character inside the symbol
            value = 103 + (c - kStartA);
            st.set = c - kStartA;
        } else {
            errcode = KVX_ERR_EMBEDDED;
            value = (c > 202 ? c - 70 : c) - 32;
        }
    } else {
        st.pos += 1;
        // The set this character is read in: a Shift before it reads it from the other set.
        const bool inA = (st.set == kCode128SetA) != st.shifted;
        st.shifted = false;
        switch (c) {
            case kShift: value = 98; st.shifted = true; break;
            case kCodeC: value = 99; st.set = kCode128SetC; break;
            case c128::kCodeB: value = 100; if (st.set == kCode128SetA) st.set = kCode128SetB; break;
            case kCodeA: value = 101; if (st.set == kCode128SetB) st.set = kCode128SetA; break;
            case kFnc1: value = 102; break;
            case kStartA: case kStartB: case kStartC:
                // A start character inside the symbol makes it unreadable.
                errcode = KVX_ERR_EMBEDDED;
                value = 103 + (c - kStartA);
                st.set = c - kStartA;
                break;
            case kDel:
                value = 95;
                if (inA) errcode = KVX_ERR_CHAR;  // DEL exists in set B only
                break;
            case kFnc3: value = 96; break;
            case kFnc2: value = 97; break;
            default: {
                if (c >= kNul) {
                    value = c - 102;  // NUL and unknown internal codes have no symbol value
                    break;
                }
                const unsigned char b = (c >= 0x80 && c <= 0xC4) ? static_cast<unsigned char>(c - 0x80) : c;
                if (b < 0x20) {
                    value = b + 64;
                    if (!inA) errcode = KVX_ERR_CHAR;  // control characters exist in set A only
                } else {
                    value = b - 32;
                    if (inA && b >= 0x60) errcode = KVX_ERR_CHAR;  // lower case exists in set B only
                }
            }
        }
    }
    if (value < 0 || value >= Code128Table::kValues) {
        errcode = KVX_ERR_CHAR;
        return value;
    }
    if (modules != nullptr) modules->append(table.Pattern(value));
    return value;
}

namespace {

void Build(std::string_view prepared, bool gs1, int32_t& errcode, std::string* modules, std::vector<int>* values,
           const Code128Table& table) {
    Code128State st;
    int start = 104;
    const unsigned char first = At(prepared, 0);
    if (!prepared.empty() && first >= kStartA && first <= kStartC) {
        start = 103 + (first - kStartA);
        st.set = first - kStartA;
        st.pos = 1;
    }
    // The modules go into room made once: a light module, start, FNC1, at most one symbol
    // character per prepared character, check, stop and a light module.
    char* out = nullptr;
    if (modules != nullptr) {
        modules->assign(1 + Code128Table::kModules * (prepared.size() + 3) + kCode128Stop.size() + 1, '0');
        out = modules->data() + 1;
    }
    // The rows are evenly spaced and every pattern has the same length: each symbol character is
    // one copy of known size from a place worked out here (written modules could otherwise be the
    // table's own fields, for all the compiler knows, and the table be read anew every time).
    const char* const row0 = table.Pattern(0).data();
    const ptrdiff_t rowStep = table.Pattern(1).data() - row0;
    const bool fixedRows = table.Pattern(0).size() == Code128Table::kModules &&
                           table.Pattern(Code128Table::kValues - 1).data() == row0 + (Code128Table::kValues - 1) * rowStep;
    auto put = [&](int v) {
        if (out == nullptr || !fixedRows) return;
        std::memcpy(out, row0 + v * rowStep, Code128Table::kModules);
        out += Code128Table::kModules;
    };
    auto emit = [&](int v) {
        if (values != nullptr) values->push_back(v);
        put(v);
    };
    emit(start);
    int64_t sum = start;
    int64_t weight = 1;
    if (gs1) {
        emit(102);
        sum += 102;
        weight = 2;
    }
    // A value outside the table is an error and has no modules.
    auto valid = [](int v) { return v >= 0 && v < Code128Table::kValues; };
    while (st.pos < prepared.size()) {
        const int v = EncodeCode128Char(st, prepared, nullptr, errcode, table);
        if (values != nullptr) values->push_back(v);
        if (valid(v)) {
            sum += weight * v;
            put(v);
        }
        ++weight;
    }
    const char check[2] = {static_cast<char>(sum % 103), 0};
    Code128State raw{kCode128Raw, 0, false};
    const int v = EncodeCode128Char(raw, std::string_view(check, 1), nullptr, errcode, table);
    if (values != nullptr) values->push_back(v);
    if (valid(v)) put(v);
    if (modules != nullptr) {
        std::memcpy(out, kCode128Stop.data(), kCode128Stop.size());
        out += kCode128Stop.size();
        *out++ = '0';
        modules->resize(static_cast<size_t>(out - modules->data()));
    }
}

}  // namespace

std::vector<int> Code128Values(std::string_view prepared, bool gs1, int32_t& errcode) {
    std::vector<int> values;
    Build(prepared, gs1, errcode, nullptr, &values, Code128Table::Standard());
    return values;
}

std::string BuildCode128Symbol(std::string_view prepared, bool gs1, int32_t& errcode, const Code128Table& table) {
    std::string modules;
    Build(prepared, gs1, errcode, &modules, nullptr, table);
    return modules;
}

std::string Code128BranchData(int32_t code, std::string_view data, const Code128Controls& controls) {
    std::string s;
    s.reserve(2 * data.size() + 4);  // room for the optimiser's set changes
    if (code == kCode128A) s.push_back(static_cast<char>(controls.slots[kStartASlot]));
    if (code == kCode128B) s.push_back(static_cast<char>(controls.slots[kStartBSlot]));
    s.append(data);
    return s;
}

std::string EncodeCode128(int32_t code, std::string_view data, int32_t flags, const Code128Controls& controls,
                          int32_t& errcode, const Code128Table& table) {
    std::string prepared = Code128BranchData(code, data, controls);
    PrepareCode128(prepared, 0, flags, controls);
    return BuildCode128Symbol(prepared, false, errcode, table);
}

void FinishCode128(BranchContext& b, int32_t errcode, std::string_view text) {
    if (errcode != 0) {
        b.Fail(errcode);  // the module string stays in the element buffer for the host
        return;
    }
    b.FinishModules(text);
}

void DrawCode128(BranchContext& b) {
    const std::string_view text = b.data;  // the encoder reads the data and leaves it as it is
    int32_t errcode = 0;
    b.elements = EncodeCode128(b.workingCode(), b.data, b.params->flags, b.library().code128, errcode,
                               Code128Table(b.table()));
    FinishCode128(b, errcode, text);
}

}  // namespace kvx
