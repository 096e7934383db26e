// The captions a compare shows for the fields of the pages it compares: an installer reads the
// page's own words, never a control's internal name.
#include <gtest/gtest.h>

#include "shell/ProfileComparison.h"
#include "shell/Session.h"

namespace nvx {
namespace {

TEST(FieldCaption, EveryComparedFieldIsNamedInThePagesWords)
{
    Session session;
    std::string unnamed;
    for (int id : ComparablePages()) {
        TformIncl* page = session.Page(id);
        ASSERT_NE(page, nullptr) << id;
        const IniFile state = StateOf({page});
        const std::string& section = page->Form().name();
        for (const std::string& key : state.Keys(section))
            if (FieldCaption(page->Form(), key) == key)
                unnamed += section + "." + key + "\n";
    }
    EXPECT_EQ(unnamed, "");
}

} // namespace
} // namespace nvx
