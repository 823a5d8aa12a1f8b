// Code 128 control-character slots: the characters through which a host writes start codes,
// code-set switches, Shift and the function characters into its data.
#pragma once

#include <array>
#include <cstdint>

namespace kvx {

// Internal control codes; slot k stands for the code 197 + k.
namespace c128 {
constexpr unsigned char kDel = 197;
constexpr unsigned char kFnc3 = 198;
constexpr unsigned char kFnc2 = 199;
constexpr unsigned char kShift = 200;
constexpr unsigned char kCodeC = 201;
constexpr unsigned char kCodeB = 202;
constexpr unsigned char kCodeA = 203;
constexpr unsigned char kFnc1 = 204;
constexpr unsigned char kStartA = 205;
constexpr unsigned char kStartB = 206;
constexpr unsigned char kStartC = 207;
constexpr unsigned char kNul = 208;
}  // namespace c128

constexpr int kCode128SlotCount = 12;

struct Code128Controls {
    std::array<unsigned char, kCode128SlotCount> slots;  // the host's character per control
    bool custom;  // while set, slot characters in the data are read as controls
};

// The library-wide slots (one copy per process, unsynchronised); the stored settings and the
// control codes dialog read and write them directly.
Code128Controls& Code128Slots();

// The default character of slot k: its internal code.
constexpr unsigned char DefaultCode128Slot(int k) { return static_cast<unsigned char>(197 + k); }

}  // namespace kvx
