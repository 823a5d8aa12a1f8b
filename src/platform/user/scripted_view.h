// A view without a window: each dialog it is asked to show runs the next script, which sets
// controls and presses buttons as a user would; the choosers give the answers queued for them.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/user/dialogs.h"

namespace kvx::user {

class ScriptedView final : public DialogView {
public:
    using Script = std::function<void(Dialog&)>;

    // The next dialog shown runs this after its initialisation; a script that ends without
    // closing the dialog closes it as the window's close button does.
    void Then(Script script) { scripts_.push_back(std::move(script)); }
    // The next font or colour chooser answers this (nothing: the user cancelled it).
    void AnswerFont(std::optional<FontRequest> answer) { fonts_.push_back(answer); }
    void AnswerColour(std::optional<COLORREF> answer) { colours_.push_back(answer); }

    int32_t Run(Dialog& dialog) override;
    bool ChooseFont(FontRequest& request) override;
    bool ChooseColour(COLORREF& colour, CustomColours& custom) override;

    // What the dialogs and choosers were shown with.
    std::vector<int32_t> shown;
    std::vector<FontRequest> fontRequests;
    std::vector<COLORREF> colourRequests;

private:
    std::deque<Script> scripts_;
    std::deque<std::optional<FontRequest>> fonts_;
    std::deque<std::optional<COLORREF>> colours_;
};

}  // namespace kvx::user
