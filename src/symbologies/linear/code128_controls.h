// Code 128 control codes: the internal codes the slots translate to. The slots themselves are
// a library-wide switch (params/globals.h: Code128SlotsSnapshot, SetCode128Slots, ...); a
// drawing reads them from its snapshot.
#pragma once

#include "params/globals.h"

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

static_assert(DefaultCode128Slot(0) == c128::kDel && DefaultCode128Slot(kCode128SlotCount - 1) == c128::kNul,
              "slot k stands for the internal code 197 + k");

// The slots of the Start A and Start B controls, which codes 62 and 63 put before their data.
constexpr int kStartASlot = c128::kStartA - c128::kDel;
constexpr int kStartBSlot = c128::kStartB - c128::kDel;

}  // namespace kvx
