// The dialog view module: shows the library's dialog models as GTK 3 windows, with GTK's own
// font and colour choosers. Loaded by the library only when a dialog is to be shown.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/cp1252.h"
#include "platform/user/view_module_abi.h"

namespace {

// Dialog units to pixels: a little larger than the Windows font's units, as GTK's widgets are.
constexpr double kUnitX = 1.9;
constexpr double kUnitY = 2.1;

constexpr const char* kCss =
    "entry, button, combobox button, spinbutton { min-height: 0; padding-top: 1px; padding-bottom: 1px; }"
    "entry { padding-left: 3px; padding-right: 3px; }"
    "button { padding-left: 4px; padding-right: 4px; }"
    "checkbutton { padding: 0; }"
    "* { font-size: 9pt; }";

KvxViewTestHook testHook = nullptr;
void* testHookUser = nullptr;

std::string Utf8(const char* ansi) { return kvx::cp1252::ToUtf8(ansi != nullptr ? ansi : ""); }
std::string Ansi(const char* utf8) { return kvx::cp1252::FromUtf8(utf8 != nullptr ? utf8 : ""); }

// "&Show text" as GTK writes a mnemonic: "_Show text".
std::string Mnemonic(const char* ansi) {
    std::string out;
    for (const char c : Utf8(ansi)) {
        if (c == '_') {
            out += "__";
        } else if (c == '&') {
            out += '_';
        } else {
            out += c;
        }
    }
    return out;
}

void ApplyCss(GtkWidget* window) {
    static GtkCssProvider* provider = [] {
        GtkCssProvider* p = gtk_css_provider_new();
        gtk_css_provider_load_from_data(p, kCss, -1, nullptr);
        return p;
    }();
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

struct CallHook {
    GtkWidget* window;
    const char* kind;
    int32_t resource;
};

// The test hook runs once the window is on the screen.
void HookWhenShown(GtkWidget* window, const char* kind, int32_t resource) {
    if (testHook == nullptr) return;
    auto* call = new CallHook{window, kind, resource};
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* c = static_cast<CallHook*>(data);
            if (testHook != nullptr) testHook(c->window, c->kind, c->resource, testHookUser);
            delete c;
            return G_SOURCE_REMOVE;
        },
        call);
}

class DialogWindow {
public:
    DialogWindow(const KvxViewTemplate* t, const KvxViewModel* m) : t_(t), m_(m) {}

    int32_t Run() {
        dialog_ = gtk_dialog_new();
        gtk_window_set_title(GTK_WINDOW(dialog_), Utf8(t_->title).c_str());
        gtk_window_set_modal(GTK_WINDOW(dialog_), TRUE);
        gtk_window_set_resizable(GTK_WINDOW(dialog_), FALSE);
        gtk_widget_set_name(dialog_, ("kvx-dialog-" + std::to_string(t_->resource)).c_str());
        ApplyCss(dialog_);
        GtkWidget* fixed = gtk_fixed_new();
        gtk_widget_set_size_request(fixed, Px(t_->cx, kUnitX), Px(t_->cy, kUnitY));
        gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog_))), fixed, TRUE, TRUE, 0);
        for (int32_t i = 0; i < t_->count; ++i) Add(GTK_FIXED(fixed), t_->controls[i]);
        Refresh();
        gtk_widget_show_all(dialog_);
        HookWhenShown(dialog_, "dialog", t_->resource);
        int32_t result = 0;
        while (m_->ended(m_->self, &result) == 0) {
            const gint response = gtk_dialog_run(GTK_DIALOG(dialog_));
            if (m_->ended(m_->self, &result) != 0) break;
            if (response == GTK_RESPONSE_DELETE_EVENT || response == GTK_RESPONSE_NONE) {
                m_->close(m_->self);  // the close button and Escape act as Cancel
                After();
            }
        }
        gtk_widget_destroy(dialog_);
        return result;
    }

private:
    struct Item {
        DialogWindow* owner;
        int32_t id;
        int32_t kind;
        GtkWidget* widget;
    };

    static int Px(int32_t units, double scale) { return static_cast<int>(std::lround(units * scale)); }

    void Add(GtkFixed* fixed, const KvxViewControl& c) {
        if (c.style & KVX_VIEW_HIDDEN) return;
        GtkWidget* w = nullptr;
        switch (c.kind) {
            case KVX_VIEW_STATIC: {
                w = gtk_label_new(Utf8(c.text).c_str());
                gtk_label_set_xalign(GTK_LABEL(w), (c.style & KVX_VIEW_RIGHT_ALIGN) ? 1.0f : 0.0f);
                gtk_label_set_line_wrap(GTK_LABEL(w), TRUE);
                break;
            }
            case KVX_VIEW_GROUP:
                w = gtk_frame_new(Utf8(c.text).c_str());
                break;
            case KVX_VIEW_EDIT:
                w = gtk_entry_new();
                gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
                gtk_entry_set_activates_default(GTK_ENTRY(w), TRUE);
                break;
            case KVX_VIEW_BUTTON:
            case KVX_VIEW_DEFAULT_BUTTON:
                w = gtk_button_new_with_mnemonic(Mnemonic(c.text).c_str());
                gtk_widget_set_focus_on_click(w, FALSE);  // the data edit keeps its selection for the tab
                break;
            case KVX_VIEW_CHECK_BOX:
            case KVX_VIEW_THREE_STATE:
                w = gtk_check_button_new_with_mnemonic(Mnemonic(c.text).c_str());
                break;
            case KVX_VIEW_COMBO_BOX:
                w = gtk_combo_box_text_new();
                break;
            case KVX_VIEW_SWATCH:
                w = gtk_drawing_area_new();
                break;
            default:
                return;
        }
        GtkWidget* placed = w;
        if (c.kind == KVX_VIEW_SWATCH) {  // framed, so that a white swatch shows on the window
            placed = gtk_frame_new(nullptr);
            gtk_container_add(GTK_CONTAINER(placed), w);
        }
        gtk_widget_set_size_request(placed, Px(c.cx, kUnitX), Px(c.cy, kUnitY));
        gtk_fixed_put(fixed, placed, Px(c.x, kUnitX), Px(c.y, kUnitY));
        if (c.id < 0) return;
        gtk_widget_set_name(w, ("kvx-" + std::to_string(c.id)).c_str());
        items_.push_back(Item{this, c.id, c.kind, w});  // signals are connected once all are in
    }

    static void EditChanged(GtkEditable* e, gpointer p) {
        auto* it = static_cast<Item*>(p);
        if (it->owner->refreshing_) return;
        const std::string text = Ansi(gtk_entry_get_text(GTK_ENTRY(e)));
        it->owner->m_->type(it->owner->m_->self, it->id, text.c_str());
        it->owner->After();
    }
    static void EditSelectionMoved(GObject* o, GParamSpec*, gpointer p) {
        auto* it = static_cast<Item*>(p);
        if (it->owner->refreshing_) return;
        gint start = 0;
        gint end = 0;
        if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(o), &start, &end))
            start = end = gtk_editable_get_position(GTK_EDITABLE(o));
        it->owner->m_->set_edit_selection(it->owner->m_->self, it->id, start, end);
    }
    // Buttons and check boxes: the model changes a box's state as its kind says; the view then shows it.
    static void Clicked(GtkWidget*, gpointer p) {
        auto* it = static_cast<Item*>(p);
        if (it->owner->refreshing_) return;
        it->owner->m_->click(it->owner->m_->self, it->id);
        it->owner->After();
    }
    static void Picked(GtkComboBox* box, gpointer p) {
        auto* it = static_cast<Item*>(p);
        if (it->owner->refreshing_) return;
        it->owner->m_->select(it->owner->m_->self, it->id, gtk_combo_box_get_active(box));
        it->owner->After();
    }
    static gboolean DrawSwatch(GtkWidget*, cairo_t* cr, gpointer p) {
        auto* it = static_cast<Item*>(p);
        const uint32_t c = it->owner->m_->swatch_colour(it->owner->m_->self, it->id);
        cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
        cairo_paint(cr);
        return TRUE;
    }

    void Connect() {
        for (Item& item : items_) {
            GtkWidget* w = item.widget;
            switch (item.kind) {
                case KVX_VIEW_EDIT:
                    g_signal_connect(w, "changed", G_CALLBACK(EditChanged), &item);
                    g_signal_connect(w, "notify::cursor-position", G_CALLBACK(EditSelectionMoved), &item);
                    g_signal_connect(w, "notify::selection-bound", G_CALLBACK(EditSelectionMoved), &item);
                    break;
                case KVX_VIEW_DEFAULT_BUTTON:
                    gtk_widget_set_can_default(w, TRUE);
                    gtk_window_set_default(GTK_WINDOW(dialog_), w);
                    g_signal_connect(w, "clicked", G_CALLBACK(Clicked), &item);
                    break;
                case KVX_VIEW_BUTTON:
                    g_signal_connect(w, "clicked", G_CALLBACK(Clicked), &item);
                    break;
                case KVX_VIEW_CHECK_BOX:
                case KVX_VIEW_THREE_STATE:
                    g_signal_connect(w, "toggled", G_CALLBACK(Clicked), &item);
                    break;
                case KVX_VIEW_COMBO_BOX:
                    g_signal_connect(w, "changed", G_CALLBACK(Picked), &item);
                    break;
                case KVX_VIEW_SWATCH:
                    g_signal_connect(w, "draw", G_CALLBACK(DrawSwatch), &item);
                    break;
                default:
                    break;
            }
        }
    }

    // After the model has handled an event: close when it ended, else show its values.
    void After() {
        int32_t result = 0;
        if (m_->ended(m_->self, &result) != 0) {
            gtk_dialog_response(GTK_DIALOG(dialog_), GTK_RESPONSE_ACCEPT);
            return;
        }
        Refresh();
    }

    void Refresh() {
        if (!connected_) {
            Connect();
            connected_ = true;
        }
        const uint64_t revision = m_->revision(m_->self);
        if (revision == shownRevision_) return;
        shownRevision_ = revision;
        refreshing_ = true;
        for (Item& item : items_) {
            GtkWidget* w = item.widget;
            gtk_widget_set_sensitive(w, m_->enabled(m_->self, item.id) != 0);
            switch (item.kind) {
                case KVX_VIEW_EDIT: {
                    const std::string text = Utf8(m_->text(m_->self, item.id));
                    if (text != gtk_entry_get_text(GTK_ENTRY(w))) {
                        const gint caret = gtk_editable_get_position(GTK_EDITABLE(w));
                        gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
                        gtk_editable_set_position(GTK_EDITABLE(w), caret);
                    }
                    break;
                }
                case KVX_VIEW_CHECK_BOX:
                case KVX_VIEW_THREE_STATE: {
                    const int32_t state = m_->check(m_->self, item.id);
                    gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(w), state == 2);
                    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), state != 0);
                    break;
                }
                case KVX_VIEW_COMBO_BOX: {
                    GtkComboBoxText* box = GTK_COMBO_BOX_TEXT(w);
                    const int32_t count = m_->item_count(m_->self, item.id);
                    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(w));
                    if (gtk_tree_model_iter_n_children(model, nullptr) != count) {
                        gtk_combo_box_text_remove_all(box);
                        for (int32_t i = 0; i < count; ++i)
                            gtk_combo_box_text_append_text(box, Utf8(m_->item(m_->self, item.id, i)).c_str());
                    }
                    gtk_combo_box_set_active(GTK_COMBO_BOX(w), m_->selection(m_->self, item.id));
                    break;
                }
                case KVX_VIEW_SWATCH:
                    gtk_widget_queue_draw(w);
                    break;
                default:
                    break;
            }
            if (item.id == m_->focus(m_->self) && item.id != focused_) gtk_widget_grab_focus(w);
        }
        focused_ = m_->focus(m_->self);
        refreshing_ = false;
    }

    const KvxViewTemplate* t_;
    const KvxViewModel* m_;
    GtkWidget* dialog_ = nullptr;
    std::vector<Item> items_;
    bool connected_ = false;
    bool refreshing_ = false;
    uint64_t shownRevision_ = ~uint64_t{0};
    int32_t focused_ = -1;
};

int32_t Open() {
    static bool ready = false;
    if (!ready) ready = gtk_init_check(nullptr, nullptr) != FALSE;
    return ready ? 1 : 0;
}

int32_t Run(const KvxViewTemplate* t, const KvxViewModel* m) {
    if (Open() != 1 || t == nullptr || m == nullptr) return KVX_VIEW_NOT_SHOWN;
    DialogWindow window(t, m);
    return window.Run();
}

int32_t ChooseFont(KvxViewFont* f) {
    if (Open() != 1 || f == nullptr) return 0;
    GtkWidget* chooser = gtk_font_chooser_dialog_new("Font", nullptr);
    const int dpi = f->logpixelsy > 0 ? f->logpixelsy : 96;
    PangoFontDescription* start = pango_font_description_new();
    f->face[sizeof f->face - 1] = '\0';
    pango_font_description_set_family(start, Utf8(f->face).c_str());
    const double points = std::max(1.0, std::round(std::abs(f->height) * 72.0 / dpi));
    pango_font_description_set_size(start, static_cast<gint>(points * PANGO_SCALE));
    pango_font_description_set_weight(start, f->weight > 400 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(start, f->italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    gtk_font_chooser_set_font_desc(GTK_FONT_CHOOSER(chooser), start);
    pango_font_description_free(start);
    HookWhenShown(chooser, "font", 0);
    int32_t ok = 0;
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_OK) {
        if (PangoFontDescription* d = gtk_font_chooser_get_font_desc(GTK_FONT_CHOOSER(chooser))) {
            const std::string face = Ansi(pango_font_description_get_family(d));
            std::memset(f->face, 0, sizeof f->face);
            std::memcpy(f->face, face.data(), std::min(face.size(), sizeof f->face - 1));
            const double size = pango_font_description_get_size(d) / static_cast<double>(PANGO_SCALE);
            f->height = -static_cast<int32_t>(std::lround(size * dpi / 72.0));  // the character height
            f->weight = pango_font_description_get_weight(d);
            f->italic = pango_font_description_get_style(d) != PANGO_STYLE_NORMAL;
            pango_font_description_free(d);
            ok = 1;
        }
    }
    gtk_widget_destroy(chooser);
    return ok;
}

int32_t ChooseColour(uint32_t* colour, uint32_t custom[16]) {
    if (Open() != 1 || colour == nullptr) return 0;
    GtkWidget* chooser = gtk_color_chooser_dialog_new("Colour", nullptr);
    const auto rgba = [](uint32_t c) {
        return GdkRGBA{(c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, 1.0};
    };
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(chooser), FALSE);
    if (custom != nullptr) {
        GdkRGBA palette[16];
        for (int i = 0; i < 16; ++i) palette[i] = rgba(custom[i]);
        gtk_color_chooser_add_palette(GTK_COLOR_CHOOSER(chooser), GTK_ORIENTATION_HORIZONTAL, 8, 16, palette);
    }
    const GdkRGBA current = rgba(*colour);
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &current);
    HookWhenShown(chooser, "colour", 0);
    int32_t ok = 0;
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_OK) {
        GdkRGBA chosen;
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &chosen);
        const auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        *colour = byte(chosen.red) | byte(chosen.green) << 8 | byte(chosen.blue) << 16;
        ok = 1;
    }
    gtk_widget_destroy(chooser);
    return ok;
}

void SetTestHook(KvxViewTestHook hook, void* user) {
    testHook = hook;
    testHookUser = user;
}

const KvxViewModule kModule{KVX_VIEW_ABI_VERSION, Open, Run, ChooseFont, ChooseColour, SetTestHook};

}  // namespace

extern "C" __attribute__((visibility("default"))) const KvxViewModule* kvx_view_module(void) { return &kModule; }
