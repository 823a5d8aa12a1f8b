#include "output/eps_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/postscript.h"
#include "platform/kernel/output_file.h"

namespace kvx {
namespace {

constexpr double kRasterScale = 0.028346456692913385;

}  // namespace

EpsTurn EpsTurnOf(int32_t orien) {
    if (orien == 1) return EpsTurn::kClockwise;
    if (orien == 2) return EpsTurn::kAnticlockwise;
    if (orien > 2 || orien == -1) return EpsTurn::kHalf;
    return EpsTurn::kNone;
}

int32_t WriteEpsVectorFile(const char* path, std::string_view recording, float w, float h, int32_t shtext,
                           const EpsDate& date, EpsTurn turn) {
    OutputFile out;
    if (!out.open(path)) return 0;
    const std::string W = PsNumber(w);
    const std::string H = PsNumber(h);
    auto line = [&out](std::string_view text) {
        out.write(text);
        out.write("\r\n");
    };
    char dateText[32];
    std::snprintf(dateText, sizeof dateText, "%02d/%02d/%02d", date.month % 100, date.day % 100, date.year % 100);

    line("%!PS-Adobe-3.0 EPSF-3.0");
    line("%%BoundingBox: 0. 0. " + W + " " + H);
    line("%%Creator: Bandwise ");
    line(std::string("%%CreationDate: ") + dateText);
    line("%%EndComments");
    line("%%EndProlog");
    line("/R { %def");
    line("gsave moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath fill grestore");
    line("} bind def");
    line("/RW { %def");
    line("gsave moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath 1 setgray fill grestore");
    line("} bind def");
    if (shtext > 0) {
        line("/SH { %def");
        line("moveto show");
        line("} bind def");
        line("/RS { %def");
        line("moveto dup stringwidth neg exch neg exch rmoveto show");
        line("} bind def");
        line("/CS { %def");
        line("moveto dup stringwidth 2 div neg exch 2 div neg exch rmoveto show");
        line("} bind def");
    }
    line("0 setlinewidth");
    line("0 " + H + " translate");
    line("1 -1 scale");
    line("0. 0. " + W + " " + H + " RW");
    // The recording's x along the symbol and y down from its top, mapped into the picture's
    // y-down space.
    switch (turn) {
        case EpsTurn::kClockwise: line("[0 1 -1 0 " + W + " 0] concat"); break;
        case EpsTurn::kAnticlockwise: line("[0 -1 1 0 0 " + H + "] concat"); break;
        case EpsTurn::kHalf: line("[-1 0 0 -1 " + W + " " + H + "] concat"); break;
        case EpsTurn::kNone: break;
    }
    out.write(recording);
    line("%%EOF");
    return out.commit() ? 1 : 0;
}

int32_t WriteEpsRaster(const char* path, int32_t bytesPerRow, int32_t height, const uint8_t* rows, int32_t rectW,
                       int32_t rectH) {
    if (rows == nullptr || bytesPerRow < 1 || height < 1) return 0;
    OutputFile out;
    if (!out.open(path)) return 0;
    const long b = bytesPerRow;
    const long rowsCount = height;
    const long W = static_cast<long>(rectW * kRasterScale);
    const long H = static_cast<long>(rectH * kRasterScale);
    char text[160];
    auto line = [&](const char* format, auto... args) {
        std::snprintf(text, sizeof text, format, args...);
        out.write(std::string_view(text));
        out.write("\n");
    };
    line("%%!PS-Adobe-2.0 EPSF-1.2");
    line("%%%%Creator: Bandwise");
    line("%%%%CreationDate: ");
    line("%%%%BoundingBox: 0 0 %ld %ld", W, H);
    line("%%%%EndComments");
    line("%ld %ld scale", W, H);
    line("/picstr %ld string def", b);
    line("%ld %ld 1 [%ld 0 0 %ld 0 %ld]", 8 * b, rowsCount, 8 * b, -rowsCount, rowsCount);
    line("{currentfile picstr readhexstring pop}");
    line("image");

    static constexpr char kHex[] = "0123456789abcdef";
    const size_t total = static_cast<size_t>(b) * static_cast<size_t>(rowsCount);
    char piece[16];
    size_t used = 0;
    for (size_t i = 0; i < total && out.ok(); ++i) {
        piece[used++] = kHex[rows[i] >> 4];
        piece[used++] = kHex[rows[i] & 15];
        if (used == sizeof piece) {
            out.write(piece, used);
            used = 0;
        }
    }
    out.write(piece, used);
    out.write("\n");
    return out.commit() ? -1 : 0;
}

}  // namespace kvx
