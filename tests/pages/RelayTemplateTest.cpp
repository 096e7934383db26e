// Relay templates on files: the byte layout against a golden file, a template moved between relay
// pages, the overwrite question, names that would leave the folder, damaged and vanished files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "core/OutArray.h"
#include "device/DevVeltra.h"
#include "radio/RelayTemplates.h"
#include "radio/f_MessageDlg.h"
#include "radio/f_RadioRele.h"
#include "radio/f_RadioReleAll.h"

using namespace nvx;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, because
// the stream reports end of input at once.
std::string FileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The fixture has relay pages 1 and 3, which share one list and so one template folder. The file
// dialogs are replaced by lambdas that record what they were asked.
class RelayTemplates : public ::testing::Test {
protected:
    RelayTemplates()
    {
        // Clears anything left under this root before the templates are pointed at the folder. The
        // destructor clears it again, so each test starts with no template files.
        fs::remove_all(root);
        list.Templates().SetFolder(folder);
        // Both pages get the same three callbacks. The name prompt records the proposed default
        // and returns givenName. The question records its text and returns answer. The error
        // callback only records its text.
        for (TformRadioRele* page : {&first, &third})
            page->SetTemplateDialogs(
                {[this](const std::string&, const std::string&, const std::string& proposed) {
                     proposedName = proposed;
                     return givenName;
                 },
                 [this](const std::string& text) {
                     questions.push_back(text);
                     return answer;
                 },
                 [this](const std::string& text) { errors.push_back(text); }});
    }
    ~RelayTemplates() override { fs::remove_all(root); }

    // The cells of the golden file: output 1 on for partition 1's arming and blinking for partition
    // 2's, output 2 blinking fast for partition 1's, output 6 on for 10 minutes at partition 6's
    // exit delay; output 1 blinks slowly now and is on after power returns.
    static void SetGoldenCells(TformRadioRele& page)
    {
        // The cell names read R<output>R<partition>S<event> for event cells and R<output>S<state>
        // for state cells. So "R6R6S5" is output 6, partition 6, exit delay, and "R1S3" is output
        // 1 after power returns.
        FormModel& f = page.Form();
        f.setIndex("R1R1S1", 1);
        f.setIndex("R1R2S1", 2);
        f.setIndex("R2R1S1", 3);
        f.setIndex("R6R6S5", 11);
        f.setIndex("R1S1", 4);
        f.setIndex("R1S3", 1);
    }
    // Collects the reactions in the order RelayTemplateCells gives, so two pages compare cell by
    // cell in template order.
    std::vector<int> Cells(TformRadioRele& page)
    {
        std::vector<int> cells;
        for (const std::string& name : RelayTemplateCells())
            cells.push_back(page.Reaction(name));
        return cells;
    }

    // The process id in the name keeps test processes running at the same time from sharing or
    // deleting each other's folder.
    const fs::path root = fs::path(::testing::TempDir()) / ("relay-templates-" + std::to_string(getpid()));
    const fs::path folder = root / "RelayTemplates";
    // Members are built in declaration order, and each object here takes the ones above it.
    // Reordering them would hand a constructor an unbuilt object.
    TOutArray queue;
    TDevVeltra device{queue};
    TformMessageDlg dialog{device};
    TFormRadioReleAll list{device, dialog};
    TformRadioRele first{device, list, 1};
    TformRadioRele third{device, list, 3};
    std::optional<std::string> givenName = "Ворота";
    std::string proposedName;
    // Every question gets this answer, and false stands for "No".
    bool answer = false;
    std::vector<std::string> questions;
    std::vector<std::string> errors;
};

TEST_F(RelayTemplates, SavedBytesMatchTheGoldenFileAndFitAnotherRelay)
{
    SetGoldenCells(first);
    // "SpeedButton1" saves a template, so it first asks for a name through the prompt lambda.
    first.Form().trigger("SpeedButton1");
    EXPECT_EQ(proposedName, "Новый шаблон настройки радиореле");
    // The message after the assertion is evaluated only on failure. So errors.front() is read only
    // when the vector is not empty.
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(FileBytes(folder / "Ворота.rtmpl"), FileBytes(NVX_RELAY_TEMPLATE_GOLDEN));
    EXPECT_EQ(first.Form().get(TformRadioRele::kTemplates).items, std::vector<std::string>{"Ворота"});
    EXPECT_EQ(first.Form().text(TformRadioRele::kTemplates), "Ворота");

    // The file was saved through the first page, so the third page's list is refreshed before it
    // applies the template.
    third.RefreshTemplates();
    third.ApplyTemplate("Ворота");
    EXPECT_EQ(Cells(third), Cells(first));
    EXPECT_EQ(third.Reaction("R6R6S5"), 11);
}

// With no cell touched, all 180 event records must hold 12, the no-reaction value. The state
// records after them must hold 0, which is off.
TEST_F(RelayTemplates, InitialCellsSaveAsNoReactionThenOff)
{
    first.Form().trigger("SpeedButton1");
    const auto records = DecodeRelayTemplate(FileBytes(folder / "Ворота.rtmpl"));
    ASSERT_TRUE(records);
    for (std::size_t i = 0; i < kRelayTemplateRecords; ++i)
        EXPECT_EQ((*records)[i], i < 180 ? 12 : 0) << "record " << i + 1;
}

TEST_F(RelayTemplates, AnExistingNameInOtherCaseIsOverwrittenOnlyOnYes)
{
    first.Form().trigger("SpeedButton1");
    first.Form().setIndex("R3R3S3", 5);
    // "ВОРОТА" differs from the saved name only in letter case. The save must still treat it as
    // the same template and ask before overwriting.
    givenName = "ВОРОТА";
    first.Form().trigger("SpeedButton1");
    ASSERT_EQ(questions, std::vector<std::string>{"Шаблон с таким именем существует.\r\nПерезаписать?"});
    third.ApplyTemplate("Ворота");
    EXPECT_EQ(third.Reaction("R3R3S3"), kNoReaction) << "No keeps the file";

    answer = true;
    first.Form().trigger("SpeedButton1");
    // After a "Yes", one file remains, and it keeps the original spelling of the name.
    EXPECT_EQ(list.Templates().List(), std::vector<std::string>{"Ворота"}) << "one file, the first name";
    third.ApplyTemplate("Ворота");
    EXPECT_EQ(third.Reaction("R3R3S3"), 5);
}

TEST_F(RelayTemplates, NamesThatLeaveTheFolderAreRefused)
{
    // The bad names cover a parent step, both kinds of separator, a bare "..", an empty name and a
    // blank name. Each one must be refused with exactly one error.
    for (const char* name : {"../outside", "a/b", "..", "", "  ", "x\\y"}) {
        SCOPED_TRACE(name);
        errors.clear();
        givenName = name;
        first.Form().trigger("SpeedButton1");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors.front().starts_with("Недопустимое имя шаблона")) << errors.front();
    }
    // "../outside" would land directly under root, so that is where an escaped file would appear.
    EXPECT_FALSE(fs::exists(root / "outside.rtmpl"));
    EXPECT_TRUE(list.Templates().List().empty());
    std::string error;
    // Rename is only checked to return false for a target that leaves the folder.
    EXPECT_FALSE(list.Templates().Rename("x", "../y", error));
}

TEST_F(RelayTemplates, DamagedOrVanishedFilesLeaveThePageAsItWas)
{
    SetGoldenCells(first);
    first.Form().trigger("SpeedButton1");
    const std::string good = FileBytes(folder / "Ворота.rtmpl");
    // A cell that differs from the template makes "before" unlike the golden cells, so any partial
    // apply would show.
    third.Form().setIndex("R4R4S4", 6);
    const std::vector<int> before = Cells(third);

    // Records are four bytes wide. Byte 4×7 is the first byte of record 8, set to 13, one past the
    // highest reaction. Byte 4×190+3 is the last byte of record 191, set to 0xFF to make that
    // value negative.
    std::string outOfRange = good;
    outOfRange[4 * 7] = 13;
    std::string negative = good;
    negative[4 * 190 + 3] = static_cast<char>(0xFF);
    // The damaged inputs are a truncated file, an out-of-range value, a negative value and one
    // trailing byte. Each must leave the cells alone and report exactly one "повреждён" error.
    for (const std::string& bytes : {good.substr(0, 700), outOfRange, negative, good + "x"}) {
        errors.clear();
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before ApplyTemplate reads them.
        std::ofstream(folder / "Порча.rtmpl", std::ios::binary | std::ios::trunc) << bytes;
        third.ApplyTemplate("Порча");
        EXPECT_EQ(Cells(third), before);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors.front().find("повреждён") != std::string::npos);
    }

    errors.clear();
    // A template that vanished from disk is skipped without an error, unlike a damaged one.
    fs::remove(folder / "Порча.rtmpl");
    third.ApplyTemplate("Порча");
    EXPECT_EQ(Cells(third), before);
    EXPECT_TRUE(errors.empty()) << "a file deleted outside the program changes nothing";
}

TEST_F(RelayTemplates, DeleteAsksAndRenameKeepsTheFile)
{
    first.Form().trigger("SpeedButton1");
    // "SpeedButton2" deletes the selected template, but only after a question. With the answer
    // false, the file stays.
    first.Form().trigger("SpeedButton2");
    EXPECT_EQ(questions.back(), "Вы действительно хотите удалить шаблон \"Ворота\"");
    EXPECT_TRUE(fs::exists(folder / "Ворота.rtmpl"));

    std::string error;
    ASSERT_TRUE(list.Templates().Rename("Ворота", "Калитка", error));
    EXPECT_EQ(list.Templates().List(), std::vector<std::string>{"Калитка"});
    // The page's combo box still holds the old name until it is refreshed. Index 0 then selects
    // "Калитка" for the delete.
    first.RefreshTemplates();
    first.Form().setIndex(TformRadioRele::kTemplates, 0);
    answer = true;
    first.Form().trigger("SpeedButton2");
    EXPECT_TRUE(list.Templates().List().empty());
    EXPECT_TRUE(first.Form().get(TformRadioRele::kTemplates).items.empty());
}

} // namespace
