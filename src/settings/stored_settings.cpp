#include "settings/stored_settings.h"

#include <cctype>
#include <algorithm>
#include <cstring>
#include <limits>

#include "params/globals.h"

namespace kvx::settings {
namespace {

// A value of the store and the text it reads as when missing.
struct ValueSpec {
    const char* name;
    // Kept as text so that a default takes the same path through LeadingNumber as a stored value.
    const char* fallback;
};

// The values Load reads besides the Code 128 slots, in the store's names.
constexpr ValueSpec kValues[] = {
    {"zused", "0"},  {"code", "8"},     {"orien", "0"}, {"units", "1"},  {"shtext", "1"}, {"just", "0"},
    {"achk", "0"},   {"schk", "0"},     {"hbear", "0"}, {"ebear", "0"},  {"transp", "0"}, {"margi", "0"},
    {"ex1", "0"},    {"ex2", "0"},      {"fbold", "0"}, {"fital", "0"},  {"nom", "0"},    {"nompc", "0"},
    {"reduc", "0"},  {"ht", "1500"},    {"wd", "3500"}, {"xmils", "15"}, {"cspace", "0"}, {"fonht", "10"},
    {"bsize", "0"},  {"msize", "0"},    {"ratio", "0"}, {"brdr", "0"},   {"bred", "255"}, {"bgrn", "255"},
    {"bblu", "255"}, {"fred", "0"},     {"fgrn", "0"},  {"fblu", "0"},   {"fontnm", "Arial"},
};

// One less than the 32 bytes of lfFaceName, so a terminating zero always fits.
constexpr size_t kFaceChars = 31;  // of the stored face name

// The block's fields that the store holds as plain numbers under their own names.
constexpr struct {
    const char* name;
    // Both decoding and encoding walk this table, so a new row is loaded and saved at once;
    // without a matching row in kValues it reads as 0 when missing.
    int32_t BarParams::*field;
} kNumberFields[] = {
    {"code", &BarParams::code},     {"orien", &BarParams::orien}, {"units", &BarParams::units},
    {"shtext", &BarParams::shtext}, {"just", &BarParams::just},   {"achk", &BarParams::achk},
    {"schk", &BarParams::schk},     {"reduc", &BarParams::reduc}, {"xmils", &BarParams::xmils},
    {"cspace", &BarParams::cspace}, {"bsize", &BarParams::bsize}, {"msize", &BarParams::msize},
    {"ratio", &BarParams::ratio},   {"brdr", &BarParams::brdr},
};

std::string SlotName(int k) { return "zc" + std::to_string(k); }

class Reader {
public:
    // Keeps only a reference, so the values must outlive the reader.
    explicit Reader(const store::Values& values) : values_(values) {}
    std::string Text(const char* name) const {
        const auto it = values_.find(name);
        if (it != values_.end()) return it->second;
        for (const ValueSpec& v : kValues)
            if (std::strcmp(v.name, name) == 0) return v.fallback;
        return {};
    }
    int32_t Number(const char* name) const { return LeadingNumber(Text(name)); }
    // The fallback stands in only for a missing name; a value that is present but has no digits
    // still gives 0.
    int32_t Number(const std::string& name, int32_t fallback) const {
        const auto it = values_.find(name);
        return it != values_.end() ? LeadingNumber(it->second) : fallback;
    }

private:
    const store::Values& values_;
};

// Packs red into the lowest byte, then green, then blue: 255, 128, 0 gives 0x0080FF. Each part is
// cut to its low 8 bits, so 256 becomes 0 and -1 becomes 255.
COLORREF Colour(int32_t red, int32_t green, int32_t blue) {
    return (static_cast<uint32_t>(red) & 0xFF) | (static_cast<uint32_t>(green) & 0xFF) << 8 |
           (static_cast<uint32_t>(blue) & 0xFF) << 16;
}

std::string Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

int32_t LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // Takes a single sign; in "+-5" the second one ends the number before any digit, which gives
    // 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    // 2147483648, the magnitude of the lowest int32_t and one more than the highest, so one limit
    // serves both signs.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    // Digits are still consumed past the limit but no longer added. The last addition starts below
    // 2^31, so the value stays under about 2.2e10 and cannot overflow 64 bits. "99999999999" ends
    // as 2147483647, and with a minus sign as -2147483648.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        if (value < kLimit) value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value == kLimit ? kLimit - 1 : value);
}

void DecodeStoredSettings(const store::Values& values, StoredSettings* s, Code128Controls* controls) {
    const Reader r(values);
    for (int k = 0; k < kCode128SlotCount; ++k)
        controls->slots[static_cast<size_t>(k)] =
            static_cast<unsigned char>(r.Number(SlotName(k), DefaultCode128Slot(k)) & 0xFF);
    controls->custom = r.Number("zused") != 0;

    BarParams& p = s->params;
    for (const auto& f : kNumberFields) p.*f.field = r.Number(f.name);
    // The six numbers as read, each weighted by its bit (a value other than 0 or 1 spills over).
    const uint32_t flags =
        static_cast<uint32_t>(r.Number("margi")) +
        2u * (static_cast<uint32_t>(r.Number("hbear")) +
              2u * (static_cast<uint32_t>(r.Number("transp")) +
                    2u * (static_cast<uint32_t>(r.Number("ebear")) +
                          2u * (static_cast<uint32_t>(r.Number("ex1")) + 2u * static_cast<uint32_t>(r.Number("ex2"))))));
    p.flags = static_cast<int32_t>(flags);
    // With nom at 0 the stored percentage is dropped, so the next save writes nompc as 0 too.
    p.nompc = r.Number("nom") != 0 ? r.Number("nompc") : 0;
    s->ht = r.Number("ht");
    s->wd = r.Number("wd");
    p.bcolour = Colour(r.Number("bred"), r.Number("bgrn"), r.Number("bblu"));
    p.fcolour = Colour(r.Number("fred"), r.Number("fgrn"), r.Number("fblu"));

    LOGFONTA& f = s->font;
    f.lfHeight = r.Number("fonht");
    f.lfWidth = 0;
    // Only two weights come out of the store: a host font of 700 is saved as fbold 1 and returns
    // as 600.
    f.lfWeight = r.Number("fbold") > 0 ? 600 : 400;
    f.lfItalic = r.Number("fital") != 0 ? 1 : 0;
    f.lfUnderline = 0;
    f.lfStrikeOut = 0;
    f.lfCharSet = 0;         // ANSI
    f.lfOutPrecision = 4;    // OUT_TT_PRECIS
    f.lfClipPrecision = 128; // CLIP_EMBEDDED
    f.lfQuality = 2;         // PROOF_QUALITY
    f.lfPitchAndFamily = 0;
    // Clearing the whole array first supplies the terminator, since the copy below brings none.
    std::memset(f.lfFaceName, 0, sizeof f.lfFaceName);
    const std::string face = r.Text("fontnm");
    std::memcpy(f.lfFaceName, face.data(), std::min(face.size(), kFaceChars));
}

std::vector<std::pair<std::string, std::string>> EncodeStoredSettings(const StoredSettings& s,
                                                                      const Code128Controls& controls) {
    const BarParams& p = s.params;
    const auto n = [](int64_t v) { return std::to_string(v); };
    // The bit numbers used below must match the weights in DecodeStoredSettings: margi 0, hbear 1,
    // transp 2, ebear 3, ex1 4, ex2 5.
    const auto bit = [&](int b) { return Flag((p.flags >> b) & 1); };
    const auto byte = [&](COLORREF c, int shift) { return n((c >> shift) & 0xFF); };
    std::vector<std::pair<std::string, std::string>> out;
    for (int k = 0; k < kCode128SlotCount; ++k) out.emplace_back(SlotName(k), n(controls.slots[static_cast<size_t>(k)]));
    out.emplace_back("zused", Flag(controls.custom));
    for (const auto& f : kNumberFields) out.emplace_back(f.name, n(p.*f.field));
    out.emplace_back("hbear", bit(1));
    out.emplace_back("ebear", bit(3));
    out.emplace_back("transp", bit(2));
    out.emplace_back("margi", bit(0));
    out.emplace_back("ex1", bit(4));
    out.emplace_back("ex2", bit(5));
    out.emplace_back("fbold", Flag(s.font.lfWeight > 400));
    out.emplace_back("fital", Flag(s.font.lfItalic != 0));
    out.emplace_back("nom", Flag(p.nompc > 0));
    out.emplace_back("nompc", n(p.nompc));
    out.emplace_back("ht", n(s.ht));
    out.emplace_back("wd", n(s.wd));
    out.emplace_back("fonht", n(s.font.lfHeight));
    out.emplace_back("bred", byte(p.bcolour, 0));
    out.emplace_back("bgrn", byte(p.bcolour, 8));
    out.emplace_back("bblu", byte(p.bcolour, 16));
    out.emplace_back("fred", byte(p.fcolour, 0));
    out.emplace_back("fgrn", byte(p.fcolour, 8));
    out.emplace_back("fblu", byte(p.fcolour, 16));
    // The bounded length keeps the read inside the array even if the face name has no terminator.
    out.emplace_back("fontnm", std::string(s.font.lfFaceName, strnlen(s.font.lfFaceName, sizeof s.font.lfFaceName)));
    return out;
}

// Copies field by field and leaves text, dlen and nmod out, so the destination keeps its own;
// width, height and errcode do go across.
void CopyParams(const BarParams& from, BarParams* to) {
    to->code = from.code;
    to->shtext = from.shtext;
    to->achk = from.achk;
    to->orien = from.orien;
    to->schk = from.schk;
    to->nompc = from.nompc;
    to->reduc = from.reduc;
    to->brdr = from.brdr;
    to->fcolour = from.fcolour;
    to->bcolour = from.bcolour;
    to->errcode = from.errcode;
    std::memcpy(to->data, from.data, sizeof to->data);
    to->width = from.width;
    to->height = from.height;
    to->flags = from.flags;
    to->tshift = from.tshift;
    to->bsize = from.bsize;
    to->units = from.units;
    to->xmils = from.xmils;
    to->reserved = from.reserved;
    to->msize = from.msize;
    to->ratio = from.ratio;
    to->cspace = from.cspace;
    to->just = from.just;
}

// The precision fields are not copied and keep the destination's values. Underline and strikeout
// are forced off, and the last byte of the name is zeroed in case the source fills the array.
void CopyFont(const LOGFONTA& from, LOGFONTA* to) {
    to->lfHeight = from.lfHeight;
    to->lfWidth = from.lfWidth;
    to->lfWeight = from.lfWeight;
    to->lfItalic = from.lfItalic;
    to->lfCharSet = from.lfCharSet;
    to->lfQuality = from.lfQuality;
    to->lfPitchAndFamily = from.lfPitchAndFamily;
    std::memcpy(to->lfFaceName, from.lfFaceName, sizeof to->lfFaceName);
    to->lfFaceName[LF_FACESIZE - 1] = '\0';
    to->lfUnderline = 0;
    to->lfStrikeOut = 0;
}

// The mutex is not recursive, so a thread must not create a second access while its first is
// alive.
StoredSettingsAccess::StoredSettingsAccess() : lock_(Mutex()) {}

StoredSettings& StoredSettingsAccess::Instance() {
    static StoredSettings settings{};  // zero until the first Load or host copy
    return settings;
}

std::mutex& StoredSettingsAccess::Mutex() {
    static std::mutex mutex;
    return mutex;
}

void StoredSettingsAccess::EnsureLoaded() {
    if (!StoredSettingsLoaded()) Load();
}

void StoredSettingsAccess::Load() {
    Code128Controls controls = Code128SlotsSnapshot();
    // Decodes straight into the shared instance, so fields the store lacks, such as data, survive
    // a reload.
    DecodeStoredSettings(store::ReadSettingsValues(), &Instance(), &controls);
    SetCode128Slots(controls);
    SetStoredSettingsLoaded(true);
}

void StoredSettingsAccess::TakeSizesIfUnloaded() {
    if (StoredSettingsLoaded()) return;
    // Decoding into copies lets just the two sizes through; the other options and the Code 128
    // controls stay as they are, and the loaded mark stays unset.
    StoredSettings scratch = Instance();
    Code128Controls controls = Code128SlotsSnapshot();
    DecodeStoredSettings(store::ReadSettingsValues(), &scratch, &controls);
    Instance().wd = scratch.wd;
    Instance().ht = scratch.ht;
}

void StoredSettingsAccess::Save() {
    // Each save takes a number under the settings' lock; one that finds a later save already
    // written has nothing newer to write.
    static std::mutex writing;
    static uint64_t taken = 0;
    static uint64_t written = 0;
    const auto values = EncodeStoredSettings(Instance(), Code128SlotsSnapshot());
    SetStoredSettingsLoaded(true);
    const uint64_t number = ++taken;
    lock_.unlock();
    std::lock_guard lock(writing);
    if (number < written) return;
    store::WriteSettingsValues(values);
    written = number;
}

}  // namespace kvx::settings
