/*
 * Builds the antenna group as a free function over a caller's ModelBinder. A reference box comes
 * first with two labelled frequency rows and a note. Two frequency boxes follow, each with one row
 * and four read-back labels beneath it, and the write button goes last, aligned right. AddRow lays
 * out every frequency row in the same way, and FrequencyBox adds the read-back row under its own.
 */
#include "app/AntennaGroupView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/KeyFilterValidator.h"
#include "app/ModelBinder.h"
#include "app/PageWidgets.h"
#include "core/InputController.h"

namespace nvx {

namespace {

constexpr int kDigitsWidth = 36;

// The object names of one row's widgets: the megahertz list, then three two-digit fields, of which
// only `third` can be edited.
struct RowNames {
    const char* list;
    const char* second;
    const char* third;
    const char* fourth;
};

// One frequency row: the megahertz list and three two-digit fields; the entered one takes digits only.
void AddRow(ModelBinder& binder, QGridLayout* grid, int row, const RowNames& names, QWidget* parent)
{
    grid->addWidget(Bound<QComboBox>(binder, names.list, parent), row, 1);
    // Column 0 is left for the caller's row label: the list takes column 1 and the three fields
    // take columns 2, 3 and 4.
    int column = 2;
    for (const char* name : {names.second, names.third, names.fourth}) {
        auto* edit = Bound<QLineEdit>(binder, name, parent);
        edit->setFixedWidth(kDigitsWidth);
        // The field is chosen by comparing pointers with names.third, not by comparing text; the
        // loop variable holds the struct's own pointers.
        edit->setReadOnly(name != names.third);
        if (name == names.third)
            edit->setValidator(new KeyFilterValidator(&TInputController::Digits, edit));
        grid->addWidget(edit, row, column++);
    }
}

QGroupBox* FrequencyBox(ModelBinder& binder, const char* group, const RowNames& names,
                        const char* const (&readBack)[4], QWidget* parent)
{
    auto* box = Bound<QGroupBox>(binder, group, parent);
    auto* grid = new QGridLayout(box);
    AddRow(binder, grid, 0, names, box);
    // Read-back label i goes under column 1 + i, so the four labels sit under the list and the
    // three fields, and column 0 stays empty.
    for (int i = 0; i < 4; ++i)
        grid->addWidget(Bound<QLabel>(binder, readBack[i], box), 1, 1 + i, Qt::AlignCenter);
    return box;
}

} // namespace

QGroupBox* BuildAntennaGroup(ModelBinder& binder, QWidget* parent)
{
    auto* group = Bound<QGroupBox>(binder, "RzGroupBox10", parent);
    auto* layout = new QVBoxLayout(group);

    auto* reference = Bound<QGroupBox>(binder, "RzGroupBox11", group);
    auto* grid = new QGridLayout(reference);
    grid->addWidget(Bound<QLabel>(binder, "lbF0", reference), 0, 0);
    AddRow(binder, grid, 0, {"ComboBox4", "Edit13", "Edit14", "Edit16"}, reference);
    grid->addWidget(Bound<QLabel>(binder, "lbF1", reference), 1, 0);
    AddRow(binder, grid, 1, {"ComboBox1", "Edit1", "Edit2", "Edit4"}, reference);
    // The note spans columns 0 to 4, the full width of both rows above it.
    grid->addWidget(Bound<QLabel>(binder, "Label9", reference), 2, 0, 1, 5);
    layout->addWidget(reference);

    layout->addWidget(Bound<QLabel>(binder, "Label8", group));
    const char* const firstReadBack[4] = {"Label7", "Label10", "Label11", "Label12"};
    // Names are placed by position: Label16 lands under the list in column 1 and Label13 under the
    // last field in column 4.
    const char* const secondReadBack[4] = {"Label16", "Label15", "Label14", "Label13"};
    layout->addWidget(
        FrequencyBox(binder, "RzGroupBox12", {"ComboBox2", "Edit5", "Edit6", "Edit8"}, firstReadBack, group));
    layout->addWidget(FrequencyBox(binder, "RzGroupBox13", {"ComboBox3", "Edit9", "Edit10", "Edit12"},
                                   secondReadBack, group));
    layout->addWidget(Bound<QPushButton>(binder, "Button1", group), 0, Qt::AlignRight);
    return group;
}

} // namespace nvx
