#pragma once
#include <cstdint>
#include <span>
#include <string>

// The program's embedded resources of type "BUNDLE": byte blobs the program carries
// inside itself (the packaged Flash Player installer, for one), found by numeric id.
//
// A blob is registered once per process, normally by code that CMake generates from a
// file (pj_embed_bundle in util/CMakeLists.txt):
//
//     static const BundleRegistration kInstaller{133, bytes};
//
// The registry only refers to the bytes; they must live as long as the process
// (static data).

void RegisterBundle(int id, std::span<const std::uint8_t> bytes);
// The bytes registered under `id`; empty when there is none.
std::span<const std::uint8_t> FindBundle(int id);
bool HasBundle(int id);

struct BundleRegistration {
    BundleRegistration(int id, std::span<const std::uint8_t> bytes) { RegisterBundle(id, bytes); }
};

// Writes the resource of type "BUNDLE" with `id` to `path` (created or overwritten);
// false when there is no such resource or the file cannot be written.
bool WriteResourceToFile(int id, const std::string& path);
