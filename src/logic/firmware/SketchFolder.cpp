/*
 * Puts the sketch text where it can be compiled by itself and takes it away again. A write first
 * removes what the previous one left, then tries the working folder if its name and contents
 * allow, and otherwise makes a temporary folder. path_ and temporary_ together record what is on
 * disk: while temporary_ is set the whole folder goes, otherwise just the file at path_.
 */
#include "logic/firmware/SketchFolder.h"

#include "logic/base/ErrorTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// What arduino-cli compiles, or takes for a sketch, at the top of a sketch's folder. Any
// case: a folder on a case-blind file system holds "Notes.CPP" as well.
bool is_source(const QString& name)
{
    static const QStringList suffixes{QStringLiteral("ino"), QStringLiteral("pde"), QStringLiteral("c"),
                                      QStringLiteral("cpp"), QStringLiteral("s"),   QStringLiteral("h"),
                                      QStringLiteral("hpp")};
    return suffixes.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

} // namespace

SketchFolder::SketchFolder() = default;

SketchFolder::~SketchFolder()
{
    remove();
}

QString SketchFolder::file_name_in(const QDir& folder)
{
    return folder.dirName() + QStringLiteral(".ino");
}

bool SketchFolder::takes_name(const QString& name)
{
    // The root folder "/" has an empty dirName(), so serves() refuses it here.
    if (name.isEmpty() || name.size() > kLongestName || name.startsWith(u'.'))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool letter_or_digit = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!letter_or_digit && u != u'_' && u != u'-' && u != u'.')
            return false;
    }
    return true;
}

bool SketchFolder::serves(const QDir& folder)
{
    if (!takes_name(folder.dirName()))
        return false;
    if (QFileInfo(folder.filePath(QStringLiteral("src"))).isDir())
        return false;
    const QString own = file_name_in(folder);
    // entryList() leaves hidden and system entries out unless asked, and a source among them would
    // go unnoticed.
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files) {
        // The comparison is exact: in a folder "arm", "arm.ino" is passed over but "Arm.ino"
        // counts as another source.
        if (name != own && is_source(name))
            return false;
    }
    return true;
}

QString SketchFolder::create_ino_file(const QString& file_name, const QString& content)
{
    if (!file_name.endsWith(QStringLiteral(".ino")))
        throw std::runtime_error(tr("Имя файла должно заканчиваться на '.ino'").toStdString());
    // Made absolute so that a later remove() finds the file even if the current directory has
    // changed.
    QString path = QFileInfo(file_name).absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, error_text::of_system(file.errorString())).toStdString());
    const QByteArray bytes = content.toLocal8Bit();
    // QFile buffers, so a full disk may show only at the flush. The error text is taken before
    // file.remove(), which can reset it.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = error_text::of_system(file.errorString());
        file.remove(); // a half-written sketch is of no use to anyone
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, error).toStdString());
    }
    file.close();
    return path;
}

QString SketchFolder::write(const QDir& working, const QString& content)
{
    remove();
    if (serves(working)) {
        try {
            // path_ is set only on success; after a throw it is still empty from remove() above.
            path_ = create_ino_file(working.filePath(file_name_in(working)), content);
            return path_;
        } catch (const std::runtime_error&) {
            // A folder that can't be written: the temporary one does as well.
        }
    }
    return write_temporary(content);
}

QString SketchFolder::write_temporary(const QString& content)
{
    auto temporary = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("kinetra-XXXXXX")));
    if (!temporary->isValid())
        throw std::runtime_error(QStringLiteral("%1: %2")
                                     .arg(QDir::tempPath(), error_text::of_system(temporary->errorString()))
                                     .toStdString());
    // The sketch's folder must bear the sketch's name, which the random "kinetra-XXXXXX" can't,
    // hence a folder inside it.
    const QString name = QString::fromLatin1(kTemporaryName);
    const QDir root(temporary->path());
    if (!root.mkdir(name))
        throw std::runtime_error(tr("%1: не удалось создать папку").arg(root.filePath(name)).toStdString());
    path_ = create_ino_file(QDir(root.filePath(name)).filePath(name + QStringLiteral(".ino")), content);
    // Handed over last: if a step above throws, the local pointer deletes the folder on the way
    // out.
    temporary_ = std::move(temporary);
    return path_;
}

void SketchFolder::remove()
{
    if (temporary_) {
        temporary_->remove();
        temporary_.reset();
    } else if (!path_.isEmpty() && QFileInfo::exists(path_)) {
        QFile::remove(path_);
    }
    path_.clear();
}
