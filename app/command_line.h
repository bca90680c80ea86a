#pragma once
#include <string>

// The command line as one text: the arguments after the program name, joined by
// single blanks (the form the rules below are written for).
std::string CommandLineText(int argc, const char* const* argv);

// Exactly "2": register the authoring tool's project file type and end.
bool IsAssociateRequest(const std::string& commandLine);

// A screen-saver run starts only on a request beginning with "/S", "/s" or "##";
// configure ("/c"), preview ("/p") and an empty command line end at once.
bool IsScreenSaverRunRequest(const std::string& commandLine);
