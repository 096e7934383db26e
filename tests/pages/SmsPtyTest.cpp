// The SMS texts page against the emulated panel on a pty: texts read and written in the containers'
// order with the firmware filter, Cyrillic in CP1251 on the wire and in the panel, a text whose read
// failed kept out of the next write, refused writes reported per text, and the stop command.
#include <gtest/gtest.h>

#include "PanelPageDriver.h"
#include "core/Codec.h"
#include "device/PageDirectory.h"
#include "pages/f_SMS.h"

using namespace nvx;
using namespace nvx::test;

namespace {

using Lines = std::vector<std::string>;

// Three texts in the system container, one in the relay container from firmware 40 on, one in the
// sensor container: the relay text is visited last although it comes first in the file.
constexpr const char* kTemplate = "Title=Реле|1|RelayBox|0\n"
                                  "Value=Реле 1|Реле|128|0|c|40\n"
                                  "Title=Системные|1|SystemBox|0\n"
                                  "Value=Тревога|Тревога|0\n"
                                  "Value=Норма|Норма|1\n"
                                  "Value=Пожар|Пожар|26\n"
                                  "Title=Датчики|1|SensorBox|0\n"
                                  "Value=Датчик 1|Датчик 1|16\n";

class SmsPage : public PanelPageDriver<TformSMS> {
public:
    explicit SmsPage(const std::vector<std::string>& arguments = {}) : PanelPageDriver(page_id::kSms, arguments)
    {
        std::string message;
        page().LoadTemplateText(kTemplate, message);
        Open();
    }
    // What the panel keeps as text nn, as UTF-8.
    std::string Kept(const char* name) const { return FromCp1251(sim.state().at(name)); }
};

}  // namespace

TEST(SmsPty, ReadVisitsTheContainersInOrderAndSkipsTextsForNewerFirmware)
{
    for (auto [version, relay] : {std::pair{"14.10.39", false}, {"14.10.40", true}}) {
        SCOPED_TRACE(version);
        SmsPage g({"--version", version});
        ASSERT_TRUE(g.connected);
        ASSERT_TRUE(g.Read());
        Lines expected{"+SM00", "+SM01", "+SM1A", "+SM10"};
        if (relay)
            expected.push_back("+SM80");
        EXPECT_EQ(g.Sent(), expected);
        EXPECT_EQ(g.form().text("Value3"), "Неисправность 220 V") << "Cyrillic from the panel's CP1251";
        EXPECT_EQ(g.form().text("Value4"), "") << "a text the panel never kept is empty";
        EXPECT_EQ(g.form().text("Value5"), relay ? "" : "Реле") << "a text not read keeps the template's";
        EXPECT_EQ(g.form().get("Legend1").fontColor, "clBlue");
    }
}

TEST(SmsPty, WriteSendsTrimmedTextsWithOneBlankAndThePanelKeepsThemInCp1251)
{
    SmsPage g;
    ASSERT_TRUE(g.connected);
    g.form().setText("Value2", "  Пожар на объекте   ");
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Sent(), (Lines{ToCp1251("+SM00=Тревога "), ToCp1251("+SM01=Пожар на объекте "), ToCp1251("+SM1A=Пожар "),
                               ToCp1251("+SM10=Датчик 1 "), ToCp1251("+SM80=Реле ")}));
    EXPECT_EQ(g.Kept("SM01"), "Пожар на объекте");

    g.form().setText("Value1", "Щука Ёж");
    g.page().TransliterateTexts();
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Kept("SM00"), "Shuka yozh");
}

TEST(SmsPty, ATextNotReadIsNotErasedAndARefusedWriteIsReported)
{
    SmsPage g({"--reject", "+SM01"});
    ASSERT_TRUE(g.connected);
    ASSERT_TRUE(g.Read());
    EXPECT_EQ(g.form().get("Legend2").fontColor, "clRed");
    EXPECT_TRUE(g.LogHas("Ошибка при чтении SMS «Норма»"));
    EXPECT_TRUE(g.page().Unread(2));

    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Count(ToCp1251("+SM01= ")), 0) << "the emptied text does not replace the panel's";
    EXPECT_EQ(g.Count(ToCp1251("+SM1A=Неисправность 220 V ")), 1);

    g.form().setText("Value2", "Норма");
    ASSERT_TRUE(g.Write());
    EXPECT_EQ(g.Count(ToCp1251("+SM01=Норма ")), 1) << "changed, it is written, and the refusal reported";
    EXPECT_EQ(g.form().get("Legend2").fontColor, "clRed");
    EXPECT_TRUE(g.LogHas("Ошибка при записи SMS: \"Норма\""));
    EXPECT_EQ(g.Count("+SM10= "), 1) << "the write goes on";
}

TEST(SmsPty, StopEndsTheReadBetweenTexts)
{
    SmsPage g({"--reply-delay-ms", "300"});
    ASSERT_TRUE(g.connected);
    g.Start([&g] { g.d.session.ReadPageCommand(); });
    ASSERT_TRUE(g.d.ServeUntil([&g] { return g.Count("+SM00") == 1; }, std::chrono::seconds(10)));
    g.d.session.StopCommand();
    ASSERT_TRUE(g.Finish());
    EXPECT_LE(g.Sent().size(), 2u);
    EXPECT_EQ(g.Count("+SM80"), 0);
}
