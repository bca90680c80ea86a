#pragma once
#include <string>

// Flash movies (".swf") opened from the file manager with this player: a desktop entry
// for the player and the player first in the user's mimeapps.list for both names of
// the movie type, in [Default Applications] and [Added Associations]. Applications
// listed there before stay behind it, so unregistering takes out exactly what
// registering put in and gives the type back to them.
//   - desktop entry  $XDG_DATA_HOME/applications/projector-movies.desktop,
//                    Exec: "<program>" %f
//   - defaults       $XDG_CONFIG_HOME/mimeapps.list

inline constexpr const char* kMovieDesktopId = "projector-movies.desktop";
inline constexpr const char* kMovieMimeTypes[] = {"application/x-shockwave-flash",
                                                  "application/vnd.adobe.flash.movie"};

// The desktop entry's text for the player at `programPath`.
std::string MovieDesktopEntry(const std::string& programPath);

struct MovieAssociationPlaces {
    std::string dataFolder;    // $XDG_DATA_HOME
    std::string configFolder;  // $XDG_CONFIG_HOME
    std::string programPath;   // the player the entry starts
};

// Both write only what changes, so a second run changes nothing. True when every
// file holds what it should afterwards.
bool RegisterMovieFiles(const MovieAssociationPlaces& places);
bool UnregisterMovieFiles(const MovieAssociationPlaces& places);

// The same with the user's folders and the running program.
bool RegisterMovieFiles();
bool UnregisterMovieFiles();
