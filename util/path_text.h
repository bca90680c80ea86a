#pragma once
#include <string>
#include <string_view>

// Path texts. Both "/" and "\" count as separators, so that names written on other
// systems split the same way.

// The text after the last separator; the whole text when there is none.
std::string FileNameOf(std::string_view path);
// The text before the last separator; the whole text when there is none.
std::string FolderOf(std::string_view path);
// The text before the last "."; the whole text when there is no "." or the only one
// is the first character.
std::string WithoutExtension(std::string_view path);
// The text after the last ".", in lower case; empty under the conditions above.
std::string ExtensionOf(std::string_view path);
// `path` when nothing exists there; otherwise the first free name
// WithoutExtension(path) + counter + "." + ExtensionOf(path), counting 0, 1, 2, ...
// with at least four digits ("b0000.swf", "b0001.swf", ..., "b12345.swf").
std::string UniqueFileName(const std::string& path);
// Trims white space at both ends, then replaces every character that is neither a
// letter nor a digit nor one of "$%'-_@~`!(){}" by "_".
std::string SafeFileName(std::string_view text);
