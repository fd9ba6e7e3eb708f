#pragma once
// Sounds through libcanberra: the desktop's event sounds and wave files by
// path. Playback is asynchronous and yields to a sound that is still playing
// (the new one is then dropped). Without a sound device nothing plays and
// nothing fails.
#include <string>
#include <vector>

// The Windows scheme sounds the program names, and their desktop event ids.
enum class TSchemeSound { Notification, Hand, Asterisk, Question, Exclamation };
const char *SchemeEventId(TSchemeSound s);
// "SystemHand" -> "dialog-error" ...; an unknown alias is passed on as it is.
std::string EventIdForAlias(const std::string &alias);

// The event ids to try for one, best first: themes differ in what they
// name, and the stock freedesktop theme lacks some ids ("dialog-question").
std::vector<std::string> EventIdCandidates(const std::string &eventId);
// Folders that hold sound themes: $XDG_DATA_HOME/sounds, then each of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share) + "/sounds".
std::vector<std::string> SoundThemeFolders();
// The first candidate that the freedesktop theme in one of the folders has a
// file for; the id itself when none has (the desktop's theme may know it).
std::string ResolveEventId(const std::string &eventId, const std::vector<std::string> &themeFolders);

// False when nothing was started (muted, no device, or a sound still playing).
// An event id goes through ResolveEventId, and on to the next candidate when
// the sound system does not know it.
bool PlayEventSound(const std::string &eventId);
bool PlaySoundFile(const std::string &path);
bool SoundPlaying();

// The program is ending: a sound still playing stops and the sound device is
// let go while the program still runs, not by the exit's own clean-up.
void CloseSoundOutput();

// Process-wide switch, on by default; tests switch it off.
void SetSoundOutputEnabled(bool on);
bool SoundOutputEnabled();
