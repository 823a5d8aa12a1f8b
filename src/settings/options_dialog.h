// The options dialog: the symbology, the data and every drawing option of the stored
// settings, with sizes in inches or millimetres.
#pragma once

#include <map>
#include <string>

#include "platform/user/dialogs.h"
#include "settings/stored_settings.h"

namespace kvx::settings {

namespace optdlg {
constexpr int32_t kType = 1000, kTypeByCode = 1034, kData = 1036, kInsertTab = 1046, kProvided = 1037,
                  kRequired = 1038, kHeight = 1008, kWidth = 1009, kUnits = 1011, kXmils = 1010, kNominal = 1007,
                  kPercent = 1017, kShowText = 1002, kJustify = 1012, kAutoCheck = 1001, kShowCheck = 1003,
                  kNoBackground = 1039, kExtendBearers = 1015, kHorizontalBearers = 1014, kMarginIndicators = 1016,
                  kExtra1 = 1004, kExtra2 = 1005, kBorder = 1040, kReduction = 1035, kSpacing = 1020, kRatio = 1021,
                  kBearerSize = 1022, kMarginSize = 1023, kCode128Options = 1013, kOrientation = 1018, kFace = 1024,
                  kFontSize = 1025, kBold = 1026, kItalic = 1027, kChangeFont = 1028, kBarColour = 1041,
                  kBackground = 1042, kBarSwatch = 1044, kBackgroundSwatch = 1045, kHiddenHeight = 1032,
                  kHiddenWidth = 1033, kHiddenBearer = 1030, kHiddenMargin = 1031, kHiddenRatio = 1029,
                  kHiddenBorder = 1043;
}  // namespace optdlg

const user::DialogTemplate& OptionsDialogTemplate();

// Values shown with two decimals (one for the ratio), without a leading zero below 1.
std::string ShownDecimal(double value, int decimals);

class OptionsDialog final : public user::Dialog {
public:
    // stored: the settings the dialog starts from; buffer: the "Barcode data" text.
    OptionsDialog(const StoredSettings& stored, std::string buffer, bool dataEditable);

    const std::string& Buffer() const { return buffer_; }
    // After OK: the starting settings with the chosen values in place.
    const StoredSettings& Chosen() const { return s_; }
    COLORREF SwatchColour(int32_t id) const override;

protected:
    void OnInit() override;
    void OnCommand(int32_t id, user::Notification code) override;

private:
    double Factor() const;
    int32_t SelectedCode() const;
    void SizeUpdate();
    void CountUpdate();
    void ShowValue(int32_t id, const std::string& text);
    bool UserChanged(int32_t id) const;
    void CarryTypedSizes();
    void ChangeFont();
    void ChangeColour(COLORREF* colour, user::CustomColours* custom);
    void Accept();

    StoredSettings s_;
    std::string buffer_;
    bool dataEditable_;
    COLORREF bar_ = 0, background_ = 0;       // the image colours the swatches show
    double shownFactor_ = 0.01;               // the unit factor the sizes are shown in
    std::map<int32_t, std::string> shown_;    // an edit's text as shown from its value
};

// The members OK sets, from the dialog's settings into others.
void ApplyChosenOptions(const StoredSettings& chosen, StoredSettings* to);

}  // namespace kvx::settings
