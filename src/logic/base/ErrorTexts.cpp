/*
 * Puts failure texts into the interface's language from one table of errno values with Russian
 * source texts. An errno value is looked up directly; a text Qt has already worded is traced back
 * to its table entry by comparing it with Qt's wording for each value. Serial port failures try
 * that first and fall back on the kind of error. What matches nothing keeps the wording it came
 * with.
 */
#include "logic/base/ErrorTexts.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cerrno>
#include <iterator>

namespace error_text {
namespace {

// `russian` is both the source text and the key for its translation. The table only marks it for
// the translation tools; translated() looks it up at each call, so the language in force then
// counts.
struct ErrnoText {
    int error_number;
    const char* russian;
};

// The failures a user meets with files and ports; the rest keep the system's wording.
const ErrnoText kErrnoTexts[] = {
    {EPERM, QT_TRANSLATE_NOOP("error_text", "операция не разрешена")},
    {ENOENT, QT_TRANSLATE_NOOP("error_text", "нет такого файла или папки")},
    {EIO, QT_TRANSLATE_NOOP("error_text", "ошибка ввода-вывода")},
    {ENXIO, QT_TRANSLATE_NOOP("error_text", "нет такого устройства или адреса")},
    {EBADF, QT_TRANSLATE_NOOP("error_text", "неверный дескриптор файла")},
    {EAGAIN, QT_TRANSLATE_NOOP("error_text", "ресурс временно недоступен")},
    {ENOMEM, QT_TRANSLATE_NOOP("error_text", "недостаточно памяти")},
    {EACCES, QT_TRANSLATE_NOOP("error_text", "доступ запрещён")},
    {EBUSY, QT_TRANSLATE_NOOP("error_text", "устройство или ресурс занято")},
    {EEXIST, QT_TRANSLATE_NOOP("error_text", "файл уже существует")},
    {EXDEV, QT_TRANSLATE_NOOP("error_text", "перемещение между файловыми системами невозможно")},
    {ENODEV, QT_TRANSLATE_NOOP("error_text", "нет такого устройства")},
    {ENOTDIR, QT_TRANSLATE_NOOP("error_text", "часть пути не является папкой")},
    {EISDIR, QT_TRANSLATE_NOOP("error_text", "это папка")},
    {EINVAL, QT_TRANSLATE_NOOP("error_text", "недопустимый аргумент")},
    {ENFILE, QT_TRANSLATE_NOOP("error_text", "в системе открыто слишком много файлов")},
    {EMFILE, QT_TRANSLATE_NOOP("error_text", "открыто слишком много файлов")},
    {ENOTTY, QT_TRANSLATE_NOOP("error_text", "это не последовательный порт")},
    {ETXTBSY, QT_TRANSLATE_NOOP("error_text", "файл занят")},
    {EFBIG, QT_TRANSLATE_NOOP("error_text", "файл слишком велик")},
    {ENOSPC, QT_TRANSLATE_NOOP("error_text", "на устройстве не осталось места")},
    {EROFS, QT_TRANSLATE_NOOP("error_text", "файловая система доступна только для чтения")},
    {EPIPE, QT_TRANSLATE_NOOP("error_text", "канал закрыт")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("error_text", "слишком длинное имя файла")},
    {ELOOP, QT_TRANSLATE_NOOP("error_text", "слишком много уровней символических ссылок")},
#ifdef EDQUOT
    {EDQUOT, QT_TRANSLATE_NOOP("error_text", "превышена дисковая квота")},
#endif
#ifdef ENOTSUP
    {ENOTSUP, QT_TRANSLATE_NOOP("error_text", "операция не поддерживается")},
#endif
};

// Null tells the caller that the number is not in the table.
const char* russian_of(int error_number)
{
    for (const ErrnoText& entry : kErrnoTexts)
        if (entry.error_number == error_number)
            return entry.russian;
    return nullptr;
}

// The context must be the one the table's entries are marked with, or no translation is found.
// Without one Qt gives back the source text, here the Russian.
QString translated(const char* russian)
{
    return QCoreApplication::translate("error_text", russian);
}

} // namespace

// A number outside the table gets Qt's wording of the system's own text.
QString of_errno(int error_number)
{
    const char* russian = russian_of(error_number);
    return russian ? translated(russian) : qt_error_string(error_number);
}

// The whole text must match: Qt's wording for ENOENT gives that entry's text, but the same words
// with a file name before them come back unchanged.
QString of_system(const QString& original)
{
    // Qt puts qt_error_string(errno) into its errorString(): the same text for the same
    // errno, translated or not, whichever catalogues are installed.
    for (const ErrnoText& entry : kErrnoTexts)
        if (original == qt_error_string(entry.error_number))
            return translated(entry.russian);
    return original;
}

QString of_serial(QSerialPort::SerialPortError error, const QString& original)
{
    QString system = of_system(original);
    // A changed text means the system's failure was recognised, and it says more than the kind of
    // error below. An unchanged one leaves the choice to the kind.
    if (system != original)
        return system;
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QCoreApplication::translate("error_text", "порт не найден");
    case QSerialPort::ResourceError:
        return QCoreApplication::translate("error_text", "устройство отключено или недоступно");
    case QSerialPort::NotOpenError:
        return QCoreApplication::translate("error_text", "порт не открыт");
    // Other kinds keep the text they came with.
    default:
        return original;
    }
}

// The number goes in after the translation, so a translated sentence has to keep its %1.
QString write_timeout(int milliseconds)
{
    return QCoreApplication::translate("error_text", "порт не принимал данные %1 мс").arg(milliseconds);
}

} // namespace error_text
