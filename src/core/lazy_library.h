#pragma once
// A shared library that a program loads only when it first calls into it: libraries that take long
// to load and that most runs never use (devices, scanners, joysticks) do not slow every start.

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace kestrova {

class LazyLibrary {
public:
    // soname: the library's run-time name with its major version, e.g. "libsane.so.1".
    explicit LazyLibrary(const char* soname) : soname_(soname) {}

    // The function of that name, the library loaded on the first call; null when the library or the
    // function is missing.
    template <typename Function>
    Function* find(const char* name) {
        std::call_once(loading_, [this] { handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
        auto* function = handle_ ? reinterpret_cast<Function*>(::dlsym(handle_, name)) : nullptr;
        if (function == nullptr) missing_ = true;
        return function;
    }

    // True when every find so far found its function.
    bool foundAll() const { return !missing_; }

private:
    const char* soname_;
    std::once_flag loading_;
    void* handle_ = nullptr;
    std::atomic<bool> missing_ = false;
};

}  // namespace kestrova
