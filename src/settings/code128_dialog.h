// The Code 128 control codes dialog: the twelve control-character slots, one edit each.
#pragma once

#include <array>

#include "platform/user/dialogs.h"

namespace kvx::settings {

namespace c128dlg {
constexpr int32_t kUseDefaults = 1016;
// The edit of slot k (DEL, FNC3, FNC2, Shift, CodeC, CodeB, CodeA, FNC1, StartA, StartB, StartC, NUL).
constexpr std::array<int32_t, 12> kSlotEdits = {1014, 1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067};
}  // namespace c128dlg

const user::DialogTemplate& Code128DialogTemplate();

// Edits the library-wide slots directly; the custom-controls flag keeps its state.
class Code128Dialog final : public user::Dialog {
public:
    Code128Dialog();

protected:
    void OnInit() override;
    void OnCommand(int32_t id, user::Notification code) override;

private:
    void ShowSlots();
};

}  // namespace kvx::settings
