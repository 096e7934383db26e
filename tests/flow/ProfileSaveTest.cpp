// Saving the pages into a settings file after an exchange that failed, against the emulated panel: a
// page a read could not fill whole keeps what the file held (or stays out of a new file); a field a
// write could not send is the user's value and is saved.
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "device/PageDirectory.h"
#include "shell/ProfileComparison.h"
#include "shell/ProfileSave.h"

using namespace nvx;
using namespace nvx::test;

TEST(ProfileSave, AFieldNotReadIsKeptBackAndAFieldNotWrittenIsSaved)
{
    PanelPageDriver<TformIncl> p(page_id::kGeneral, {"--set", "o=0050"});
    p.Open();
    ASSERT_TRUE(p.connected);
    const std::string section = p.form().name();

    p.sim.control("reject +o"); // the number's read and, below, its write
    ASSERT_TRUE(p.Read());
    IniFile held{std::filesystem::path()};
    held.WriteString(section, "etO", "0777");
    IniFile fresh{std::filesystem::path()};
    for (IniFile* file : {&held, &fresh})
        EXPECT_EQ(SaveKeepingUnread(p.d.session, *file),
                  std::vector<std::string>{"«Общие настройки»: Номер объекта"});
    EXPECT_EQ(held.ReadString(section, "etO", "?"), "0777");
    EXPECT_FALSE(fresh.ValueExists(section, "etO"));
    EXPECT_FALSE(fresh.ValueExists(section, "etKey")) << "the page was not read whole";
    EXPECT_TRUE(fresh.ValueExists("Connect", "ComPort"));

    p.form().setText("etO", "0123");
    ASSERT_TRUE(p.Write());
    ASSERT_FALSE(FailedFields(p.form()).empty()) << "the write is marked as not done";
    EXPECT_TRUE(SaveKeepingUnread(p.d.session, held).empty());
    EXPECT_EQ(held.ReadString(section, "etO", "?"), "0123");
}
