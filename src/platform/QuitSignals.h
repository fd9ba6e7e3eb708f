#pragma once
// SIGTERM, SIGHUP and SIGINT (a logout without session management, a service
// manager stopping the program, kill, Ctrl+C) end the program the way Exit does.
// The handler only writes the signal number into a pipe; the program watches
// the read end from its event loop and does the real work there.

// Installs the handlers once; returns the pipe's read end (-1 on failure).
int InstallQuitSignals();
// Reads what arrived; the last signal number, or 0 when none.
int TakeQuitSignal(int fd);
