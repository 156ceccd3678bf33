#pragma once

#include <QStringList>

class QCoreApplication;

// Where Qt's own translations lie: Qt's translations folder, and "translations" beside the
// executable, where windeployqt puts them.
QStringList qt_translation_folders();

// Qt's own texts (file dialogs, standard buttons, a line edit's menu, serial port errors)
// in Russian, like the program's. Takes qtbase and qtserialport from the first folder that
// has each; one that is missing leaves Qt's English. Returns how many were installed.
int install_qt_translations(QCoreApplication& application, const QStringList& folders = qt_translation_folders());
