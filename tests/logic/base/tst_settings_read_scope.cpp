// Reads within a SettingsReadScope share one settings object, and still read what any write
// has kept, before the scope or within it, as reads that open the file each time do.
#include "AppFolder.h"

#include "logic/base/SettingsReadScope.h"
#include "logic/base/UserSettings.h"

#include <QSettings>
#include <QTest>

#include <functional>
#include <thread>

using test_support::AppFolder;

namespace {

using Write = std::function<void()>;
using Read = std::function<QVariant()>;

// At namespace scope, so the lambdas in the rows can use it without a capture.
const QString kKey = QStringLiteral("group/key");

} // namespace

// QtTest keeps column values by their meta-type, so addColumn and QFETCH need both function types
// declared.
Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(Read)

class SettingsReadScopeTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a setter with its getter. The kept value must differ from what the getter
    // gives for an absent key, or the read made before the write would fail the test.
    void reads_in_a_scope_see_every_write_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<Read>("read");
        QTest::addColumn<QVariant>("kept");
        QTest::newRow("a flag") << Write([] { user_settings::set_flag(kKey, true); })
                                << Read([] { return user_settings::flag(kKey); }) << QVariant(true);
        QTest::newRow("a text") << Write([] { user_settings::set_text(kKey, QStringLiteral("Колонна")); })
                                << Read([] { return user_settings::text(kKey); })
                                << QVariant(QStringLiteral("Колонна"));
        QTest::newRow("a list") << Write([] {
            user_settings::set_list(kKey, {QStringLiteral("a"), QStringLiteral("b")});
        }) << Read([] { return user_settings::list(kKey); })
                                << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")});
        QTest::newRow("a value") << Write([] { user_settings::set_value(kKey, 42); })
                                 << Read([] { return user_settings::value(kKey).toInt(); }) << QVariant(42);
        // One call writes both group/key and group/key2; the row reads back the first, 7.
        QTest::newRow("values in one go") << Write([] {
            user_settings::set_values({{kKey, 7}, {kKey + u'2', 8}});
        }) << Read([] { return user_settings::value(kKey).toInt(); })
                                          << QVariant(7);
    }

    void reads_in_a_scope_see_every_write()
    {
        QFETCH(Write, write);
        QFETCH(Read, read);
        QFETCH(QVariant, kept);
        // Declared before the scope and therefore destroyed after it, so the scope ends while the
        // folder object still exists.
        const AppFolder app;
        const SettingsReadScope scope;
        QVERIFY(SettingsReadScope::current());
        // Read once before the write: a shared object that kept what it first read would
        // not see the write that follows.
        QVERIFY(read() != kept);
        write();
        QCOMPARE(read(), kept);
    }

    void a_scope_reads_what_was_kept_before_it()
    {
        const AppFolder app;
        // Written as raw text and not through user_settings, so the values come to the scope from
        // the file alone.
        app.write_settings("[connection]\nport=/dev/ttyACM0\n[view]\nopen=true\n");
        const SettingsReadScope scope;
        QCOMPARE(user_settings::text(QStringLiteral("connection/port")), QStringLiteral("/dev/ttyACM0"));
        QVERIFY(user_settings::flag(QStringLiteral("view/open")));
        // The view group exists but has no such key, so the fallback 5 comes back.
        QCOMPARE(user_settings::value(QStringLiteral("view/none"), 5).toInt(), 5);
    }

    void nested_scopes_share_the_outermost_object_until_it_ends()
    {
        const AppFolder app;
        QVERIFY(!SettingsReadScope::current());
        {
            const SettingsReadScope outer;
            QSettings* shared = SettingsReadScope::current();
            QVERIFY(shared);
            {
                const SettingsReadScope inner;
                // The same pointer as before shows that the inner scope joined the outer one's
                // object.
                QCOMPARE(SettingsReadScope::current(), shared);
            }
            // The end of the inner scope must not take the object away from the outer one, which
            // is still alive.
            QCOMPARE(SettingsReadScope::current(), shared);
        }
        QVERIFY(!SettingsReadScope::current());
        // Without a scope reads open the file themselves and see the same.
        user_settings::set_text(kKey, QStringLiteral("после"));
        QCOMPARE(user_settings::text(kKey), QStringLiteral("после"));
    }

    void a_scope_serves_only_its_own_thread()
    {
        const AppFolder app;
        user_settings::set_text(kKey, QStringLiteral("общий"));
        const SettingsReadScope scope;
        QSettings* on_other_thread = nullptr;
        QString read_there;
        // The lambda just records, and the checks follow on the test's own thread: a failing
        // QVERIFY in here would return from the lambda, not from the test.
        std::thread other([&] {
            on_other_thread = SettingsReadScope::current();
            read_there = user_settings::text(kKey);
        });
        // Joined before the first check, because a QVERIFY that returned with the thread still
        // joinable would end the process in std::thread's destructor.
        other.join();
        QVERIFY(!on_other_thread);
        QCOMPARE(read_there, QStringLiteral("общий"));
        // The other thread's read has not ended the scope of this one.
        QVERIFY(SettingsReadScope::current());
    }
};

QTEST_GUILESS_MAIN(SettingsReadScopeTest)
#include "tst_settings_read_scope.moc"
