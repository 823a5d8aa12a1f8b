#include "settings/options_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "params/catalogue.h"
#include "platform/win.h"
#include "settings/code128_dialog.h"

namespace kvx::settings {
namespace {

using namespace optdlg;
using user::ControlKind;
using user::ControlTemplate;
using user::kDigitsOnly;
using user::kHidden;
using user::kNoId;
using user::kSorted;
using user::Notification;

// Template 101, 321 x 226 dialog units: symbology, data and sizes on the left, the options
// on the right.
constexpr ControlTemplate kControls[] = {
    {kNoId, ControlKind::Static, 7, 4, 100, 8, 0, "Barcode type"},
    {kType, ControlKind::ComboBox, 7, 13, 150, 12, kSorted, ""},
    {kTypeByCode, ControlKind::ComboBox, 0, 0, 0, 0, kHidden, ""},
    {kNoId, ControlKind::Static, 7, 30, 100, 8, 0, "Barcode data"},
    {kData, ControlKind::Edit, 7, 39, 150, 12, 0, ""},
    {kInsertTab, ControlKind::Button, 7, 62, 52, 13, 0, "Insert &TAB"},
    {kNoId, ControlKind::Static, 68, 54, 90, 8, 0, "Provided - chars - Required"},
    {kProvided, ControlKind::Edit, 68, 63, 30, 12, 0, ""},
    {kRequired, ControlKind::Edit, 127, 63, 30, 12, 0, ""},
    {kNoId, ControlKind::Group, 7, 80, 150, 60, 0, "Size"},
    {kNoId, ControlKind::Static, 12, 92, 28, 8, 0, "Height"},
    {kHeight, ControlKind::Edit, 42, 90, 36, 12, 0, ""},
    {kNoId, ControlKind::Static, 84, 92, 28, 8, 0, "Width"},
    {kWidth, ControlKind::Edit, 116, 90, 36, 12, 0, ""},
    {kNoId, ControlKind::Static, 12, 108, 28, 8, 0, "Units"},
    {kUnits, ControlKind::ComboBox, 42, 106, 36, 12, kSorted, ""},
    {kNoId, ControlKind::Static, 84, 108, 32, 8, 0, "X in mils"},
    {kXmils, ControlKind::Edit, 116, 106, 36, 12, kDigitsOnly, ""},
    {kNominal, ControlKind::CheckBox, 12, 124, 88, 10, 0, "use &Nominal Size x"},
    {kPercent, ControlKind::Edit, 104, 122, 30, 12, kDigitsOnly, ""},
    {kNoId, ControlKind::Static, 137, 124, 10, 8, 0, "%"},
    {kNoId, ControlKind::Static, 7, 150, 42, 8, 0, "Orientation"},
    {kOrientation, ControlKind::ComboBox, 52, 148, 60, 12, 0, ""},
    {kNoId, ControlKind::Group, 7, 164, 150, 46, 0, "Font"},
    {kFace, ControlKind::Edit, 12, 175, 90, 12, 0, ""},
    {kNoId, ControlKind::Static, 106, 177, 16, 8, 0, "Size"},
    {kFontSize, ControlKind::Edit, 124, 175, 28, 12, 0, ""},
    {kBold, ControlKind::CheckBox, 12, 192, 32, 10, 0, "Bold"},
    {kItalic, ControlKind::CheckBox, 46, 192, 36, 10, 0, "Italic"},
    {kChangeFont, ControlKind::Button, 100, 191, 52, 13, 0, "Change"},
    {kCode128Options, ControlKind::Button, 7, 214, 60, 13, 0, "128 options"},

    {kShowText, ControlKind::CheckBox, 165, 6, 72, 10, 0, "&Show text"},
    {kJustify, ControlKind::ThreeState, 240, 6, 76, 10, 0, "Justify text"},
    {kAutoCheck, ControlKind::CheckBox, 165, 19, 72, 10, 0, "&Auto check digit"},
    {kShowCheck, ControlKind::CheckBox, 240, 19, 76, 10, 0, "Show Checkdigit"},
    {kNoBackground, ControlKind::CheckBox, 165, 32, 72, 10, 0, "No background"},
    {kExtendBearers, ControlKind::CheckBox, 240, 32, 76, 10, 0, "Extend bearers"},
    {kHorizontalBearers, ControlKind::CheckBox, 165, 45, 72, 10, 0, "Horisontal bearers"},
    {kMarginIndicators, ControlKind::CheckBox, 240, 45, 76, 10, 0, "Margin indicators"},
    {kExtra1, ControlKind::CheckBox, 165, 58, 72, 10, 0, "Extra&1"},
    {kExtra2, ControlKind::CheckBox, 240, 58, 76, 10, 0, "Extra&2"},
    {kNoId, ControlKind::Static, 165, 78, 100, 8, 0, "Border width"},
    {kBorder, ControlKind::Edit, 270, 76, 44, 12, 0, ""},
    {kNoId, ControlKind::Static, 165, 94, 100, 8, 0, "Bar width reduction %"},
    {kReduction, ControlKind::Edit, 270, 92, 44, 12, 0, ""},
    {kNoId, ControlKind::Static, 165, 110, 100, 8, 0, "Character spacing %"},
    {kSpacing, ControlKind::Edit, 270, 108, 44, 12, 0, ""},
    {kNoId, ControlKind::Static, 165, 126, 100, 8, 0, "Wide / Narrow ratio"},
    {kRatio, ControlKind::Edit, 270, 124, 44, 12, 0, ""},
    {kNoId, ControlKind::Static, 165, 142, 100, 8, 0, "Bearer size"},
    {kBearerSize, ControlKind::Edit, 270, 140, 44, 12, 0, ""},
    {kNoId, ControlKind::Static, 165, 158, 100, 8, 0, "Margin size"},
    {kMarginSize, ControlKind::Edit, 270, 156, 44, 12, 0, ""},
    {kBarColour, ControlKind::Button, 165, 178, 50, 13, 0, "Bar colour"},
    {kBarSwatch, ControlKind::Swatch, 218, 178, 20, 13, 0, ""},
    {kBackground, ControlKind::Button, 242, 178, 50, 13, 0, "Background"},
    {kBackgroundSwatch, ControlKind::Swatch, 295, 178, 19, 13, 0, ""},
    {user::kIdOk, ControlKind::DefaultButton, 208, 208, 50, 14, 0, "OK"},
    {user::kIdCancel, ControlKind::Button, 264, 208, 50, 14, 0, "Cancel"},

    {kHiddenHeight, ControlKind::Edit, 0, 0, 0, 0, kHidden, ""},
    {kHiddenWidth, ControlKind::Edit, 0, 0, 0, 0, kHidden, ""},
    {kHiddenBearer, ControlKind::Edit, 0, 0, 0, 0, kHidden, ""},
    {kHiddenMargin, ControlKind::Edit, 0, 0, 0, 0, kHidden, ""},
    {kHiddenRatio, ControlKind::Edit, 0, 0, 0, 0, kHidden, ""},
    {kHiddenBorder, ControlKind::Edit, 0, 0, 0, 0, kHidden, ""},
};

constexpr user::DialogTemplate kTemplate{101, "Bandwise options", 321, 226, kControls};

constexpr const char* kOrientations[] = {"Normal", "Left", "Right", "Invert"};
constexpr double kPerMillimetre = 0.01;     // shown units per 0.01 mm
constexpr double kPerInch = 0.0003937008;
constexpr size_t kBufferChars = 95;         // the dialog buffer holds 96 bytes
constexpr size_t kChooserFaceChars = 19;
constexpr size_t kStoredFaceChars = 23;

// The check boxes of the flags bits.
constexpr struct {
    int32_t id;
    int bit;
} kFlagBoxes[] = {{kMarginIndicators, 0}, {kHorizontalBearers, 1}, {kNoBackground, 2},
                  {kExtendBearers, 3},    {kExtra1, 4},            {kExtra2, 5}};

// The custom colours of the two colour buttons, kept from one dialog to the next.
user::CustomColours& BarCustomColours() {
    static user::CustomColours colours = [] {
        user::CustomColours c;
        c.fill(0xFFFFFF);
        return c;
    }();
    return colours;
}
user::CustomColours& BackgroundCustomColours() {
    static user::CustomColours colours = BarCustomColours();
    return colours;
}

// Edits hold unsigned decimal integers: leading digits, 0 without any.
int32_t UnsignedNumber(const std::string& text) {
    size_t i = text.find_first_not_of(' ');
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(v);
}

// A shown size: digits with at most one point; what follows them is ignored.
double UnsignedDecimal(const std::string& text) {
    size_t i = text.find_first_not_of(' ');
    double v = 0;
    double scale = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            if (scale == 0) {
                v = v * 10 + (c - '0');
            } else {
                scale /= 10;
                v += (c - '0') * scale;
            }
        } else {
            break;
        }
    }
    return v;
}

// Truncated towards zero; a quotient a hair below a whole number (15.00 / 0.01) counts as it.
int32_t Whole(double v) {
    if (!std::isfinite(v)) return 0;
    v += v >= 0 ? 1e-6 : -1e-6;
    v = std::clamp(v, double{std::numeric_limits<int32_t>::min()}, double{std::numeric_limits<int32_t>::max()});
    return static_cast<int32_t>(std::trunc(v));
}

std::string Number(int64_t v) { return std::to_string(v); }

int32_t ScreenLogPixelsY() {
    HDC screen = win::GetDC(nullptr);
    const int dpi = win::GetDeviceCaps(screen, LOGPIXELSY);
    win::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

std::string ShownDecimal(double value, int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const double scaled = std::clamp(value * scale, -1e15, 1e15);
    const long long n = std::isfinite(scaled) ? std::llround(scaled) : 0;
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (digits.size() < static_cast<size_t>(decimals)) digits.insert(0, static_cast<size_t>(decimals) - digits.size(), '0');
    const size_t point = digits.size() - static_cast<size_t>(decimals);
    // Below 1 the digits begin at the point (".59").
    std::string text = (point == 1 && digits[0] == '0') ? std::string() : digits.substr(0, point);
    text += "." + digits.substr(point);
    return (n < 0 ? "-" : "") + text;
}

const user::DialogTemplate& OptionsDialogTemplate() { return kTemplate; }

OptionsDialog::OptionsDialog(const StoredSettings& stored, std::string buffer, bool dataEditable)
    : Dialog(kTemplate), s_(stored), buffer_(std::move(buffer)), dataEditable_(dataEditable) {
    if (buffer_.size() > kBufferChars) buffer_.resize(kBufferChars);
}

COLORREF OptionsDialog::SwatchColour(int32_t id) const {
    return id == kBarSwatch ? bar_ : id == kBackgroundSwatch ? background_ : 0;
}

double OptionsDialog::Factor() const {
    return Item(kUnits, Selection(kUnits)) == "mm" ? kPerMillimetre : kPerInch;
}

int32_t OptionsDialog::SelectedCode() const {
    const std::string name = Item(kType, Selection(kType));
    for (int32_t i = 0; i < ItemCount(kTypeByCode); ++i)
        if (Item(kTypeByCode, i) == name) return i;
    return 0;
}

void OptionsDialog::ShowValue(int32_t id, const std::string& text) {
    shown_[id] = text;
    SetText(id, text);
}

// Values the user left as they were shown keep their exact stored value: converting a shown
// ".59" back would turn 1500 into 1498, and an unsigned edit would turn a stored -10 into 0.
bool OptionsDialog::UserChanged(int32_t id) const {
    const auto it = shown_.find(id);
    return it == shown_.end() || it->second != Text(id);
}

void OptionsDialog::OnInit() {
    const BarParams& p = s_.params;
    // 1. data, and the percentage held back until the values are in
    SetText(kData, buffer_);
    Enable(kData, dataEditable_);
    Enable(kProvided, dataEditable_);
    Enable(kPercent, false);
    // 2. orientation
    for (const char* o : kOrientations) AddItem(kOrientation, o);
    Select(kOrientation, p.orien);
    // 3. symbologies, sorted and by code. The full catalogue names: cut to BarInfo's 15
    // characters, "Code 128 Subtype A" and "B" would be one entry and B could not be chosen.
    for (int32_t code = 0;; ++code) {
        BarParams scratch = p;
        if (BarInfo(nullptr, code, &scratch) < 0) break;
        AddItem(kType, SymbologyName(code));
        AddItem(kTypeByCode, SymbologyName(code));
    }
    const int32_t typeIndex = FindExact(kType, Item(kTypeByCode, p.code));
    Select(kType, typeIndex >= 0 ? typeIndex : 0);
    // 4. units
    AddItem(kUnits, "Inches");
    AddItem(kUnits, "mm");
    Select(kUnits, FindExact(kUnits, p.units == 0 ? "Inches" : "mm"));
    // 5. check boxes and the percentage
    SetCheck(kShowText, p.shtext != 0);
    SetCheck(kJustify, p.just == 1 || p.just == 2 ? p.just : 0);
    SetCheck(kAutoCheck, p.achk != 0);
    SetCheck(kShowCheck, p.schk != 0);
    for (const auto& box : kFlagBoxes) SetCheck(box.id, (p.flags >> box.bit) & 1);
    SetCheck(kNominal, p.nompc != 0);
    ShowValue(kPercent, Number(p.nompc));
    SetCheck(kBold, s_.font.lfWeight > 400);
    SetCheck(kItalic, s_.font.lfItalic != 0);
    // 6. values, colours, then the sizes in the chosen units
    SetText(kHiddenHeight, Number(s_.ht));
    SetText(kHiddenWidth, Number(s_.wd));
    SetText(kHiddenBearer, Number(p.bsize));
    SetText(kHiddenMargin, Number(p.msize));
    SetText(kHiddenRatio, Number(p.ratio));
    SetText(kHiddenBorder, Number(p.brdr));
    ShowValue(kXmils, Number(p.xmils));
    ShowValue(kSpacing, Number(p.cspace));
    ShowValue(kReduction, Number(p.reduc));
    ShowValue(kFontSize, Number(s_.font.lfHeight));
    SetText(kFace, std::string(s_.font.lfFaceName, strnlen(s_.font.lfFaceName, sizeof s_.font.lfFaceName)));
    bar_ = p.fcolour;
    background_ = p.bcolour;
    Enable(kPercent, true);
    SizeUpdate();
}

void OptionsDialog::SizeUpdate() {
    const auto hidden = [&](int32_t id) { return static_cast<double>(LeadingNumber(Text(id))); };
    if (Check(kNominal)) {
        BarParams scratch = s_.params;
        if (BarInfo(nullptr, SelectedCode(), &scratch) >= 0 && scratch.height > 0) {
            // Codes without a nominal height keep the sizes they have.
            const int64_t percent = UnsignedNumber(Text(kPercent));
            SetText(kHiddenHeight, Number(int64_t{scratch.height} * percent / 100));
            SetText(kHiddenWidth, Number(int64_t{scratch.width} * percent / 100));
        }
    }
    const double f = Factor();
    shownFactor_ = f;
    ShowValue(kHeight, ShownDecimal(hidden(kHiddenHeight) * f, 2));
    ShowValue(kWidth, ShownDecimal(hidden(kHiddenWidth) * f, 2));
    ShowValue(kBearerSize, ShownDecimal(hidden(kHiddenBearer) * f, 2));
    ShowValue(kMarginSize, ShownDecimal(hidden(kHiddenMargin) * f, 2));
    ShowValue(kRatio, ShownDecimal(hidden(kHiddenRatio) * 0.1, 1));
    ShowValue(kBorder, ShownDecimal(hidden(kHiddenBorder) * f * 2540 / 36, 2));
    SetText(kProvided, Number(static_cast<int64_t>(buffer_.size())));
    CountUpdate();
}

void OptionsDialog::CountUpdate() {
    const int32_t code = SelectedCode();
    BarParams scratch = s_.params;
    int32_t required = BarInfo(nullptr, code, &scratch) >= 0 ? scratch.dlen : 0;
    if (required > 1 && Check(kAutoCheck) && (code < 28 || code > 30)) --required;
    SetText(kRequired, Number(required));
    buffer_ = Text(kData).substr(0, kBufferChars);
    SetText(kProvided, Number(static_cast<int64_t>(buffer_.size())));
}

// Sizes the user typed are taken in the units they were typed in before others are shown.
void OptionsDialog::CarryTypedSizes() {
    const double f = shownFactor_;
    if (UserChanged(kHeight)) SetText(kHiddenHeight, Number(Whole(UnsignedDecimal(Text(kHeight)) / f)));
    if (UserChanged(kWidth)) SetText(kHiddenWidth, Number(Whole(UnsignedDecimal(Text(kWidth)) / f)));
    if (UserChanged(kBearerSize)) SetText(kHiddenBearer, Number(Whole(UnsignedDecimal(Text(kBearerSize)) / f)));
    if (UserChanged(kMarginSize)) SetText(kHiddenMargin, Number(Whole(UnsignedDecimal(Text(kMarginSize)) / f)));
    if (UserChanged(kRatio)) SetText(kHiddenRatio, Number(Whole(UnsignedDecimal(Text(kRatio)) * 10)));
    if (UserChanged(kBorder))
        SetText(kHiddenBorder, Number(Whole(UnsignedDecimal(Text(kBorder)) * 36 / f / 2540 + 0.5)));
}

void OptionsDialog::OnCommand(int32_t id, Notification code) {
    switch (id) {
        case kPercent:
            if (code == Notification::Changed && Enabled(kPercent)) SizeUpdate();
            break;
        case kUnits:
            if (code == Notification::ListClosed) {
                CarryTypedSizes();
                SizeUpdate();
            }
            break;
        case kData:
            if (code == Notification::Changed) CountUpdate();
            break;
        case kType:
            if (code == Notification::ListClosed) CountUpdate();
            break;
        case kAutoCheck:
            if (code == Notification::Clicked) CountUpdate();
            break;
        case kNominal:
            if (code == Notification::Clicked) {
                const bool on = Check(kNominal) != 0;
                Enable(kPercent, on);
                if (on) {
                    const int32_t percent = UnsignedNumber(Text(kPercent));
                    if (percent >= 10 && percent <= 300) {
                        SizeUpdate();
                    } else {
                        SetText(kPercent, "100");
                    }
                }
            }
            break;
        case kInsertTab:
            if (code == Notification::Clicked) {
                ReplaceSelection(kData, "\t");
                SetFocus(kData);
            }
            break;
        case kChangeFont:
            if (code == Notification::Clicked) ChangeFont();
            break;
        case kBarColour:
            if (code == Notification::Clicked) ChangeColour(&bar_, &BarCustomColours());
            break;
        case kBackground:
            if (code == Notification::Clicked) ChangeColour(&background_, &BackgroundCustomColours());
            break;
        case kCode128Options:
            if (code == Notification::Clicked && View() != nullptr) {
                Code128Dialog controls;  // its result is not used
                View()->Run(controls);
            }
            break;
        case user::kIdOk:
            if (code == Notification::Clicked) Accept();
            break;
        case user::kIdCancel:
            if (code == Notification::Clicked) End(0);
            break;
        default:
            break;
    }
}

void OptionsDialog::ChangeFont() {
    if (View() == nullptr) return;
    user::FontRequest request{};
    const std::string face = Text(kFace).substr(0, kChooserFaceChars);
    std::memcpy(request.font.lfFaceName, face.data(), face.size());
    request.logPixelsY = ScreenLogPixelsY();
    request.font.lfHeight = static_cast<LONG>(int64_t{UnsignedNumber(Text(kFontSize))} * request.logPixelsY / 72);
    request.font.lfWeight = Check(kBold) ? 600 : 400;
    request.font.lfItalic = Check(kItalic) ? 1 : 0;
    if (!View()->ChooseFont(request)) return;
    request.font.lfFaceName[LF_FACESIZE - 1] = '\0';
    SetText(kFace, request.font.lfFaceName);
    SetCheck(kItalic, request.font.lfItalic != 0);
    SetCheck(kBold, request.font.lfWeight > 400);
    // The chooser gives the character height as a negative number.
    SetText(kFontSize, Number(Whole(-static_cast<double>(request.font.lfHeight) * 72 / request.logPixelsY + 0.5)));
}

void OptionsDialog::ChangeColour(COLORREF* colour, user::CustomColours* custom) {
    if (View() == nullptr) return;
    COLORREF chosen = *colour;
    if (!View()->ChooseColour(chosen, *custom)) return;
    *colour = chosen;
    Repaint();
}

void OptionsDialog::Accept() {
    CarryTypedSizes();
    BarParams& p = s_.params;
    const auto edited = [&](int32_t id, int32_t current) { return UserChanged(id) ? UnsignedNumber(Text(id)) : current; };
    p.code = SelectedCode();
    if (Selection(kOrientation) >= 0) p.orien = Selection(kOrientation);
    p.units = Item(kUnits, Selection(kUnits)) == "mm" ? 1 : 0;
    p.shtext = Check(kShowText);
    p.just = Check(kJustify);
    p.achk = Check(kAutoCheck);
    p.schk = Check(kShowCheck);
    int32_t flags = 0;
    for (const auto& box : kFlagBoxes)
        if (Check(box.id)) flags |= 1 << box.bit;
    p.flags = flags;
    s_.font.lfWeight = Check(kBold) ? 600 : 400;
    s_.font.lfItalic = Check(kItalic) ? 1 : 0;
    p.nompc = Check(kNominal) ? edited(kPercent, p.nompc) : 0;
    p.reduc = edited(kReduction, p.reduc);
    s_.ht = LeadingNumber(Text(kHiddenHeight));
    s_.wd = LeadingNumber(Text(kHiddenWidth));
    p.xmils = edited(kXmils, p.xmils);
    p.cspace = edited(kSpacing, p.cspace);
    s_.font.lfHeight = edited(kFontSize, s_.font.lfHeight);
    p.bsize = LeadingNumber(Text(kHiddenBearer));
    p.msize = LeadingNumber(Text(kHiddenMargin));
    p.ratio = LeadingNumber(Text(kHiddenRatio));
    p.brdr = LeadingNumber(Text(kHiddenBorder));
    const std::string face = Text(kFace).substr(0, kStoredFaceChars);
    std::memset(s_.font.lfFaceName, 0, sizeof s_.font.lfFaceName);
    std::memcpy(s_.font.lfFaceName, face.data(), face.size());
    p.fcolour = bar_;
    p.bcolour = background_;
    End(-1);
}

void ApplyChosenOptions(const StoredSettings& chosen, StoredSettings* to) {
    const BarParams& c = chosen.params;
    BarParams& p = to->params;
    p.code = c.code;
    p.orien = c.orien;
    p.units = c.units;
    p.shtext = c.shtext;
    p.just = c.just;
    p.achk = c.achk;
    p.schk = c.schk;
    p.flags = c.flags;
    p.nompc = c.nompc;
    p.reduc = c.reduc;
    p.xmils = c.xmils;
    p.cspace = c.cspace;
    p.bsize = c.bsize;
    p.msize = c.msize;
    p.ratio = c.ratio;
    p.brdr = c.brdr;
    p.fcolour = c.fcolour;
    p.bcolour = c.bcolour;
    to->ht = chosen.ht;
    to->wd = chosen.wd;
    to->font.lfWeight = chosen.font.lfWeight;
    to->font.lfItalic = chosen.font.lfItalic;
    to->font.lfHeight = chosen.font.lfHeight;
    std::memcpy(to->font.lfFaceName, chosen.font.lfFaceName, sizeof to->font.lfFaceName);
}

}  // namespace kvx::settings
