/*
 * Checks ParseCommandLine through a helper that puts a program name in front of the arguments,
 * where argv[0] would be. The first test covers the accepted forms: no arguments run normally,
 * --help and --version pick their own actions, --minimized sets the tray flag, and Qt's own
 * options pass through with their values. The second test feeds each rejected form and expects
 * Invalid with an Error that names the offending text on a single line.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"

namespace {
TCommandLine parse(std::vector<const char *> args) {
    // Inserting at the front keeps the caller's order, and argc is the size of the grown vector.
    args.insert(args.begin(), "Tolvu");
    return ParseCommandLine(int(args.size()), args.data());
}
}  // namespace

TEST(CommandLine, OptionsAndQtsOwn) {
    EXPECT_EQ(parse({}).Action, TCommandLine::Run);
    EXPECT_FALSE(parse({}).Minimized);
    EXPECT_EQ(parse({"--help"}).Action, TCommandLine::Help);
    // --version after --minimized still yields Version rather than Run.
    EXPECT_EQ(parse({"--minimized", "--version"}).Action, TCommandLine::Version);
    const TCommandLine tray = parse({"--minimized"});
    EXPECT_EQ(tray.Action, TCommandLine::Run);
    EXPECT_TRUE(tray.Minimized);
    // Qt's options reach QApplication untouched, with their values.
    const TCommandLine qt = parse({"-platform", "offscreen", "--style=Fusion", "-reverse", "--minimized"});
    EXPECT_EQ(qt.Action, TCommandLine::Run) << qt.Error;
    EXPECT_TRUE(qt.Minimized);
}

TEST(CommandLine, AnythingElseIsAOneLineError) {
    struct Case { std::vector<const char *> args; const char *names; };
    const Case cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--minimised"}, "--minimised"},   // a near miss is not taken for the real one
        {{"-x"}, "-x"},
        {{"london"}, "london"},
        {{"--reverse=1"}, "--reverse=1"},   // a flag takes no value
        {{"-platform"}, "-platform"},       // its value is missing
    };
    for (const Case &c : cases) {
        const TCommandLine r = parse(c.args);
        EXPECT_EQ(r.Action, TCommandLine::Invalid) << c.names;
        // The offending argument must appear in the message, so the user can see which word was
        // refused.
        EXPECT_NE(r.Error.find(c.names), std::string::npos) << r.Error;
        EXPECT_EQ(r.Error.find('\n'), std::string::npos) << r.Error;
    }
}
