// Encapsulated PostScript files: the vector wrapper around a PostScript recording, and the
// raster form of a monochrome bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/image_colours.h"
#include "output/byte_writer.h"

namespace kvx {

// PostScript points per 0.01 mm, single precision as the recording uses it.
constexpr float kEpsScale = 0.028346457f;

// Extent in points of a rectangle side given in 0.01 mm.
inline float EpsExtent(int32_t extent) { return static_cast<float>(extent) * kEpsScale; }

struct EpsDate {
    int month = 1;
    int day = 1;
    int year = 2000;
};

// How a recording, always made horizontally, is turned into the picture: none, a quarter
// clockwise (orien 1: the text at the left), a quarter anticlockwise (orien 2: the text at the
// right) or half a turn (orien above 2).
enum class EpsTurn { kNone, kClockwise, kAnticlockwise, kHalf };

// The turn of an orientation as the engine reads it (-1 is its own value for half a turn).
EpsTurn EpsTurnOf(int32_t orien);

// The EPSF-3.0 file for a picture of w x h points whose body is the recording, turned into the
// picture as given (a turned recording is w points high and h wide). The text procedures are
// defined only when shtext is above 0. Colours other than black on white paint the body in RGB
// and, unless transparent, the background.
void EncodeEpsVector(std::string_view recording, float w, float h, int32_t shtext, const EpsDate& date,
                     EpsTurn turn, const ImageColours& colours, bool transparent, ByteWriter& out);

// As EncodeEpsVector, black on white, into a file: 1 when the file was written, 0 when it cannot
// be created or written.
int32_t WriteEpsVectorFile(const char* path, std::string_view recording, float w, float h, int32_t shtext,
                           const EpsDate& date, EpsTurn turn = EpsTurn::kNone);

// The EPSF-1.2 image of width x height pixels from rows bytesPerRow apart (top row first, 1
// background, 0 bar) scaled to the rectangle rectW x rectH (0.01 mm). The image is exactly the
// width: the padding at the end of a bitmap row is not shown. Black on white is an `image` of
// grey samples; other colours paint the background, then the bars through `imagemask`. False
// for no rows, or rows shorter than the width.
bool EncodeEpsRaster(int32_t width, int32_t bytesPerRow, int32_t height, const uint8_t* rows, int32_t rectW,
                     int32_t rectH, const ImageColours& colours, ByteWriter& out);

// As EncodeEpsRaster, black on white, an image of every bit of the rows (8 x bytesPerRow
// wide), into a file: -1 when the file was written; 0 for no rows, or when the file cannot be
// created or written.
int32_t WriteEpsRaster(const char* path, int32_t bytesPerRow, int32_t height, const uint8_t* rows, int32_t rectW,
                       int32_t rectH);

}  // namespace kvx
