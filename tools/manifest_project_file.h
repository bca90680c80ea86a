#pragma once
// The project file "tempArc.arc" of a pack manifest. The manifest's project parts:
//
//   "formatVersion": 3,
//   "settings": {"windowTitle": "Show", "playMusic": true, "musicFile": "song.mp3",
//                "icon": "app.ico", ...}     every option by its name; options that
//                                           embed a file take a path
//   "playlist": [{"file": "intro.swf", "name": "Intro", "advanceMode": "AfterDuration",
//                 "duration": 5, "width": 550, "height": 400, "isPicture": false}]
//                                           only "file" is needed; the rest is measured
//   "supportFiles": [{"name": "manual", "file": "manual.pdf"}]
//   "plugins": ["plugins/libshow.so"]
//   "skin": {"main": "blue.bmp", "alpha": "blue_a.bmp", "min": ..., "max": ...,
//            "exit": ..., "layout": {"Border": [4, 24, 296, 196], "Size": [300, 200], ...}}
//
// Paths are relative to the manifest's folder unless absolute.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "project/project_file_writer.h"

// Reads the project parts of `manifest` (files resolved against `folder`) into
// `content`; false with a message naming the problem.
bool ProjectContentFromManifest(const nlohmann::json& manifest, const std::filesystem::path& folder,
                                ProjectFileContent& content, std::string& error);

// The bytes of "tempArc.arc" for `manifest`; false with a message naming the problem.
bool ProjectFileFromManifest(const nlohmann::json& manifest, const std::filesystem::path& folder,
                             std::vector<std::uint8_t>& bytes, std::string& error);
