// A port that does not open says which case it is: a missing node, a port another open holds, a node this
// user may not open, a path that is no terminal; and the advice names the way out of each.
#include "serial/PortOpenAdvice.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "serial/XComDrv.h"
#include "tests/support/Unprivileged.h"

namespace nvx {
namespace {

// The refusal of Open on `path`; fails the test when the port opens.
EPortOpenError RefusalOf(const std::string& path)
{
    TXComm comm;
    comm.SetDeviceName(path);
    try {
        comm.Open();
    } catch (const EPortOpenError& refusal) {
        EXPECT_FALSE(comm.IsOpen());
        return refusal;
    }
    ADD_FAILURE() << path << " opened";
    return EPortOpenError(path, path, PortOpenFault::Other, 0);
}

std::string GroupOf(const std::string& path)
{
    struct stat node {};
    EXPECT_EQ(::stat(path.c_str(), &node), 0);
    const group* owner = ::getgrgid(node.st_gid);
    return owner ? owner->gr_name : std::to_string(node.st_gid);
}

TEST(PortOpenFailure, AMissingPortListsThePortsThatExist)
{
    const EPortOpenError refusal = RefusalOf("/dev/nvx-no-such-port");
    EXPECT_EQ(refusal.Fault(), PortOpenFault::Missing);
    EXPECT_EQ(refusal.ErrorCode(), DeviceErrorCode::CannotOpen);
    EXPECT_STREQ(refusal.what(),
                 "Cannot open device /dev/nvx-no-such-port"); // the component's own text stays

    const PortOpenAdvice some =
        AdviseOnOpenFailure(refusal, "/dev/nvx-no-such-port", {{"ttyS0", ""}, {"ttyUSB1", "FTDI"}});
    EXPECT_EQ(some.reason, "Порт /dev/nvx-no-such-port не существует.");
    EXPECT_NE(some.remedy.find("Имеющиеся порты: ttyS0, ttyUSB1."), std::string::npos) << some.remedy;
    const PortOpenAdvice none = AdviseOnOpenFailure(refusal, "/dev/nvx-no-such-port", {});
    EXPECT_NE(none.remedy.find("Последовательных портов в системе нет"), std::string::npos) << none.remedy;

    // A bare name is looked for under /dev, and the message names the node it looked for.
    EXPECT_EQ(RefusalOf("ttyNVX9").Path(), "/dev/ttyNVX9");
}

TEST(PortOpenFailure, APortHeldByAnotherOpenIsBusy)
{
    test::FreePty pty;
    TXComm holder;
    holder.SetDeviceName(pty.path());
    ASSERT_TRUE(holder.Open());

    const EPortOpenError refusal = RefusalOf(pty.path());
    EXPECT_EQ(refusal.Fault(), PortOpenFault::Busy);
    const PortOpenAdvice advice = AdviseOnOpenFailure(refusal, pty.path(), {});
    EXPECT_EQ(advice.reason, "Порт " + pty.path() + " занят другой программой.");

    // Once the holder lets go, the port opens.
    holder.Close();
    TXComm next;
    next.SetDeviceName(pty.path());
    EXPECT_TRUE(next.Open());
}

TEST(PortOpenFailure, APathThatIsNoTerminalIsSaidToBeNoSerialPort)
{
    const EPortOpenError refusal = RefusalOf("/dev/null");
    EXPECT_EQ(refusal.Fault(), PortOpenFault::NotSerial);
    EXPECT_EQ(AdviseOnOpenFailure(refusal, "/dev/null", {}).reason,
              "/dev/null не является последовательным портом.");
}

// The node's mode decides the remedy: a group that may read and write needs the user in it (and a new
// login); a mode closed to the group needs the mode put back.
TEST(PortOpenFailure, ANodeClosedToTheUserNamesItsGroupAndTheRemedy)
{
    const struct {
        const char* name;
        mode_t mode;
        bool rootOnly; // only a user who owns no pty can meet a group-readable node it may not open
        std::string remedyPart;
    } cases[] = {
        {"group may use it", 0660, true, "sudo usermod -aG %G $USER\nи войдите в систему заново"},
        {"closed to everyone", 0000, false, "sudo chmod 660 %P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rootOnly && ::geteuid() != 0)
            continue;
        test::FreePty pty;
        ASSERT_EQ(::chmod(pty.path().c_str(), c.mode), 0);
        const std::string group = GroupOf(pty.path());
        const std::string seen = test::RunUnprivileged([&] {
            try {
                TXComm comm;
                comm.SetDeviceName(pty.path());
                comm.Open();
                return std::string("opened");
            } catch (const EPortOpenError& refusal) {
                const PortOpenAdvice advice = AdviseOnOpenFailure(refusal, pty.path(), {});
                return std::to_string(static_cast<int>(refusal.Fault())) + "|" + advice.reason + "|" +
                       advice.remedy;
            }
        });
        std::string remedy = c.remedyPart;
        if (const auto at = remedy.find("%G"); at != std::string::npos)
            remedy.replace(at, 2, group);
        if (const auto at = remedy.find("%P"); at != std::string::npos)
            remedy.replace(at, 2, pty.path());
        EXPECT_EQ(seen.substr(0, 2), std::to_string(static_cast<int>(PortOpenFault::Denied)) + "|") << seen;
        EXPECT_NE(seen.find("группе " + group), std::string::npos) << seen;
        EXPECT_NE(seen.find(remedy), std::string::npos) << seen;
    }
}

} // namespace
} // namespace nvx
