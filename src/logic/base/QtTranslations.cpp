/*
 * Looks for each of Qt's catalogues in the folders in turn and installs the first that loads, so
 * the order of the folders decides which copy is used.
 */
#include "logic/base/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList qt_translation_folders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}

int install_qt_translations(QCoreApplication& application, const QStringList& folders)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    int installed = 0;
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtserialport")}) {
        for (const QString& folder : folders) {
            // The application owns a translator that was installed, and it must live on to be
            // used; one that failed is deleted at once.
            auto* translator = new QTranslator(&application);
            if (translator->load(russian, catalogue, QStringLiteral("_"), folder) &&
                QCoreApplication::installTranslator(translator)) {
                ++installed;
                // Leaves only the folder loop; the next catalogue starts again from the first
                // folder.
                break;
            }
            delete translator;
        }
    }
    return installed;
}
