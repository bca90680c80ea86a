/*
 * Probes each .so in a folder with dlopen and closes it again at once. MultimediaBackendAvailable
 * runs the probe over Qt's library paths and keeps the answer in a static, so later calls never
 * probe again.
 */
#include "player/multimedia_backend.h"

#include <QCoreApplication>
#include <QStringList>

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

bool MultimediaPluginLoads(const std::string& folder) {
    std::error_code ec;
    // A folder that cannot be read yields no entries, so the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".so") continue;
        // Every symbol is bound now, so a missing library or symbol shows here.
        if (void* plugin = dlopen(entry.path().c_str(), RTLD_NOW | RTLD_LOCAL)) {
            dlclose(plugin);
            return true;
        }
    }
    return false;
}

bool MultimediaBackendAvailable() {
    static const bool available = [] {
        for (const QString& path : QCoreApplication::libraryPaths())
            if (MultimediaPluginLoads((path + "/multimedia").toStdString())) return true;
        return false;
    }();
    return available;
}
