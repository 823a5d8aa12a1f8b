// libFuzzer target over the exports (all but the dialogs, which need a desktop), as a host calls
// them: every input names one export and carries its raw arguments (a parameter block, a font record, a rectangle, resolutions,
// sizes and flags), each copied into a heap block of exactly its size, so that a read or write
// past any of them is a finding. After every call the target checks what a host relies on:
// - nothing is left alive that the host does not own (and the host's handles are released);
// - a file export leaves no file but its target, and its result says whether that was written;
// - every file written decodes with a reader of its own (tests/support/image_readers.h), and a
//   bitmap file shows, pixel for pixel in the block's colours, the bitmap of the same drawing;
//   the bytes of BarCodef's file are what KvxBarCodeToMemory gives, with the same results;
// - a call that fails leaves its output slot empty and says why in errcode, and a call that
//   succeeds hands back a handle, within the library's size limits;
// - GetDpi still returns what SetDpi set, and the font record is as the host passed it.
#include <cairo.h>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "korvexa.h"
#include "korvexa_platform.h"
#include "params/limits.h"
#include "platform/win.h"
#include "support/image_readers.h"

namespace {

using kvxfuzz::Call;
using kvxfuzz::Device;
using kvxfuzz::Header;

// The library's documented limits on one bitmap or image (docs/api.md, "Limits").
constexpr int64_t kMaxSide = kvx::kMaxBitmapSide;
constexpr int64_t kMaxPixels = kvx::kMaxBitmapPixels;
constexpr size_t kTextOutSize = 16384;

Call current = Call::kCount;
int32_t lastErrcode = 0;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "exports fuzzer: %s (call %d, errcode %d)\n", what, static_cast<int>(current), lastErrcode);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

void Check(bool ok, const char* what, const std::string& why) {
    if (ok) return;
    std::fprintf(stderr, "exports fuzzer: %s\n", why.c_str());
    Fail(what);
}

std::string& Folder() {
    static std::string folder;
    return folder;
}

std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    if (DIR* d = opendir(Folder().c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        closedir(d);
    }
    return names;
}

// A host's block of exactly sizeof(T) bytes.
template <typename T>
std::unique_ptr<T> Block(const T& value) {
    auto p = std::make_unique<T>();
    std::memcpy(p.get(), &value, sizeof(T));
    return p;
}

// The messages of a block and its data: the failure's own errcode described, each message
// ended within the host's buffer and short.
void CheckDescriptions(const BarParams& params, const char* data) {
    char message[256];
    std::memset(message, 'x', sizeof message);
    const int32_t described = KvxDescribeError(&params, message, sizeof message);
    Check(params.errcode == 0 || described == params.errcode, "KvxDescribeError describes another errcode");
    Check(std::strlen(message) < sizeof message - 1, "KvxDescribeError's message reached its buffer's end");
    Check((described == 0) == (message[0] == '\0'), "KvxDescribeError's message and result disagree");
    std::memset(message, 'x', sizeof message);
    const int32_t characters = KvxCheckCharacters(&params, message, sizeof message);
    Check(characters == 0 || characters == KVX_ERR_LENGTH || characters == KVX_ERR_CODE ||
              characters == KVX_ERR_CHAR || characters == KVX_ERR_EMBEDDED,
          "KvxCheckCharacters gives an errcode it does not describe");
    Check(std::strlen(message) < sizeof message - 1, "KvxCheckCharacters's message reached its buffer's end");
    std::memset(message, 'x', sizeof message);
    const int32_t checked = KvxCheckGs1(data, message, sizeof message);
    Check(std::strlen(message) < sizeof message - 1, "KvxCheckGs1's message reached its buffer's end");
    Check((checked == 0) == (message[0] == '\0'), "KvxCheckGs1's message and result disagree");
}

// The device context a call draws into or takes as its reference, and what it needs.
class TargetDevice {
public:
    TargetDevice(Device kind, const Header& h) {
        switch (kind) {
            case Device::Monochrome:
            case Device::Colour: {
                screen_ = KvxGetDC(nullptr);
                dc_ = KvxCreateCompatibleDC(screen_);
                bitmap_ = KvxCreateCompatibleBitmap(kind == Device::Colour ? screen_ : dc_, 64, 48);
                previous_ = KvxSelectObject(dc_, bitmap_);
                break;
            }
            case Device::Cairo:
                surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
                cairo_ = cairo_create(surface_);
                dc_ = KvxCreateCairoDC(cairo_, h.cairoDpiX, h.cairoDpiY);
                break;
            default:
                break;
        }
        if (dc_ != nullptr && (h.options & kvxfuzz::kViewport) != 0) {
            KvxSetMapMode(dc_, MM_ANISOTROPIC);
            KvxSetViewportExtEx(dc_, h.viewport.cx, h.viewport.cy, nullptr);
        }
    }
    ~TargetDevice() {
        if (previous_ != nullptr) KvxSelectObject(dc_, previous_);
        if (bitmap_ != nullptr) KvxDeleteObject(bitmap_);
        if (dc_ != nullptr) KvxDeleteDC(dc_);
        if (screen_ != nullptr) KvxReleaseDC(nullptr, screen_);
        if (cairo_ != nullptr) cairo_destroy(cairo_);
        if (surface_ != nullptr) cairo_surface_destroy(surface_);
    }
    TargetDevice(const TargetDevice&) = delete;
    TargetDevice& operator=(const TargetDevice&) = delete;
    HDC get() const { return dc_; }

private:
    HDC screen_ = nullptr, dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cairo_ = nullptr;
};

void CheckBitmap(HBITMAP bitmap) {
    BITMAP bm{};
    Check(KvxGetObjectA(bitmap, sizeof bm, &bm) != 0, "a returned bitmap cannot be read");
    Check(bm.bmWidth >= 1 && bm.bmHeight >= 1 && bm.bmWidth <= kMaxSide && bm.bmHeight <= kMaxSide &&
              int64_t{bm.bmWidth} * bm.bmHeight <= kMaxPixels,
          "a returned bitmap is outside the size limits");
}

void CheckDib(HGLOBAL dib) {
    const size_t size = KvxGlobalSize(dib);
    const auto* info = static_cast<const BITMAPINFOHEADER*>(KvxGlobalLock(dib));
    Check(info != nullptr && size >= sizeof *info, "a returned DIB has no header");
    const int64_t w = info->biWidth, h = info->biHeight;
    Check(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels,
          "a returned DIB is outside the size limits");
    const int64_t stride = (int64_t{info->biBitCount} * w + 31) / 32 * 4;
    Check(sizeof *info + 2 * sizeof(RGBQUAD) + static_cast<size_t>(stride * h) <= size, "a DIB is shorter than its header says");
    KvxGlobalUnlock(dib);
}

// A drawing that succeeded reports the extents of the rectangle it wrote back.
void CheckExtents(const BarParams& p, const RECT& r) {
    lastErrcode = p.errcode;
    if (p.errcode != 0) return;
    Check(p.width >= 0 && p.height >= 0, "a drawing reports a negative size");
    Check(int64_t{p.width} == std::llabs(int64_t{r.right} - r.left) &&
              int64_t{p.height} == std::llabs(int64_t{r.bottom} - r.top),
          "the reported size is not the rectangle's");
}

// The slot of a call that returns a handle: empty exactly when the call failed. Some calls
// return their slot whatever happened, others null after a failure.
template <typename Handle>
void CheckSlot(Handle* returned, Handle* slot, int32_t errcode) {
    lastErrcode = errcode;
    Check(returned == slot || (returned == nullptr && *slot == nullptr), "a call returned neither its slot nor null");
    if (errcode != 0) {
        Check(*slot == nullptr, "a failed call left a handle in its slot");
    } else {
        Check(*slot != nullptr, "a call without a handle reported success");
    }
}

int32_t StoredErrcode() {
    BarParams p{};
    LOGFONTA f{};
    BarCdrd(&p, &f);
    return p.errcode;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The file types a call writes (BarCodef2 writes no vector file, but a .dib).
bool Listed(Call call, const char* extension) {
    const bool sized = call == Call::BarCodef2;
    for (const char* e : {".png", ".bmp", ".gif", ".pcx", ".eps"})
        if (strcasecmp(e, extension) == 0) return true;
    if (sized) return strcasecmp(extension, ".dib") == 0;
    for (const char* e : {".wmf", ".svg", ".pdf"})
        if (strcasecmp(e, extension) == 0) return true;
    return false;
}

std::string Kind(const char* extension) {
    std::string kind = extension[0] == '.' ? extension + 1 : extension;
    for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kind;
}

// Every file read back whole by the reader of its kind and, but for the stored settings' files,
// shown to be its drawing: a bitmap file pixel for pixel the bitmap of the same drawing, a vector
// file of the drawing's size (tests/support/image_readers.h says how each is drawn).
void CheckWrittenFile(Call call, const char* extension, const std::vector<uint8_t>& bytes, const Header& h, HDC dc) {
    const std::string kind = Kind(extension);
    if (call == Call::BarCds) {
        const kvxtest::ReadBack back = kvxtest::ReadBackBytes(kind, bytes);
        Check(back.ok(), "a file does not read back", back.error);
        return;
    }
    const kvxtest::FileDrawing drawing =
        call == Call::BarCodef2     ? kvxtest::BarCodef2Drawing(dc, h.rect, h.font, h.size, h.params)
        : call == Call::WholePixels ? kvxtest::WholePixelDrawing(h.rect, h.font, h.params)
                                    : kvxtest::BarCodefDrawing(h.rect, h.font, h.params);
    const std::string why = kvxtest::CheckDrawnBytes(kind, bytes, drawing);
    Check(why.empty(), "a file does not show its drawing", why);
}

// KvxBarCodeToMemory with the inputs of a BarCodef call: the same bytes and the same results.
void CheckMemoryCopy(const Header& h, const char* extension, int32_t fileResult, const BarParams& afterFile,
                     const RECT& rectAfterFile, const std::string& target) {
    auto params = Block(h.params);
    auto font = Block(h.font);
    auto rect = Block(h.rect);
    void* data = nullptr;
    size_t size = 0;
    const std::string format = extension[0] == '.' ? extension + 1 : extension;
    const int32_t result = KvxBarCodeToMemory(nullptr, rect.get(), font.get(), params.get(), format.c_str(), &data, &size);
    lastErrcode = params->errcode;
    Check((result != 0) == (fileResult != 0), "memory and file disagree on success");
    Check(std::memcmp(params.get(), &afterFile, sizeof afterFile) == 0 && std::memcmp(rect.get(), &rectAfterFile, sizeof rectAfterFile) == 0,
          "memory and file report other results");
    Check((data != nullptr) == (result != 0), "memory's block and result disagree");
    if (data == nullptr) return;
    std::vector<uint8_t> memory(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    KvxFreeMemory(data);
    std::vector<uint8_t> file = kvxtest::ReadFileBytes(target);
    kvxtest::MaskCreationDates(memory);
    kvxtest::MaskCreationDates(file);
    Check(memory == file, "memory's bytes are not the file's");
}

void Run(const Header& h, const std::string& data) {
    current = static_cast<Call>(h.call % static_cast<uint8_t>(Call::kCount));
    const Device device = static_cast<Device>(h.device % static_cast<uint8_t>(Device::kCount));
    const char* extension = kvxfuzz::kExtensions[h.extension % kvxfuzz::kExtensionCount];
    const std::string target = Folder() + "/symbol" + extension;
    const bool withText = (h.options & kvxfuzz::kWithTextOut) != 0;
    const int32_t useStored = (h.options & kvxfuzz::kUseStored) != 0 ? 1 : 0;

    auto params = Block(h.params);
    auto font = Block(h.font);
    auto rect = Block(h.rect);
    auto size = Block(h.size);
    auto origin = Block(h.origin);
    std::unique_ptr<char[]> textOut(withText ? new char[kTextOutSize]() : nullptr);
    std::unique_ptr<char[]> text(new char[data.size() + 1]);
    std::memcpy(text.get(), data.c_str(), data.size() + 1);

    SetDpi(h.dpiX, h.dpiY);
    setMode(h.mode, h.modeColour);
    // The stored block and font are the input's for the BarCd calls.
    BarCdrd(nullptr, nullptr);
    BarCdinEx(params.get(), font.get());

    const int live = KvxLiveObjects();
    {
        TargetDevice dc(device, h);
        HMETAFILE mf = nullptr;
        HENHMETAFILE emf = nullptr;
        HBITMAP bitmap = nullptr;
        HGLOBAL dib = nullptr;
        int32_t result = 0;
        bool file = false;          // the call writes target, and result says whether it did
        bool fileWritten = false;
        switch (current) {
            case Call::BarCodeh:
                BarCodeh(dc.get(), nullptr, rect.get(), font.get(), params.get(), textOut.get());
                CheckExtents(*params, *rect);
                break;
            case Call::BarCodem: {
                HMETAFILE* r = BarCodem(nullptr, rect.get(), font.get(), params.get(), &mf, textOut.get());
                CheckSlot(r, &mf, params->errcode);
                CheckExtents(*params, *rect);
                break;
            }
            case Call::BarCodemx: {
                HENHMETAFILE* r = BarCodemx(dc.get(), nullptr, rect.get(), font.get(), params.get(), &emf, textOut.get());
                CheckSlot(r, &emf, params->errcode);
                CheckExtents(*params, *rect);
                break;
            }
            case Call::BarCodeh2:
                BarCodeh2(dc.get(), nullptr, origin.get(), size.get(), font.get(), params.get());
                break;
            case Call::BarCodeh3:
                BarCodeh3(dc.get(), rect.get(), font.get(), params.get(), h.exact, h.xdpi, h.ydpi);
                break;
            case Call::BarCodep: {
                std::unique_ptr<char[]> out(new char[kTextOutSize]());
                result = BarCodep(out.get(), params.get());
                Check(result >= -1 && result < static_cast<int32_t>(kTextOutSize), "BarCodep's length is out of range");
                if (params->units != -1 && result >= 0)
                    Check(std::strlen(out.get()) == static_cast<size_t>(result), "BarCodep's length is not its string's");
                CheckDescriptions(*params, text.get());
                break;
            }
            case Call::BarCodeb:
            case Call::BarCodebc:
            case Call::BarCodeb2:
            case Call::BarCodeb3: {
                HBITMAP* r = nullptr;
                if (current == Call::BarCodeb) r = BarCodeb(nullptr, rect.get(), font.get(), params.get(), &bitmap, textOut.get());
                if (current == Call::BarCodebc) r = BarCodebc(nullptr, rect.get(), font.get(), params.get(), &bitmap, textOut.get());
                if (current == Call::BarCodeb2)
                    r = BarCodeb2(dc.get(), nullptr, rect.get(), font.get(), size.get(), params.get(), &bitmap, textOut.get());
                if (current == Call::BarCodeb3) {
                    r = BarCodeb3(nullptr, rect.get(), h.dpi, params.get(), font.get(), &bitmap);
                }
                CheckSlot(r, &bitmap, params->errcode);
                CheckExtents(*params, *rect);
                if (bitmap != nullptr) CheckBitmap(bitmap);
                break;
            }
            case Call::BarCoded:
            case Call::BarCodedc:
            case Call::BarCoded3: {
                HGLOBAL* r = nullptr;
                if (current == Call::BarCoded) r = BarCoded(nullptr, rect.get(), font.get(), params.get(), &dib, textOut.get());
                if (current == Call::BarCodedc) r = BarCodedc(nullptr, rect.get(), font.get(), params.get(), &dib, textOut.get());
                if (current == Call::BarCoded3) r = BarCoded3(nullptr, rect.get(), h.dpi, params.get(), font.get(), &dib);
                CheckSlot(r, &dib, params->errcode);
                CheckExtents(*params, *rect);
                if (dib != nullptr) CheckDib(dib);
                break;
            }
            case Call::BarCodec:
                result = BarCodec(rect.get(), font.get(), params.get());
                Check(result == params->errcode, "BarCodec's result is not its errcode");
                break;
            case Call::BarCodef:
                result = BarCodef(nullptr, rect.get(), font.get(), params.get(), target.c_str());
                file = true;
                fileWritten = result != 0;
                CheckMemoryCopy(h, extension, result, *params, *rect, target);
                break;
            case Call::BarCodef2:
                result = BarCodef2(dc.get(), nullptr, rect.get(), font.get(), size.get(), params.get(), target.c_str());
                file = true;
                fileWritten = result != 0;
                break;
            case Call::WholePixels:
                result = KvxBarCodefWholePixels(nullptr, rect.get(), font.get(), params.get(), target.c_str());
                file = true;
                fileWritten = result != 0;
                break;
            case Call::BarInfo:
                BarInfo(nullptr, params->code, params.get());
                break;
            case Call::BarCdm: {
                HMETAFILE* r = BarCdm(text.get(), rect.get(), &mf, useStored);
                CheckSlot(r, &mf, StoredErrcode());
                break;
            }
            case Call::BarCdmx: {
                HENHMETAFILE* r = BarCdmx(dc.get(), text.get(), rect.get(), &emf, useStored);
                CheckSlot(r, &emf, StoredErrcode());
                break;
            }
            case Call::BarCdh2:
                result = BarCdh2(dc.get(), text.get(), origin.get(), size.get(), useStored);
                Check(result == StoredErrcode(), "BarCdh2's result is not the stored errcode");
                break;
            case Call::BarCdp: {
                std::unique_ptr<char[]> out(new char[kTextOutSize]());
                result = BarCdp(text.get(), out.get());
                Check(result >= -1 && result < static_cast<int32_t>(kTextOutSize), "BarCdp's length is out of range");
                break;
            }
            case Call::BarCdc:
                BarCdc(text.get(), rect.get(), useStored);
                break;
            case Call::BarCdcb:
                BarCdcb(text.get(), rect.get(), useStored);
                break;
            case Call::BarCdcd:
                BarCdcd(text.get(), rect.get(), useStored);
                break;
            case Call::BarCdd:
            case Call::BarCddc: {
                HGLOBAL* r = current == Call::BarCdd ? BarCdd(text.get(), rect.get(), &dib, useStored)
                                                     : BarCddc(text.get(), rect.get(), &dib, useStored);
                // A data string of the wrong length fails quietly, as these calls always have.
                const bool quiet = data.empty() || data.size() > 79;
                if (!quiet) CheckSlot(r, &dib, StoredErrcode());
                if (dib != nullptr) CheckDib(dib);
                break;
            }
            case Call::BarCds: {
                result = BarCds(text.get(), target.c_str());
                const bool lengthOk = !data.empty() && data.size() <= 79;
                file = true;
                fileWritten = lengthOk && result == 0 && Listed(current, extension);
                break;
            }
            case Call::BarInit:
                Check(BarInit(params.get()) == 0 && std::strcmp(params->data, "12345") == 0, "BarInit left no defaults");
                break;
            case Call::BarCdin:
                BarCdin(params.get(), font.get());  // saved into the fuzzer's own settings folder
                break;
            case Call::ErrorMess: {
                std::unique_ptr<char[]> message(new char[26]);  // what the longest message needs
                Check(ErrorMess(&params->errcode, message.get()) == 0 && std::strlen(message.get()) < 26,
                      "ErrorMess wrote more than its message");
                break;
            }
            case Call::Barfinf: {
                std::unique_ptr<char[]> description(new char[33]), pattern(new char[6]);  // the longest of each
                result = Barfinf(params->code, description.get(), pattern.get());
                Check(result == (params->code >= 0 && params->code <= 5 ? params->code : -1), "Barfinf's index");
                break;
            }
            case Call::Set128Controls: {
                // A slot set from the block, the block drawn with it, the default slots back.
                set128Controls(params->code % 16, static_cast<BYTE>(params->data[0]));
                get128Controls(params->code % 16);
                HMETAFILE* r = BarCodem(nullptr, rect.get(), font.get(), params.get(), &mf, nullptr);
                CheckSlot(r, &mf, params->errcode);
                for (int k = 0; k < 12; ++k) set128Controls(k, static_cast<BYTE>(197 + k));
                set128Controls(-1, 0);
                break;
            }
            case Call::kCount:
                break;
        }
        if (file) {
            lastErrcode = params->errcode;
            Check(fileWritten == Exists(target), "the file's presence disagrees with the call's result");
            if (fileWritten && current != Call::BarCds) Check(params->errcode == 0, "a written file with an errcode");
            // A type the call does not write is error 10 as well.
            if (!fileWritten && current != Call::BarCds)
                Check(params->errcode > 0, "a file that was not written, without an errcode");
            if (!fileWritten && !Listed(current, extension) && current != Call::BarCds)
                Check(params->errcode == KVX_ERR_FILE, "a type the call does not write, without error 10");
            if (fileWritten) CheckWrittenFile(current, extension, kvxtest::ReadFileBytes(target), h, dc.get());
        }
        for (const std::string& name : FolderEntries())
            Check(name == "symbol" + std::string(extension), "a file was left beside the target");
        std::remove(target.c_str());

        if (mf != nullptr) KvxDeleteMetaFile(mf);
        if (emf != nullptr) KvxDeleteEnhMetaFile(emf);
        if (bitmap != nullptr) KvxDeleteObject(bitmap);
        if (dib != nullptr) KvxGlobalFree(dib);
    }
    // What the clipboard holds is its own; emptied, everything the call made is gone.
    if (kvx::win::OpenClipboard(nullptr)) {
        kvx::win::EmptyClipboard();
        kvx::win::CloseClipboard();
    }
    Check(KvxLiveObjects() == live, "the call left objects alive");
    Check(std::memcmp(font.get(), &h.font, sizeof h.font) == 0, "the call wrote into the font record");
    int32_t x = 0, y = 0;
    GetDpi(&x, &y);
    Check(x == h.dpiX && y == h.dpiY, "GetDpi does not return what SetDpi set");
    setMode(0, 0);
    SetDpi(600, 600);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Files go to a folder of this process's own; the stored settings to one the fuzzer owns.
    char folder[] = "/tmp/kvx-fuzz-XXXXXX";
    char config[] = "/tmp/kvx-fuzz-config-XXXXXX";
    if (mkdtemp(folder) == nullptr || mkdtemp(config) == nullptr) Fail("no folder for the files");
    Folder() = folder;
    setenv("XDG_CONFIG_HOME", config, 1);
    KvxSetFileSync(0);
    static std::string configFolder = config;
    std::atexit([] {
        // The settings folder holds what the stored-settings calls saved (the file and its lock).
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
        std::filesystem::remove_all(configFolder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Header h{};
    std::memcpy(&h, bytes, size < sizeof h ? size : sizeof h);
    std::string data;
    if (size > sizeof h) data.assign(reinterpret_cast<const char*>(bytes) + sizeof h, size - sizeof h);
    data.resize(strnlen(data.c_str(), data.size()));
    Run(h, data);
    return 0;
}
