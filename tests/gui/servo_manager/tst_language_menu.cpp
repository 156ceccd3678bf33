/*
 * Checks the language submenu at the end of the view menu and the setting behind it. The choice is
 * stored under ui/language and takes effect at the next start, so the tests keep apart the kept
 * language, shown by the check mark, and the running one, shown by the window title and
 * ui_language::current(). A WindowRig supplies the window, its actions and the recorded boxes.
 */
#include "TestSupport.h"

#include "gui/servo_manager/UIComponents.h"
#include "logic/base/UiLanguage.h"
#include "logic/base/UserSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTest>

using namespace test_support;

namespace {

const QString kRestartText = QStringLiteral("Язык сменится после перезапуска программы.");

// Finds the submenu by its place as the last entry of the view menu. The result is null when that
// menu is empty or its last entry opens no submenu, so check it before use.
QMenu* language_menu(const WindowRig& rig)
{
    const QList<QAction*> view = rig.ui().view_menu->actions();
    return view.isEmpty() ? nullptr : view.last()->menu();
}

} // namespace

class LanguageMenuTest : public QObject {
    Q_OBJECT

private slots:
    void the_language_menu_ends_the_view_menu_after_a_separator()
    {
        const WindowRig rig(WindowRig::Ports::None);
        const QList<QAction*> view = rig.ui().view_menu->actions();
        // Guards the index below: with fewer than two entries, size() - 2 would be negative.
        QVERIFY(view.size() >= 2);
        QVERIFY(view[view.size() - 2]->isSeparator());
        QMenu* language = language_menu(rig);
        QVERIFY(language);
        QCOMPARE(language->title(), QStringLiteral("Язык"));
        QStringList entries;
        for (const QAction* entry : language->actions()) {
            QVERIFY(entry->isCheckable());
            // An exclusive group lets one entry at a time carry the check mark, so choosing one
            // language clears the other.
            QVERIFY(entry->actionGroup() && entry->actionGroup()->isExclusive());
            // The mark is folded into the text, so one comparison covers the names, their order
            // and which of them is checked.
            entries << entry->text() + (entry->isChecked() ? QStringLiteral(" *") : QString());
        }
        QCOMPARE(entries, (QStringList{"Русский *", "English"}));
    }

    void choosing_the_other_language_keeps_it_for_the_next_start()
    {
        WindowRig rig(WindowRig::Ports::None);
        rig.ui().actions.english->trigger();
        QCOMPARE(user_settings::text(QStringLiteral("ui/language")), QStringLiteral("en"));
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Язык"));
        QCOMPARE(rig.dialogs.boxes[0].text, kRestartText);
        // The running window keeps speaking Russian.
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Менеджер Сервоприводов"));
        QVERIFY(rig.ui().actions.english->isChecked());

        // English is already the kept choice here, so the count of boxes stays at 1; going back to
        // Russian below is a change again and brings it to 2.
        rig.ui().actions.english->trigger();
        QCOMPARE(rig.dialogs.boxes.size(), 1); // the same choice again says nothing

        rig.ui().actions.russian->trigger();
        QCOMPARE(user_settings::text(QStringLiteral("ui/language")), QStringLiteral("ru"));
        QCOMPARE(rig.dialogs.boxes.size(), 2);
        QVERIFY(rig.ui().actions.russian->isChecked());
    }

    void the_menu_shows_the_kept_choice_not_the_running_language()
    {
        // The setting is in place before the window is built. The running language stays Russian
        // all the same, and the mark must follow the setting.
        const WindowRig rig(WindowRig::Ports::None, WindowRig::kNoRestartWait + "[ui]\nlanguage=en\n");
        QCOMPARE(ui_language::current(), ui_language::Language::Russian);
        QVERIFY(rig.ui().actions.english->isChecked());
        QVERIFY(!rig.ui().actions.russian->isChecked());
    }
};

QTEST_MAIN(LanguageMenuTest)
#include "tst_language_menu.moc"
