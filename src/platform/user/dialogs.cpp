#include "platform/user/dialogs.h"

#include <strings.h>

#include <algorithm>

namespace kvx::user {

Dialog::Dialog(const DialogTemplate& t) : template_(t) {
    controls_.reserve(t.controls.size());
    for (const ControlTemplate& c : t.controls)
        if (c.id != kNoId) {
            Control control{};
            control.t = &c;
            control.text = c.kind == ControlKind::Edit ? "" : c.text;
            controls_.push_back(std::move(control));
        }
}

Dialog::Control* Dialog::Find(int32_t id) {
    for (Control& c : controls_)
        if (c.t->id == id) return &c;
    return nullptr;
}

const Dialog::Control* Dialog::Find(int32_t id) const { return const_cast<Dialog*>(this)->Find(id); }

std::string Dialog::Text(int32_t id) const {
    const Control* c = Find(id);
    return c ? c->text : std::string();
}

void Dialog::SetText(int32_t id, std::string_view text) {
    Control* c = Find(id);
    if (!c) return;
    c->text = text;
    c->selStart = c->selEnd = static_cast<int32_t>(c->text.size());
    ++revision_;
    if (c->t->kind == ControlKind::Edit) OnCommand(id, Notification::Changed);
}

int32_t Dialog::Check(int32_t id) const {
    const Control* c = Find(id);
    return c ? c->check : 0;
}

void Dialog::SetCheck(int32_t id, int32_t state) {
    if (Control* c = Find(id)) {
        c->check = state;
        ++revision_;
    }
}

bool Dialog::Enabled(int32_t id) const {
    const Control* c = Find(id);
    return c && c->enabled;
}

void Dialog::Enable(int32_t id, bool on) {
    if (Control* c = Find(id)) {
        c->enabled = on;
        ++revision_;
    }
}

int32_t Dialog::AddItem(int32_t id, std::string_view text) {
    Control* c = Find(id);
    if (!c) return -1;
    auto at = c->items.end();
    if (c->t->style & kSorted) {
        // After the entries that sort before it or equal it, as a sorted list box inserts.
        at = std::find_if(c->items.begin(), c->items.end(), [&](const std::string& item) {
            return strcasecmp(item.c_str(), std::string(text).c_str()) > 0;
        });
    }
    const auto index = static_cast<int32_t>(at - c->items.begin());
    c->items.insert(at, std::string(text));
    if (c->selection >= index) ++c->selection;
    ++revision_;
    return index;
}

int32_t Dialog::ItemCount(int32_t id) const {
    const Control* c = Find(id);
    return c ? static_cast<int32_t>(c->items.size()) : 0;
}

std::string Dialog::Item(int32_t id, int32_t index) const {
    const Control* c = Find(id);
    if (!c || index < 0 || index >= static_cast<int32_t>(c->items.size())) return {};
    return c->items[static_cast<size_t>(index)];
}

int32_t Dialog::Selection(int32_t id) const {
    const Control* c = Find(id);
    return c ? c->selection : -1;
}

void Dialog::Select(int32_t id, int32_t index) {
    Control* c = Find(id);
    if (!c) return;
    c->selection = index >= 0 && index < static_cast<int32_t>(c->items.size()) ? index : -1;
    if (c->selection >= 0) c->text = c->items[static_cast<size_t>(c->selection)];
    ++revision_;
}

int32_t Dialog::FindExact(int32_t id, std::string_view text) const {
    const Control* c = Find(id);
    if (!c) return -1;
    const std::string wanted(text);
    for (size_t i = 0; i < c->items.size(); ++i)
        if (strcasecmp(c->items[i].c_str(), wanted.c_str()) == 0) return static_cast<int32_t>(i);
    return -1;
}

std::pair<int32_t, int32_t> Dialog::EditSelection(int32_t id) const {
    const Control* c = Find(id);
    return c ? std::pair{c->selStart, c->selEnd} : std::pair{0, 0};
}

void Dialog::ReplaceSelection(int32_t id, std::string_view text) {
    Control* c = Find(id);
    if (!c) return;
    const auto size = static_cast<int32_t>(c->text.size());
    const int32_t start = std::clamp(std::min(c->selStart, c->selEnd), 0, size);
    const int32_t end = std::clamp(std::max(c->selStart, c->selEnd), 0, size);
    std::string next = c->text.substr(0, static_cast<size_t>(start)) + std::string(text) +
                       c->text.substr(static_cast<size_t>(end));
    const int32_t caret = start + static_cast<int32_t>(text.size());
    SetText(id, next);
    if ((c = Find(id)) != nullptr) c->selStart = c->selEnd = caret;
}

void Dialog::SetFocus(int32_t id) {
    focus_ = id;
    ++revision_;
}

void Dialog::End(int32_t result) {
    ended_ = true;
    result_ = result;
    ++revision_;
}

COLORREF Dialog::SwatchColour(int32_t) const { return 0; }

void Dialog::Start(DialogView* view) {
    view_ = view;
    OnInit();
}

void Dialog::UserType(int32_t id, std::string_view text) {
    Control* c = Find(id);
    if (!c || !c->enabled || c->t->kind != ControlKind::Edit || c->text == text) return;
    std::string typed(text);
    if (c->t->style & kDigitsOnly)
        typed.erase(std::remove_if(typed.begin(), typed.end(), [](char ch) { return ch < '0' || ch > '9'; }),
                    typed.end());
    c->text = typed;
    c->selStart = c->selEnd = static_cast<int32_t>(typed.size());
    ++revision_;
    OnCommand(id, Notification::Changed);
}

void Dialog::UserSetEditSelection(int32_t id, int32_t start, int32_t end) {
    if (Control* c = Find(id)) {
        c->selStart = start;
        c->selEnd = end;
    }
}

void Dialog::UserSelect(int32_t id, int32_t index) {
    Control* c = Find(id);
    if (!c || !c->enabled || c->t->kind != ControlKind::ComboBox) return;
    Select(id, index);
    OnCommand(id, Notification::SelectionChanged);
    OnCommand(id, Notification::ListClosed);
}

void Dialog::UserClick(int32_t id) {
    Control* c = Find(id);
    if (!c || !c->enabled) return;
    // Check boxes change their own state before they tell the procedure, as automatic ones do.
    if (c->t->kind == ControlKind::CheckBox) c->check = c->check ? 0 : 1;
    if (c->t->kind == ControlKind::ThreeState) c->check = (c->check + 1) % 3;
    ++revision_;
    OnCommand(id, Notification::Clicked);
}

}  // namespace kvx::user
