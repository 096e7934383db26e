// The captions a compare shows for the fields of the pages it compares: an installer reads the
// page's own words, never a control's internal name.
#include <gtest/gtest.h>

#include "device/PageDirectory.h"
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

// Numbered sets take their numbers from the control's name the way the page counts them: a grid's
// last digit is its column, the digits before it the row.
TEST(FieldCaption, NumberedFieldsCarryTheNumbersThePageShows)
{
    Session session;
    const struct {
        int page;
        const char* key;
        const char* caption;
    } cases[] = {
        {page_id::kCodes, "cbRazd106", "Код 10: раздел 6"},
        {page_id::kCodes, "cbRazd32", "Код 3: раздел 2"},
        {page_id::kKeyfobs, "cb163", "Брелок 16: раздел 3"},
        {page_id::kKeyfobs, "cb015", "Брелок 1: раздел 5"},
        {page_id::kWiredLoops, "cbZn2", "Шлейф 102: тип зоны"},
        {page_id::kChannels, "rb14", "Каналы 7 и 8: Или"},
        {page_id::kPartitions, "pp6", "Раздел 6: возможность пожара"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldCaption(session.Page(c.page)->Form(), c.key), c.caption) << c.key;
}

} // namespace
} // namespace nvx
