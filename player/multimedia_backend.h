#pragma once
// Whether Qt's multimedia backend can start here. Qt ends the whole program when a
// media player is made and no backend plug-in loads, which is what happens where the
// backend's own libraries (GStreamer) are missing; the player then leaves its music
// silent instead.
#include <string>

// True when a plug-in in `folder` loads with every library it needs.
bool MultimediaPluginLoads(const std::string& folder);

// The same over the "multimedia" folders of Qt's plug-in paths; asked once.
bool MultimediaBackendAvailable();
