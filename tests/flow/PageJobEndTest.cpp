// The end of each read or write command reported to whoever follows the page jobs (the window's
// read-back after a write): once per command, after what it read is on the pages, naming the pages
// a write sent, and also when the link is cut off under it.
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "device/PageDirectory.h"

using namespace nvx;
using namespace nvx::test;

namespace {

struct Reported {
    bool write = false;
    std::vector<int> pages;
    std::string objectNumberShown; // the general page's field when the end was told

    bool operator==(const Reported&) const = default;
};

void PrintTo(const Reported& r, std::ostream* out)
{
    *out << (r.write ? "write " : "read ") << ::testing::PrintToString(r.pages) << " «" << r.objectNumberShown << "»";
}

} // namespace

TEST(PageJobEnd, EachCommandIsToldOnceWithItsPagesAfterItsValuesAreShown)
{
    PanelPageDriver<TformIncl> p(page_id::kGeneral, {"--set", "o=0077"});
    std::vector<Reported> told;
    p.d.session.SetPageJobEndSink([&](const PageJobEnd& ended) {
        told.push_back({ended.write, ended.pages,
                        p.d.session.Page(page_id::kGeneral)->Form().text("etO")});
    });
    p.Open();
    ASSERT_TRUE(p.connected);

    ASSERT_TRUE(p.Read());
    p.d.session.SelectPage(page_id::kPartitions);
    ASSERT_TRUE(p.Write());
    ASSERT_TRUE(p.Run([&] { p.d.session.WritePagesCommand({page_id::kGeneral}); }));
    p.d.session.Tick();
    EXPECT_EQ(told, (std::vector<Reported>{
                        {false, {page_id::kGeneral}, "0077"},
                        {true, {page_id::kRadioSensors, page_id::kPartitions, page_id::kWiredLoops, page_id::kCodes},
                         "0077"},
                        {true, {page_id::kGeneral}, "0077"},
                    }));

    // Cut off under a read all: told once, by the disconnect.
    told.clear();
    p.d.session.ReadAllCommand();
    ASSERT_TRUE(p.d.ServeUntil([&] { return p.sim.wireLog().find("+AN") != std::string::npos; },
                               std::chrono::seconds(20)));
    p.d.session.Disconnect();
    p.d.session.Tick();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].write);
    EXPECT_TRUE(told[0].pages.empty());
}
