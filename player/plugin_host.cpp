#include "player/plugin_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace player {

namespace {

// A writable, zero-terminated copy of a text in a buffer of at least the given size.
std::vector<char> WritableText(const std::string& text, size_t minimumSize) {
    std::vector<char> buffer(std::max(minimumSize, text.size() + 1), '\0');
    std::memcpy(buffer.data(), text.data(), text.size());
    return buffer;
}

}  // namespace

CPluginHost::~CPluginHost() { UnloadPlugins(); }

void CPluginHost::LoadPlugins(const std::vector<std::string>& paths, const std::string& workspace,
                              unsigned long window) {
    pluginCount_ = 0;
    for (const std::string& path : paths) {
        if (pluginCount_ == kMaxPlugins) break;
        // A name without a slash would make the loader search the system's folders.
        if (path.find('/') == std::string::npos) continue;
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) continue;
        auto init = reinterpret_cast<InitFSCommandFn>(dlsym(library, "InitFSCommand"));
        auto command = init ? reinterpret_cast<DoFSCommandFn>(dlsym(library, "DoFSCommand")) : nullptr;
        if (!init || !command) {
            dlclose(library);
            continue;
        }
        std::vector<char> workspaceText = WritableText(workspace, FSCOMMAND_TEXT_SIZE);
        init(window, workspaceText.data());
        initEntries_[pluginCount_] = init;
        commandEntries_[pluginCount_] = command;
        libraries_[pluginCount_] = library;
        ++pluginCount_;
    }
}

std::optional<CPluginHost::Answer> CPluginHost::Offer(const std::string& command,
                                                      const std::string& arguments) {
    // One result buffer for the whole search, empty for the first plug-in.
    std::vector<char> result(FSCOMMAND_RESULT_SIZE, '\0');
    for (int i = 0; i < pluginCount_; ++i) {
        std::vector<char> commandText = WritableText(command, FSCOMMAND_TEXT_SIZE);
        std::vector<char> argumentText = WritableText(arguments, FSCOMMAND_TEXT_SIZE);
        int code = commandEntries_[i](commandText.data(), argumentText.data(), result.data());
        if (code != -1) {
            // A text without its terminating zero ends at the buffer's end.
            return Answer{code, std::string(result.data(), strnlen(result.data(), result.size()))};
        }
    }
    return std::nullopt;
}

void CPluginHost::UnloadPlugins() {
    for (int i = 0; i < pluginCount_; ++i) {
        dlclose(libraries_[i]);
        libraries_[i] = nullptr;
        initEntries_[i] = nullptr;
        commandEntries_[i] = nullptr;
    }
    pluginCount_ = 0;
}

}  // namespace player
