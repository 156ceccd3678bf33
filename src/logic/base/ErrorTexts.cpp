#include "logic/base/ErrorTexts.h"

#include <QtGlobal>

#include <cerrno>
#include <iterator>

namespace error_text {
namespace {

struct ErrnoText {
    int error_number;
    const char* russian;
};

// The failures a user meets with files and ports; the rest keep the system's wording.
const ErrnoText kErrnoTexts[] = {
    {EPERM, "операция не разрешена"},
    {ENOENT, "нет такого файла или папки"},
    {EIO, "ошибка ввода-вывода"},
    {ENXIO, "нет такого устройства или адреса"},
    {EBADF, "неверный дескриптор файла"},
    {EAGAIN, "ресурс временно недоступен"},
    {ENOMEM, "недостаточно памяти"},
    {EACCES, "доступ запрещён"},
    {EBUSY, "устройство или ресурс занято"},
    {EEXIST, "файл уже существует"},
    {EXDEV, "перемещение между файловыми системами невозможно"},
    {ENODEV, "нет такого устройства"},
    {ENOTDIR, "часть пути не является папкой"},
    {EISDIR, "это папка"},
    {EINVAL, "недопустимый аргумент"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {EMFILE, "открыто слишком много файлов"},
    {ENOTTY, "это не последовательный порт"},
    {ETXTBSY, "файл занят"},
    {EFBIG, "файл слишком велик"},
    {ENOSPC, "на устройстве не осталось места"},
    {EROFS, "файловая система доступна только для чтения"},
    {EPIPE, "канал закрыт"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много уровней символических ссылок"},
#ifdef EDQUOT
    {EDQUOT, "превышена дисковая квота"},
#endif
#ifdef ENOTSUP
    {ENOTSUP, "операция не поддерживается"},
#endif
};

const char* russian_of(int error_number)
{
    for (const ErrnoText& entry : kErrnoTexts)
        if (entry.error_number == error_number)
            return entry.russian;
    return nullptr;
}

} // namespace

QString of_errno(int error_number)
{
    const char* russian = russian_of(error_number);
    return russian ? QString::fromUtf8(russian) : qt_error_string(error_number);
}

QString of_system(const QString& original)
{
    // Qt puts qt_error_string(errno) into its errorString(): the same text for the same
    // errno, translated or not, whichever catalogues are installed.
    for (const ErrnoText& entry : kErrnoTexts)
        if (original == qt_error_string(entry.error_number))
            return QString::fromUtf8(entry.russian);
    return original;
}

QString of_serial(QSerialPort::SerialPortError error, const QString& original)
{
    QString system = of_system(original);
    if (system != original)
        return system;
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("порт не найден");
    case QSerialPort::ResourceError:
        return QStringLiteral("устройство отключено или недоступно");
    case QSerialPort::NotOpenError:
        return QStringLiteral("порт не открыт");
    default:
        return original;
    }
}

QString write_timeout(int milliseconds)
{
    return QStringLiteral("порт не принимал данные %1 мс").arg(milliseconds);
}

} // namespace error_text
