#include "writer_support.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kvx::test {

ScratchDir::ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kvx-writers-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch directory";
    path_ = buf.data();
}

ScratchDir::~ScratchDir() {
    if (path_.empty()) return;
    RunCommand("chmod -R u+rwx '" + path_ + "' && rm -rf '" + path_ + "'");
}

std::vector<std::string> ScratchDir::entries() const { return ListDir(path_); }

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path) {
    auto b = ReadBytes(path);
    return {b.begin(), b.end()};
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | uint32_t{Le16(b, at + 2)} << 16; }
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b.at(at)} << 24 | uint32_t{b.at(at + 1)} << 16 | uint32_t{b.at(at + 2)} << 8 | b.at(at + 3);
}

namespace {
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}
void PutColour(std::vector<uint8_t>& b, size_t at, COLORREF c) {
    b[at] = static_cast<uint8_t>(c >> 16);
    b[at + 1] = static_cast<uint8_t>(c >> 8);
    b[at + 2] = static_cast<uint8_t>(c);
    b[at + 3] = 0;
}
}  // namespace

std::vector<uint8_t> MakeMonoDib(uint32_t width, uint32_t height, const PixelFn& pixel, COLORREF bar,
                                 COLORREF background, int32_t pelsPerMetre) {
    const uint32_t stride = (width + 31) / 32 * 4;
    std::vector<uint8_t> dib(48 + size_t{stride} * height, 0);
    Put32(dib, 0, 40);
    Put32(dib, 4, width);
    Put32(dib, 8, height);
    Put16(dib, 12, 1);
    Put16(dib, 14, 1);
    Put32(dib, 20, stride * height);
    Put32(dib, 24, static_cast<uint32_t>(pelsPerMetre));
    Put32(dib, 28, static_cast<uint32_t>(pelsPerMetre));
    Put32(dib, 32, 2);
    PutColour(dib, 40, bar);
    PutColour(dib, 44, background);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = dib.data() + 48 + size_t{height - 1 - y} * stride;
        for (uint32_t x = 0; x < width; ++x)
            if (pixel(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return dib;
}

kvxtest::MonoPicture PictureOf(uint32_t width, uint32_t height, const PixelFn& pixel) {
    kvxtest::MonoPicture picture{static_cast<int>(width), static_cast<int>(height), {}};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) picture.bits.push_back(static_cast<uint8_t>(pixel(x, y) != 0));
    return picture;
}

std::vector<uint8_t> MakeRows(uint32_t width, uint32_t height, uint32_t bytesPerRow, const PixelFn& pixel) {
    std::vector<uint8_t> rows(size_t{bytesPerRow} * height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (pixel(x, y)) rows[size_t{y} * bytesPerRow + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return rows;
}

PixelFn RowsPixel(const std::vector<uint8_t>& rows, uint32_t bytesPerRow) {
    return [rows, bytesPerRow](uint32_t x, uint32_t y) { return (rows[y * bytesPerRow + x / 8] >> (7 - x % 8)) & 1; };
}

CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool HaveTool(const char* name) { return RunCommand(std::string("command -v ") + name + " >/dev/null").status == 0; }

GreyImage ReadPgm(const std::string& path) {
    GreyImage img;
    const auto bytes = ReadBytes(path);
    size_t at = 0;
    // Header tokens, separated by white space, with comment lines from '#' to the line end.
    auto token = [&]() {
        std::string t;
        while (at < bytes.size()) {
            const char c = static_cast<char>(bytes[at]);
            if (c == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at;
                if (!t.empty()) return t;
            } else {
                t += c;
                ++at;
            }
        }
        return t;
    };
    const std::string magic = token();
    img.width = static_cast<uint32_t>(std::strtoul(token().c_str(), nullptr, 10));
    img.height = static_cast<uint32_t>(std::strtoul(token().c_str(), nullptr, 10));
    const std::string maxval = token();  // consumes the one white-space byte after it
    const size_t count = size_t{img.width} * img.height;
    if (magic != "P5" || maxval != "255" || at + count > bytes.size()) return {};
    img.pixels.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + count));
    return img;
}

GreyImage ConvertToGrey(const std::string& input, const std::string& pgm) {
    auto r = RunCommand("convert '" + input + "' -colorspace Gray -depth 8 'pgm:" + pgm + "'");
    if (r.status != 0) {
        ADD_FAILURE() << "convert failed: " << r.output;
        return {};
    }
    return ReadPgm(pgm);
}

}  // namespace kvx::test
