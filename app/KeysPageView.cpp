/*
 * Lays out the codes page: the programming code with its caption and note, a grid of kCodeCount
 * code rows, and a closing note, all in a scroll area. Every visible widget is created through
 * Bound, which ties it by name to the page's model in the ModelBinder, so this file only arranges
 * widgets. CodeEdit gives each code field the same four-digit mask and width, and Centred wraps
 * each checkbox so it sits in the middle of its grid cell.
 */
#include "app/KeysPageView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/ModelBinder.h"
#include "app/PageWidgets.h"
#include "pages/RazdWire.h"
#include "pages/f_Keys.h"

namespace nvx {

namespace {

constexpr int kCodeWidth = 56;
constexpr int kNoteWidth = 520;

// Codes overwrite in place: each keystroke leaves four digits the page can settle at once.
QLineEdit* CodeEdit(QLineEdit* edit)
{
    // A mask of 9s requires a digit in each of the four places.
    edit->setInputMask(QStringLiteral("9999"));
    edit->setFixedWidth(kCodeWidth);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

// A zero-margin wrapper whose layout centres the widget; the checkboxes are created without a
// parent and take this cell as parent when added.
QWidget* Centred(QWidget* widget)
{
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(widget, 0, Qt::AlignCenter);
    return cell;
}

}  // namespace

KeysPageView::KeysPageView(TformKeys& page, QWidget* parent) : QWidget(parent)
{
    binder_ = new ModelBinder(page.Form(), this);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    auto* programming = new QHBoxLayout;
    auto* caption = Bound<QLabel>(*binder_, "lbMCode", content);
    auto* code = CodeEdit(Bound<QLineEdit>(*binder_, "meMCode", content));
    // A mnemonic in the caption moves focus to the code field.
    caption->setBuddy(code);
    programming->addWidget(caption);
    programming->addWidget(code);
    programming->addStretch(1);
    layout->addLayout(programming);
    auto* note = Bound<QLabel>(*binder_, "lbMCodeNote", content);
    note->setWordWrap(true);
    note->setMaximumWidth(kNoteWidth);
    layout->addWidget(note);

    auto* table = new QHBoxLayout;
    table->addWidget(buildCodeTable(content));
    table->addStretch(1);
    layout->addLayout(table);
    layout->addWidget(Bound<QLabel>(*binder_, "lbNote", content));
    layout->addStretch(1);

    PlaceInScrollArea(this, content);
}

QWidget* KeysPageView::buildCodeTable(QWidget* parent)
{
    auto* group = new QGroupBox(parent);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(10);
    auto* partitionsHeading = Bound<QLabel>(*binder_, "lbColRazd", group);
    partitionsHeading->setAlignment(Qt::AlignCenter);
    auto* duressHeading = Bound<QLabel>(*binder_, "lbColForce", group);
    duressHeading->setWordWrap(true);
    duressHeading->setAlignment(Qt::AlignCenter);
    // Limits the duress heading so a long caption wraps onto further lines instead of widening its
    // column.
    duressHeading->setMaximumWidth(120);
    // Row 0 holds the headings and row 1 the partition numbers. The number and code headings span
    // both rows and sit at the bottom, and the partition heading spans the kPartitionCount
    // partition columns.
    grid->addWidget(Bound<QLabel>(*binder_, "lbColNumber", group), 0, 0, 2, 1, Qt::AlignBottom);
    grid->addWidget(Bound<QLabel>(*binder_, "lbColCode", group), 0, 1, 2, 1, Qt::AlignBottom | Qt::AlignHCenter);
    grid->addWidget(partitionsHeading, 0, 2, 1, kPartitionCount);
    grid->addWidget(duressHeading, 0, 2 + kPartitionCount, 2, 1, Qt::AlignBottom);
    for (int p = 1; p <= kPartitionCount; ++p)
        grid->addWidget(Bound<QLabel>(*binder_, "lbRazd" + std::to_string(p), group), 1, 1 + p, Qt::AlignCenter);
    for (int i = 1; i <= kCodeCount; ++i) {
        // Codes start at grid row 2, below the two heading rows.
        const int row = i + 1;
        grid->addWidget(Bound<QLabel>(*binder_, TformKeys::RowLabelName(i), group), row, 0);
        grid->addWidget(CodeEdit(Bound<QLineEdit>(*binder_, TformKeys::CodeName(i), group)), row, 1);
        for (int p = 1; p <= kPartitionCount; ++p)
            grid->addWidget(Centred(Bound<QCheckBox>(*binder_, TformKeys::PartitionBoxName(i, p), nullptr)), row,
                            1 + p);
        // The duress box takes the column after the last partition, under its heading.
        grid->addWidget(Centred(Bound<QCheckBox>(*binder_, TformKeys::DuressName(i), nullptr)), row,
                        2 + kPartitionCount);
    }
    return group;
}

}  // namespace nvx
