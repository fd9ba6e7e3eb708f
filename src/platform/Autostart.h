#pragma once
// Start at login: the desktop session starts every program that has a desktop
// entry in $XDG_CONFIG_HOME/autostart/ (~/.config/autostart/).
#include <string>

// $XDG_CONFIG_HOME/autostart/app.tolvu.Tolvu.desktop
std::string AutostartFilePath();
// The running executable's absolute path.
std::string ExecutablePath();
// The entry's text: starts program with --minimized.
std::string AutostartEntry(const std::string &program);
bool AutostartEnabled();
// Writes (through a temporary file) or removes the entry. True on success.
bool SetAutostart(bool on, const std::string &program);
