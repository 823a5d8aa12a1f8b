// What a symbology branch of the engine gets, and the common steps it draws with.
//
// The engine frame validates the block, looks the code up, sets up the drawing space, font,
// pens, brushes and background, empties the element buffer and then calls the branch of the
// working code. A module-string branch normally:
//   1. builds its module string in b.elements ('1' dark, '0' light, '9' ratio gap);
//   2. b.AddQuietZone() when b.margin() is not 0;
//   3. if (b.RenderBars(b.barRect, b.textHeight)) return;   // nothing drawn, errcode set
//   4. b.RenderText(b.barRect, text) and, when b.bearerSize() is not 0, b.DrawBearers().
// Errors go to b.params->errcode (b.Fail(code)); after any error the frame still reports the
// sizes and copies the element buffer. A branch never deletes the frame's objects.
//
// A branch joins the dispatch with one row in engine/dispatch.cpp (codes, draw function,
// optional prepare hook).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine_state.h"
#include "korvexa.h"
#include "params/catalogue.h"

namespace kvx {

struct BranchContext {
    HDC dc;
    HMODULE module;                  // never null (the library's own when the host gave none)
    BarParams* params;               // the host's block: inputs, errcode, text, dlen, achk
    SymbologyDescriptor& symbology;   // catalogue entry of the looked-up code (a redirection may rewrite it)
    std::string& data;               // working data: a private copy of params->data, rewritable
    std::string& elements;           // the element buffer, empty on entry
    RECT barRect;                    // bar rectangle in engine units (window inset by the border)
    RECT& callerRect;                // the rectangle in caller units; a branch may move its edges
    int32_t textHeight;              // text line height in engine units, 0 when shtext is clear
    EngineState& state;              // orientation, ratio, flags, colours, bar area, ...

    // Option switches and values decoded by the frame.
    int32_t workingCode() const { return state.workingCode; }
    int32_t orientation() const { return state.orientation; }  // 0, 1, 2, -1 (180 degrees)
    int32_t ratio() const { return state.ratio; }              // 20..30 tenths
    int32_t margin() const { return state.margin; }            // msize, 0 when measuring
    int32_t bearerSize() const { return state.bearerSize; }
    int32_t rowCount() const { return state.rowCount; }
    bool margi() const { return state.margi; }
    bool hbear() const { return state.hbear; }
    bool ebear() const { return state.ebear; }
    bool transp() const { return state.transp; }
    bool ex1() const { return state.ex1; }
    bool ex2() const { return state.ex2; }
    bool failed() const { return params->errcode > 0; }

    // Two-width symbologies switch the ratio mode on when the ratio is above 20.
    void UseRatioMode() { state.ratioMode = state.ratio > 20; }
    // EAN/UPC: the per-bar shortening and top offset the bar renderer asks for.
    void SetBarLengthRule(BarLengthRule rule) { state.barLengthRule = rule; }

    void Fail(int32_t errcode) { params->errcode = errcode; }

    // The common steps, on this drawing's context and element buffer.
    void AddQuietZone();
    // 1 when nothing was drawn (errcode set before or here), 0 otherwise.
    int RenderBars(const RECT& rect, int32_t reserve);
    void RenderText(const RECT& rect, std::string_view text, bool dropLast = false);
    void DrawBearers();
};

// A branch draws the symbol of its working codes.
using BranchDraw = void (*)(BranchContext& b);

// Runs in the frame right after the catalogue lookup, before the rectangle check and the
// drawing space (ITF-14/ITF-6 widen b.callerRect; the book-number codes redirect
// state.workingCode to an EAN-13 form, set state.bookNumberMode and state.requestedCode, and
// params->dlen and params->achk). No drawing yet: dc, barRect and textHeight are not set.
// An error set here skips the branch; the frame still finishes normally.
using BranchPrepare = void (*)(BranchContext& b);

}  // namespace kvx
