#include "engine/core/Exception.h"

#include <cxxabi.h>
#include <dlfcn.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <execinfo.h>
#endif

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

namespace Engine {

namespace {

constexpr int kMaxFrames = 64;

std::string_view BaseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

struct Frame {
    std::string function;  // demangled; empty when the symbol table has no name for it
    std::string text;
};

Frame DescribeFrame(void* address) {
    // A return address points just past the call; look up the byte before it so a call
    // at the very end of a function is not attributed to the next one.
    const auto pc = reinterpret_cast<std::uintptr_t>(address);
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(pc - 1), &info) == 0 || info.dli_fname == nullptr)
        return {{}, fmt::format("?? [{:#x}]", pc)};
    const std::string_view module = BaseName(info.dli_fname);
    const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    if (info.dli_sname == nullptr) return {{}, fmt::format("?? ({}+{:#x})", module, pc - base)};
    std::string function = DemangleName(info.dli_sname);
    const auto symbol = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    std::string text = fmt::format("{} +{:#x} ({})", function, pc - symbol, module);
    return {std::move(function), std::move(text)};
}

// The frames from the one holding `from` (a return address) outwards. The number of
// frames the unwinder or an interceptor adds above the caller differs between builds,
// so the caller is found by its address rather than by counting.
#ifndef __EMSCRIPTEN__
std::vector<void*> FramesFrom(void* from) {
    std::array<void*, kMaxFrames> frames{};
    const int count = backtrace(frames.data(), kMaxFrames);
    int first = 1;
    for (int i = 0; i < count; ++i)
        if (frames[static_cast<std::size_t>(i)] == from) {
            first = i;
            break;
        }
    if (first >= count) return {};
    return std::vector<void*>(frames.begin() + first, frames.begin() + count);
}
#else
// WebAssembly has no stack to walk from here: the browser's trace of the current call, one frame
// per line.
std::string BrowserStackTrace() {
    const int flags = EM_LOG_C_STACK | EM_LOG_JS_STACK;
    const int size = emscripten_get_callstack(flags, nullptr, 0);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    emscripten_get_callstack(flags, text.data(), size);
    text.resize(std::strlen(text.c_str()));
    return text;
}
#endif

struct Member {
    std::string_view owner;  // "ns::Type"
    std::string_view name;   // "Method"
};

// Splits "ns::Type::Method[abi:cxx11](int) const" into its class and member names.
Member SplitMember(std::string_view function) {
    // Drop the parameter list (and any qualifiers after it).
    int depth = 0;
    std::size_t end = function.size();
    for (std::size_t i = function.size(); i-- > 0;) {
        if (function[i] == ')') {
            ++depth;
        } else if (function[i] == '(' && --depth == 0) {
            end = i;
            break;
        }
    }
    std::string_view name = function.substr(0, end);
    while (!name.empty() && name.back() == ']') name = name.substr(0, name.rfind('['));
    // The last "::" outside template arguments splits the owner from the member.
    int angle = 0;
    for (std::size_t i = name.size(); i-- > 1;) {
        if (name[i] == '>') {
            ++angle;
        } else if (name[i] == '<') {
            --angle;
        } else if (angle == 0 && name[i] == ':' && name[i - 1] == ':') {
            return {name.substr(0, i - 1), name.substr(i + 1)};
        }
    }
    return {{}, name};
}

std::string_view LastComponent(std::string_view qualified) {
    const auto colon = qualified.rfind("::");
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 2);
}

// How many leading frames are constructors of the exception being made. Those frames
// form a run of constructor-like members: a class's own constructor (T::T) or one it
// inherits (T::Exception, T::Base). The run ends with the most derived type's frames;
// when that type cannot be told (a sliced copy), only plainly inherited ones are dropped.
std::size_t ConstructorFrames(const std::vector<Frame>& frames, std::string_view type) {
    std::size_t throughType = 0;
    std::size_t throughInherited = 0;
    std::string_view previousClass;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Member m = SplitMember(frames[i].function);
        if (m.owner.empty()) break;
        const std::string_view ownClass = LastComponent(m.owner);
        const bool inherited = m.name != ownClass && (m.name == "Exception" || m.name == previousClass);
        if (m.name != ownClass && !inherited) break;
        if (m.owner == type) throughType = i + 1;
        if (inherited) throughInherited = i + 1;
        previousClass = ownClass;
    }
    return throughType > 0 ? throughType : throughInherited;
}

}  // namespace

std::string DemangleName(const char* name) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || demangled == nullptr) return name;
    std::string result(demangled);
    std::free(demangled);
    return result;
}

// Kept out of line: its return address is what marks the caller's frame.
[[gnu::noinline]] std::string CaptureStackTrace(int skip) {
#ifdef __EMSCRIPTEN__
    (void)skip;
    return BrowserStackTrace();
#else
    const auto frames = FramesFrom(__builtin_return_address(0));
    std::string trace;
    for (std::size_t i = skip > 0 ? static_cast<std::size_t>(skip) : 0; i < frames.size(); ++i) {
        trace += DescribeFrame(frames[i]).text;
        trace += '\n';
    }
    return trace;
#endif
}

struct Exception::Trace {
    std::vector<void*> frames;
    std::once_flag formatted;
    std::string text;
};

Exception::Exception(const std::string& message)
    : std::runtime_error(message), trace_(std::make_shared<Trace>()) {
#ifdef __EMSCRIPTEN__
    trace_->text = BrowserStackTrace();
#else
    trace_->frames = FramesFrom(__builtin_return_address(0));
#endif
}

Exception::Exception(const char* message) : std::runtime_error(message), trace_(std::make_shared<Trace>()) {
#ifdef __EMSCRIPTEN__
    trace_->text = BrowserStackTrace();
#else
    trace_->frames = FramesFrom(__builtin_return_address(0));
#endif
}

const std::string& Exception::StackTrace() const {
    std::call_once(trace_->formatted, [this] {
        std::vector<Frame> frames;
        frames.reserve(trace_->frames.size());
        for (void* address : trace_->frames) frames.push_back(DescribeFrame(address));
        // A derived exception's constructors sit above the code that made it; now that
        // the full type is known, leave out the leading frames that belong to it.
        const std::size_t first = ConstructorFrames(frames, DemangleName(typeid(*this).name()));
        for (std::size_t i = first; i < frames.size(); ++i) {
            trace_->text += frames[i].text;
            trace_->text += '\n';
        }
    });
    return trace_->text;
}

}  // namespace Engine
