#include "output/eps_writer.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/postscript.h"

namespace kvx {
namespace {

constexpr double kRasterScale = 0.028346456692913385;

// "r g b setrgbcolor", each component from 0 to 1.
std::string RgbColour(COLORREF c) {
    return PsNumber((c & 0xFF) / 255.0) + " " + PsNumber(((c >> 8) & 0xFF) / 255.0) + " " +
           PsNumber(((c >> 16) & 0xFF) / 255.0) + " setrgbcolor";
}

}  // namespace

EpsTurn EpsTurnOf(int32_t orien) {
    if (orien == 1) return EpsTurn::kClockwise;
    if (orien == 2) return EpsTurn::kAnticlockwise;
    if (orien > 2 || orien == -1) return EpsTurn::kHalf;
    return EpsTurn::kNone;
}

void EncodeEpsVector(std::string_view recording, float w, float h, int32_t shtext, const EpsDate& date,
                     EpsTurn turn, const ImageColours& colours, bool transparent, ByteWriter& out) {
    const std::string W = PsNumber(w);
    const std::string H = PsNumber(h);
    const bool coloured = !IsBlackOnWhite(colours);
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
    line("gsave moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath " +
         (coloured ? RgbColour(colours.background) : std::string("1 setgray")) + " fill grestore");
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
    // RW takes width, height, x, y: the black-on-white file keeps its line of two zero extents
    // (the page is white anyway); a background of another colour must cover the picture, unless
    // the drawing is transparent, as the other outputs leave it.
    if (coloured) {
        if (!transparent) line(W + " " + H + " 0. 0. RW");
        line(RgbColour(colours.bar));  // the bars and the text of the body
    } else {
        line("0. 0. " + W + " " + H + " RW");
    }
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
}

int32_t WriteEpsVectorFile(const char* path, std::string_view recording, float w, float h, int32_t shtext,
                           const EpsDate& date, EpsTurn turn) {
    return WriteEncodedFile(path, 1, [&](ByteWriter& out) {
        EncodeEpsVector(recording, w, h, shtext, date, turn, kBlackOnWhite, false, out);
        return true;
    });
}

bool EncodeEpsRaster(int32_t width, int32_t bytesPerRow, int32_t height, const uint8_t* rows, int32_t rectW,
                     int32_t rectH, const ImageColours& colours, ByteWriter& out) {
    if (rows == nullptr || width < 1 || height < 1 || (int64_t{width} + 7) / 8 > bytesPerRow) return false;
    const bool coloured = !IsBlackOnWhite(colours);
    const int32_t rowBytes = (width + 7) / 8;  // what `image` reads for a row of the width
    const std::string b = std::to_string(rowBytes);
    const std::string bits = std::to_string(width);
    const std::string h = std::to_string(height);
    const std::string W = std::to_string(static_cast<long>(rectW * kRasterScale));
    const std::string H = std::to_string(static_cast<long>(rectH * kRasterScale));
    auto line = [&out](std::string_view text) {
        out.write(text);
        out.write("\n");
    };
    line("%!PS-Adobe-2.0 EPSF-1.2");
    line("%%Creator: Bandwise");
    line("%%CreationDate: ");
    line("%%BoundingBox: 0 0 " + W + " " + H);
    line("%%EndComments");
    line(W + " " + H + " scale");
    if (coloured) {
        // The background over the unit square of the image, then the bar colour for the mask.
        line(RgbColour(colours.background));
        line("newpath 0 0 moveto 1 0 lineto 1 1 lineto 0 1 lineto closepath fill");
        line(RgbColour(colours.bar));
    }
    line("/picstr " + b + " string def");
    // A mask paints where a sample is 0 (false): where the bitmap has its bars.
    line(bits + " " + h + (coloured ? " false [" : " 1 [") + bits + " 0 0 -" + h + " 0 " + h + "]");
    line("{currentfile picstr readhexstring pop}");
    line(coloured ? "imagemask" : "image");

    static constexpr char kHex[] = "0123456789abcdef";
    char piece[16];
    size_t used = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = rows + static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow);
        for (int32_t i = 0; i < rowBytes; ++i) {
            piece[used++] = kHex[row[i] >> 4];
            piece[used++] = kHex[row[i] & 15];
            if (used == sizeof piece) {
                out.write(piece, used);
                used = 0;
            }
        }
    }
    out.write(piece, used);
    out.write("\n");
    return true;
}

int32_t WriteEpsRaster(const char* path, int32_t bytesPerRow, int32_t height, const uint8_t* rows, int32_t rectW,
                       int32_t rectH) {
    return WriteEncodedFile(path, -1, [&](ByteWriter& out) {
        return bytesPerRow <= INT32_MAX / 8 &&
               EncodeEpsRaster(8 * bytesPerRow, bytesPerRow, height, rows, rectW, rectH, kBlackOnWhite, out);
    });
}

}  // namespace kvx
