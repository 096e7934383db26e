// The command line is checked before any port is opened: what it accepts, and every
// combination that cannot be carried out.
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace nvx::cli {
namespace {

TEST(CliCommandLine, ReadsConnectionActionAndProfile)
{
    // The "=" form lets a port text carry spaces and Cyrillic in one word. --phone and
    // --master-key take the following word as their value.
    const auto request =
        ParseCommandLine({"--port=ttyUSB0 (адаптер)", "--modem", "--phone", "+79001234567", "--master-key",
                          "77", "--read-page", "16", "--profile", "p.ini", "--verbose"});
    ASSERT_TRUE(request);
    EXPECT_EQ(request->connection.portText, "ttyUSB0 (адаптер)");
    EXPECT_TRUE(request->connection.modem);
    EXPECT_EQ(request->connection.phone, "+79001234567");
    EXPECT_EQ(request->connection.masterKey, "77");
    EXPECT_EQ(request->action, Action::ReadPage);
    EXPECT_EQ(request->pageId, 16);
    EXPECT_EQ(request->profile, "p.ini");
    EXPECT_TRUE(request->verbose);
}

TEST(CliCommandLine, CableWithoutKeyUsesTheFactoryKey)
{
    // Options may come in any order. On a cable with no --master-key, the key defaults to "1234",
    // and "off" turns into petImmune false.
    const auto request = ParseCommandLine({"--pet-immunity", "off", "--port", "/dev/ttyUSB0"});
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->connection.modem);
    EXPECT_EQ(request->connection.masterKey, "1234");
    EXPECT_EQ(request->action, Action::PetImmunity);
    EXPECT_FALSE(request->petImmune);
}

TEST(CliCommandLine, FirmwareUpdateTakesAnOptionalFile)
{
    // The file after --update-firmware is optional: a following --yes or --port is not taken as
    // the file, while new.hex is. Without --update-wait-ms the wait defaults to 45300 ms.
    const struct {
        std::vector<std::string> line;
        const char* file;
        bool yes;
        int waitMs;
    } cases[] = {
        {{"--port", "p", "--update-firmware", "--yes"}, "", true, 45300},
        {{"--port", "p", "--update-firmware", "new.hex", "--update-wait-ms", "900"}, "new.hex", false, 900},
        {{"--port", "p", "--update-firmware=new.hex"}, "new.hex", false, 45300},
        {{"--update-firmware", "--port", "p"}, "", false, 45300},
    };
    for (const auto& c : cases) {
        const auto request = ParseCommandLine(c.line);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->action, Action::UpdateFirmware);
        EXPECT_EQ(request->firmwareFile, c.file);
        EXPECT_EQ(request->assumeYes, c.yes);
        EXPECT_EQ(request->updateWaitMs, c.waitMs);
    }
}

TEST(CliCommandLine, CompareAndWriteChangedTakeAPageListAndVerifyIsOnUnlessRefused)
{
    // Repeated pages are dropped and the first-seen order is kept, so 16,17,16 becomes {16, 17}.
    const auto compare =
        ParseCommandLine({"--port", "p", "--compare", "--profile", "p.ini", "--pages", "16,17,16"});
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->action, Action::Compare);
    EXPECT_EQ(compare->pages, (std::vector<int>{16, 17}));
    const auto write =
        ParseCommandLine({"--port", "p", "--write-changed", "--profile", "p.ini", "--no-verify"});
    ASSERT_TRUE(write);
    // No --pages leaves the list empty. Verification is on unless --no-verify is given.
    EXPECT_TRUE(write->pages.empty());
    EXPECT_FALSE(write->verify);
    EXPECT_TRUE(ParseCommandLine({"--port", "p", "--write-all", "--profile", "p.ini"})->verify);
}

TEST(CliCommandLine, HelpAndPortListNeedNoPort)
{
    // --help, or -h even after an action, makes the parser return an empty result instead of
    // throwing.
    EXPECT_FALSE(ParseCommandLine({"--help"}));
    EXPECT_FALSE(ParseCommandLine({"--status", "-h"}));
    const auto request = ParseCommandLine({"--list-ports"});
    ASSERT_TRUE(request);
    // --list-ports is accepted with no port, and the request reports that it needs no device.
    EXPECT_FALSE(request->NeedsDevice());
}

TEST(CliCommandLine, RefusesWhatCannotBeCarriedOut)
{
    // Each line must throw UsageError. The refusals include a five-digit or non-digit master key;
    // page 0, a trailing letter, or a value too large for int; an empty --profile= or
    // --update-firmware=; a value attached to a flag; an unknown option; and a page list with 15
    // or an empty item.
    const std::vector<std::vector<std::string>> lines = {
        {"--port", "p"},                               // no action
        {"--status"},                                  // no port
        {"--port", "  ", "--status"},                  // a blank port
        {"--port", "p", "--status", "--read-all"},     // two actions
        {"--port", "p", "--modem", "--status"},        // modem without a number
        {"--port", "p", "--phone", "123", "--status"}, // a number without the modem
        {"--port", "p", "--pet-immunity", "yes"},
        {"--port", "p", "--master-key", "12345", "--read-all"},
        {"--port", "p", "--master-key", "12a4", "--read-all"},
        {"--port", "p", "--read-page", "0"},
        {"--port", "p", "--read-page", "1x"},
        {"--port", "p", "--read-page", "99999999999"},
        {"--port", "p", "--read-page", "226"}, // the sensor has its own actions
        {"--port", "p", "--write-page", "16"}, // a write needs a profile
        {"--port", "p", "--write-all"},
        {"--port", "p", "--status", "--profile", "p.ini"},
        {"--list-ports", "--read-all"},
        {"--list-ports", "--profile", "p.ini"},
        {"--port", "p", "--read-all", "--profile="},
        {"--port", "p", "--status", "--frobnicate"},
        {"--port", "p", "--status=1"},
        {"--status", "--port"}, // a value is missing
        {"--port", "p", "--update-firmware="},
        {"--port", "p", "--update-firmware", "--update-wait-ms", "soon"},
        {"--port", "p", "--update-firmware", "--read-all"},
        {"--port", "p", "--compare"}, // nothing to compare with
        {"--port", "p", "--write-changed"},
        {"--port", "p", "--compare", "--profile", "p.ini", "--pages", "16,15"}, // history keeps no settings
        {"--port", "p", "--compare", "--profile", "p.ini", "--pages", "16,,17"},
        {"--port", "p", "--read-all", "--profile", "p.ini", "--pages",
         "16"},                                       // pages only choose what is compared
        {"--port", "p", "--read-all", "--no-verify"}, // nothing is written
    };
    for (const auto& line : lines) {
        // Each word is wrapped in brackets for the trace, so a blank or empty word can be seen in
        // a failure.
        std::string shown;
        for (const auto& word : line)
            shown += "[" + word + "] ";
        SCOPED_TRACE(shown);
        EXPECT_THROW(ParseCommandLine(line), UsageError);
    }
}

} // namespace
} // namespace nvx::cli
