#pragma once
// Program and profile folders. Both end in '/'.
#include <string>

// Folder of the executable (shipped data lives here).
std::string ProgramPath();
// Tests and tools may point the program folder elsewhere.
void SetProgramPath(const std::string &folder);
// Folder of the shipped data files (tables, Lang/, Sound/, Images/,
// Services.rcc): ProgramPath() when it holds them (a build tree, a copied
// folder, or a folder set with SetProgramPath), else the installed
// "<prefix>/share/tolvu/" beside the executable's "<prefix>/bin/".
std::string DataPath();
// The data folder for a given program folder, by the rule above.
std::string DataPathFor(const std::string &programFolder);
// Settings and the user's stored tables: $XDG_CONFIG_HOME/Tolvu/ (default
// ~/.config/Tolvu/); read anew each call.
std::string ProfilePath();
// Downloaded documents and pictures: $XDG_CACHE_HOME/Tolvu/ (default ~/.cache/Tolvu/).
std::string CachePath();
// Where earlier versions kept everything: $XDG_DATA_HOME/Tolvu/ (~/.local/share/Tolvu/).
std::string OldProfilePath();
// Moves a profile left in oldProfile by an earlier version: the "Cache" and
// "Images" folders (downloads) into cache, everything else into profile.
// Runs once: nothing happens while profile already holds settingsFile, and an
// entry that exists in both places is never overwritten (the old one stays).
// The old folder is removed when it ends up empty. True when anything moved.
bool MoveOldProfile(const std::string &oldProfile, const std::string &profile, const std::string &cache,
                    const std::string &settingsFile);
// The file-name part of the executable ("Tolvu").
std::string ProgramFileName();
// Logical names use '\' ("Cache\Images\"); turn them into native paths.
std::string NativePath(const std::string &logical);
// Creates the folder and its missing parents. True when it exists afterwards.
bool ForceDirectories(const std::string &folder);
bool FileExists(const std::string &path);
bool DirectoryExists(const std::string &path);
// A name from outside (server, listing): the plain file name, or empty when
// it is unusable ("..", ".", empty, or only separators).
std::string SafeFileName(const std::string &name);
