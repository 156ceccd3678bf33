// The virtual board's module, loaded the first time a board is asked for: a window whose
// module is missing starts and says why the board is not there, and connects once it is back.
// A test program of its own, since a process loads the module once.
#include "TestSupport.h"

#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;

class VirtualBoardModuleTest : public QObject {
    Q_OBJECT

private slots:
    void a_missing_module_is_said_on_the_connection_line_and_a_restored_one_connects()
    {
        WindowRig rig;
        QTemporaryDir no_module;
        QVERIFY(no_module.isValid());
        VirtualBoardSession::set_module_folder(no_module.path());
        QAction* entry = rig.ui().actions.connect_virtual;
        QVERIFY(entry); // built, so offered
        entry->trigger();
        const QString line = rig.ui().connection_label->text();
        QVERIFY2(line.startsWith(QStringLiteral("Виртуальная плата недоступна: ")), qPrintable(line));
        QVERIFY2(line.size() > QStringLiteral("Виртуальная плата недоступна: ").size(), qPrintable(line));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));
        QVERIFY(!rig.link().is_open());
        QVERIFY(rig.dialogs.boxes.isEmpty());

        VirtualBoardSession::set_module_folder(QStringLiteral(KINETRA_STAGE_DIR "/lib"));
        entry->trigger();
        QVERIFY(rig.link().virtual_connected());
        QTRY_COMPARE_WITH_TIMEOUT(rig.ui().connection_label->text(), QStringLiteral("Подключено к виртуальной плате"),
                                  15000);
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }
};

QTEST_MAIN(VirtualBoardModuleTest)
#include "tst_virtual_board_module.moc"
