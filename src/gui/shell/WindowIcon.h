#pragma once

class QString;
class QWidget;

// Sets logo.png from the images folder as this window's own icon. A picture that can't
// be read is reported on standard output and the window keeps the platform's icon.
void set_window_icon(QWidget& window, const QString& images_dir);
