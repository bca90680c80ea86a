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

// xscreensaver starts a screen saver into a window of its own, named by
// "-window-id <id>" on the command line or by XSCREENSAVER_WINDOW in the environment
// (`environmentValue`, may be null), in decimal or "0x" hexadecimal. The window's id,
// or 0 when neither names one.
unsigned long XScreenSaverWindow(int argc, const char* const* argv, const char* environmentValue);

// One argument that names a file to open rather than a switch: not "2", not a
// screen-saver switch ("/s", "/c", "/p" in either case, alone or followed by ":" or a
// blank and more) and not a text beginning with "##". Paths such as "/srv/a.swf"
// are files.
bool IsFileArgument(const std::string& argument);
