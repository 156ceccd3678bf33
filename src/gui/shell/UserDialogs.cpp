#include "gui/shell/UserDialogs.h"

#include "logic/base/ConsoleLine.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

QString UserDialogs::title_of(Box box)
{
    switch (box) {
    case Box::Error:
        return QStringLiteral("Ошибка");
    case Box::Warning:
        return QStringLiteral("Предупреждение");
    case Box::Success:
        return QStringLiteral("Успех");
    case Box::Information:
        break;
    }
    return {};
}

UserDialogs& UserDialogs::system()
{
    static SystemDialogs dialogs;
    return dialogs;
}

void SystemDialogs::show_box(QWidget* parent, Box box, const QString& title, const QString& text)
{
    switch (box) {
    case Box::Error:
        QMessageBox::critical(parent, title, text);
        break;
    case Box::Warning:
        QMessageBox::warning(parent, title, text);
        break;
    case Box::Success:
    case Box::Information:
        QMessageBox::information(parent, title, text);
        break;
    }
}

void SystemDialogs::configure_file_dialog(QFileDialog& dialog, const FileRequest& request, bool save)
{
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.name_filters);
    if (!request.name_filters.isEmpty())
        dialog.selectNameFilter(request.name_filters.first());
    dialog.setDefaultSuffix(request.default_suffix);
    dialog.selectFile(request.initial_name);
}

namespace {

QString run_file_dialog(QWidget* parent, const UserDialogs::FileRequest& request, bool save)
{
    QFileDialog dialog(parent);
    SystemDialogs::configure_file_dialog(dialog, request, save);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString SystemDialogs::save_file_name(QWidget* parent, const FileRequest& request)
{
    return run_file_dialog(parent, request, true);
}

QString SystemDialogs::open_file_name(QWidget* parent, const FileRequest& request)
{
    return run_file_dialog(parent, request, false);
}

UserDialogs::CloseAnswer SystemDialogs::ask_save_before_close(QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Менеджер Сервоприводов"),
                    QStringLiteral("Список команд изменён. Сохранить его перед закрытием?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return CloseAnswer::Save;
    case QMessageBox::Discard:
        return CloseAnswer::Discard;
    default:
        return CloseAnswer::Cancel;
    }
}

std::optional<QString> SystemDialogs::ask_text(QWidget* parent, const TextRequest& request)
{
    bool accepted = false;
    const QString text =
        QInputDialog::getText(parent, request.title, request.label, QLineEdit::Normal, request.text, &accepted);
    if (!accepted)
        return std::nullopt;
    return text;
}

void report_startup_failure(UserDialogs& dialogs, const std::exception& failure)
{
    const QString text = QString::fromUtf8(failure.what());
    print_error_line(failure.what());
    dialogs.error(nullptr, text);
}
