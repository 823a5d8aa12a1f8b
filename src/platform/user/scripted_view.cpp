#include "platform/user/scripted_view.h"

namespace kvx::user {

int32_t ScriptedView::Run(Dialog& dialog) {
    shown.push_back(dialog.Template().resource);
    dialog.Start(this);
    if (!scripts_.empty()) {
        Script script = std::move(scripts_.front());
        scripts_.pop_front();
        if (!dialog.Ended()) script(dialog);
    }
    if (!dialog.Ended()) dialog.UserClose();
    return dialog.Result();
}

bool ScriptedView::ChooseFont(FontRequest& request) {
    fontRequests.push_back(request);
    if (fonts_.empty()) return false;
    const std::optional<FontRequest> answer = fonts_.front();
    fonts_.pop_front();
    if (!answer) return false;
    request = *answer;
    return true;
}

bool ScriptedView::ChooseColour(COLORREF& colour, CustomColours&) {
    colourRequests.push_back(colour);
    if (colours_.empty()) return false;
    const std::optional<COLORREF> answer = colours_.front();
    colours_.pop_front();
    if (!answer) return false;
    colour = *answer;
    return true;
}

}  // namespace kvx::user
