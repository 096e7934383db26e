/*
 * Builds the relay list page: a grid of five rows, each a caption, a round indicator and a bound
 * add/delete button, then the bound reset button, the bound note and a fixed rich-text note, all
 * in a scroll area. The ModelBinder ties the named widgets to the page's form. The view itself
 * only paints indicators, once at construction and again when the form announces an indicator's
 * name. The constructor hands the page a confirmation callback, and the destructor withdraws it
 * together with the subscription, so the page never calls into a destroyed view.
 */
#include "app/RelayListPageView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ModelBinder.h"
#include "app/OnInterfaceThread.h"
#include "app/PageWidgets.h"
#include "app/QtText.h"

namespace nvx {

namespace {

// Side of the square indicator. Half of it is also the border radius, so 20 gives a 10px radius
// and the square is drawn as a circle.
constexpr int kIndicatorSize = 20;

// The note with its two phrases in bold, as the installer must not miss them.
QString TwentyFourHourNote()
{
    return QStringLiteral("При <b>восстановлении 24-часового раздела</b> реле отрабатывает сценарий "
                          "<b>\"постановка под охрану\"</b>.");
}

} // namespace

RelayListPageView::RelayListPageView(TFormRadioReleAll& page, QWidget* parent) : QWidget(parent), page_(page)
{
    // Parented to the view, so the binder lives exactly as long as the widgets it serves.
    auto* binder = new ModelBinder(page_.Form(), this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);

    auto* group = new QGroupBox(QStringLiteral("Радиореле"), content);
    auto* grid = new QGridLayout(group);
    for (int relay = 1; relay <= 5; ++relay) {
        auto* indicator = new QLabel(group);
        indicator->setObjectName(Q(TFormRadioReleAll::IndicatorName(relay)));
        indicator->setFixedSize(kIndicatorSize, kIndicatorSize);
        // Relays are numbered 1..5 and stored at index relay - 1, so relay 5 sits at index 4;
        // paintIndicator relies on the same mapping.
        indicators_[static_cast<std::size_t>(relay - 1)] = indicator;
        grid->addWidget(new QLabel(QStringLiteral("Радиореле %1").arg(relay), group), relay - 1, 0);
        grid->addWidget(indicator, relay - 1, 1);
        grid->addWidget(Bound<QPushButton>(*binder, TFormRadioReleAll::ButtonName(relay), group), relay - 1,
                        2);
    }
    // The empty fourth column takes all spare width, which keeps caption, indicator and button
    // packed to the left.
    grid->setColumnStretch(3, 1);
    column->addWidget(group);
    column->addWidget(Bound<QPushButton>(*binder, "Button1", content), 0, Qt::AlignLeft);
    auto* note = Bound<QLabel>(*binder, "Label1", content);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* rich = new QLabel(TwentyFourHourNote(), content);
    // Not bound, so its text stays the fixed note; the name only lets it be found like the bound
    // widgets.
    rich->setObjectName("RichEdit1");
    rich->setWordWrap(true);
    column->addWidget(rich);
    column->addStretch(1);
    PlaceInScrollArea(this, content);

    // The callback captures this and must not outlive the view, which is why the destructor resets
    // it to nullptr.
    page_.SetConfirmation([this](const std::string& text) { return ConfirmWarning(this, text); });
    // Every form change is delivered here on the interface thread, but only the five indicator
    // names cause a repaint; other names are ignored.
    subscription_ = page_.Form().subscribe(OnInterfaceThread(this, [this](const std::string& name) {
        for (int relay = 1; relay <= 5; ++relay)
            if (name == TFormRadioReleAll::IndicatorName(relay))
                paintIndicator(relay);
    }));
    // The subscription reports only later changes, so the current enrolment is painted once here.
    for (int relay = 1; relay <= 5; ++relay)
        paintIndicator(relay);
}

RelayListPageView::~RelayListPageView()
{
    page_.Form().unsubscribe(subscription_);
    page_.SetConfirmation(nullptr);
}

void RelayListPageView::paintIndicator(int relay)
{
    // The page is asked twice, once for the colour and once for the tooltip; enrolled paints lime
    // green, anything else red.
    const QColor colour = page_.Enrolled(relay) ? QColor(0x32, 0xCD, 0x32) : QColor(0xD0, 0x20, 0x20);
    indicators_[static_cast<std::size_t>(relay - 1)]->setStyleSheet(
        QStringLiteral("background:%1; border:1px solid #555; border-radius:%2px;")
            .arg(colour.name())
            .arg(kIndicatorSize / 2));
    indicators_[static_cast<std::size_t>(relay - 1)]->setToolTip(
        page_.Enrolled(relay) ? QStringLiteral("Радиореле добавлено")
                              : QStringLiteral("Радиореле не добавлено"));
}

} // namespace nvx
