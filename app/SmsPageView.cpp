/*
 * Builds the SMS page: load, save and translit buttons above two tabs. Each tab is a scroll area
 * holding the containers SmsContainerTab assigns to it, and each container is a bold title over a
 * grid. rebuild refills every grid from the page's current template, once at construction and then
 * once per event-loop pass after the form announces "lbLayout". Load and save are registered as
 * form actions that open a file dialog and pass the path to the page, with a warning carrying the
 * page's message on failure. The destructor removes the actions and the subscription.
 */
#include "app/SmsPageView.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ModelBinder.h"
#include "app/PageWidgets.h"
#include "app/QtText.h"
#include "pages/f_SMS.h"

namespace nvx {

namespace {

// A column of legend and text, each taking half of it, is at most this wide when laid out.
constexpr int kLongestColumn = 300;
// The containers' inner width the page is laid out for while it is not on screen yet.
constexpr int kDesignWidth = 900;

// 'l' and 'r' align left and right; any other character centres the legend.
Qt::Alignment LegendAlignment(char alignment)
{
    switch (alignment) {
    case 'l':
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 'r':
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignCenter;
    }
}

// Takes items until the layout is empty, deleting each item's widget, if it has one, and the item
// itself.
void Empty(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

}  // namespace

SmsPageView::SmsPageView(TformSMS& page, QWidget* parent) : QWidget(parent), page_(page)
{
    binder_ = new ModelBinder(page.Form(), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);

    auto* buttons = new QHBoxLayout;
    for (const char* name : {"btnLoadSMS", "btnSaveSMS", "btnTranslit"})
        buttons->addWidget(Bound<QPushButton>(*binder_, name, this));
    buttons->addStretch(1);
    outer->addLayout(buttons);

    auto* tabs = new QTabWidget(this);
    std::array<QVBoxLayout*, 2> tabLayouts{};
    for (int tab = 0; tab < 2; ++tab) {
        auto* content = new QWidget;
        tabLayouts[static_cast<std::size_t>(tab)] = new QVBoxLayout(content);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        const std::string sheet = tab == 0 ? "TabSheet1" : "TabSheet2";
        // The tab titles are read from the form once, here.
        tabs->addTab(scroll, Q(page.Form().text(sheet)));
    }
    for (int c = 0; c < kSmsContainers; ++c) {
        const char* name = kSmsContainerOrder[static_cast<std::size_t>(c)];
        auto* container = new QWidget;
        container->setObjectName(QString::fromLatin1(name));
        auto* column = new QVBoxLayout(container);
        column->setContentsMargins(0, 0, 0, 8);
        auto* title = Bound<QLabel>(*binder_, TformSMS::TitleName(c), container);
        title->setAlignment(Qt::AlignCenter);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
        // grids_ is indexed by container number, following kSmsContainerOrder, the same index
        // rebuild uses.
        grids_[static_cast<std::size_t>(c)] = new QGridLayout;
        column->addLayout(grids_[static_cast<std::size_t>(c)]);
        tabLayouts[static_cast<std::size_t>(SmsContainerTab(name))]->addWidget(container);
    }
    for (QVBoxLayout* layout : tabLayouts)
        layout->addStretch(1);
    outer->addWidget(tabs, 1);

    page.Form().setAction("btnLoadSMS", [this] { loadTemplate(); });
    page.Form().setAction("btnSaveSMS", [this] { saveTemplate(); });
    // Texts are laid out anew after the change that announced them has been delivered everywhere.
    subscription_ = page.Form().subscribe([this](const std::string& name) {
        // The flag merges several "lbLayout" announcements in one pass into a single rebuild.
        // singleShot with this as context runs it after the current event, and is dropped if the
        // view is gone by then.
        if (name != "lbLayout" || rebuildQueued_)
            return;
        rebuildQueued_ = true;
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    rebuild();
}

SmsPageView::~SmsPageView()
{
    page_.Form().unsubscribe(subscription_);
    page_.Form().setAction("btnLoadSMS", {});
    page_.Form().setAction("btnSaveSMS", {});
}

void SmsPageView::rebuild()
{
    // Cleared first, so an announcement raised during the rebuild queues another one.
    rebuildQueued_ = false;
    const SmsTemplate layout = page_.CurrentTemplate();
    for (int c = 0; c < kSmsContainers; ++c)
        fillContainer(c, layout.containers[static_cast<std::size_t>(c)]);
}

// A grid of the container's columns, each column a legend and its text, rows in creation order.
// Every column and the space right of them keep the share of the container's width they had when
// laid out, so the texts grow and shrink with the page.
void SmsPageView::fillContainer(int container, const SmsContainer& layout)
{
    QGridLayout* grid = grids_[static_cast<std::size_t>(container)];
    Empty(grid);
    QWidget* parent = grid->parentWidget();
    // Only as many texts are placed as both the page's field numbers and the template's texts
    // provide.
    const std::vector<int> fields = page_.TextsOf(container);
    // At least one column, so the divisions below never divide by zero.
    const int columns = std::max(1, layout.columns);
    std::vector<std::string> legends;
    std::vector<QLineEdit*> texts;
    for (std::size_t i = 0; i < fields.size() && i < layout.texts.size(); ++i) {
        const SmsText& sms = layout.texts[i];
        const int n = fields[i];
        // With 3 columns, text 4 goes to row 1, column 1, that is grid columns 2 (legend) and 3
        // (text).
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        // Made inside the container, so the model's visibility shows them without a window of their own.
        auto* legend = Bound<QLabel>(*binder_, TformSMS::LegendName(n), parent);
        legend->setAlignment(LegendAlignment(sms.alignment));
        // Ignored horizontal size policies let the column stretches alone decide widths.
        legend->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        legend->setToolTip(Q(sms.legend));
        auto* text = Bound<QLineEdit>(*binder_, TformSMS::ValueName(n), parent);
        text->setReadOnly(sms.readOnly);
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        text->setMaxLength(TformSMS::kLongestText);
        legend->setBuddy(text);
        grid->addWidget(legend, row, column * 2);
        grid->addWidget(text, row, column * 2 + 1);
        legends.push_back(sms.legend);
        texts.push_back(text);
    }
    // Before the page is shown the container may be only a few pixels wide, so any width not above
    // 300 is replaced by the 900 design width.
    const int width = parent->width() > kLongestColumn ? parent->width() : kDesignWidth;
    // For example, width 900 with 2 columns gives min(450, 300) = 300. Each of the four grid
    // columns then stretches by 150, and the column after them by 900 - 600 = 300.
    const int columnWidth = std::min(width / columns, kLongestColumn);
    for (int column = 0; column < columns * 2; ++column)
        grid->setColumnStretch(column, columnWidth / 2);
    grid->setColumnStretch(columns * 2, std::max(0, width - columns * columnWidth));
    grid->setHorizontalSpacing(12);
    // SmsTabOrder returns indices into texts, and consecutive pairs are chained into the focus
    // order.
    const std::vector<std::size_t> order = SmsTabOrder(legends);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(texts[order[i - 1]], texts[order[i]]);
    // The widgets already show: place them now rather than at the next layout pass.
    parent->layout()->activate();
}

std::optional<std::filesystem::path> SmsPageView::templateFileName(bool saving)
{
    QFileDialog dialog(this, saving ? QStringLiteral("Сохранить SMS") : QStringLiteral("Загрузить SMS"));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilter(QStringLiteral("Шаблоны SMS (*.txt)"));
    // Cancel, or an accepted dialog with no file, yields nullopt, and the caller does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

void SmsPageView::loadTemplate()
{
    const auto path = templateFileName(false);
    if (!path)
        return;
    std::string message;
    // On failure the page fills message, which is shown as is.
    if (!page_.LoadTemplateFile(*path, message))
        QMessageBox::warning(this, QStringLiteral("Загрузить SMS"), Q(message));
}

void SmsPageView::saveTemplate()
{
    const auto path = templateFileName(true);
    if (!path)
        return;
    std::string message;
    if (!page_.SaveTemplateFile(*path, message))
        QMessageBox::warning(this, QStringLiteral("Сохранить SMS"), Q(message));
}

}  // namespace nvx
