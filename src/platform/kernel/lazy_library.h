// Libraries loaded when their first function is called, not when the program starts: cairo,
// fontconfig, FreeType and GLib take milliseconds to map and relocate, and most calls (element
// strings, symbols without text, the tool's --version) need none of them.
//
// KVX_LAZY(library, name) declares, in the namespace it is written in, an object with the name of
// the library's function and the same call: code in that namespace and the ones inside it calls
// the object instead of the function (the object hides the global declaration), and nothing links
// the library. The first call opens the library and looks the function up; a host that loaded the
// library already gets its copy. A library or function that is missing ends the process with a
// message, as the dynamic loader would have refused to start it. Header only, so that the tool can
// use it as well as the library.
#pragma once

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace kvx::lazy {

enum class Library { Cairo, FontConfig, FreeType, GLib, Count };

inline const char* SonameOf(Library lib) {
    switch (lib) {
        case Library::Cairo: return "libcairo.so.2";
        case Library::FontConfig: return "libfontconfig.so.1";
        case Library::FreeType: return "libfreetype.so.6";
        case Library::GLib: return "libglib-2.0.so.0";
        case Library::Count: break;
    }
    return "";
}

[[noreturn]] inline void Missing(const char* what, const char* why) {
    std::fprintf(stderr, "korvexa: cannot load %s: %s\n", what, why != nullptr ? why : "not found");
    std::abort();
}

// The function `name` of the library, the library opened on first use.
inline void* Resolve(Library lib, const char* name) {
    static std::atomic<void*> handles[static_cast<int>(Library::Count)]{};
    std::atomic<void*>& slot = handles[static_cast<int>(lib)];
    void* handle = slot.load(std::memory_order_acquire);
    if (handle == nullptr) {
        // Two threads may both open it: dlopen counts, and the same handle comes back.
        handle = dlopen(SonameOf(lib), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) Missing(SonameOf(lib), dlerror());
        slot.store(handle, std::memory_order_release);
    }
    void* function = dlsym(handle, name);
    if (function == nullptr) Missing(name, dlerror());
    return function;
}

template <class F>
class Function;

template <class R, class... A>
class Function<R(A...)> {
public:
    constexpr Function(Library lib, const char* name) : lib_(lib), name_(name) {}
    Function(const Function&) = delete;
    Function& operator=(const Function&) = delete;

    R operator()(A... args) const {
        auto* f = function_.load(std::memory_order_acquire);
        if (f == nullptr) {
            f = reinterpret_cast<R (*)(A...)>(Resolve(lib_, name_));
            function_.store(f, std::memory_order_release);
        }
        return f(args...);
    }

private:
    Library lib_;
    const char* name_;
    mutable std::atomic<R (*)(A...)> function_{nullptr};
};

}  // namespace kvx::lazy

#define KVX_LAZY(library, name) \
    inline constinit const ::kvx::lazy::Function<decltype(::name)> name{::kvx::lazy::Library::library, #name}
