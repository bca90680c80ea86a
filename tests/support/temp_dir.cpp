/*
 * TempDir makes a unique folder with mkdtemp and removes it recursively on destruction.
 * UseTemporaryHome points the home and XDG variables at one process-wide temporary folder. The
 * file helpers write and read whole files as raw bytes.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pj-test-XXXXXX").string();
    // mkdtemp replaces XXXXXX in the buffer in place and creates the folder, so the filled-in
    // pattern is the path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    fs::remove_all(path_, ignored);
}

void UseTemporaryHome() {
    // Created on the first call only, so later calls reuse and re-point the same folder.
    static TempDir home;  // lives until the test program ends
    fs::create_directories(home.Path() / "data");
    fs::create_directories(home.Path() / "config");
    fs::create_directories(home.Path() / "runtime");
    // The XDG base directory rules require the runtime folder to be owner-only.
    chmod((home.Path() / "runtime").c_str(), 0700);
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home.Path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.Path() / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home.Path() / "runtime").c_str(), 1);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write so that a failed open or a short write both throw.
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file yields an empty string rather than an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
