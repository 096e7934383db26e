// The SMS texts page without a line: the template format (splitting, the lines that stop a load,
// load and save byte for byte against a golden file), transliteration, the text sent, the shipped
// default template and the characters a template cannot hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "core/OutArray.h"
#include "core/OutElement.h"
#include "device/DevVeltra.h"
#include "pages/SmsTemplate.h"
#include "pages/f_SMS.h"

using namespace nvx;

namespace {

using Fields = std::vector<std::string>;

// Reads the whole file as raw bytes, so line endings and encoding are compared exactly.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Holds a page on a device whose output queue a test can drain to read the logged lines.
class SmsPage : public ::testing::Test {
protected:
    std::filesystem::path Temporary(const char* name) const
    {
        // The process id prefix keeps parallel test runs from sharing one file.
        return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name);
    }

    TOutArray queue;
    TDevVeltra device{queue};
    TformSMS page{device};
};

}  // namespace

// Only one trailing empty field is dropped: "a|b||" keeps one empty field, and "|" gives one empty
// field.
TEST(SmsTemplate, SplittingKeepsInnerEmptyFieldsAndDropsOneTrailingOne)
{
    EXPECT_EQ(SplitTemplateFields("a|b|"), (Fields{"a", "b"}));
    EXPECT_EQ(SplitTemplateFields("a||b"), (Fields{"a", "", "b"}));
    EXPECT_EQ(SplitTemplateFields("a|b||"), (Fields{"a", "b", ""}));
    EXPECT_EQ(SplitTemplateFields("|"), (Fields{""}));
    EXPECT_EQ(SplitTemplateFields(""), Fields{});
}

TEST(SmsTemplate, LinesThatEndTheLoad)
{
    {
        // NoBox is unknown, so the load stops at that title without an error and keeps the one
        // text before it.
        const SmsTemplateLoad load = ParseSmsTemplate("Title=A|1|SystemBox\nValue=x|y|1\nTitle=B|1|NoBox\nValue=z|w|2\n");
        EXPECT_TRUE(load.error.empty());
        EXPECT_EQ(load.smsTemplate.TextCount(), 1u) << "an unknown container ends the load quietly";
    }
    {
        const SmsTemplateLoad load = ParseSmsTemplate("Title=A|1\nValue=x|y|1\n");
        EXPECT_EQ(load.smsTemplate.TextCount(), 0u) << "a title of two fields ends it";
    }
    {
        // "z" is not a number, so the load reports an error but keeps the text read before that
        // line.
        const SmsTemplateLoad load = ParseSmsTemplate("Title=A|1|SystemBox\nValue=x|y|1\nValue=x|y|z\nValue=q|r|3\n");
        EXPECT_FALSE(load.error.empty());
        EXPECT_EQ(load.smsTemplate.TextCount(), 1u) << "what came before the bad number stays";
    }
    // A title whose second field is not a number is an error.
    EXPECT_FALSE(ParseSmsTemplate("Title=A|two|SystemBox\n").error.empty());
}

// The digits of a legend, joined, give its text's place. With "Зона 3", "Зона 1" and "Зона 2" the
// order is {1, 2, 0}, and texts without digits keep their creation order.
TEST(SmsTemplate, TheLegendsDigitsPlaceTheirTextInTheTabOrder)
{
    using Order = std::vector<std::size_t>;
    EXPECT_EQ(SmsTabOrder({"Тревога", "Норма"}), (Order{0, 1})) << "no digits: creation order";
    EXPECT_EQ(SmsTabOrder({"Зона 3", "Зона 1", "Зона 2"}), (Order{1, 2, 0}));
    EXPECT_EQ(SmsTabOrder({"Реле", "Шлейф 1"}), (Order{1, 0}));
    EXPECT_EQ(SmsTabOrder({"Номер 0", "Номер 9"}), (Order{0, 1})) << "0 takes the first place, 9 is past the end";
    EXPECT_EQ(SmsTabOrder({"А", "Б", "Зона 1, шлейф 2"}), (Order{0, 1, 2})) << "digits joined: 12";
    EXPECT_EQ(SmsTabOrder({"А", std::string(40, '9')}), (Order{0, 1})) << "many digits do not overflow";
}

TEST(SmsTemplate, TransliterationAndTheTextSent)
{
    EXPECT_EQ(Transliterate("Щука Ёж"), "Shuka yozh");
    EXPECT_EQ(Transliterate("Объект №5: Тревога!"), "Ob'ekt №5: Trevoga!");
    EXPECT_EQ(Transliterate("ЭЮЯ эюя Ццы"), "EJuJa ejuja Tstsy");
    // The text sent is trimmed at both ends and ends in exactly one blank, so an empty text
    // becomes a single blank.
    EXPECT_EQ(SmsTextToSend("  Тревога   "), "Тревога ");
    EXPECT_EQ(SmsTextToSend(""), " ");
}

// Saving the loaded input must match the golden file. Loading the golden file and saving it again
// must reproduce it too, so a load followed by a save changes nothing.
TEST_F(SmsPage, ASavedTemplateIsTheGoldenFileByteForByte)
{
    std::string message;
    ASSERT_TRUE(page.LoadTemplateFile(NVX_SMS_TEMPLATE_INPUT, message)) << message;
    const std::filesystem::path saved = Temporary("sms-saved.txt");
    ASSERT_TRUE(page.SaveTemplateFile(saved, message)) << message;
    EXPECT_EQ(FileBytes(saved), FileBytes(NVX_SMS_TEMPLATE_GOLDEN)) << "fixed container order, every field written";

    ASSERT_TRUE(page.LoadTemplateFile(NVX_SMS_TEMPLATE_GOLDEN, message)) << message;
    ASSERT_TRUE(page.SaveTemplateFile(saved, message)) << message;
    EXPECT_EQ(FileBytes(saved), FileBytes(NVX_SMS_TEMPLATE_GOLDEN));
    std::filesystem::remove(saved);
}

TEST_F(SmsPage, TheDefaultTemplateFillsEveryContainerOnFirstShowUntilDefaultsClearIt)
{
    const FormModel& form = page.Form();
    // The first show is what loads the shipped template.
    page.Form().setVisible(form.name(), true);
    ASSERT_TRUE(page.TemplateLoaded());
    for (int c = 0; c < kSmsContainers; ++c) {
        EXPECT_FALSE(page.TextsOf(c).empty()) << kSmsContainerOrder[static_cast<std::size_t>(c)];
        EXPECT_TRUE(form.visible(TformSMS::TitleName(c)));
    }
    EXPECT_EQ(form.text("Value1"), "Тревога");
    // The loaded default formats back to exactly the shipped text.
    EXPECT_EQ(FormatSmsTemplate(page.CurrentTemplate()), DefaultSmsTemplateText()) << "the shipped file saves back unchanged";

    // SetDefaults removes every text and hides the widgets.
    page.SetDefaults();
    EXPECT_FALSE(form.visible("Value1"));
    EXPECT_EQ(page.CurrentTemplate().TextCount(), 0u);
}

TEST_F(SmsPage, ATextTheTemplateCannotHoldIsMendedAndTheUserTold)
{
    std::string message;
    ASSERT_TRUE(page.LoadTemplateText("Title=A|1|SystemBox\nValue=x|y|1\n", message));
    // A '|' and a line break cannot be held in a template, so setting the text replaces them with
    // '/' and a blank.
    page.Form().setText("Value1", "a|b\nc");
    EXPECT_EQ(page.Form().text("Value1"), "a/b c");
    std::string logged;
    // Drains the queue and collects only memo lines, where the replacement notice is logged.
    while (auto element = queue.Take())
        if (auto* line = dynamic_cast<TMemoOut*>(element.get()))
            logged += line->text;
    EXPECT_NE(logged.find("знак «|» заменён"), std::string::npos);

    // Transliteration leaves an already-Latin text as it is and lowercases the "Ё" of "Ёлка" to
    // "yo".
    page.TransliterateTexts();
    EXPECT_EQ(page.Form().text("Value1"), "a/b c");
    page.Form().setText("Value1", "Ёлка");
    page.TransliterateTexts();
    EXPECT_EQ(page.Form().text("Value1"), "yolka");
}
