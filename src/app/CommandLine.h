#pragma once
// The program's command-line options. Parsed before anything else, so --help
// and --version answer without a display.
#include <string>

struct TCommandLine {
    enum TAction { Run, Help, Version, Invalid };
    TAction Action = Run;
    bool Minimized = false;  // start in the tray
    std::string Error;       // one line, for Action == Invalid
};

// argv[0] is the program. Qt's own options (-platform, -style, -display ...)
// are let through for QApplication.
TCommandLine ParseCommandLine(int argc, const char *const *argv);
// The --help text, the --version line (both end in a newline).
std::string UsageText(const std::string &program);
std::string VersionText();
