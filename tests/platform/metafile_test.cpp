// Memory metafiles: the Windows metafile bytes they hold, their replay, and a second opinion from libwmf.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform_fixture.h"

namespace {
using namespace kvx::win;
using kvxtest::Canvas;
using kvxtest::PlatformTest;

uint16_t Word(const std::vector<BYTE>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t Dword(const std::vector<BYTE>& b, size_t at) { return Word(b, at) | (uint32_t{Word(b, at + 2)} << 16); }

std::vector<BYTE> BitsOf(HMETAFILE mf) {
    std::vector<BYTE> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
    if (!bytes.empty()) GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data());
    return bytes;
}

struct Record {
    uint32_t words;
    uint16_t function;
    size_t at;  // byte offset of the record
};

// Walks the records after the header; stops at the end record (included) or at a bad size.
std::vector<Record> Records(const std::vector<BYTE>& b) {
    std::vector<Record> out;
    size_t at = 18;
    while (at + 6 <= b.size()) {
        const Record r{Dword(b, at), Word(b, at + 4), at};
        out.push_back(r);
        if (r.words < 3 || r.function == 0) break;
        at += size_t{r.words} * 2;
    }
    return out;
}

// A picture of bars in a 1000 x 600 window: the kind of thing the engine records.
HMETAFILE BarsPicture(int bars, bool mirrored = false) {
    HDC m = CreateMetaFileA(nullptr);
    SetMapMode(m, MM_ANISOTROPIC);
    if (mirrored) {
        SetWindowOrgEx(m, 1000, 600, nullptr);
        SetWindowExtEx(m, -1000, -600, nullptr);
    } else {
        SetWindowOrgEx(m, 0, 0, nullptr);
        SetWindowExtEx(m, 1000, 600, nullptr);
    }
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HPEN frame = CreatePen(PS_INSIDEFRAME, 0, RGB(0, 0, 0));
    // The white background over the whole window, as the engine paints it.
    HGDIOBJ oldBrush = SelectObject(m, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(m, GetStockObject(NULL_PEN));
    Rectangle(m, 0, 0, 1000, 600);
    SelectObject(m, black);
    Rectangle(m, 0, 0, 1000, 30);  // a bearer along the top, background-style
    SelectObject(m, frame);
    // Bars of 2 to 6 pixels at 10 units a pixel, 3 to 5 pixels apart, three heights.
    int x = 40;
    for (int i = 0; i < bars; ++i) {
        const int w = 20 + (i * 17) % 41;
        const RECT r{x, 60, x + w, 540 - (i % 3) * 20};
        if (i % 2 == 0)
            FillRect(m, &r, black);
        else
            Rectangle(m, r.left, r.top, r.right, r.bottom);
        x += w + 30 + (i * 7) % 21;
    }
    SelectObject(m, oldBrush);
    SelectObject(m, oldPen);
    DeleteObject(black);
    DeleteObject(frame);
    return CloseMetaFile(m);
}

class MetafileTest : public PlatformTest {};

TEST_F(MetafileTest, BytesAreAWindowsMetafileWithConsistentSizes) {
    HMETAFILE mf = BarsPicture(20);
    ASSERT_NE(mf, nullptr);
    const std::vector<BYTE> b = BitsOf(mf);
    ASSERT_GE(b.size(), 24u);
    EXPECT_EQ(Word(b, 0), 1) << "memory metafile";
    EXPECT_EQ(Word(b, 2), 9) << "header words";
    EXPECT_EQ(Word(b, 4), 0x0300) << "version";
    EXPECT_EQ(Dword(b, 6) * 2, b.size()) << "size in words covers header and records";
    EXPECT_EQ(Word(b, 16), 0);
    const std::vector<Record> recs = Records(b);
    ASSERT_FALSE(recs.empty());
    uint32_t largest = 0, total = 9;
    int created = 0, maxSlots = 0, slotsInUse = 0;
    for (const Record& r : recs) {
        largest = std::max(largest, r.words);
        total += r.words;
        if (r.function == 0x02FA || r.function == 0x02FC || r.function == 0x02FB) ++created, ++slotsInUse;
        if (r.function == 0x01F0) --slotsInUse;
        maxSlots = std::max(maxSlots, slotsInUse);
    }
    EXPECT_EQ(recs.back().function, 0) << "ends with the end record";
    EXPECT_EQ(recs.back().words, 3u);
    EXPECT_EQ(recs.back().at + 6, b.size()) << "nothing after the end record";
    EXPECT_EQ(total, Dword(b, 6));
    EXPECT_EQ(Dword(b, 12), largest) << "largest record in words";
    EXPECT_GE(Word(b, 10), maxSlots) << "object table big enough for the objects alive at once";
    EXPECT_GT(created, 0);
    // Deleting the brush and the pen is recorded.
    int deletes = 0;
    for (const Record& r : recs) deletes += r.function == 0x01F0;
    EXPECT_GE(deletes, 2);
    EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST_F(MetafileTest, RecordsCarryTheirParametersInWindowsOrder) {
    HDC m = CreateMetaFileA(nullptr);
    SetWindowExtEx(m, 1234, -567, nullptr);
    Rectangle(m, 1, 2, 3, 4);
    PatBlt(m, 10, 20, 30, 40, PATCOPY);
    const RECT clip{5, 6, 7, 8};
    const int dx[3] = {11, 12, 13};
    ExtTextOutA(m, 100, 200, ETO_CLIPPED, &clip, "abc", 3, dx);
    SaveDC(m);
    RestoreDC(m, -1);
    HMETAFILE mf = CloseMetaFile(m);
    const std::vector<BYTE> b = BitsOf(mf);
    const std::vector<Record> r = Records(b);
    ASSERT_EQ(r.size(), 7u);
    auto param = [&](const Record& rec, int i) { return static_cast<int16_t>(Word(b, rec.at + 6 + 2 * i)); };
    EXPECT_EQ(r[0].function, 0x020C);
    EXPECT_EQ(param(r[0], 0), -567) << "y first";
    EXPECT_EQ(param(r[0], 1), 1234);
    EXPECT_EQ(r[1].function, 0x041B);
    // The window's y extent is negative, so top and bottom are swapped to lie in device order.
    EXPECT_EQ(std::vector<int>({param(r[1], 0), param(r[1], 1), param(r[1], 2), param(r[1], 3)}),
              std::vector<int>({2, 3, 4, 1})) << "bottom, right, top, left";
    EXPECT_EQ(r[2].function, 0x061D);
    EXPECT_EQ(Dword(b, r[2].at + 6), PATCOPY);
    EXPECT_EQ(std::vector<int>({param(r[2], 2), param(r[2], 3), param(r[2], 4), param(r[2], 5)}),
              std::vector<int>({-40, 30, 60, 10})) << "height, width, y, x";
    EXPECT_EQ(r[3].function, 0x0A32);
    EXPECT_EQ(r[3].words, 3u + 4 + 4 + 2 + 3) << "y x count options, rectangle, text padded, advances";
    EXPECT_EQ(param(r[3], 0), 200);
    EXPECT_EQ(param(r[3], 1), 100);
    EXPECT_EQ(param(r[3], 2), 3);
    EXPECT_EQ(param(r[3], 3), ETO_CLIPPED);
    EXPECT_EQ(param(r[3], 4), 5);
    EXPECT_EQ(param(r[3], 7), 8);
    EXPECT_EQ(std::memcmp(&b[r[3].at + 6 + 16], "abc", 3), 0);
    EXPECT_EQ(param(r[3], 10), 11);
    EXPECT_EQ(param(r[3], 12), 13);
    EXPECT_EQ(r[4].function, 0x001E);
    EXPECT_EQ(r[5].function, 0x0127);
    EXPECT_EQ(param(r[5], 0), -1);
    DeleteMetaFile(mf);
}

TEST_F(MetafileTest, BitsRoundTripAndBadBytesAreRefused) {
    HMETAFILE mf = BarsPicture(5);
    const std::vector<BYTE> b = BitsOf(mf);
    EXPECT_EQ(GetMetaFileBitsEx(mf, static_cast<UINT>(b.size() - 1), std::vector<BYTE>(b.size()).data()), 0u)
        << "a buffer too small gets nothing";
    HMETAFILE copy = SetMetaFileBitsEx(static_cast<UINT>(b.size()), b.data());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(BitsOf(copy), b);
    EXPECT_EQ(KvxGetMetaFileBitsEx(copy, 0, nullptr), b.size());
    std::vector<BYTE> disk = b;
    disk[0] = 2;  // as read from a file
    HMETAFILE fromDisk = SetMetaFileBitsEx(static_cast<UINT>(disk.size()), disk.data());
    ASSERT_NE(fromDisk, nullptr);
    EXPECT_TRUE(DeleteMetaFile(fromDisk));
    EXPECT_EQ(SetMetaFileBitsEx(static_cast<UINT>(b.size() - 2), b.data()), nullptr) << "shorter than its size field";
    EXPECT_EQ(SetMetaFileBitsEx(10, b.data()), nullptr);
    EXPECT_EQ(SetMetaFileBitsEx(static_cast<UINT>(b.size()), nullptr), nullptr);
    std::vector<BYTE> bad = b;
    bad[2] = 7;
    EXPECT_EQ(SetMetaFileBitsEx(static_cast<UINT>(bad.size()), bad.data()), nullptr) << "header size must be 9";
    EXPECT_EQ(CreateMetaFileA("/tmp/file.wmf"), nullptr) << "only memory metafiles";
    EXPECT_TRUE(DeleteMetaFile(copy));
    EXPECT_FALSE(DeleteMetaFile(copy));
    EXPECT_TRUE(KvxDeleteMetaFile(mf));
    EXPECT_EQ(GetMetaFileBitsEx(mf, 0, nullptr), 0u);
}

TEST_F(MetafileTest, ReplayIsScaledByTheTargetsViewport) {
    // Recorded in a 100 x 100 window; played into 20 x 10 pixels.
    HDC m = CreateMetaFileA(nullptr);
    SetMapMode(m, MM_ANISOTROPIC);
    SetWindowExtEx(m, 100, 100, nullptr);
    HBRUSH black = CreateSolidBrush(0);
    const RECT r{10, 20, 60, 80};
    FillRect(m, &r, black);
    DeleteObject(black);
    HMETAFILE mf = CloseMetaFile(m);
    for (const bool colour : {false, true}) {
        Canvas c(24, 12, colour);
        SetMapMode(c.dc(), MM_ANISOTROPIC);
        SetViewportOrgEx(c.dc(), 2, 1, nullptr);
        SetViewportExtEx(c.dc(), 20, 10, nullptr);
        HGDIOBJ brushBefore = GetCurrentObject(c.dc(), OBJ_BRUSH);
        const int live = LiveObjects();
        ASSERT_TRUE(PlayMetaFile(c.dc(), mf));
        EXPECT_EQ(LiveObjects(), live) << "objects of the replay are gone";
        EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), brushBefore);
        std::vector<std::string> expect(12, std::string(24, '.'));
        for (int y = 1 + 2; y < 1 + 8; ++y)
            for (int x = 2 + 2; x < 2 + 12; ++x) expect[y][x] = '#';
        EXPECT_EQ(c.Rows(), expect) << (colour ? "colour" : "mono");
    }
    EXPECT_FALSE(PlayMetaFile(nullptr, mf));
    EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST_F(MetafileTest, ReplayOfSaveAndRestoreAndObjectsDeletedWhileRecording) {
    // The engine's pattern: select a new brush, draw, select the old one back and delete the new.
    HDC m = CreateMetaFileA(nullptr);
    SetMapMode(m, MM_ANISOTROPIC);
    SetWindowExtEx(m, 10, 10, nullptr);
    SaveDC(m);
    SetWindowExtEx(m, 20, 20, nullptr);  // undone by the restore below
    RestoreDC(m, -1);
    for (int i = 0; i < 3; ++i) {
        HBRUSH b = CreateSolidBrush(0);
        HGDIOBJ old = SelectObject(m, b);
        HGDIOBJ oldPen = SelectObject(m, GetStockObject(NULL_PEN));
        Rectangle(m, 2 * i, 0, 2 * i + 2, 5);
        SelectObject(m, old);
        SelectObject(m, oldPen);
        EXPECT_TRUE(DeleteObject(b));
    }
    HMETAFILE mf = CloseMetaFile(m);
    const std::vector<BYTE> b = BitsOf(mf);
    EXPECT_EQ(Word(b, 10), 4) << "three stock objects, and one slot reused by the three brushes";
    Canvas c(10, 10);
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetViewportExtEx(c.dc(), 10, 10, nullptr);
    ASSERT_TRUE(PlayMetaFile(c.dc(), mf));
    // Each null-pen rectangle is one pixel short: columns 0, 2, 4 over rows 0..3.
    const std::string row = "#.#.#.....";
    for (int y = 0; y < 10; ++y) EXPECT_EQ(c.Rows()[y], y < 4 ? row : std::string(10, '.')) << y;
    DeleteMetaFile(mf);
}

TEST_F(MetafileTest, ADeletionIsWrittenIntoEveryRecordingStillHoldingTheObject) {
    // Four recordings create the same font: two stay open, one is closed and one abandoned
    // before the font is deleted. Only the open ones record the deletion, each in its own slot.
    LOGFONTA lf{};
    lf.lfHeight = -20;
    HFONT font = CreateFontIndirectA(&lf);
    auto holding = [font](int slotsBefore) {
        HDC m = CreateMetaFileA(nullptr);
        for (int i = 0; i < slotsBefore; ++i) SelectObject(m, GetStockObject(i == 0 ? NULL_PEN : WHITE_PEN));
        SelectObject(m, SelectObject(m, font));
        return m;
    };
    HDC open1 = holding(0), open2 = holding(2), closed = holding(1), abandoned = holding(0);
    HMETAFILE closedMf = CloseMetaFile(closed);
    DeleteDC(abandoned);
    ASSERT_TRUE(DeleteObject(font));
    struct Row {
        HDC dc;
        uint16_t slot;
    };
    for (const Row& r : {Row{open1, 0}, Row{open2, 2}}) {
        HMETAFILE mf = CloseMetaFile(r.dc);
        const std::vector<BYTE> b = BitsOf(mf);
        const std::vector<Record> recs = Records(b);
        ASSERT_GE(recs.size(), 2u);
        const Record& last = recs[recs.size() - 2];
        EXPECT_EQ(last.function, 0x01F0) << "the deletion, last before the end record";
        EXPECT_EQ(Word(b, last.at + 6), r.slot);
        DeleteMetaFile(mf);
    }
    const std::vector<BYTE> closedBits = BitsOf(closedMf);
    for (const Record& r : Records(closedBits)) EXPECT_NE(r.function, 0x01F0) << "closed before the deletion";
    DeleteMetaFile(closedMf);
}

TEST_F(MetafileTest, APicturesRestoresNeverReachTheCallersSaves) {
    // Saves counted from the picture's own first one, a restore of more than it saved, a save left open.
    HDC m = CreateMetaFileA(nullptr);
    SaveDC(m);
    SetMapMode(m, MM_ANISOTROPIC);
    SaveDC(m);
    SetMapMode(m, MM_TWIPS);
    RestoreDC(m, 1);  // back to the state before the picture's first save
    RestoreDC(m, -3);
    SaveDC(m);
    SetMapMode(m, MM_HIMETRIC);
    HMETAFILE mf = CloseMetaFile(m);
    Canvas c(10, 10);
    SetMapMode(c.dc(), MM_LOMETRIC);
    ASSERT_EQ(SaveDC(c.dc()), 1);
    SetMapMode(c.dc(), MM_LOENGLISH);
    ASSERT_EQ(SaveDC(c.dc()), 2);
    SetMapMode(c.dc(), MM_ISOTROPIC);
    ASSERT_TRUE(PlayMetaFile(c.dc(), mf));
    EXPECT_EQ(GetMapMode(c.dc()), MM_HIMETRIC) << "the picture's last state stays";
    EXPECT_EQ(SaveDC(c.dc()), 3) << "the save it left open is gone, the caller's two remain";
    ASSERT_TRUE(RestoreDC(c.dc(), -2));
    EXPECT_EQ(GetMapMode(c.dc()), MM_LOENGLISH);
    ASSERT_TRUE(RestoreDC(c.dc(), -1));
    EXPECT_EQ(GetMapMode(c.dc()), MM_LOMETRIC);
    DeleteMetaFile(mf);
}

TEST_F(MetafileTest, AMetafilePlayedIntoARecordingPlaysBackTheSame) {
    HMETAFILE inner = BarsPicture(11, true);
    HDC m = CreateMetaFileA(nullptr);
    ASSERT_TRUE(PlayMetaFile(m, inner));
    HMETAFILE outer = CloseMetaFile(m);
    Canvas a(100, 60), b(100, 60);
    for (Canvas* c : {&a, &b}) {
        SetMapMode(c->dc(), MM_ANISOTROPIC);
        SetViewportExtEx(c->dc(), 100, 60, nullptr);
    }
    ASSERT_TRUE(PlayMetaFile(a.dc(), inner));
    ASSERT_TRUE(PlayMetaFile(b.dc(), outer));
    EXPECT_EQ(b.Rows(), a.Rows());
    EXPECT_GT(a.CountDark(), 500);
    DeleteMetaFile(inner);
    DeleteMetaFile(outer);
}

// A metafile made of the given records (function, then parameters), with its header and end.
HMETAFILE PictureOf(const std::vector<std::vector<uint16_t>>& records) {
    std::vector<uint16_t> w = {1, 9, 0x0300, 0, 0, 0, 0, 0, 0};
    for (const std::vector<uint16_t>& r : records) {
        const auto size = static_cast<uint32_t>(r.size() + 2);
        w.insert(w.end(), {static_cast<uint16_t>(size & 0xFFFF), static_cast<uint16_t>(size >> 16)});
        w.insert(w.end(), r.begin(), r.end());
    }
    w.insert(w.end(), {3, 0, 0});
    w[3] = static_cast<uint16_t>(w.size() & 0xFFFF);
    w[4] = static_cast<uint16_t>(w.size() >> 16);
    std::vector<BYTE> bytes;
    for (uint16_t v : w) bytes.insert(bytes.end(), {static_cast<BYTE>(v & 0xFF), static_cast<BYTE>(v >> 8)});
    return SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data());
}

TEST_F(MetafileTest, PensAndBrushesDrawInTheOrderOfTheRecords) {
    // Records as GDI writes them: a save and restore between selections, a PatBlt with the
    // selected brush, the deletion of a selected brush (refused: it still draws, and goes with
    // the playback), an outline pen of another colour.
    const uint16_t rectangle = 0x041B, select = 0x012D;
    HMETAFILE mf = PictureOf({
        {0x02FC, BS_SOLID, 0x00FF, 0x0000, 0},  // slot 0: red brush
        {0x02FC, BS_SOLID, 0x0000, 0x00FF, 0},  // slot 1: blue brush
        {0x02FA, PS_NULL, 0, 0, 0, 0},          // slot 2: no pen
        {0x02FA, PS_INSIDEFRAME, 0, 0, 0xFF00, 0},  // slot 3: green frame
        {select, 2}, {select, 0}, {0x001E}, {select, 1}, {0x0127, 0xFFFF}, {rectangle, 3, 3, 0, 0},
        {select, 1}, {0x061D, 0x0021, 0x00F0, 3, 1, 0, 3},
        {0x01F0, 1}, {rectangle, 2, 6, 0, 4},
        {select, 3}, {select, 0}, {rectangle, 4, 8, 1, 5},
    });
    ASSERT_NE(mf, nullptr);
    Canvas c(8, 4, true);
    const HGDIOBJ pen = GetCurrentObject(c.dc(), OBJ_PEN), brush = GetCurrentObject(c.dc(), OBJ_BRUSH);
    const int live = LiveObjects();
    ASSERT_TRUE(PlayMetaFile(c.dc(), mf));
    EXPECT_EQ(LiveObjects(), live) << "the refused deletion's brush goes with the playback";
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_BRUSH), brush);
    const char* expect[] = {"RR.BB...", "RR.B.GGG", "...B.GRG", ".....GGG"};
    for (int y = 0; y < 4; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) {
            const COLORREF px = c.At(x, y);
            row += px == RGB(255, 0, 0) ? 'R' : px == RGB(0, 0, 255) ? 'B' : px == RGB(0, 255, 0) ? 'G' : px == RGB(255, 255, 255) ? '.' : '?';
        }
        EXPECT_EQ(row, expect[y]) << "row " << y;
    }
    DeleteMetaFile(mf);
}

TEST_F(MetafileTest, DamagedRecordsAreSkippedWithoutReadingPastTheEnd) {
    HMETAFILE good = BarsPicture(4);
    std::vector<BYTE> b = BitsOf(good);
    DeleteMetaFile(good);
    // A record claiming more words than the file has, and one with fewer parameters than it needs.
    std::vector<BYTE> cut = b;
    const std::vector<Record> recs = Records(cut);
    cut[recs[2].at] = 0xFF;
    cut[recs[2].at + 1] = 0xFF;
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(cut.size()), cut.data());
    ASSERT_NE(mf, nullptr);
    Canvas c(50, 30);
    const int live = LiveObjects();
    EXPECT_TRUE(PlayMetaFile(c.dc(), mf));
    EXPECT_EQ(LiveObjects(), live);
    DeleteMetaFile(mf);
    // Records with no parameters at all for every function the player knows.
    const uint16_t functions[] = {0x001E, 0x0102, 0x0103, 0x0127, 0x012D, 0x012E, 0x01F0, 0x0201, 0x0209,
                                  0x020B, 0x020C, 0x020D, 0x020E, 0x02FA, 0x02FB, 0x02FC, 0x041B, 0x061D,
                                  0x0A32, 0x00F7, 0x0234, 0x0035};
    std::vector<BYTE> tiny(18, 0);
    tiny[0] = 1;
    tiny[2] = 9;
    tiny[5] = 3;
    for (uint16_t f : functions) {
        const BYTE rec[6] = {3, 0, 0, 0, static_cast<BYTE>(f & 0xFF), static_cast<BYTE>(f >> 8)};
        tiny.insert(tiny.end(), rec, rec + 6);
    }
    const BYTE end[6] = {3, 0, 0, 0, 0, 0};
    tiny.insert(tiny.end(), end, end + 6);
    const uint32_t words = static_cast<uint32_t>(tiny.size() / 2);
    std::memcpy(&tiny[6], &words, 4);
    HMETAFILE t = SetMetaFileBitsEx(static_cast<UINT>(tiny.size()), tiny.data());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(PlayMetaFile(c.dc(), t));
    EXPECT_EQ(LiveObjects(), live);
    EXPECT_EQ(c.CountDark(), 0);
    DeleteMetaFile(t);
}

// ---- libwmf's rendering of our bytes ---------------------------------------------------

bool HaveTool(const char* name) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Placeable header: key, handle 0, bounding box, units per inch, reserved, checksum of the ten words before it.
std::vector<BYTE> Placeable(const std::vector<BYTE>& metafile, int16_t right, int16_t bottom, uint16_t inch) {
    uint16_t h[11] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<uint16_t>(right), static_cast<uint16_t>(bottom), inch, 0, 0, 0};
    for (int i = 0; i < 10; ++i) h[10] ^= h[i];
    std::vector<BYTE> out(22);
    for (int i = 0; i < 11; ++i) {
        out[2 * i] = static_cast<BYTE>(h[i] & 0xFF);
        out[2 * i + 1] = static_cast<BYTE>(h[i] >> 8);
    }
    out.insert(out.end(), metafile.begin(), metafile.end());
    return out;
}

// libwmf's picture as rows of '#' and '.', through wmf2gd and ImageMagick; empty on failure.
std::vector<std::string> RenderWithLibwmf(const std::vector<BYTE>& file, const std::string& stem) {
    const std::string wmf = stem + ".wmf", png = stem + ".png", pbm = stem + ".pbm";
    std::ofstream(wmf, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const std::string cmd = "wmf2gd -o " + png + " " + wmf + " >/dev/null 2>&1 && convert " + png +
                            " -background white -flatten -colorspace gray -threshold 50% -compress none " + pbm +
                            " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    std::ifstream in(pbm);
    std::string magic;
    int w = 0, h = 0;
    in >> magic >> w >> h;
    if (magic != "P1" || w <= 0 || h <= 0) return {};
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = 0;
            in >> v;
            if (v == 1) rows[y][x] = '#';
        }
    return rows;
}

// How libwmf's picture departs from ours. Its renderer covers the right and bottom edges that GDI
// leaves out (one pixel for a fill, two for a rectangle without a pen), and it truncates device
// coordinates where GDI rounds them, which moves an edge by a pixel either way. So its regions may
// reach up to two pixels further right and down than ours and a pixel either way elsewhere.
struct Departure {
    int edge = 0;     // dark in ours only, on an edge of ours
    int missing = 0;  // dark in ours only, inside a region of ours
    int grown = 0;    // dark in libwmf's only, next to a dark pixel of ours
    int stray = 0;    // dark in libwmf's only, anywhere else
};

Departure Compare(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
    Departure d;
    const int h = static_cast<int>(ours.size()), w = static_cast<int>(ours[0].size());
    auto oursAt = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h ? ours[y][x] : '.'; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (ours[y][x] == theirs[y][x]) continue;
            bool near = false;
            if (ours[y][x] == '#') {
                // On an edge of ours: libwmf's edge rounded the other way.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) near = near || oursAt(x + dx, y + dy) == '.';
                ++(near ? d.edge : d.missing);
                continue;
            }
            // Up to a pixel before our edge, or two past our right and bottom edges.
            for (int dy = -1; dy <= 2; ++dy)
                for (int dx = -1; dx <= 2; ++dx) near = near || oursAt(x - dx, y - dy) == '#';
            ++(near ? d.grown : d.stray);
        }
    return d;
}

struct LibwmfCase {
    const char* name;
    int bars;
    bool mirrored;
};

class LibwmfAgreement : public PlatformTest, public ::testing::WithParamInterface<LibwmfCase> {};

TEST_P(LibwmfAgreement, LibwmfDrawsTheSameBlackRegionsAsOurReplay) {
    if (!HaveTool("wmf2gd") || !HaveTool("convert")) GTEST_SKIP() << "libwmf-bin or ImageMagick missing";
    const LibwmfCase& c = GetParam();
    HMETAFILE mf = BarsPicture(c.bars, c.mirrored);
    // 1000 x 600 units at 720 units per inch: libwmf draws 100 x 60 pixels (72 dpi).
    const std::string stem = "/tmp/kvx_platform_" + std::string(c.name) + "_" + std::to_string(getpid());
    const std::vector<std::string> theirs = RenderWithLibwmf(Placeable(BitsOf(mf), 1000, 600, 720), stem);
    ASSERT_EQ(theirs.size(), 60u) << "libwmf rendered nothing";
    ASSERT_EQ(theirs[0].size(), 100u);
    Canvas canvas(100, 60);
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetViewportExtEx(canvas.dc(), 100, 60, nullptr);
    ASSERT_TRUE(PlayMetaFile(canvas.dc(), mf));
    const std::vector<std::string> ours = canvas.Rows();
    const Departure d = Compare(ours, theirs);
    EXPECT_EQ(d.missing, 0) << "libwmf leaves out pixels inside our regions";
    EXPECT_EQ(d.stray, 0) << "libwmf covers pixels away from our edges";
    EXPECT_LE(d.edge + d.grown, 100 * 2 + 2 * 60 + 4 * 60 * c.bars) << "no more than the edges";
    EXPECT_GT(canvas.CountDark(), 500) << "the bars are there";
    if (::testing::Test::HasFailure())
        for (size_t y = 0; y < ours.size(); ++y) std::printf("%s  %s\n", ours[y].c_str(), theirs[y].c_str());
    DeleteMetaFile(mf);
    for (const char* ext : {".wmf", ".png", ".pbm"}) std::remove((stem + ext).c_str());
}

INSTANTIATE_TEST_SUITE_P(Pictures, LibwmfAgreement,
                         ::testing::Values(LibwmfCase{"bars", 11, false}, LibwmfCase{"turned", 11, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
