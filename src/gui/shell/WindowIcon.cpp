/*
 * Reads the picture through QImageReader rather than straight into a QPixmap, because the reader
 * can tell why a read failed; on failure it returns before touching the window.
 */
#include "gui/shell/WindowIcon.h"

#include "logic/base/ConsoleLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

void set_window_icon(QWidget& window, const QString& images_dir)
{
    QImageReader reader(QDir(images_dir).filePath(QStringLiteral("logo.png")));
    const QImage image = reader.read();
    if (image.isNull()) {
        print_line(QCoreApplication::translate("window_icon", "Ошибка загрузки иконки: %1")
                       .arg(reader.errorString())
                       .toStdString());
        return;
    }
    window.setWindowIcon(QIcon(QPixmap::fromImage(image)));
}
