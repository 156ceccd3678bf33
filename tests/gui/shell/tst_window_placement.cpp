// Where the second window goes, on plain rectangles: beside the owner, and back onto a
// screen when the kept place is on none.
#include "gui/shell/WindowPlacement.h"

#include <QTest>

// Qt Test runs a slot once for each row of the `_data` slot that shares its name, so a new case is
// a new row.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void a_new_window_goes_beside_its_owner_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("placed");
        const QSize size(480, 360);
        // 100 + 910 = 1010 is the owner's right edge, with no gap; 1010 + 480 = 1490 still fits
        // into 1920, and the tops line up.
        QTest::newRow("room on the right")
            << QRect(100, 50, 910, 700) << QRect(0, 0, 1920, 1080) << QRect(QPoint(1010, 50), size);
        // On the right 1910 + 480 = 2390 passes 1920, so the view goes to 1000 - 480 = 520.
        QTest::newRow("no room on the right, room on the left")
            << QRect(1000, 50, 910, 700) << QRect(0, 0, 1920, 1080) << QRect(QPoint(520, 50), size);
        // The right would end at 1590 of 1280 and the left would start at -280, so x becomes 1280
        // - 480 = 800.
        QTest::newRow("no room on either side: at the screen's right edge, over the owner")
            << QRect(200, 50, 910, 700) << QRect(0, 0, 1280, 1024) << QRect(QPoint(800, 50), size);
        QTest::newRow("a screen that does not start at the origin")
            << QRect(1920, 0, 910, 700) << QRect(1920, 0, 1600, 900) << QRect(QPoint(2830, 0), size);
        // 900 + 360 = 1260 passes the bottom at 1080, so the top rises to 1080 - 360 = 720.
        QTest::newRow("an owner low on the screen keeps the view on it")
            << QRect(100, 900, 910, 700) << QRect(0, 0, 1920, 1080) << QRect(QPoint(1010, 720), size);
    }

    void a_new_window_goes_beside_its_owner()
    {
        QFETCH(QRect, owner);
        QFETCH(QRect, screen);
        QFETCH(QRect, placed);
        QCOMPARE(window_placement::beside(owner, QSize(480, 360), screen), placed);
    }

    void a_kept_place_on_no_screen_moves_onto_the_nearest_data()
    {
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<QRect>("placed");
        // Two screens side by side, the right one lower and smaller.
        QTest::newRow("on the left screen") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 300);
        // It ends at x = 3700 and y = 1100, past the screen's 3600 and 1080, yet stays put: an
        // overlap is enough.
        QTest::newRow("partly on the right screen") << QRect(3300, 800, 400, 300) << QRect(3300, 800, 400, 300);
        QTest::newRow("far to the right") << QRect(6000, 500, 400, 300) << QRect(3200, 500, 400, 300);
        QTest::newRow("above the left screen") << QRect(300, -900, 400, 300) << QRect(300, 0, 400, 300);
        // x = 2500 lies within the right screen's span and is kept; y comes up to 1080 - 300 =
        // 780.
        QTest::newRow("below both, nearer the right") << QRect(2500, 3000, 400, 300) << QRect(2500, 780, 400, 300);
        // The width is cut from 2500 to the screen's 1920; the height of 300 fits and is kept.
        QTest::newRow("larger than the screen") << QRect(-5000, 0, 2500, 300) << QRect(0, 0, 1920, 300);
    }

    void a_kept_place_on_no_screen_moves_onto_the_nearest()
    {
        QFETCH(QRect, kept);
        QFETCH(QRect, placed);
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 100, 1680, 980)};
        QCOMPARE(window_placement::onto_screens(kept, screens), placed);
    }
};

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "tst_window_placement.moc"
