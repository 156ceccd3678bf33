/*
 * Shows the program's message boxes and file dialogs with Qt's widgets and hands back plain
 * values: a path, an answer, a text or a flag. The file and save-question methods are thin fronts
 * over two local helpers, one that sets up and runs a QFileDialog and one that asks Save, Discard
 * or Cancel. Each dialog runs its own event loop until the user is done, so a caller reads the
 * result straight from the return value. The start-up report works through the abstract interface,
 * so it takes whichever dialogs it is given.
 */
#include "gui/shell/UserDialogs.h"

#include "gui/widgets/StatusLine.h"
#include "logic/base/ConsoleLine.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QString UserDialogs::title_of(Box box)
{
    switch (box) {
    case Box::Error:
        return tr("Ошибка");
    case Box::Warning:
        return tr("Предупреждение");
    case Box::Success:
        return tr("Успех");
    case Box::Information:
        // Information boxes bring their own title, so this kind ends at the empty text below. With
        // no default case, a compiler that checks switches can point out a kind added later.
        break;
    }
    return {};
}

UserDialogs& UserDialogs::system()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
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
    // QMessageBox has no success kind, so only the title sets a success box apart.
    case Box::Success:
    case Box::Information:
        QMessageBox::information(parent, title, text);
        break;
    }
}

void SystemDialogs::configure_file_dialog(QFileDialog& dialog, const FileRequest& request, bool save)
{
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet; ExistingFile takes just one file
    // that is there.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.name_filters);
    if (!request.name_filters.isEmpty())
        dialog.selectNameFilter(request.name_filters.first());
    // Added to a name typed without a suffix: "arm" with "json" becomes "arm.json".
    dialog.setDefaultSuffix(request.default_suffix);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    // Comes after setDirectory, so that a bare name is placed in the folder just set.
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

namespace {

UserDialogs::CloseAnswer ask_save(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, SystemDialogs::tr("Менеджер Сервоприводов"), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    // Qt's catalogue calls it "Отклонить", which reads as refusing the question.
    box.button(QMessageBox::Discard)->setText(SystemDialogs::tr("Не сохранять"));
    switch (box.exec()) {
    case QMessageBox::Save:
        return UserDialogs::CloseAnswer::Save;
    case QMessageBox::Discard:
        return UserDialogs::CloseAnswer::Discard;
    // Esc and the title bar's close count as Cancel too, so unsaved work is dropped only on an
    // explicit Discard.
    default:
        return UserDialogs::CloseAnswer::Cancel;
    }
}

} // namespace

UserDialogs::CloseAnswer SystemDialogs::ask_save_before_close(QWidget* parent)
{
    return ask_save(parent, tr("Список команд изменён. Сохранить его перед закрытием?"));
}

UserDialogs::CloseAnswer SystemDialogs::ask_save_before_load(QWidget* parent)
{
    return ask_save(parent, tr("Список команд изменён. Сохранить его перед загрузкой?"));
}

std::optional<QString> SystemDialogs::ask_text(QWidget* parent, const TextRequest& request)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(&dialog);
    // The widgets are made without a parent; adding them to the dialog's layout gives them one, so
    // they go when the dialog leaves the stack.
    layout->addWidget(new QLabel(request.label));
    auto* entry = new QLineEdit(request.text);
    layout->addWidget(entry);
    auto* refused = new QLabel;
    refused->setWordWrap(true);
    QPalette palette = refused->palette();
    palette.setColor(QPalette::WindowText, kWarningColor);
    refused->setPalette(palette);
    refused->hide();
    layout->addWidget(refused);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK is not wired straight to accept(), so a refused text keeps the box open. Capturing by
    // reference holds because exec() returns before these locals end.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const QString why = request.refusal ? request.refusal(entry->text()) : QString();
        if (why.isEmpty()) {
            dialog.accept();
            return;
        }
        refused->setText(why);
        refused->show();
        entry->setFocus();
        // With the refused text selected, typing replaces it at once.
        entry->selectAll();
    });
    // Wide enough for its title beside the title bar's buttons, which a box sized to its
    // entry would cut off.
    const int title_width = dialog.fontMetrics().horizontalAdvance(request.title) + 160;
    // A title 100 pixels wide gives 260, so 320 wins; one of 200 gives 360.
    dialog.setMinimumWidth(std::max(title_width, 320));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return entry->text();
}

bool SystemDialogs::offer_action(QWidget* parent, const QString& title, const QString& text, const QString& action)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    QPushButton* chosen = box.addButton(action, QMessageBox::AcceptRole);
    // Enter, Esc and the title bar's close only close the box: the action is a step further
    // than what was asked.
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    // What exec() returns for a button added by its text is not a standard button value, so the
    // click is told by the pointer.
    return box.clickedButton() == chosen;
}

void report_startup_failure(UserDialogs& dialogs, const std::exception& failure)
{
    const QString text = QString::fromUtf8(failure.what());
    // Printed before the box, which blocks until someone closes it.
    print_error_line(failure.what());
    dialogs.error(nullptr, text);
}
