/*
 * Moves the command list between memory and its files, and keeps the window title, the recent
 * files and the undo history in step with that. Loads and new lists are pushed on the history as
 * LoadEdit, which exchanges both the list and current_file_, so undoing one restores the pair. The
 * history's clean mark stands for "same as the file": it is set after a successful save or load,
 * and the title's star and the question about unsaved changes are read from it. Whatever replaces
 * the list has to pass may_replace_list() first.
 */
#include "gui/servo_manager/CommandFiles.h"

#include "gui/servo_manager/CommandEdits.h"
#include "gui/servo_manager/EditHistory.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "logic/base/UserSettings.h"
#include "logic/commands/CommandFile.h"
#include "logic/commands/CommandList.h"

#include <QFileInfo>

namespace {

const QString kInitialFileName = QStringLiteral("commands.json");
const QString kFolderKey = QStringLiteral("files/folder");

} // namespace

CommandFiles::CommandFiles(ServoControllerApp& parent, CommandList& list, EditHistory& history)
    : parent_(parent), list_(list), history_(history)
{
    // An undone or redone load brings its file back, and any step may make the list differ
    // from its file or match it again.
    QObject::connect(&history, &EditHistory::indexChanged, &parent, [this] { show_title(); });
    // Marking the history clean moves no index, so the star needs this signal as well.
    QObject::connect(&history, &EditHistory::cleanChanged, &parent, [this] { show_title(); });
}

void CommandFiles::show_title()
{
    if (current_file_.isEmpty()) {
        parent_.setWindowTitle(UIComponents::tr("Менеджер Сервоприводов"));
        // The plain title has no "[*]", and Qt warns when a window without one is marked as
        // modified.
        parent_.setWindowModified(false);
        return;
    }
    // Qt reads "[*]" as the place of the star; a name holding it shows it as "[*][*]".
    QString name = QFileInfo(current_file_).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    // Both arguments go into a single arg() call, so a "%2" inside a file name is left alone; two
    // chained calls would replace it.
    parent_.setWindowTitle(QStringLiteral("%1[*] — %2").arg(name, UIComponents::tr("Менеджер Сервоприводов")));
    parent_.setWindowModified(!history_.isClean());
}

void CommandFiles::show_status(const QString& text)
{
    parent_.ui->message_label->show_text(text);
}

bool CommandFiles::has_unsaved_changes() const
{
    // An empty list never counts as unsaved: after the last command of a loaded file is deleted,
    // another load goes ahead without asking.
    return !list_.empty() && !history_.isClean();
}

bool CommandFiles::save()
{
    if (current_file_.isEmpty())
        return save_commands();
    // Refused here so that an emptied list does not overwrite the current file.
    if (list_.empty()) {
        parent_.dialogs.warning(&parent_, tr("Нет команд для сохранения"));
        return false;
    }
    return write_file(current_file_);
}

bool CommandFiles::save_commands()
{
    // Tested before the dialog, so the user is not asked for a name that can't be used.
    if (list_.empty()) {
        parent_.dialogs.warning(&parent_, tr("Нет команд для сохранения"));
        return false;
    }
    const QString path = parent_.dialogs.save_file_name(&parent_, file_request(QStringLiteral("json")));
    if (path.isEmpty())
        return false;
    // Kept before the write, so the next dialog opens in this folder even if the write fails.
    remember_folder(path);
    return write_file(path);
}

// Writes the list and, only once that has worked, takes `path` as the current file. A failure
// leaves the clean mark, the current file and the recent files as they were, so the changes still
// count as unsaved.
bool CommandFiles::write_file(const QString& path)
{
    try {
        command_file::save(path, list_.commands());
    } catch (const std::exception& e) {
        parent_.dialogs.error(&parent_, tr("Не удалось сохранить файл: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    history_.setClean();
    current_file_ = path;
    // Needed besides the history's signals: cleanChanged comes while current_file_ still holds the
    // old name, and does not come at all when an unchanged list is saved under a second name.
    show_title();
    recent_files_.add(path);
    show_recent_files();
    show_status(tr("Команды сохранены в %1").arg(QFileInfo(path).fileName()));
    return true;
}

UserDialogs::FileRequest CommandFiles::file_request(const QString& default_suffix) const
{
    const QStringList filters{tr("JSON файлы (*.json)"), tr("Все файлы (*.*)")};
    return {default_suffix, filters, kInitialFileName, user_settings::text(kFolderKey)};
}

void CommandFiles::remember_folder(const QString& path)
{
    // Only the folder is kept: "/work/arm/a.json" leaves "/work/arm".
    user_settings::set_text(kFolderKey, QFileInfo(path).absolutePath());
}

void CommandFiles::show_recent_files()
{
    // The recent files may be asked for before the window has built its ui.
    if (parent_.ui)
        parent_.ui->show_recent_files(recent_files_.paths());
}

bool CommandFiles::may_replace_list()
{
    if (!has_unsaved_changes())
        return true;
    switch (parent_.dialogs.ask_save_before_load(&parent_)) {
    case UserDialogs::CloseAnswer::Save:
        // Saving may itself be cancelled or fail; the false it then returns stops the replacement,
        // and the unsaved list stays.
        return save();
    case UserDialogs::CloseAnswer::Discard:
        return true;
    case UserDialogs::CloseAnswer::Cancel:
        return false;
    }
    // An answer outside the cases above counts as a refusal, which keeps the list.
    return false;
}

void CommandFiles::load_commands()
{
    if (!may_replace_list())
        return;
    const QString path = parent_.dialogs.open_file_name(&parent_, file_request(QString()));
    if (path.isEmpty())
        return;
    remember_folder(path);
    load_file_now(path);
}

// Unlike a load, this does not mark the history clean, so undoing it can return to the saved
// state. Until a command is added, the empty list alone keeps has_unsaved_changes() false.
void CommandFiles::new_list()
{
    if (!may_replace_list())
        return;
    // An empty list with no file has nothing to forget, and makes no step to undo.
    if (!list_.empty() || !current_file_.isEmpty())
        history_.push(new LoadEdit(list_, {}, current_file_, QString(), tr("новый список")));
    show_status(tr("Новый список"));
}

void CommandFiles::load_recent_file(const QString& path)
{
    // A file that has gone can't be loaded: nothing to ask about before saying so.
    if (!QFileInfo::exists(path)) {
        recent_files_.remove(path);
        show_recent_files();
        parent_.dialogs.warning(&parent_, tr("Файл %1 не найден; он убран из списка недавних.").arg(path));
        return;
    }
    // The file is read only after the answer, so if the user saves to this same path first, the
    // saved commands are the ones loaded.
    if (may_replace_list())
        load_file_now(path);
}

void CommandFiles::load_file_now(const QString& path)
{
    // Read into a local first: a file that fails to load leaves the list, its file name and the
    // history untouched.
    std::vector<Command> loaded;
    try {
        loaded = command_file::load(path);
    } catch (const std::exception& e) {
        parent_.dialogs.error(&parent_, tr("Не удалось загрузить файл: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Such values are loaded and sent as they stand; the user is told which commands hold them.
    const QString odd_angles = command_file::odd_angles_warning(loaded);
    // push() runs the edit at once, so list_ and current_file_ are already the new ones below.
    // `loaded` is moved from here, which is why the warning is taken before and the count comes
    // from list_. The edit holds a reference to current_file_, so this object must outlive any
    // undo or redo.
    history_.push(new LoadEdit(list_, std::move(loaded), current_file_, path, tr("загрузка файла")));
    // The mark goes on after the push, on the state that matches the file; set before it, the
    // fresh load would show as modified.
    history_.setClean();
    recent_files_.add(path);
    show_recent_files();
    const QString loaded_text = tr("Загружено %1 команд из %2").arg(list_.size()).arg(QFileInfo(path).fileName());
    if (odd_angles.isEmpty())
        show_status(loaded_text);
    else
        parent_.ui->message_label->show_text_with_warning(loaded_text, QStringLiteral("; ") + odd_angles);
}
