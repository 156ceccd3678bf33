// The servo manager's own texts all go through the installed translator, those built before
// it was installed included: a stand-in catalogue turns every Russian letter it is asked
// about into "x", so any Cyrillic left in the window never reached it.
#include "TestSupport.h"

#include "gui/servo_manager/ArmViewWindow.h"
#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <algorithm>

using namespace test_support;

namespace {

bool is_cyrillic(QChar c)
{
    return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF;
}

QString masked(QString text)
{
    for (QChar& c : text)
        if (is_cyrillic(c))
            c = QLatin1Char('x');
    return text;
}

// Answers every text with its Russian letters masked; place markers and punctuation stay.
class MaskingCatalogue : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* /*context*/, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        return masked(QString::fromUtf8(source));
    }
};

// The entries of a menu and of every menu under it, its own title first.
void collect_menu(const QMenu* menu, QStringList& texts)
{
    texts << menu->title();
    for (const QAction* entry : menu->actions()) {
        if (entry->menu())
            collect_menu(entry->menu(), texts);
        else
            texts << entry->text();
    }
}

// Every text the window shows that comes from its own code; the lists' entries come from
// data files and the command model, and are left out.
QStringList window_texts(ServoControllerApp& window)
{
    QStringList texts{window.windowTitle(), window.ui->port_combobox->placeholderText()};
    for (const QAction* menu : window.menuBar()->actions())
        collect_menu(menu->menu(), texts);
    collect_menu(window.ui->command_menu, texts);
    for (const QAction* action : window.actions())
        texts << action->text();
    for (const QGroupBox* panel : window.findChildren<QGroupBox*>())
        texts << panel->title();
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        texts << button->text() << button->toolTip();
    return texts;
}

QString first_cyrillic(const QStringList& texts)
{
    for (const QString& text : texts)
        if (std::any_of(text.cbegin(), text.cend(), is_cyrillic))
            return text;
    return {};
}

// The column held to 20–160, so that a command at 10° gets the limits' note.
const QByteArray kColumnLimited = WindowRig::kNoRestartWait +
                                  "servo1\\min=20\nservo1\\max=160\nservo1\\trim=0\nservo1\\reversed=false\n"
                                  "servo1\\home=90\n";

} // namespace

class WindowTranslationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::installTranslator(&catalogue_); }
    void cleanupTestCase() { QCoreApplication::removeTranslator(&catalogue_); }

    void the_window_built_under_a_catalogue_shows_only_its_texts()
    {
        WindowRig rig(WindowRig::Ports::None);
        QCOMPARE(rig.window->windowTitle(), masked(QStringLiteral("Менеджер Сервоприводов")));
        QCOMPARE(rig.ui().port_combobox->placeholderText(), masked(QStringLiteral("Нет доступных портов")));
        const QStringList texts = window_texts(*rig.window);
        QVERIFY(texts.contains(masked(QStringLiteral("Захват"))));
        QVERIFY2(first_cyrillic(texts).isEmpty(), qPrintable(first_cyrillic(texts)));
    }

    // Each step leaves a text in the status line, the connection line or a box.
    void what_the_window_says_goes_through_the_catalogue()
    {
        WindowRig rig(WindowRig::Ports::Pty, kColumnLimited);
        QStringList said;
        const auto note = [&] {
            said << rig.status() << rig.ui().connection_label->text();
            for (const RecordingDialogs::Shown& box : rig.dialogs.boxes)
                said << box.text;
        };
        rig.commands().save_commands(); // nothing to save: a box
        note();
        QVERIFY(rig.connect());
        note();
        rig.record({10, 20, 30, 40});
        rig.select(0);
        rig.commands().step_play();
        note();
        rig.commands().duplicate_command();
        rig.commands().undo();
        note();
        rig.commands().play_next();
        note();
        rig.commands().auto_play();
        rig.commands().stop_auto_play();
        note();
        rig.link().disconnect_by_user();
        rig.ports->clear();
        rig.link().refresh_ports();
        note();
        rig.link().connect_port();
        note();
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY(said.contains(masked(QStringLiteral("Воспроизведена команда 1; угол «Колонна» 10° ограничен до 20°"))));
        QVERIFY(said.contains(masked(QStringLiteral("Отменено: копия команды 1"))));
        QVERIFY(said.contains(masked(QStringLiteral("Нет доступных портов"))));
        QVERIFY2(first_cyrillic(said).isEmpty(), qPrintable(first_cyrillic(said)));
    }

    void the_arm_view_window_goes_through_the_catalogue()
    {
        WindowRig rig(WindowRig::Ports::None);
        rig.ui().actions.arm_view->trigger();
        const ArmViewWindow* view = rig.window->arm_view;
        QVERIFY(view);
        QStringList texts{view->windowTitle()};
        for (const QAction* action : view->actions())
            texts << action->text();
        texts << view->dimensions->text();
        QCOMPARE(view->windowTitle(), masked(QStringLiteral("Вид манипулятора")));
        QVERIFY2(first_cyrillic(texts).isEmpty(), qPrintable(first_cyrillic(texts)));
    }

private:
    MaskingCatalogue catalogue_;
};

QTEST_MAIN(WindowTranslationTest)
#include "tst_window_translation.moc"
