// The "Антены" group of the general settings page on screen: the reference and antenna frequency
// rows, the deviation, the read-back digits and the write button, bound by name to the page's
// model. Interface thread only.
#pragma once

class QGroupBox;
class QWidget;

namespace nvx {

class ModelBinder;

QGroupBox* BuildAntennaGroup(ModelBinder& binder, QWidget* parent);

} // namespace nvx
