// How "Недавние файлы" names a file: its name, then its folder, the home folder as "~".
#include "logic/commands/RecentFiles.h"

#include <QTest>

class RecentFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a full path, the home folder and the name expected in the menu.
    void a_file_is_named_with_its_folder_the_home_folder_as_a_tilde_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in the home folder") << "/home/anna/arm.json"
                                            << "/home/anna"
                                            << "arm.json — ~";
        QTest::newRow("below it") << "/home/anna/poses/pick/arm.json"
                                  << "/home/anna"
                                  << "arm.json — ~/poses/pick";
        // A slash at the end of the home folder must not eat the one after the tilde: the result
        // is ~/poses, not ~poses.
        QTest::newRow("home given with a slash") << "/home/anna/poses/arm.json"
                                                 << "/home/anna/"
                                                 << "arm.json — ~/poses";
        QTest::newRow("outside it") << "/tmp/poses/arm.json"
                                    << "/home/anna"
                                    << "arm.json — /tmp/poses";
        // A plain prefix comparison would turn /home/annabel into ~bel. Home has to match up to
        // the end of a folder name.
        QTest::newRow("a folder whose name begins as home's") << "/home/annabel/arm.json"
                                                              << "/home/anna"
                                                              << "arm.json — /home/annabel";
        // The root folder keeps its slash, so the part after the dash is never left empty here.
        QTest::newRow("at the root") << "/arm.json"
                                     << "/home/anna"
                                     << "arm.json — /";
        // With the root as home every path would lie below it, so no tilde is used and /tmp stays
        // /tmp.
        QTest::newRow("home at the root") << "/tmp/arm.json"
                                          << "/"
                                          << "arm.json — /tmp";
        // A null home shortens nothing, even though every path begins with an empty string.
        QTest::newRow("no home") << "/home/anna/arm.json" << QString() << "arm.json — /home/anna";
    }

    void a_file_is_named_with_its_folder_the_home_folder_as_a_tilde()
    {
        QFETCH(QString, path);
        QFETCH(QString, home);
        QFETCH(QString, shown);
        QCOMPARE(RecentFiles::shown_name(path, home), shown);
    }
};

QTEST_GUILESS_MAIN(RecentFilesTest)
#include "tst_recent_files.moc"
