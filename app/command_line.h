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

// One argument that names a file to open rather than a switch: not "2", not a
// screen-saver switch ("/s", "/c", "/p" in either case, alone or followed by ":" or a
// blank and more) and not a text beginning with "##". Paths such as "/srv/a.swf"
// are files.
bool IsFileArgument(const std::string& argument);
