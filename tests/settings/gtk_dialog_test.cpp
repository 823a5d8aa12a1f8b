// The real GTK dialogs under Xvfb: the test fills them through their widgets, as a user would,
// and presses OK or Cancel. Each test runs its dialog in a child process with a display of its
// own, so that the toolkit's process-wide state starts fresh and a hung dialog can be killed.
// KVX_DIALOG_SCREENSHOTS=<folder> also saves a picture of each dialog there.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "platform/user/dialogs.h"
#include "platform/user/view_module_abi.h"
#include "settings/settings_fixture.h"
#include "settings/stored_settings.h"

#ifdef KVX_GTK_MODULE
namespace {

constexpr int kSeconds = 60;  // a dialog that is still open then has hung

// Returns the first executable Xvfb on the PATH. An empty result makes the fixture skip its tests
// instead of failing them.
std::string FindXvfb() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((dir + "/Xvfb").c_str(), X_OK) == 0) return dir + "/Xvfb";
    return {};
}

// Reads what a child writes until it closes the pipe or the time is up.
bool ReadAll(int fd, std::string* out, int seconds) {
    // The deadline is fixed once and poll gets only the time left, so a child that keeps writing a
    // little cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buf[512];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // Both a timeout and a poll error count as not finished, upon which the caller kills the
        // child.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return true;
        out->append(buf, static_cast<size_t>(n));
    }
}

// Searches depth first and stops at the first match. The list of children belongs to the caller
// and is freed, while the widgets in it still belong to their container.
GtkWidget* FindNamed(GtkWidget* root, const std::string& name) {
    if (name == gtk_widget_get_name(root)) return root;
    if (!GTK_IS_CONTAINER(root)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    GtkWidget* found = nullptr;
    for (GList* c = children; c != nullptr && found == nullptr; c = c->next) found = FindNamed(GTK_WIDGET(c->data), name);
    g_list_free(children);
    return found;
}

// Handles the events that are waiting now and returns without blocking for new ones.
void Pump() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// The widgets of one dialog, by resource identifier.
class Widgets {
public:
    explicit Widgets(GtkWidget* window) : window_(window) {}
    GtkWidget* operator[](int id) const {
        GtkWidget* w = FindNamed(window_, "kvx-" + std::to_string(id));
        // The failure is recorded in the child process only. InChild turns it into text for the
        // parent.
        if (w == nullptr) ADD_FAILURE() << "no widget " << id;
        return w;
    }
    // Replaces the whole content and makes the entry emit its change signal, so the dialog reacts
    // as it does to typing. GTK text is UTF-8.
    void Type(int id, const char* text) const { gtk_entry_set_text(GTK_ENTRY((*this)[id]), text); }
    std::string Text(int id) const { return gtk_entry_get_text(GTK_ENTRY((*this)[id])); }
    void Click(int id) const { gtk_button_clicked(GTK_BUTTON((*this)[id])); }
    bool Active(int id) const { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON((*this)[id])); }
    // Looks through the first column of the list for the exact text, counting rows, and activates
    // the row by its index. A missing entry is a test failure and leaves the selection alone.
    void Pick(int id, const char* text) const {
        GtkComboBox* box = GTK_COMBO_BOX((*this)[id]);
        GtkTreeModel* model = gtk_combo_box_get_model(box);
        GtkTreeIter it;
        int index = 0;
        for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok; ok = gtk_tree_model_iter_next(model, &it), ++index) {
            gchar* item = nullptr;
            gtk_tree_model_get(model, &it, 0, &item, -1);
            const bool match = item != nullptr && std::strcmp(item, text) == 0;
            // The model hands out its own copy of the string, which has to be freed whether it
            // matches or not.
            g_free(item);
            if (match) {
                gtk_combo_box_set_active(box, index);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << text;
    }

private:
    GtkWidget* window_;
};

void Screenshot(GtkWidget* window, const std::string& name) {
    const char* dir = std::getenv("KVX_DIALOG_SCREENSHOTS");
    if (dir == nullptr) return;
    // Gives the window half a second, ten rounds of 50 ms, to be mapped and drawn before its
    // pixels are read.
    for (int i = 0; i < 10; ++i) {
        Pump();
        g_usleep(50000);
    }
    GdkWindow* w = gtk_widget_get_window(window);
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(w, 0, 0, gdk_window_get_width(w), gdk_window_get_height(w));
    if (shot != nullptr) {
        gdk_pixbuf_save(shot, (std::string(dir) + "/" + name).c_str(), "png", nullptr, nullptr);
        g_object_unref(shot);
    }
}

// What the child's hook does in each window, by its kind and resource.
using Step = std::function<void(GtkWidget* window, const Widgets& w)>;
// One step for each kind of window. The key is the kind followed by the resource number, if there
// is one.
struct Script {
    std::map<std::string, Step> steps;  // "dialog101", "dialog103", "font", "colour"
    std::string failures;
};

// Called by the view module for a window it shows. Resource 0 adds nothing to the key: "dialog"
// with 101 looks up "dialog101", while the font chooser is just "font".
void Hook(void* window, const char* kind, int32_t resource, void* user) {
    auto* script = static_cast<Script*>(user);
    const std::string key = std::string(kind) + (resource != 0 ? std::to_string(resource) : "");
    const auto it = script->steps.find(key);
    if (it == script->steps.end()) {
        script->failures += "unexpected window " + key + "; ";
        // Closes the window that has no step. Left open, it would block the child until the time
        // limit.
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
        return;
    }
    it->second(GTK_WIDGET(window), Widgets(GTK_WIDGET(window)));
}

class GtkDialogTest : public kvxtest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        const std::string xvfb = FindXvfb();
        // Skipping leaves xvfb_ at -1, which tells TearDown that there is no server to stop.
        if (xvfb.empty()) GTEST_SKIP() << "no Xvfb installed (scripts/setup.sh installs it)";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_ = fork();
        ASSERT_GE(xvfb_, 0);
        if (xvfb_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // With -displayfd the server picks a free display number itself and writes it to the
            // inherited pipe, so tests running side by side do not compete for a fixed one.
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  "-noreset", static_cast<char*>(nullptr));
            // Reached only if execl fails. The pipe then closes with nothing written, and the
            // parent reports that Xvfb did not start.
            _exit(127);
        }
        // With the parent's copy of the writing end closed, a server that dies early shows up as
        // end of file at once and not as a timeout.
        close(fds[1]);
        std::string number;
        ReadUntilNewline(fds[0], &number);
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number.substr(0, number.find('\n'));
    }
    void TearDown() override {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            // Collects the ended server so that it does not stay behind as a zombie process.
            waitpid(xvfb_, nullptr, 0);
        }
        SettingsTest::TearDown();
    }

    // Reads byte by byte and stops at the newline without waiting for the end of the file. It also
    // gives up when no byte arrives for ten seconds.
    static void ReadUntilNewline(int fd, std::string* out) {
        char c;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fd, &c, 1) == 1) {
            *out += c;
            if (c == '\n') return;
        }
    }

    // Runs body in a child on the display; its report ("" when all is well) comes back.
    std::string InChild(const std::function<std::string(Script&)>& body) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        // The parent has not started GTK at this point, so the child can set its environment and
        // initialise the toolkit from scratch.
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            // These variables must be set before the view module is opened, since GTK reads them
            // when it starts.
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("GDK_BACKEND", "x11", 1);
            setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus to look for
            setenv("GSETTINGS_BACKEND", "memory", 1);  // the choosers remember nothing between runs
            setenv("GTK_CSD", "1", 1);       // the title bar is the window's own: there is no window manager
            kvx::user::SetViewModulePathForTesting(KVX_GTK_MODULE);
            std::string report;
            // Opens the same file that the path above points to. Loading it again in this process
            // yields the same copy, so the hook set here also applies to the dialogs.
            void* module = dlopen(KVX_GTK_MODULE, RTLD_NOW | RTLD_LOCAL);
            auto entry = module ? reinterpret_cast<KvxViewModuleEntry>(dlsym(module, KVX_VIEW_MODULE_ENTRY)) : nullptr;
            if (entry == nullptr) {
                report = std::string("cannot open the view module: ") + dlerror();
            } else {
                Script script;
                entry()->set_test_hook(Hook, &script);
                // The failures are read after body has returned, so they include windows that
                // turned up unexpectedly while it ran.
                report = body(script) + script.failures;
            }
            // A failed check is known only to this process's copy of the test framework, so it has
            // to travel to the parent as text in the report.
            if (::testing::Test::HasFailure()) report += "a check in the dialog failed; ";
            if (write(fds[1], report.data(), report.size()) < 0) _exit(2);
            _exit(0);  // the toolkit's allocations are the process's: no leak check here
        }
        // Without this the parent would itself hold the pipe open, ReadAll would see no end of
        // file, and each run would last the full 60 seconds.
        close(fds[1]);
        std::string report;
        const bool finished = ReadAll(fds[0], &report, kSeconds);
        close(fds[0]);
        if (!finished) {
            kill(child, SIGKILL);
            report += "the dialog did not close in time";
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child that was killed for taking too long has a bad status anyway, so that case is not
        // reported twice.
        if (finished && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) report += "the child failed";
        return report;
    }

    pid_t xvfb_ = -1;
    std::string display_;
};

// Gives an empty string when the check holds and the message with "; " when it does not. Adding
// the results up leaves "" only if no check failed.
std::string Expect(bool ok, const std::string& what) { return ok ? "" : what + "; "; }

// The steps are set up first and run inside BarAsk, while the dialog is open. They may use r by
// reference because BarAsk returns only after the dialog has closed.
TEST_F(GtkDialogTest, OptionsDialogOkStoresWhatWasEntered) {
    const std::string report = InChild([](Script& s) {
        std::string r;
        s.steps["dialog101"] = [&](GtkWidget* window, const Widgets& w) {
            Screenshot(window, "options-dialog.png");
            r += Expect(w.Text(1008) == "15.00", "height shown as " + w.Text(1008));
            w.Pick(1000, "EAN-8");
            w.Type(1036, "1234567");
            // EAN-8 needs 8 digits and 7 are typed, so this shows that typing and picking a type
            // both update the counts.
            r += Expect(w.Text(1037) == "7" && w.Text(1038) == "8", "counts " + w.Text(1037) + " " + w.Text(1038));
            w.Pick(1011, "Inches");
            r += Expect(w.Text(1008) == ".59", "inches shown as " + w.Text(1008));
            w.Type(1008, "1.00");
            w.Click(1002);  // show text: off
            w.Click(1012);
            w.Click(1012);  // justify: indeterminate
            // Each of these three clicks opens another window, whose own step fills and closes it
            // before the click returns.
            w.Click(1028);  // the font chooser
            w.Click(1041);  // the bar colour chooser
            w.Click(1013);  // the control codes dialog
            r += Expect(!w.Active(1002), "show text still checked");
            // Identifier 1 is OK and 2 is Cancel.
            w.Click(1);
        };
        s.steps["font"] = [](GtkWidget* window, const Widgets&) {
            // The chooser takes a font description: the face, then the style, then 12 points. It
            // ends up in the settings as height 12 and weight 600.
            gtk_font_chooser_set_font(GTK_FONT_CHOOSER(window), "DejaVu Serif Bold 12");
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
        };
        s.steps["colour"] = [](GtkWidget* window, const Widgets&) {
            // Full red with the other channels at 0 must arrive as 0x0000FF, since the stored
            // colour has red in its lowest byte.
            const GdkRGBA red{1, 0, 0, 1};
            gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(window), &red);
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
        };
        s.steps["dialog103"] = [](GtkWidget*, const Widgets& w) {
            w.Type(1063, "~");
            w.Click(1);
        };
        char data[96] = "12345";
        int32_t enable = 1;
        r += Expect(BarAsk(data, &enable) == -1, "BarAsk did not return OK");
        r += Expect(std::strcmp(data, "1234567") == 0, std::string("data ") + data);
        kvx::settings::StoredSettingsAccess stored;
        r += Expect(stored->params.code == 1, "code " + std::to_string(stored->params.code));
        // 1.00 / 0.0003937008 is a hair below 2540: the conversion truncates.
        r += Expect(stored->ht == 2539, "height " + std::to_string(stored->ht));
        r += Expect(stored->params.units == 0, "units");
        r += Expect(stored->params.shtext == 0 && stored->params.just == 2, "show text or justify");
        r += Expect(std::strcmp(stored->font.lfFaceName, "DejaVu Serif") == 0, std::string("face ") + stored->font.lfFaceName);
        r += Expect(stored->font.lfHeight == 12 && stored->font.lfWeight == 600, "font size or weight");
        r += Expect(stored->params.fcolour == 0x0000FF, "bar colour");
        r += Expect(get128Controls(7) == '~', "FNC1 slot");
        // Reads the store itself, because the settings in memory would look right even if BarAsk
        // had not saved them.
        const auto saved = kvx::store::ReadSettingsValues();
        r += Expect(saved.count("code") && saved.at("code") == "1", "BarAsk did not save");
        return r;
    });
    EXPECT_EQ(report, "");
}

TEST_F(GtkDialogTest, OptionsDialogCancelStoresNothing) {
    const std::string report = InChild([](Script& s) {
        s.steps["dialog101"] = [](GtkWidget*, const Widgets& w) {
            w.Pick(1000, "EAN-8");
            w.Type(1008, "99");
            w.Click(1002);
            w.Click(1007);
            w.Click(2);
        };
        kvx::settings::StoredSettings before;
        {
            // The copy is made, and this access ended, before BarAsk opens the dialog.
            kvx::settings::StoredSettingsAccess stored;
            stored.EnsureLoaded();
            before = *stored;
        }
        char data[96] = "12345";
        int32_t enable = 1;
        std::string r = Expect(BarAsk(data, &enable) == 0, "BarAsk did not return Cancel");
        kvx::settings::StoredSettingsAccess stored;
        r += Expect(std::memcmp(&before, &*stored, sizeof before) == 0, "the settings changed");
        r += Expect(std::strcmp(data, "12345") == 0, "the data changed");
        // The store starts out empty in this test, so a single value found here would mean that
        // Cancel had saved.
        r += Expect(kvx::store::ReadSettingsValues().empty(), "something was saved");
        return r;
    });
    EXPECT_EQ(report, "");
}

TEST_F(GtkDialogTest, Code128DialogOkAndCancel) {
    const std::string report = InChild([](Script& s) {
        std::string r;
        s.steps["dialog103"] = [&](GtkWidget* window, const Widgets& w) {
            Screenshot(window, "code128-dialog.png");
            // GTK shows text as UTF-8, so the one-byte slot value 204 appears as the two bytes C3
            // 8C. In the other direction, the typed "~" is stored as 126.
            r += Expect(w.Text(1063) == "\xC3\x8C", "FNC1 box shows " + w.Text(1063));  // 204 in 1252: Ì
            w.Type(1063, "~");
            w.Type(1014, "");
            w.Click(1);
        };
        r += Expect(Code128Dlg() == -1, "OK did not return -1");
        r += Expect(get128Controls(7) == 126 && get128Controls(0) == 0, "slots after OK");
        r += Expect(get128Controls(-1) == 0, "the custom-controls flag changed");
        // Replaces the step for the second opening of the same dialog. Slot 7 now holds "~", so
        // seeing the default again proves that the button worked.
        s.steps["dialog103"] = [&](GtkWidget*, const Widgets& w) {
            w.Click(1016);  // use defaults
            r += Expect(w.Text(1063) == "\xC3\x8C", "defaults not shown");
            w.Type(1057, "x");
            w.Click(2);
        };
        r += Expect(Code128Dlg() == 0, "Cancel did not return 0");
        // Slot 7 is back at 197 + 7 = 204, though Cancel was pressed. Slot 1 is 197 + 1 = 198 and
        // not "x", because what was typed after the button is dropped.
        r += Expect(get128Controls(7) == 204 && get128Controls(1) == 198, "the defaults stay after Cancel");
        return r;
    });
    EXPECT_EQ(report, "");
}

}  // namespace
#endif
