#pragma once
// The "name=value&name=value" part of a movie address, URL-decoded.
#include <string>
#include <utility>
#include <vector>

namespace flash {

std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& query);
// "%41+b" -> "A b".
std::string UrlDecode(const std::string& text);

}  // namespace flash
