#pragma once
// Transfers on the window's thread wait in the Qt event loop: while a server
// keeps us waiting, input, painting, timers and D-Bus (the accessibility bus
// included) are served as they arrive, not once per poll slice.

// Installs the waiter for the calling (window) thread.
void InstallEventLoopTransfers();
// Removes it again (before the application object goes).
void RemoveEventLoopTransfers();
