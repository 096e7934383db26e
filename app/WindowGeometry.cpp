#include "app/WindowGeometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace nvx {

namespace {

constexpr const char* kLeft = "xForm.Left";
constexpr const char* kTop = "xForm.Top";
constexpr const char* kHeight = "xForm.Height";
constexpr const char* kWidth = "xForm.Width";
constexpr const char* kWindowState = "xForm.WindowState";
constexpr int kUnreadableSize = 100;
// Smaller than this a window is of no use; larger screens than this are common enough.
constexpr QSize kSmallestWindow(320, 240);
constexpr QSize kNoScreenArea(1024, 768);
// How far below its top edge a window can be grabbed by its title.
constexpr int kTitleDepth = 10;

// Whether a person could reach the window's title: a placement from another monitor layout may not.
// Computed in 64 bits: the stored edges may be anything an int holds.
bool TitleOnSomeScreen(int left, int top, const QSize& size)
{
    const std::int64_t x = std::int64_t{left} + size.width() / 2;
    const std::int64_t y = std::int64_t{top} + kTitleDepth;
    constexpr std::int64_t kLowest = std::numeric_limits<int>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<int>::max();
    if (x < kLowest || x > kHighest || y < kLowest || y > kHighest)
        return false;
    const QPoint title(static_cast<int>(x), static_cast<int>(y));
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&title](const QScreen* screen) { return screen->availableGeometry().contains(title); });
}

QSize Bounded(const QSize& wanted, const QSize& room)
{
    const QSize smallest = kSmallestWindow.boundedTo(room);
    return QSize(std::clamp(wanted.width(), smallest.width(), room.width()),
                 std::clamp(wanted.height(), smallest.height(), room.height()));
}

QRect CentredOnScreen(const QWidget& window, const QSize& size)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(QPoint(0, 0), size);
    const QRect area = screen->availableGeometry();
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size.boundedTo(area.size()), area);
}

// A pane may take at most the whole window in its direction.
int BoundedPaneSize(std::string_view key, int stored, const QSize& window)
{
    const bool height = key.size() >= 7 && key.substr(key.size() - 7) == ".Height";
    return std::clamp(stored, 0, height ? window.height() : window.width());
}

}  // namespace

QRect AvailableScreenArea()
{
    QRect area;
    for (const QScreen* screen : QGuiApplication::screens())
        area |= screen->availableGeometry();
    return area.isEmpty() ? QRect(QPoint(0, 0), kNoScreenArea) : area;
}

int BoundedColumnWidth(int stored)
{
    return std::clamp(stored, 0, AvailableScreenArea().width());
}

WindowGeometry::WindowGeometry(std::filesystem::path file, std::string section)
    : file_(std::move(file)), section_(std::move(section))
{
}

IniFile::Result WindowGeometry::Save(const QWidget& window, const std::vector<KeptSize>& sizes) const
{
    IniFile ini(file_);
    if (IniFile::Result loaded = ini.Load(); !loaded)
        return loaded;
    const bool maximised = window.isMaximized();
    const QRect placement = maximised ? window.normalGeometry() : window.geometry();
    ini.WriteInteger(section_, kLeft, placement.x());
    ini.WriteInteger(section_, kTop, placement.y());
    ini.WriteInteger(section_, kHeight, placement.height());
    ini.WriteInteger(section_, kWidth, placement.width());
    ini.WriteBool(section_, kWindowState, maximised);
    for (const KeptSize& size : sizes)
        ini.WriteInteger(section_, size.key, size.read());
    return ini.Save();
}

void WindowGeometry::Load(QWidget& window, const std::vector<KeptSize>& sizes) const
{
    IniFile ini(file_);
    (void)ini.Load();  // an unreadable file gives the defaults, like a missing one

    const QRect current = window.geometry();
    const QSize size = Bounded(QSize(ini.ReadInteger(section_, kWidth, current.width()),
                                     ini.ReadInteger(section_, kHeight, current.height())),
                               AvailableScreenArea().size());
    std::optional<QRect> placement;
    if (ini.ValueExists(section_, kLeft)) {
        const int left = ini.ReadInteger(section_, kLeft, current.x());
        const int top = ini.ReadInteger(section_, kTop, current.y());
        // The title lies on a screen, so the far edges lie within the int range too.
        if (TitleOnSomeScreen(left, top, size))
            placement = QRect(QPoint(left, top), size);
    }
    window.setGeometry(placement ? *placement : CentredOnScreen(window, size));

    for (const KeptSize& kept : sizes)
        if (kept.apply && ini.ValueExists(section_, kept.key))
            kept.apply(BoundedPaneSize(kept.key, ini.ReadInteger(section_, kept.key, kUnreadableSize),
                                       window.size()));

    if (ini.ReadBool(section_, kWindowState, false))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

}  // namespace nvx
