// What a symbology branch of the engine gets, and the common steps it draws with.
//
// The engine frame validates the block, looks the code up, sets up the drawing space, font,
// pens, brushes and background, empties the element buffer and then calls the branch of the
// working code. A module-string branch normally:
//   1. builds its module string in b.elements ('1' dark, '0' light, '9' ratio gap);
//   2. b.FinishModules(text): the quiet zone when b.margin() is not 0, the bars with the text
//      reserve, then the bearers and the text in the order its symbology gives.
// Branches that need the steps one by one call b.AddQuietZone(), b.RenderBars(rect, reserve)
// (1: nothing drawn, errcode set), b.RenderText(rect, text) and b.DrawBearers().
// Errors go to b.params->errcode (b.Fail(KVX_ERR_...)); after any error the frame still reports
// the sizes and copies the element buffer. A branch never deletes the frame's objects.
//
// Everything of the drawing is in b.ctx (engine state, the current pattern table, the library
// switches as the call started, the PostScript recording); a branch keeps nothing in globals.
// The host's block is written only with results (errcode, text, dlen, achk of a redirection).
//
// A new encoder touches its own files and one row of the table in symbologies/branch_rows.cpp
// (codes, draw function, optional prepare hook, optional catalogue hook). Shared steps for
// encoders:
//   - symbologies/common/check_digits.h: Gs1CheckDigit (the GS1 modulo 10 of EAN/UPC, ITF-14,
//     EAN-14, SSCC), WeightedModulo (weights repeating from either end, any modulus: PZN,
//     Poste Italiane, ISSN, the EAN add-on; for MSI, Code 11, Deutsche Post, Code 93 too);
//   - symbologies/common/modules.h: AppendWidths (run widths into a '1'/'0' module string);
//   - params/pattern_tables.h: typed views of the pattern tables (Code39Table, Code128Table,
//     EanTable), built from b.table();
//   - params/symbology_codes.h: the names of the codes (kEan13, kItf14, ...) and families.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/draw_context.h"
#include "engine/engine_state.h"
#include "korvexa.h"
#include "params/catalogue.h"

namespace kvx {

// Where a module-string branch puts its text relative to its bearers.
enum class BearerOrder { kBearersThenText, kTextThenBearers };

struct BranchContext {
    DrawContext& ctx;
    HDC dc;
    HMODULE module;                  // never null (the library's own when the host gave none)
    BarParams* params;               // the host's block: inputs, errcode, text, dlen, achk
    SymbologyDescriptor& symbology;  // catalogue entry of the looked-up code (a redirection may rewrite it)
    std::string& data;               // working data: a private copy of params->data, rewritable
    std::string& elements;           // the element buffer, empty on entry
    RECT barRect;                    // bar rectangle in engine units (window inset by the border)
    RECT& callerRect;                // the rectangle in caller units; a branch may move its edges
    int32_t textHeight;              // text line height in engine units, 0 when shtext is clear
    int32_t fontPoints = 0;          // the host font's height as the pipeline doubled it, positive

    EngineState& state() { return ctx.engine; }
    const EngineState& state() const { return ctx.engine; }
    // The pattern table of the symbology's family, made current by the catalogue lookup.
    const PatternTable& table() const { return *ctx.patternTable; }
    // The library-wide switches as the drawing started.
    const LibrarySnapshot& library() const { return ctx.library; }

    // Option switches and values decoded by the frame.
    int32_t workingCode() const { return ctx.engine.workingCode; }
    int32_t orientation() const { return ctx.engine.orientation; }  // 0, 1, 2, -1 (180 degrees)
    int32_t ratio() const { return ctx.engine.ratio; }              // 20..30 tenths
    int32_t margin() const { return ctx.engine.margin; }            // msize, 0 when measuring
    int32_t bearerSize() const { return ctx.engine.bearerSize; }
    int32_t rowCount() const { return ctx.engine.rowCount; }
    bool margi() const { return ctx.engine.margi; }
    bool hbear() const { return ctx.engine.hbear; }
    bool ebear() const { return ctx.engine.ebear; }
    bool transp() const { return ctx.engine.transp; }
    bool ex1() const { return ctx.engine.ex1; }
    bool ex2() const { return ctx.engine.ex2; }
    bool failed() const { return params->errcode > 0; }

    // Two-width symbologies switch the ratio mode on when the ratio is above 20.
    void UseRatioMode() { ctx.engine.ratioMode = ctx.engine.ratio > 20; }
    // EAN/UPC: the per-bar shortening and top offset the bar renderer asks for.
    void SetBarLengthRule(BarLengthRule rule) { ctx.engine.barLengthRule = rule; }

    void Fail(int32_t errcode) { params->errcode = errcode; }

    // The common steps, on this drawing's context and element buffer.
    void AddQuietZone();
    // 1 when nothing was drawn (errcode set before or here), 0 otherwise.
    int RenderBars(const RECT& rect, int32_t reserve);
    void RenderText(const RECT& rect, std::string_view text, bool dropLast = false);
    void DrawBearers();
    // The end of a module-string branch: quiet zone (margin not 0), bars in barRect with the
    // text height as reserve, then bearers (bearer size not 0) and text in the given order.
    // Nothing more is drawn once the bars fail.
    void FinishModules(std::string_view text, BearerOrder order = BearerOrder::kBearersThenText);
};

// A branch draws the symbol of its working codes.
using BranchDraw = void (*)(BranchContext& b);

// Runs in the frame right after the catalogue lookup, before the rectangle check and the
// drawing space (ITF-14/ITF-6 widen b.callerRect; the book-number codes redirect the working
// code to an EAN-13 form, set the book-number mode, the requested code and ctx.book, and
// params->dlen and params->achk). No drawing yet: dc, barRect and textHeight are not set.
// An error set here skips the branch; the frame still finishes normally.
using BranchPrepare = void (*)(BranchContext& b);

// For the catalogue's Code 128 width rule: the symbol characters n of a block's data, as the
// encoder counts them with the drawing's Code 128 slots.
using NominalCharacters = int32_t (*)(int32_t code, const BarParams& p, const LibrarySnapshot& library);

// One family of symbologies in the dispatch.
struct BranchRow {
    std::initializer_list<int32_t> codes;
    BranchDraw draw;         // null: the encoder of these codes is not part of the library yet (error 2)
    BranchPrepare prepare;   // optional
    NominalCharacters nominalCharacters;  // optional; the Code 128 width rule's codes have it
};

// Every family's row. The table lives in the symbologies layer (symbologies/branch_rows.cpp),
// so that the engine includes no encoder.
std::span<const BranchRow> BranchRows();

}  // namespace kvx
