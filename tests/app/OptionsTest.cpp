// Command-line parsing: accepted flags and the messages for bad ones.
#include <gtest/gtest.h>

#include "app/Options.h"

using app::ParseOptions;

TEST(Options, ParsesTheRunFlags) {
    auto r = ParseOptions({"--headless", "--frames", "120", "--scene", "a.json", "--data-dir",
                           "/tmp/x", "--screenshot", "shots", "--shot-every", "30", "--size",
                           "1080x1920", "--verbose", "--debug"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.verbose);
    EXPECT_TRUE(r.options.debug);
    EXPECT_FALSE(ParseOptions({}).options.verbose);
    EXPECT_FALSE(ParseOptions({}).options.debug);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.scene, "a.json");
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.screenshotDir, "shots");
    EXPECT_EQ(r.options.screenshotInterval, 30);
    EXPECT_EQ(r.options.width, 1080);
    EXPECT_EQ(r.options.height, 1920);
}

TEST(Options, TheLargestSizeIsAccepted) {
    // The upper bound is inclusive on both sides; the table of bad input below has 8193 as the
    // first width past it.
    auto r = ParseOptions({"--size", "8192x8192"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.width, app::kMaxWindowSide);
    EXPECT_EQ(r.options.height, app::kMaxWindowSide);
}

TEST(Options, ParsesTheLevelToolFlags) {
    auto r = ParseOptions({"--lint", "--contact-sheet", "out/sheet.png"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.lint);
    EXPECT_EQ(r.options.contactSheet, "out/sheet.png");
    EXPECT_FALSE(ParseOptions({}).options.lint);
    auto until = ParseOptions({"--autoplay", "--autoplay-until", "Level_6"});
    ASSERT_EQ(until.error, "");
    EXPECT_EQ(until.options.autoplayUntil, "Level_6");
}

TEST(Options, ParsesTheSimulatedPlayerFlags) {
    auto one = ParseOptions({"--monkey", "7", "--skill", "0.25"});
    ASSERT_EQ(one.error, "");
    EXPECT_EQ(one.options.monkeySeed, 7);
    EXPECT_DOUBLE_EQ(one.options.skill, 0.25);
    auto many = ParseOptions({"--players", "1000", "--out", "players", "--skill", "1"});
    ASSERT_EQ(many.error, "");
    EXPECT_EQ(many.options.players, 1000);
    EXPECT_EQ(many.options.outDir, "players");
    EXPECT_DOUBLE_EQ(many.options.skill, 1.0);
    EXPECT_LT(ParseOptions({"--monkey", "7"}).options.skill, 0);  // the careless player
}

TEST(Options, RejectsBadInputWithAMessageNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames needs"},
        {{"--frames", "ten"}, "got 'ten'"},
        {{"--frames", "-3"}, "--frames needs"},
        {{"--frames", "5x"}, "got '5x'"},
        {{"--scene", "--headless"}, "--scene needs a file"},
        {{"--size", "100"}, "--size needs"},
        {{"--size", "100000x100000"}, "8192x8192"},
        {{"--size", "8193x960"}, "8192x8192"},
        {{"--size", "540x63"}, "--size needs"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--screenshot", ""}, "--screenshot needs a folder"},
        {{"--shot-every", "0"}, "--shot-every needs"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--contact-sheet"}, "--contact-sheet needs a .png file"},
        {{"--contact-sheet", "sheet.jpg"}, "needs a .png file, got 'sheet.jpg'"},
        {{"--autoplay-until", "Level_6"}, "--autoplay-until needs --autoplay"},
        {{"--autoplay", "--autoplay-until"}, "--autoplay-until needs a stage name"},
        {{"--monkey", "1", "--skill", "1.5"}, "--skill needs a number from 0 to 1, got '1.5'"},
        {{"--monkey", "1", "--skill", "-0.1"}, "got '-0.1'"},
        {{"--monkey", "1", "--skill", "half"}, "got 'half'"},
        {{"--monkey", "1", "--skill", "0.5x"}, "got '0.5x'"},
        {{"--monkey", "1", "--skill"}, "--skill needs a skill between 0 and 1"},
        {{"--skill", "0.5"}, "--skill needs --monkey SEED or --players N"},
        {{"--players", "0", "--out", "o"}, "--players needs a whole number from 1 to 100000"},
        {{"--players", "ten", "--out", "o"}, "got 'ten'"},
        {{"--players", "10"}, "--players needs --out DIR"},
        {{"--out", "o"}, "--out needs --players N"},
        {{"--players", "10", "--out", ""}, "--out needs a folder"},
        {{"--players", "10", "--out", "o", "--data-dir", "d"}, "--players runs on its own"},
    };
    for (const Case& c : cases) {
        auto r = ParseOptions(c.args);
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.args[0] << " -> " << r.error;
    }
}
