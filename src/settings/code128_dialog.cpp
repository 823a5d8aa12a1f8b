#include "settings/code128_dialog.h"

#include "params/globals.h"

namespace kvx::settings {
namespace {

using user::ControlKind;
using user::ControlTemplate;
using user::kRightAlign;

// Template 103: labels 42 x 12 set right, edits 24 x 13, in two columns of six.
constexpr ControlTemplate kControls[] = {
    {user::kNoId, ControlKind::Static, 7, 7, 259, 12, 0,
     "These characters act as control codes for Code 128/EAN/UCC 128 barcodes"},
    {user::kNoId, ControlKind::Static, 7, 22, 259, 13, 0,
     "You can specify your own control characters by entering into the boxes below"},
    {1017, ControlKind::Static, 21, 44, 42, 12, kRightAlign, "DEL"},
    {1014, ControlKind::Edit, 69, 44, 24, 13, 0, ""},
    {1046, ControlKind::Static, 21, 64, 42, 12, kRightAlign, "FNC3"},
    {1057, ControlKind::Edit, 69, 64, 24, 13, 0, ""},
    {1047, ControlKind::Static, 21, 84, 42, 12, kRightAlign, "FNC2"},
    {1058, ControlKind::Edit, 69, 84, 24, 13, 0, ""},
    {1048, ControlKind::Static, 21, 104, 42, 12, kRightAlign, "Shift"},
    {1059, ControlKind::Edit, 69, 104, 24, 13, 0, ""},
    {1049, ControlKind::Static, 21, 124, 42, 12, kRightAlign, "CodeC"},
    {1060, ControlKind::Edit, 69, 124, 24, 13, 0, ""},
    {1050, ControlKind::Static, 21, 144, 42, 12, kRightAlign, "CodeB"},
    {1061, ControlKind::Edit, 69, 144, 24, 13, 0, ""},
    {1068, ControlKind::Static, 114, 44, 42, 12, kRightAlign, "CodeA"},
    {1062, ControlKind::Edit, 164, 44, 24, 13, 0, ""},
    {1052, ControlKind::Static, 114, 64, 42, 12, kRightAlign, "FNC1"},
    {1063, ControlKind::Edit, 164, 64, 24, 13, 0, ""},
    {1053, ControlKind::Static, 114, 84, 42, 12, kRightAlign, "StartA"},
    {1064, ControlKind::Edit, 164, 84, 24, 13, 0, ""},
    {1054, ControlKind::Static, 114, 104, 42, 12, kRightAlign, "StartB"},
    {1065, ControlKind::Edit, 164, 104, 24, 13, 0, ""},
    {1055, ControlKind::Static, 114, 124, 42, 12, kRightAlign, "StartC"},
    {1066, ControlKind::Edit, 164, 124, 24, 13, 0, ""},
    {1056, ControlKind::Static, 114, 144, 42, 12, kRightAlign, "NUL"},
    {1067, ControlKind::Edit, 164, 144, 24, 13, 0, ""},
    {c128dlg::kUseDefaults, ControlKind::Button, 7, 169, 62, 13, 0, "Use defaults"},
    {user::kIdCancel, ControlKind::Button, 141, 168, 50, 14, 0, "Cancel"},
    {user::kIdOk, ControlKind::DefaultButton, 216, 168, 50, 14, 0, "OK"},
};

constexpr user::DialogTemplate kTemplate{103, "Code 128 Control codes", 273, 189, kControls};

}  // namespace

const user::DialogTemplate& Code128DialogTemplate() { return kTemplate; }

Code128Dialog::Code128Dialog() : Dialog(kTemplate) {}

void Code128Dialog::ShowSlots() {
    const Code128Controls controls = Code128SlotsSnapshot();
    for (size_t k = 0; k < c128dlg::kSlotEdits.size(); ++k) {
        const unsigned char c = controls.slots[k];
        SetText(c128dlg::kSlotEdits[k], c == 0 ? std::string() : std::string(1, static_cast<char>(c)));
    }
}

void Code128Dialog::OnInit() { ShowSlots(); }

void Code128Dialog::OnCommand(int32_t id, user::Notification code) {
    if (code != user::Notification::Clicked) return;
    if (id == c128dlg::kUseDefaults) {
        // At once: a later Cancel keeps the defaults.
        Code128SlotArray slots;
        for (int k = 0; k < kCode128SlotCount; ++k) slots[static_cast<size_t>(k)] = DefaultCode128Slot(k);
        SetCode128SlotCharacters(slots);
        ShowSlots();
    } else if (id == user::kIdOk) {
        Code128SlotArray slots;
        for (size_t k = 0; k < slots.size(); ++k) {
            const std::string text = Text(c128dlg::kSlotEdits[k]);
            slots[k] = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
        }
        SetCode128SlotCharacters(slots);
        End(-1);
    } else if (id == user::kIdCancel) {
        End(0);
    }
}

}  // namespace kvx::settings
