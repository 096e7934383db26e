/*
 * Builds the widget-free models of the main window, the connection progress splash and the connect
 * dialog. Each builder creates a FormModel named after its form and adds the form control first.
 * It then adds each control by name with its kind, caption or hint, and sets its starting enabled,
 * visible, checked and other flags. Other code finds controls by these names, for example the
 * splash's "Button1" that Session waits for and the dialog's "ComPorts" and "OKBtn" that the tests
 * use. The starting flags give the disconnected state, in which only connecting and the
 * always-present menus are usable.
 */
#include "shell/WindowModels.h"

#include "device/FactoryDefaults.h"
#include "shell/PageCommands.h"

namespace nvx {

namespace {

// Passes the text as the fourth argument of add with an empty caption, so a tool button carries
// only its hint.
void AddToolButton(FormModel& form, const char* name, const char* hint, bool enabled, bool visible)
{
    Control& c = form.add(name, ControlKind::ToolButton, {}, hint);
    c.enabled = enabled;
    c.visible = visible;
}

// Menu items default to enabled and visible; only the callers that pass false change that.
void AddMenu(FormModel& form, const char* name, const char* caption, bool enabled = true, bool visible = true)
{
    Control& c = form.add(name, ControlKind::MenuItem, caption);
    c.enabled = enabled;
    c.visible = visible;
}

}  // namespace

std::unique_ptr<FormModel> BuildMainFormModel()
{
    // The model's name is also the name of its first control, the form itself.
    auto form = std::make_unique<FormModel>("Form1");
    form->add("Form1", ControlKind::Form);
    // The sensor page shows only connect and disconnect; a panel page also shows its page commands.
    AddToolButton(*form, "tbtnConnect", "Подключиться", true, true);
    // Disconnect starts disabled but visible. The page command buttons below start both disabled
    // and hidden, since the sensor page shows only connect and disconnect.
    AddToolButton(*form, "tbtnDisconnect", "Отключиться", false, true);
    AddToolButton(*form, "tbtnRead", "Прочитать настройки с данной страницы", false, false);
    AddToolButton(*form, "tbtnWrite", "Записать настройки с данной страницы", false, false);
    AddToolButton(*form, "tbtnReadAll", "Прочитать все настройки", false, false);
    AddToolButton(*form, "tbtnWriteAll", "Записать все настройки", false, false);
    AddToolButton(*form, "tbtnDefault", "Настройки по умолчанию на данной странице", false, false);
    AddToolButton(*form, "tbtnDefaultAll", "Все настройки по умолчанию", false, false);
    AddToolButton(*form, "tbtnCalcel", "Остановить чтение/запись настроек", false, false);

    AddMenu(*form, "mnuFile", "Файл");
    AddMenu(*form, "mnuConnections", "Соединение");
    // Settings and "Сервис" start enabled but hidden, like the file, template and firmware items
    // further down.
    AddMenu(*form, "mnuProperties", "Настройки", true, false);
    AddMenu(*form, "mnuHelp", "Помощь");
    AddMenu(*form, "N4", "Сервис", true, false);
    AddMenu(*form, "mnuConnect", "Подключиться");
    // Disconnect is shown but disabled until a link exists. The tests take its becoming enabled as
    // the sign of a connection.
    AddMenu(*form, "mnuDisconnect", "Отключиться", false);
    AddMenu(*form, "mnuRead", "Прочитать настройки с данной страницы", false, false);
    AddMenu(*form, "mnuWrite", "Записать настройки с данной страницы", false, false);
    AddMenu(*form, "mnuReadAll", "Прочитать все настройки", false, false);
    AddMenu(*form, "mnuWriteAll", "Записать все настройки", false, false);
    AddMenu(*form, "N1", "Настройки по умолчанию на данной странице", false, false);
    AddMenu(*form, "N2", "Все настройки по умолчанию", false, false);
    AddMenu(*form, "mnuSave", "Сохранить", true, false);
    AddMenu(*form, "mnuLoad", "Загрузить", true, false);
    AddMenu(*form, "N6", "Шаблоны настройки радиореле", true, false);
    AddMenu(*form, "mnuUpdate", "Обновление версии прошивки из файла", true, false);
    AddMenu(*form, "N5", "Обновление прошивки", true, false);
    AddMenu(*form, "mnuExit", "Выход");
    AddMenu(*form, "mnuAbout", "О программе");

    form->add("tv1", ControlKind::PageTree);
    Control& status = form->add("StatusBar1", ControlKind::StatusBar);
    // The status bar gets six empty panel texts and starts hidden.
    status.items.assign(6, std::string());
    status.visible = false;
    Control& progress = form->add("ProgressBar1", ControlKind::ProgressBar);
    progress.visible = false;
    // The marks legend label is added under the shared kMarksLegend name and hidden.
    form->add(kMarksLegend, ControlKind::Label).visible = false;
    form->add("RzBitBtn1", ControlKind::Button, "Очистить");
    form->add("RzBitBtn2", ControlKind::Button, "Сохранить");
    return form;
}

std::unique_ptr<FormModel> BuildSplashModel()
{
    auto form = std::make_unique<FormModel>("dlgSplash");
    form->add("dlgSplash", ControlKind::Form, "Подключение");
    form->add("Panel1", ControlKind::Panel, "Состояние подключения");
    form->add("Panel2", ControlKind::Panel);
    // "OK" stays hidden; Session treats this button as the signal that the connection was made.
    form->add("Button1", ControlKind::Button, "OK").visible = false;
    form->add("CancelBtn", ControlKind::Button, "Отмена");
    return form;
}

std::unique_ptr<FormModel> BuildConnectDialogModel()
{
    auto form = std::make_unique<FormModel>("dlgConnect");
    form->add("dlgConnect", ControlKind::Form, "Подключение к датчику");
    form->add("Label1", ControlKind::Label, "Com-порт:");
    form->add("ComPorts", ControlKind::ComboBox);
    form->add("SpeedButton2", ControlKind::SpeedButton, {}, "Отобразить com порты системы");
    form->add("SpeedButton1", ControlKind::Button, "Автоматический поиск по СОМ портам");
    form->add("Label3", ControlKind::Label, "Тип и параметры подключения:");
    // Cable and modem share the group "link" with cable checked, so a new dialog picks the cable.
    // The modem choice is hidden.
    Control& cable = form->add("rb1", ControlKind::RadioButton, "Кабель программирования");
    cable.checked = true;
    cable.group = "link";
    Control& modem = form->add("rb2", ControlKind::RadioButton, "GSM-модем");
    modem.group = "link";
    modem.visible = false;
    // The phone label and list start disabled and hidden, and so does the master-key label.
    Control& phoneLabel = form->add("Label2", ControlKind::Label, "Номер телефона:");
    phoneLabel.enabled = false;
    phoneLabel.visible = false;
    Control& phones = form->add("Phones", ControlKind::ComboBox);
    phones.enabled = false;
    phones.visible = false;
    form->add("lbKey", ControlKind::Label, "Мастер-ключ:").visible = false;
    // The master-key edit starts with kFactoryMasterKey as both text and hint, takes at most four
    // characters and is hidden.
    Control& key = form->add("meMasterKey", ControlKind::Edit, kFactoryMasterKey, kFactoryMasterKey);
    key.maxLength = 4;
    key.visible = false;
    form->add("OKBtn", ControlKind::Button, "OK");
    form->add("CancelBtn", ControlKind::Button, "Отмена");
    form->add("ProgressBar1", ControlKind::ProgressBar).visible = false;
    return form;
}

}  // namespace nvx
