#pragma once
// The FSCommand plug-in libraries of a project: loaded once, offered every command
// the player does not know itself in loading order, unloaded with the host.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "plugins/fscommand_plugin.h"

namespace player {

class CPluginHost {
public:
    static constexpr int kMaxPlugins = 1000;

    CPluginHost() = default;
    ~CPluginHost();
    CPluginHost(const CPluginHost&) = delete;
    CPluginHost& operator=(const CPluginHost&) = delete;

    // Loads every path that is a library exporting both entry points and calls its
    // InitFSCommand once. Files that are not loadable libraries, or lack an export, are
    // released and skipped. Libraries past the table's 1000 entries are not loaded.
    void LoadPlugins(const std::vector<std::string>& paths, const std::string& workspace,
                     unsigned long window);

    // Offers the command to the plug-ins in loading order. The first one that handles
    // it (returns other than -1) ends the search with its code and result text; none
    // handling it (or no plug-ins) gives nothing.
    struct Answer {
        int code = -1;
        std::string resultText;
    };
    std::optional<Answer> Offer(const std::string& command, const std::string& arguments);

    void UnloadPlugins();
    int PluginCount() const { return pluginCount_; }

private:
    std::array<InitFSCommandFn, kMaxPlugins> initEntries_{};
    std::array<DoFSCommandFn, kMaxPlugins> commandEntries_{};
    std::array<void*, kMaxPlugins> libraries_{};
    int pluginCount_ = 0;
};

}  // namespace player
