// The views dialogs are shown with: the GTK view module, loaded on first use, or a test's view.
#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/user/dialogs.h"
#include "platform/user/view_module_abi.h"

namespace kvx::user {
namespace {

constexpr const char* kModuleName = "libkorvexa-gtk.so";

struct ViewState {
    std::mutex mutex;
    DialogView* testView = nullptr;
    std::string modulePath;
    std::map<std::string, const KvxViewModule*> modules;  // opened once, kept for the process
};

ViewState& State() {
    static auto* state = new ViewState;
    return *state;
}

bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && x[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

std::vector<std::string> ModuleCandidates(const std::string& configured) {
    if (!configured.empty()) return {configured};
    std::vector<std::string> paths;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleCandidates), &info) != 0 && info.dli_fname != nullptr) {
        std::string self = info.dli_fname;
        const size_t slash = self.rfind('/');
        if (slash != std::string::npos) paths.push_back(self.substr(0, slash + 1) + kModuleName);
    }
#ifdef KVX_INSTALL_LIBDIR
    paths.push_back(std::string(KVX_INSTALL_LIBDIR) + "/" + kModuleName);
#endif
    return paths;
}

const KvxViewModule* OpenModule(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    auto entry = reinterpret_cast<KvxViewModuleEntry>(dlsym(handle, KVX_VIEW_MODULE_ENTRY));
    const KvxViewModule* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr || module->version != KVX_VIEW_ABI_VERSION) {
        dlclose(handle);
        return nullptr;
    }
    return module;  // never closed: a toolkit cannot be unloaded once it has run
}

// A dialog model seen through the module's C interface.
class ModelBridge {
public:
    explicit ModelBridge(Dialog& d) : d_(d) {
        model_.self = this;
        model_.revision = [](void* s) { return Of(s).Revision(); };
        model_.text = [](void* s, int32_t id) { return Keep(s, Of(s).Text(id)); };
        model_.check = [](void* s, int32_t id) { return Of(s).Check(id); };
        model_.enabled = [](void* s, int32_t id) { return static_cast<int32_t>(Of(s).Enabled(id)); };
        model_.item_count = [](void* s, int32_t id) { return Of(s).ItemCount(id); };
        model_.item = [](void* s, int32_t id, int32_t i) { return Keep(s, Of(s).Item(id, i)); };
        model_.selection = [](void* s, int32_t id) { return Of(s).Selection(id); };
        model_.swatch_colour = [](void* s, int32_t id) { return static_cast<uint32_t>(Of(s).SwatchColour(id)); };
        model_.focus = [](void* s) { return Of(s).Focus(); };
        model_.ended = [](void* s, int32_t* result) {
            if (result != nullptr) *result = Of(s).Result();
            return static_cast<int32_t>(Of(s).Ended());
        };
        model_.type = [](void* s, int32_t id, const char* t) { Of(s).UserType(id, t != nullptr ? t : ""); };
        model_.set_edit_selection = [](void* s, int32_t id, int32_t a, int32_t b) { Of(s).UserSetEditSelection(id, a, b); };
        model_.select = [](void* s, int32_t id, int32_t i) { Of(s).UserSelect(id, i); };
        model_.click = [](void* s, int32_t id) { Of(s).UserClick(id); };
        model_.close = [](void* s) { Of(s).UserClose(); };

        const DialogTemplate& t = d.Template();
        for (const ControlTemplate& c : t.controls)
            controls_.push_back(KvxViewControl{c.id, static_cast<int32_t>(c.kind), c.x, c.y, c.cx, c.cy, c.style, c.text});
        template_ = KvxViewTemplate{t.resource, t.title, t.cx, t.cy, static_cast<int32_t>(controls_.size()),
                                    controls_.data()};
    }
    const KvxViewModel* model() const { return &model_; }
    const KvxViewTemplate* dialogTemplate() const { return &template_; }

private:
    static Dialog& Of(void* self) { return static_cast<ModelBridge*>(self)->d_; }
    static const char* Keep(void* self, std::string text) {
        auto* b = static_cast<ModelBridge*>(self);
        b->scratch_ = std::move(text);
        return b->scratch_.c_str();
    }

    Dialog& d_;
    KvxViewModel model_{};
    std::vector<KvxViewControl> controls_;
    KvxViewTemplate template_{};
    std::string scratch_;
};

class ModuleView final : public DialogView {
public:
    explicit ModuleView(const KvxViewModule* m) : m_(m) {}

    int32_t Run(Dialog& dialog) override {
        ModelBridge bridge(dialog);
        dialog.Start(this);
        if (dialog.Ended()) return dialog.Result();
        const int32_t result = m_->run(bridge.dialogTemplate(), bridge.model());
        return result == KVX_VIEW_NOT_SHOWN ? kNotShown : result;
    }

    bool ChooseFont(FontRequest& request) override {
        KvxViewFont f{};
        static_assert(sizeof f.face == sizeof request.font.lfFaceName);
        std::copy(std::begin(request.font.lfFaceName), std::end(request.font.lfFaceName), f.face);
        f.height = request.font.lfHeight;
        f.weight = request.font.lfWeight;
        f.italic = request.font.lfItalic;
        f.logpixelsy = request.logPixelsY;
        if (m_->choose_font(&f) != 1) return false;
        f.face[sizeof f.face - 1] = '\0';
        std::copy(std::begin(f.face), std::end(f.face), request.font.lfFaceName);
        request.font.lfHeight = f.height;
        request.font.lfWeight = f.weight;
        request.font.lfItalic = static_cast<BYTE>(f.italic != 0);
        return true;
    }

    bool ChooseColour(COLORREF& colour, CustomColours& custom) override {
        uint32_t chosen = colour;
        uint32_t customs[16];
        std::copy(custom.begin(), custom.end(), customs);
        if (m_->choose_colour(&chosen, customs) != 1) return false;
        colour = chosen;
        std::copy(std::begin(customs), std::end(customs), custom.begin());
        return true;
    }

private:
    const KvxViewModule* m_;
};

}  // namespace

DialogView* ActiveDialogView() {
    ViewState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.testView != nullptr) return s.testView;
    if (!HaveDisplay()) return nullptr;
    for (const std::string& path : ModuleCandidates(s.modulePath)) {
        auto it = s.modules.find(path);
        if (it == s.modules.end()) it = s.modules.emplace(path, OpenModule(path)).first;
        if (it->second != nullptr && it->second->open() == 1) {
            static std::map<const KvxViewModule*, ModuleView> views;
            return &views.try_emplace(it->second, it->second).first->second;
        }
    }
    return nullptr;
}

void SetDialogViewForTesting(DialogView* view) {
    ViewState& s = State();
    std::lock_guard lock(s.mutex);
    s.testView = view;
}

void SetViewModulePathForTesting(std::string path) {
    ViewState& s = State();
    std::lock_guard lock(s.mutex);
    s.modulePath = std::move(path);
}

}  // namespace kvx::user
