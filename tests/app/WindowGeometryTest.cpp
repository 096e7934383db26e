// windows.ini as a person or another program may have left it: every value read through the real
// loading code, on the offscreen screen, must give a window a person can see and reach.
#include "app/WindowGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <optional>
#include <string>

namespace nvx {
namespace {

// The size the window has before Load. The "not numbers" case expects exactly this size at the
// origin, meaning nothing was applied.
constexpr QSize kStartSize(600, 400);

// paneWidth and paneHeight stay empty unless Load calls the matching setter.
struct Loaded {
    QRect geometry;
    bool maximised = false;
    std::optional<int> paneWidth;
    std::optional<int> paneHeight;
};

// Writes a temporary windows.ini holding a [Form1] section with CRLF line endings, then loads it
// into a window sized kStartSize. Both kept sizes report 0 and record whatever Load sets.
Loaded LoadFrom(const std::string& section)
{
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("windows.ini").toStdString();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(file) << "[Form1]\r\n" << section;
    QWidget window;
    window.resize(kStartSize);
    Loaded result;
    const std::vector<KeptSize> sizes = {
        {"pane.Width", [] { return 0; }, [&](int width) { result.paneWidth = width; }},
        {"pane.Height", [] { return 0; }, [&](int height) { result.paneHeight = height; }},
    };
    WindowGeometry(file, "Form1").Load(window, sizes);
    // A maximised window is judged by its normal geometry, so the stored rectangle is still
    // compared.
    result.geometry = window.isMaximized() ? window.normalGeometry() : window.geometry();
    result.maximised = window.isMaximized();
    return result;
}

// Builds a rectangle of the given size at the origin, then moves its centre onto the centre of the
// primary screen's available area.
QRect CentredOnScreen(QSize size)
{
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    return rect;
}

TEST(WindowGeometry, HostileValuesGiveAWindowOnTheScreen)
{
    const QRect area = AvailableScreenArea();
    // Every expected rectangle below is written in terms of this area, so both ways of reading the
    // screen must agree.
    ASSERT_EQ(area, QGuiApplication::primaryScreen()->availableGeometry());
    const QSize smallest(320, 240);
    const std::string intMax = std::to_string(INT_MAX);
    const std::string intMin = std::to_string(INT_MIN);
    struct Case {
        const char* name;
        std::string ini;
        QRect expected;
    };
    // Sizes are clamped to the area while left and top are kept. An INT_MAX edge, a missing left
    // edge, or a title above the screen (top -11) gives a centred window. INT_MIN everywhere gives
    // 320x240 centred. A negative or zero size gives 320x240 at the given spot. Text that is not a
    // number leaves the start size at the origin.
    const Case cases[] = {
        {"sane", "xForm.Left=30\r\nxForm.Top=40\r\nxForm.Width=500\r\nxForm.Height=300\r\n",
         QRect(30, 40, 500, 300)},
        {"larger than the screens",
         "xForm.Left=0\r\nxForm.Top=0\r\nxForm.Width=100000\r\nxForm.Height=100000\r\n",
         QRect(QPoint(0, 0), area.size())},
        {"largest int size",
         "xForm.Left=10\r\nxForm.Top=20\r\nxForm.Width=" + intMax + "\r\nxForm.Height=" + intMax + "\r\n",
         QRect(QPoint(10, 20), area.size())},
        {"largest int top", "xForm.Left=10\r\nxForm.Top=" + intMax + "\r\nxForm.Width=500\r\nxForm.Height=300\r\n",
         CentredOnScreen({500, 300})},
        {"largest int left", "xForm.Left=" + intMax + "\r\nxForm.Top=10\r\nxForm.Width=500\r\nxForm.Height=300\r\n",
         CentredOnScreen({500, 300})},
        {"smallest int edges and size",
         "xForm.Left=" + intMin + "\r\nxForm.Top=" + intMin + "\r\nxForm.Width=" + intMin + "\r\nxForm.Height=" +
             intMin + "\r\n",
         CentredOnScreen(smallest)},
        {"negative and zero size", "xForm.Left=30\r\nxForm.Top=40\r\nxForm.Width=-5\r\nxForm.Height=0\r\n",
         QRect(QPoint(30, 40), smallest)},
        {"title above the screen", "xForm.Left=30\r\nxForm.Top=-11\r\nxForm.Width=500\r\nxForm.Height=300\r\n",
         CentredOnScreen({500, 300})},
        {"not numbers", "xForm.Left=\r\nxForm.Top=abc\r\nxForm.Width=1e3\r\nxForm.Height=99999999999\r\n",
         QRect(QPoint(0, 0), kStartSize)},
        {"no left edge", "xForm.Top=40\r\nxForm.Width=500\r\nxForm.Height=300\r\n", CentredOnScreen({500, 300})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = LoadFrom(c.ini);
        EXPECT_EQ(loaded.geometry, c.expected);
        // No case writes WindowState, so none may come out maximised.
        EXPECT_FALSE(loaded.maximised);
    }
}

TEST(WindowGeometry, KeptSizesStayWithinTheWindow)
{
    const std::string placed = "xForm.Left=0\r\nxForm.Top=0\r\nxForm.Width=500\r\nxForm.Height=300\r\n";
    struct Case {
        const char* name;
        std::string sizes;
        std::optional<int> width;
        std::optional<int> height;
    };
    // Sane sizes are kept and missing keys never call the setter. INT_MAX and 100000 are clamped
    // to the 500x300 window, negatives become 0, and text that is not a number gives 100.
    const Case cases[] = {
        {"sane", "pane.Width=120\r\npane.Height=80\r\n", 120, 80},
        {"missing", "", std::nullopt, std::nullopt},
        {"largest int", "pane.Width=" + std::to_string(INT_MAX) + "\r\npane.Height=100000\r\n", 500, 300},
        {"negative", "pane.Width=" + std::to_string(INT_MIN) + "\r\npane.Height=-1\r\n", 0, 0},
        {"not numbers", "pane.Width=wide\r\npane.Height=\r\n", 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = LoadFrom(placed + c.sizes);
        EXPECT_EQ(loaded.paneWidth, c.width);
        EXPECT_EQ(loaded.paneHeight, c.height);
    }
}

TEST(WindowGeometry, MaximisedOnlyByANonZeroNumber)
{
    // Only a non-zero integer maximises, up to INT_MAX; "0", "yes" and an empty value do not.
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"2147483647", true}, {"0", false}, {"yes", false}, {"", false}};
    for (const auto& [value, maximised] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(LoadFrom(std::string("xForm.WindowState=") + value + "\r\n").maximised, maximised);
    }
}

}  // namespace
}  // namespace nvx
