// Dialogs: a model of a dialog (its controls by resource identifier, their values and the
// dialog procedure) and the views that show one: the GTK window of the view module, or a
// scripted view in tests. The procedure talks to its controls as a Windows dialog procedure
// does; a view reports what the user does (typing, picking, clicking) and shows the values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvexa.h"

namespace kvx::user {

enum class ControlKind : int32_t { Static, Group, Edit, Button, DefaultButton, CheckBox, ThreeState, ComboBox, Swatch };

// Control styles.
constexpr uint32_t kHidden = 1u;       // holds a value, never shown
constexpr uint32_t kSorted = 2u;       // a list kept in alphabetical order
constexpr uint32_t kDigitsOnly = 4u;   // an edit that takes digits only
constexpr uint32_t kRightAlign = 8u;   // static text set against its right edge

constexpr int32_t kNoId = -1;  // static texts
constexpr int32_t kIdOk = 1;
constexpr int32_t kIdCancel = 2;

// Positions and sizes in dialog units.
struct ControlTemplate {
    int32_t id;
    ControlKind kind;
    int16_t x, y, cx, cy;
    uint32_t style;
    const char* text;  // Windows-1252; '&' marks the mnemonic
};

struct DialogTemplate {
    int32_t resource;
    const char* title;
    int16_t cx, cy;
    std::span<const ControlTemplate> controls;
};

// What a control tells its dialog procedure.
enum class Notification { Clicked, Changed, SelectionChanged, ListClosed };

// The font chooser's record: in, the font to start from; out, the font chosen. lfHeight is a
// character height in pixels at logPixelsY (negative from the chooser, as on Windows).
struct FontRequest {
    LOGFONTA font;
    int32_t logPixelsY;
};

using CustomColours = std::array<COLORREF, 16>;

class DialogView;

class Dialog {
public:
    explicit Dialog(const DialogTemplate& t);
    virtual ~Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    const DialogTemplate& Template() const { return template_; }

    // ---- the procedure's side ------------------------------------------------------------
    std::string Text(int32_t id) const;
    void SetText(int32_t id, std::string_view text);  // an edit reports the change, as on Windows
    int32_t Check(int32_t id) const;                 // 0 clear, 1 checked, 2 indeterminate
    void SetCheck(int32_t id, int32_t state);
    bool Enabled(int32_t id) const;
    void Enable(int32_t id, bool on);
    int32_t AddItem(int32_t id, std::string_view text);  // its index; a sorted list inserts in order
    int32_t ItemCount(int32_t id) const;
    std::string Item(int32_t id, int32_t index) const;
    int32_t Selection(int32_t id) const;  // -1 none
    void Select(int32_t id, int32_t index);
    int32_t FindExact(int32_t id, std::string_view text) const;  // without regard to case; -1
    // The selected range of an edit (start, end in bytes) and its replacement.
    std::pair<int32_t, int32_t> EditSelection(int32_t id) const;
    void ReplaceSelection(int32_t id, std::string_view text);
    int32_t Focus() const { return focus_; }
    void SetFocus(int32_t id);
    void Repaint() { ++revision_; }
    void End(int32_t result);
    bool Ended() const { return ended_; }
    int32_t Result() const { return result_; }
    // The colour of an owner-drawn swatch.
    virtual COLORREF SwatchColour(int32_t id) const;
    // The view that shows the dialog: the choosers and nested dialogs go through it.
    DialogView* View() const { return view_; }

    // ---- the user's side, as a view reports it -------------------------------------------
    void Start(DialogView* view);                    // attaches the view and initialises
    void UserType(int32_t id, std::string_view text);  // the edit's whole new text
    void UserSetEditSelection(int32_t id, int32_t start, int32_t end);
    void UserSelect(int32_t id, int32_t index);     // picked from the list, which then closes
    void UserClick(int32_t id);                     // buttons; a check box changes state first
    void UserClose() { UserClick(kIdCancel); }      // the window's close button or Escape

    // Changes with every change of a value, so that a view knows when to show them again.
    uint64_t Revision() const { return revision_; }
    bool Has(int32_t id) const { return Find(id) != nullptr; }

protected:
    virtual void OnInit() = 0;
    virtual void OnCommand(int32_t id, Notification code) = 0;

private:
    struct Control {
        const ControlTemplate* t;
        std::string text;
        int32_t check = 0;
        bool enabled = true;
        std::vector<std::string> items;
        int32_t selection = -1;
        int32_t selStart = 0, selEnd = 0;
    };
    Control* Find(int32_t id);
    const Control* Find(int32_t id) const;

    const DialogTemplate& template_;
    std::vector<Control> controls_;
    DialogView* view_ = nullptr;
    int32_t focus_ = kNoId;
    bool ended_ = false;
    int32_t result_ = 0;
    uint64_t revision_ = 0;
};

class DialogView {
public:
    virtual ~DialogView() = default;
    // Shows the dialog modally until its procedure ends it; its result, or kNotShown.
    virtual int32_t Run(Dialog& dialog) = 0;
    virtual bool ChooseFont(FontRequest& request) = 0;
    virtual bool ChooseColour(COLORREF& colour, CustomColours& custom) = 0;
};

// The result of a dialog that could not be shown.
constexpr int32_t kNotShown = INT32_MIN;

// The view dialogs are shown with: one installed for testing, else the GTK view module when a
// display and the module can be had; null when no dialog can be shown.
DialogView* ActiveDialogView();
void SetDialogViewForTesting(DialogView* view);
// Where the view module is looked for (tests built without the shared library set it);
// empty: beside the library, then in the installed library folder.
void SetViewModulePathForTesting(std::string path);

}  // namespace kvx::user
