// Windows metafile byte form: the recorder behind CreateMetaFileA(nullptr) and the record numbers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "platform/gdi/objects.h"

namespace kvx::gdi {

namespace meta {
constexpr uint16_t kEof = 0x0000;
constexpr uint16_t kSaveDc = 0x001E;
constexpr uint16_t kRealizePalette = 0x0035;
constexpr uint16_t kSetBkMode = 0x0102;
constexpr uint16_t kSetMapMode = 0x0103;
constexpr uint16_t kRestoreDc = 0x0127;
constexpr uint16_t kSelectObject = 0x012D;
constexpr uint16_t kSetTextAlign = 0x012E;
constexpr uint16_t kDeleteObject = 0x01F0;
constexpr uint16_t kSetBkColor = 0x0201;
constexpr uint16_t kSetTextColor = 0x0209;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kSetViewportOrg = 0x020D;
constexpr uint16_t kSetViewportExt = 0x020E;
constexpr uint16_t kSelectPalette = 0x0234;
constexpr uint16_t kCreatePenIndirect = 0x02FA;
constexpr uint16_t kCreateFontIndirect = 0x02FB;
constexpr uint16_t kCreateBrushIndirect = 0x02FC;
constexpr uint16_t kRectangle = 0x041B;
constexpr uint16_t kPatBlt = 0x061D;
constexpr uint16_t kExtTextOut = 0x0A32;
constexpr uint16_t kCreatePalette = 0x00F7;

constexpr size_t kHeaderBytes = 18;
}  // namespace meta

// The held bytes of a picture, handed out as GetMetaFileBitsEx and GetEnhMetaFileBits do: their
// size for a null buffer, 0 for a buffer too small, else the size after copying them.
UINT CopyPictureBits(const std::vector<uint8_t>& bytes, UINT size, void* buffer);

// Records of one memory metafile DC, and its object table (slot -> object, null when free).
struct MetaRecorder {
    MetaRecorder();
    ~MetaRecorder();

    void Record(uint16_t function, const uint16_t* params, size_t count);
    void Record(uint16_t function, std::initializer_list<int> params);
    int SlotOf(const Object* obj) const;
    // The object's slot, writing its creation record first when it has none.
    int Ensure(Object* obj);
    void Deleted(Object* obj);
    // The recording's own inside-frame pen of a colour: FillRect is written as a rectangle outlined
    // in the brush's colour, which covers the same pixels and which every WMF reader draws.
    Pen* EdgePen(COLORREF colour);
    // Header + records + end record.
    std::vector<uint8_t> Finish();

    std::vector<uint16_t> words;
    std::vector<Object*> table;
    std::map<COLORREF, std::unique_ptr<Pen>> edgePens;  // outside the handle table
    uint32_t maxRecord = 3;
    bool closed = false;
};

// 16-bit words of a LOGFONTA as the metafile's font record holds it (18 bytes + 32-byte face).
void FontRecordParams(const LOGFONTA& lf, std::vector<uint16_t>& out);
LOGFONTA FontFromRecord(const uint16_t* params, size_t count);

}  // namespace kvx::gdi
