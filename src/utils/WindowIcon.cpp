/*
 * Gives a window the icon logo.png from the images directory; if the image cannot be read, the
 * reason goes to standard output and the window keeps its current icon.
 */
#include "utils/WindowIcon.h"

#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

#include <iostream>

void set_window_icon(QWidget& window, const QString& images_dir)
{
    QImageReader reader(QDir(images_dir).filePath(QStringLiteral("logo.png")));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::cout << "Ошибка загрузки иконки: " << reader.errorString().toStdString() << std::endl;
        return;
    }
    window.setWindowIcon(QIcon(QPixmap::fromImage(image)));
}
