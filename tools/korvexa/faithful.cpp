#include "faithful.h"

#include <algorithm>
#include <vector>

#include "cli.h"
#include "korvexa_platform.h"
#include "windows1252.h"

namespace kvxcli {
namespace {

// Code 128's control codes that the escapes write (its control slots).
constexpr unsigned char kFnc3 = 198, kCodeB = 202, kCodeA = 203;
constexpr int32_t kCode128A = 62;

// How --esc writes what Code 128 takes beyond printable ASCII.
constexpr const char* kEscapes = " (with --esc: control characters as \\t or \\xNN, FNC1 to FNC4 as \\^1 to \\^4)";

bool Raw(const TypedData& typed) {
    return std::any_of(typed.begin(), typed.end(), [](const TypedChar& c) { return c.kind == TypedChar::kRaw; });
}

// The block as the check reads it. An escaped NUL is Code 128's byte 0x80, which Windows-1252
// text reads as the euro sign: the check takes it as another control character of set A,
// which the code sets treat alike.
BarParams CheckedBlock(const BarParams& params, const TypedData& typed) {
    BarParams block = params;
    block.errcode = 0;
    if (IsCode128(params.code))
        for (size_t i = 0; i < typed.size() && i < sizeof block.data; ++i)
            if (typed[i].kind == TypedChar::kEscape && typed[i].value == 0) block.data[i] = '\x01';
    return block;
}

std::string CheckMessage(const BarParams& block, int32_t& errcode) {
    char message[512];
    errcode = KvxCheckCharacters(&block, message, sizeof message);
    std::string text = Windows1252ToUtf8(message);
    if (IsCode128(block.code) && errcode != 0) text += kEscapes;
    return text;
}

}  // namespace

std::string ElementsOf(BarParams& params) {
    const int32_t units = params.units;
    params.units = -1;  // the length first
    const int32_t length = BarCodep(nullptr, &params);
    params.units = units;
    if (length < 0 || params.errcode != 0) return {};
    std::string elements(static_cast<size_t>(length) + 1, '\0');
    BarCodep(elements.data(), &params);
    elements.resize(static_cast<size_t>(length));
    return elements;
}

std::string CharactersTaken(int32_t code) {
    BarParams p;
    BarInit(&p);
    p.code = code;
    p.data[0] = '\0';
    int32_t errcode = 0;
    const std::string taken = CheckMessage(p, errcode);
    if (errcode != 0) return {};
    return IsCode128(code) ? taken + kEscapes : taken;
}

void SettleFnc4(BarParams& params, const TypedData& typed) {
    std::vector<size_t> fnc4;
    for (size_t i = 0; i < typed.size() && i < sizeof params.data; ++i)
        if (typed[i].kind == TypedChar::kFunction && typed[i].value == 4) fnc4.push_back(i);
    if (fnc4.empty() || !IsCode128(params.code)) return;
    // Data taken as written stays in its start set: set A for Subtype A, else set B.
    if ((params.flags & KVX_FLAG_EX2) != 0) {
        for (size_t i : fnc4) params.data[i] = static_cast<char>(params.code == kCode128A ? kCodeA : kCodeB);
        return;
    }
    // The code sets do not depend on which of the two each FNC4 is: settled one by one, the
    // later ones standing as FNC3 meanwhile (a function character in either set).
    for (size_t i : fnc4) params.data[i] = static_cast<char>(kFnc3);
    for (size_t i : fnc4) {
        const auto works = [&](unsigned char byte) {
            params.data[i] = static_cast<char>(byte);
            BarParams block = CheckedBlock(params, typed);
            ElementsOf(block);
            return block.errcode == 0 && KvxCheckCharacters(&block, nullptr, 0) != KVX_ERR_EMBEDDED;
        };
        if (!works(kCodeB) && works(kCodeA)) continue;
        params.data[i] = static_cast<char>(kCodeB);
    }
}

void CheckFaithful(const BarParams& params, const TypedData& typed) {
    if (Raw(typed)) return;
    int32_t errcode = 0;
    const std::string message = CheckMessage(CheckedBlock(params, typed), errcode);
    if (errcode != 0) throw Failure{message};
}

}  // namespace kvxcli
