// Readers of the files the library writes, independent of the library's own writers: libpng for
// PNG, giflib for GIF, librsvg for SVG and poppler for PDF, in this process; BMP, PCX, the raster
// EPS and the placeable WMF read by parsers written from the formats' own definitions; and the
// standard tools (ImageMagick, Ghostscript, libwmf) for a second opinion. Each reader says why a
// file does not decode; a test or the fuzz target takes that as a finding. CheckDrawnFile is the
// one call a test makes for a file an export wrote: read back whole and compared with the bitmap
// (or the size) of the same drawing. Nothing here uses GoogleTest, so that the fuzz target reads
// its files with the same code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvexa.h"

namespace kvxtest {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// A decoded picture, rows from the top. error is empty when the file decoded.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    std::string error;

    bool ok() const { return error.empty(); }
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

DecodedImage DecodePng(const std::vector<uint8_t>& bytes);
DecodedImage DecodeGif(const std::vector<uint8_t>& bytes);
DecodedImage DecodeBmp(const std::vector<uint8_t>& bytes);   // one-bit and 24/32-bit, either row order, either header
DecodedImage DecodePcx(const std::vector<uint8_t>& bytes);   // one plane of one bit, run-length rows
DecodedImage DecodeRasterEps(const std::vector<uint8_t>& bytes);  // EPSF-1.2, one image or imagemask

// Renders a vector file at the resolution (dots per inch) with librsvg or poppler, in this process;
// antialiased, on white.
DecodedImage RenderSvg(const std::vector<uint8_t>& bytes, double dpi);
DecodedImage RenderPdf(const std::vector<uint8_t>& bytes, double dpi);

// The structure of a file that has no reader in this process: empty when it is sound, else what
// is wrong. A placeable WMF: its header and checksum, the metafile header and every record up to
// the end record, filling the file exactly. A vector EPS: its header lines, bounding box and end.
std::string CheckWmf(const std::vector<uint8_t>& bytes);
std::string CheckVectorEps(const std::vector<uint8_t>& bytes);

// Size and page of an SVG or PDF, in points, as librsvg and poppler read them; error when they
// cannot (what the fuzz target asks of every vector document it makes).
struct DocumentSize {
    double width = 0, height = 0;
    std::string error;
};
DocumentSize SvgSize(const std::vector<uint8_t>& bytes);
DocumentSize PdfSize(const std::vector<uint8_t>& bytes);

// Decodes a file by its kind ("png", "gif", "bmp", "pcx", "eps" raster) with the readers above.
DecodedImage DecodeImage(const std::string& kind, const std::vector<uint8_t>& bytes);

// The picture a monochrome bitmap holds (through the host API): bit 0 the bar, 1 the background.
struct MonoPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;  // one byte a pixel, rows from the top

    int at(int x, int y) const { return bits[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};
MonoPicture ReadMonoBitmap(HBITMAP bitmap);

// Compares a decoded file with the picture it was made from, pixel for pixel: bit 0 shows the
// bar colour, bit 1 the background colour (or a clear pixel when clearBackground). Empty when
// they agree, else the size or the first pixel that differs.
std::string ComparePixels(const DecodedImage& decoded, const MonoPicture& picture, COLORREF bar,
                          COLORREF background, bool clearBackground = false);

// Two decoded pictures compared pixel for pixel: empty when they are the same, else the sizes or
// the first pixel that differs.
std::string CompareImages(const DecodedImage& a, const DecodedImage& b);

// A picture in 8-bit grey (0 black, 255 white), a reader's image made opaque on white.
std::vector<uint8_t> GreyPixels(const DecodedImage& image);

// The standard tools, as a user opens the files: ImageMagick's reading of any image file,
// Ghostscript's and libwmf's rendering of EPS and WMF (to PNG, read by libpng). The file is on
// disk; scratch names beside it are removed.
DecodedImage ReadWithImageMagick(const std::string& path);
DecodedImage RenderWithGhostscript(const std::string& path, int dpi);
DecodedImage RenderWithLibwmf(const std::string& path, int maxSide);

std::vector<uint8_t> ReadFileBytes(const std::string& path);

// A file's kind by its name: the text after its last '.', in lower case ("" for none).
std::string KindOfFile(const std::string& path);

// A file (or its bytes) read back whole by the reader of its kind ("png", "gif", "bmp", "dib",
// "pcx", "eps", "wmf", "svg", "pdf"; an EPS file raster or vector by its header): the picture of a
// bitmap file, the page size of a vector file in points (a WMF's placeable box, an EPS file's
// bounding box, an SVG's or PDF's page). error is empty when the file is sound.
struct ReadBack {
    bool vector = false;
    DecodedImage image;
    DocumentSize page;
    std::string error;

    bool ok() const { return error.empty(); }
};
ReadBack ReadBackBytes(const std::string& kind, const std::vector<uint8_t>& bytes);
ReadBack ReadBackFile(const std::string& path);

// A file read back whole and compared pixel for pixel with the picture in the colours (as
// ComparePixels). Empty when the file shows the picture, else why not.
std::string FileShowsPicture(const std::string& path, const MonoPicture& picture, COLORREF bar,
                             COLORREF background, bool clearBackground = false);

// The inputs of one file export, as the host gave them before the call: what the file of the
// drawing must show.
enum class FileExport { kBarCodef, kBarCodef2, kWholePixels };
struct FileDrawing {
    FileExport how = FileExport::kBarCodef;
    RECT rect{};
    LOGFONTA font{};
    BarParams params{};
    SIZE size{};       // BarCodef2's pixel size
    HDC dc = nullptr;  // BarCodef2's device
};
FileDrawing BarCodefDrawing(const RECT& rect, const LOGFONTA& font, const BarParams& params);
FileDrawing BarCodef2Drawing(HDC dc, const RECT& rect, const LOGFONTA& font, const SIZE& size,
                             const BarParams& params);
FileDrawing WholePixelDrawing(const RECT& rect, const LOGFONTA& font, const BarParams& params);
// What BarCds draws of the data: BarCodef's drawing of the stored block and font with the data,
// at the stored size (0, 0, wd, ht) of the settings file.
FileDrawing BarCdsDrawing(const std::string& data);

// The bitmap a bitmap file of the drawing shows: BarCodeb's of the same inputs for BarCodef,
// BarCodeb2's drawn black on white (as its files are) for BarCodef2, the whole-pixel bitmap for
// KvxBarCodefWholePixels. Empty when the drawing makes none.
MonoPicture PictureOfDrawing(const FileDrawing& drawing);

// Does a file (or its bytes) show its drawing? A bitmap file read back whole and compared pixel
// for pixel with PictureOfDrawing in the block's colours (a PNG of a transparent drawing, but for
// BarCodef2's, with a clear background); a vector file read back whole, its page the size the
// same drawing reports (BarCodem's extents). Empty when it does, else why not.
std::string CheckDrawnBytes(const std::string& kind, const std::vector<uint8_t>& bytes, const FileDrawing& drawing);
std::string CheckDrawnFile(const std::string& path, const FileDrawing& drawing);

// The one part of a file that follows the clock, the creation date (of an EPS file, of a PDF),
// overwritten with 'X', so that two files of the same drawing compare equal.
void MaskCreationDates(std::vector<uint8_t>& bytes);

}  // namespace kvxtest
